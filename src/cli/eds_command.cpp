#include "cli/commands.h"

// standard
#include <cstdio>

int runEdsCommand(const QStringList &)
{
    std::fputs("dizazuredo-cli: the eds command is not built yet\n", stderr);
    return 2;
}
