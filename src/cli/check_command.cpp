#include "cli/commands.h"

// standard
#include <cstdio>

int runCheckCommand(const QStringList &)
{
    std::fputs("dizazuredo-cli: the check command is not built yet\n", stderr);
    return 2;
}
