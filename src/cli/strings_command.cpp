#include "cli/commands.h"

// standard
#include <cstdio>

int runStringsCommand(const QStringList &)
{
    std::fputs("dizazuredo-cli: the strings command is not built yet\n", stderr);
    return 2;
}
