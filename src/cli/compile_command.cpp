#include "cli/commands.h"

// standard
#include <cstdio>

int runCompileCommand(const QStringList &)
{
    std::fputs("dizazuredo-cli: the compile command is not built yet\n", stderr);
    return 2;
}
