#include "cli/commands.h"

// Qt
#include <QCoreApplication>

// standard
#include <csignal>

int main(int argc, char *argv[])
{
#ifdef SIGXFSZ
    // A write beyond the file size limit (ulimit -f) then fails with EFBIG and is reported as
    // any failed write, the old file kept, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    QCoreApplication app(argc, argv);
    // A new command is one more row here and one function giving its row.
    const CliCommand commands[] = {
        stringsCommand(),
        checkCommand(),
        mapCommand(),
        compileCommand(),
        dumpCommand(),
        edsCommand(),
        edsInfoCommand(),
        updateCommand(),
        testConnectionCommand(),
        checkCertificatesCommand(),
        exportTableCommand(),
        importTableCommand(),
        simulateCommand(),
        archiveCommand(),
        unarchiveCommand(),
        diffCommand(),
    };
    // the bytes as given: a name that is not UTF-8 is said as such, not as a missing file
    QList<QByteArray> args;
    for (int i = 1; i < argc; ++i)
        args.append(QByteArray(argv[i]));
    return runCommandLine(commands, args);
}
