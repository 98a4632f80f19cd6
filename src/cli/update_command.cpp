#include "cli/commands.h"

// standard
#include <cstdio>

int runUpdateCommand(const QStringList &)
{
    std::fputs("dizazuredo-cli: the update command is not built yet\n", stderr);
    return 2;
}
