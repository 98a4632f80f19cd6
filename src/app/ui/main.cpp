#include "app/program_options.h"
#include "app/ui/application_setup.h"
#include "app/ui/main_window.h"
#include "common/ui/quit_when_exposed.h"
#include "common/workspace.h"

// Qt
#include <QApplication>
#include <QWindow>

// standard
#include <csignal>
#include <cstdio>

int main(int argc, char *argv[])
{
#ifdef SIGXFSZ
    // A save beyond the file size limit (ulimit -f) then fails with EFBIG and is reported as
    // any failed save, the old file kept, instead of ending the program with unsaved work.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // The command line is read before QApplication exists: --help, --version and a wrong
    // option need no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const ProgramOptions options = parseProgramOptions(arguments);
    switch (options.action) {
    case ProgramOptions::Action::Help:
        std::fputs(qUtf8Printable(programUsage()), stdout);
        return 0;
    case ProgramOptions::Action::Version:
        std::fputs(qUtf8Printable(programVersion()), stdout);
        return 0;
    case ProgramOptions::Action::Refuse:
        std::fprintf(stderr, "dizazuredo: %s\n\n%s", qUtf8Printable(options.refusal),
                     qUtf8Printable(programUsage()));
        return 2;
    case ProgramOptions::Action::Run:
        break;
    }

    QApplication app(argc, argv);
    setUpApplication();

    const QString workspace =
        workspaceFolder(options.workspace, QCoreApplication::applicationDirPath());
    TFDizazuredoeFirmWare window(workspace);
    window.context().makerSite = options.makerSite;
    QuitWhenExposed quitWhenExposed;
    if (options.quitAfterShow) {
        window.winId(); // creates the native window to watch
        window.windowHandle()->installEventFilter(&quitWhenExposed);
    }
    window.show();
    return app.exec();
}
