#include "app/maker_site.h"
#include "app/ui/main_window.h"
#include "app/workspace.h"
#include "common/product.h"

// Qt
#include <QApplication>
#include <QCommandLineParser>
#include <QEvent>
#include <QTimer>
#include <QWindow>

// standard
#include <cstdio>
#include <optional>

namespace {

// Ends the program as soon as the window is first on screen: start-up time measurements run
// the program with --quit-after-show.
class QuitWhenExposed : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose) {
            const auto *window = qobject_cast<QWindow *>(watched);
            if (window && window->isExposed()) {
                watched->removeEventFilter(this);
                QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            }
        }
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dizazuredo"));
    QApplication::setApplicationDisplayName(Product::code());

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Configurator of the 52318 CANopen / MQTT "
                                                    "converter."));
    parser.addHelpOption();
    const QCommandLineOption workspaceOption(
        QStringLiteral("workspace"),
        QStringLiteral("Use DIR as the workspace instead of the program's folder."),
        QStringLiteral("DIR"));
    parser.addOption(workspaceOption);
    const QCommandLineOption makerUrlOption(
        QStringLiteral("maker-url"),
        QStringLiteral("Use the scheme and host of URL for the maker's version service and web "
                       "pages (for tests)."),
        QStringLiteral("URL"));
    parser.addOption(makerUrlOption);
    QCommandLineOption quitAfterShow(QStringLiteral("quit-after-show"));
    quitAfterShow.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(quitAfterShow);
    parser.process(app);

    std::optional<QUrl> makerSite = makerSiteDefault();
    if (parser.isSet(makerUrlOption)) {
        makerSite = parseMakerSite(parser.value(makerUrlOption));
        if (!makerSite) {
            std::fprintf(stderr,
                         "dizazuredo: --maker-url needs an http or https address with a "
                         "host, not \"%s\"\n",
                         qUtf8Printable(parser.value(makerUrlOption)));
            return 2;
        }
    }

    const QString workspace =
        workspaceFolder(parser.value(workspaceOption), QCoreApplication::applicationDirPath());
    TFDizazuredoeFirmWare window(workspace);
    window.context().makerSite = *makerSite;
    QuitWhenExposed quitWhenExposed;
    if (parser.isSet(quitAfterShow)) {
        window.winId(); // creates the native window to watch
        window.windowHandle()->installEventFilter(&quitWhenExposed);
    }
    window.show();
    return app.exec();
}
