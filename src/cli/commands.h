#pragma once

#include "cli/command_line.h"

// One function per command of dizazuredo-cli, giving its row of the command table. Each
// command writes its output to standard output and its messages to standard error, and
// returns the exit status.
CliCommand stringsCommand();
CliCommand checkCommand();
CliCommand mapCommand();
CliCommand compileCommand();
CliCommand dumpCommand();
CliCommand edsCommand();
CliCommand edsInfoCommand();
CliCommand updateCommand();
CliCommand testConnectionCommand();
CliCommand checkCertificatesCommand();
CliCommand exportTableCommand();
CliCommand importTableCommand();
CliCommand simulateCommand();
CliCommand archiveCommand();
CliCommand unarchiveCommand();
CliCommand diffCommand();
CliCommand reportCommand();
