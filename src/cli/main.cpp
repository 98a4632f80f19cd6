#include "cli/commands.h"

// Qt
#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // A new command is one more row here and one function giving its row.
    const CliCommand commands[] = {
        stringsCommand(),     checkCommand(),          mapCommand(),
        compileCommand(),     dumpCommand(),           edsCommand(),
        updateCommand(),      testConnectionCommand(), checkCertificatesCommand(),
        exportTableCommand(), importTableCommand(),
    };
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    return runCommandLine(commands, args);
}
