#pragma once

// Qt
#include <QStringList>

// One function per command of dizazuredo-cli. Each gets the arguments after the command
// name, writes its output to standard output and its messages to standard error, and
// returns the exit status.
int runStringsCommand(const QStringList &args);
int runCheckCommand(const QStringList &args);
int runCompileCommand(const QStringList &args);
int runDumpCommand(const QStringList &args);
int runEdsCommand(const QStringList &args);
int runUpdateCommand(const QStringList &args);
int runTestConnectionCommand(const QStringList &args);
int runCheckCertificatesCommand(const QStringList &args);
int runExportTableCommand(const QStringList &args);
int runImportTableCommand(const QStringList &args);
