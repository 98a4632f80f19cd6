#include "cli/commands.h"

// Qt
#include <QCoreApplication>
#include <QGuiApplication>

// standard
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char *argv[])
{
#ifdef SIGXFSZ
    // A write beyond the file size limit (ulimit -f) then fails with EFBIG and is reported as
    // any failed write, the old file kept, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // The report paints its pages with Qt's painting classes, which need a GUI application
    // object. It never opens a window, so it runs on the offscreen platform unless
    // QT_QPA_PLATFORM names another: no display is needed. Every other command keeps the plain
    // application object.
    std::unique_ptr<QCoreApplication> app;
    if (argc > 1 && std::strcmp(argv[1], "report") == 0) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // The platform's notes (a missing runtime folder, fonts) are no messages of the
        // command, which says every failure itself; only Qt's critical messages pass.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                std::fprintf(stderr, "%s\n", qUtf8Printable(text));
        });
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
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
        reportCommand(),
    };
    // the bytes as given: a name that is not UTF-8 is said as such, not as a missing file
    QList<QByteArray> args;
    for (int i = 1; i < argc; ++i)
        args.append(QByteArray(argv[i]));
    return runCommandLine(commands, args);
}
