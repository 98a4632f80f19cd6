#pragma once

// Qt
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// What one run of dizazuredo-cli gave: its exit code (-1 when it did not end normally within
// a minute) and everything it wrote to standard output and standard error.
struct CliRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the command-line program built beside the tests with args, in workingFolder when one
// is given.
inline CliRun runCli(const QStringList &args, const QString &workingFolder = {})
{
    QProcess process;
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.start(QStringLiteral(DIZ_CLI_PATH), args);
    CliRun run;
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}
