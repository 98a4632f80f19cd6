#include "cli/commands.h"

// standard
#include <cstdio>

int runDumpCommand(const QStringList &)
{
    std::fputs("dizazuredo-cli: the dump command is not built yet\n", stderr);
    return 2;
}
