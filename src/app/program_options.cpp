#include "app/program_options.h"

#include "common/maker_site.h"

// Qt
#include <QCommandLineParser>

namespace {

// The options that QGuiApplication and QApplication take from the command line themselves,
// with and without a value.
const char *const kQtOptionsWithValue[] = {"platform",
                                           "platformpluginpath",
                                           "platformtheme",
                                           "plugin",
                                           "qwindowgeometry",
                                           "geometry",
                                           "qwindowicon",
                                           "icon",
                                           "qwindowtitle",
                                           "title",
                                           "session",
                                           "display",
                                           "name",
                                           "style",
                                           "stylesheet",
                                           "qmljsdebugger",
                                           "visual",
                                           "ncols",
                                           "cmap",
                                           "im"};
const char *const kQtOptionsWithoutValue[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

} // namespace

ProgramOptions parseProgramOptions(const QStringList &arguments)
{
    ProgramOptions options;
    options.makerSite = makerSiteDefault();

    QCommandLineParser parser;
    // Qt's own options are written with one dash ("-platform offscreen").
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption workspace(QStringLiteral("workspace"), QString(),
                                       QStringLiteral("DIR"));
    const QCommandLineOption makerUrl(QStringLiteral("maker-url"), QString(),
                                      QStringLiteral("URL"));
    const QCommandLineOption quitAfterShow(QStringLiteral("quit-after-show"));
    parser.addOptions({help, version, workspace, makerUrl, quitAfterShow});
    for (const char *name : kQtOptionsWithValue)
        parser.addOption(
            QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    for (const char *name : kQtOptionsWithoutValue)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name)));

    if (!parser.parse(arguments)) {
        options.action = ProgramOptions::Action::Refuse;
        options.refusal = parser.errorText();
        return options;
    }
    if (parser.isSet(help)) {
        options.action = ProgramOptions::Action::Help;
        return options;
    }
    if (parser.isSet(version)) {
        options.action = ProgramOptions::Action::Version;
        return options;
    }
    if (!parser.positionalArguments().isEmpty()) {
        options.action = ProgramOptions::Action::Refuse;
        options.refusal = QStringLiteral("Unexpected argument '%1'.")
                              .arg(parser.positionalArguments().constFirst());
        return options;
    }
    if (parser.isSet(makerUrl)) {
        const std::optional<QUrl> site = parseMakerSite(parser.value(makerUrl));
        if (!site) {
            options.action = ProgramOptions::Action::Refuse;
            options.refusal = QStringLiteral("--maker-url needs an http or https address with "
                                             "a host, not \"%1\".")
                                  .arg(parser.value(makerUrl));
            return options;
        }
        options.makerSite = *site;
    }
    options.workspace = parser.value(workspace);
    options.quitAfterShow = parser.isSet(quitAfterShow);
    return options;
}

QString programUsage()
{
    return QStringLiteral(
        "Usage: dizazuredo [options]\n"
        "Configurator of the 52318 CANopen / MQTT converter.\n"
        "\n"
        "Options:\n"
        "  -h, --help         Print this text and end.\n"
        "  -v, --version      Print the version and end.\n"
        "  --workspace DIR    Use DIR as the workspace instead of the program's folder.\n"
        "  --maker-url URL    Use the scheme and host of URL for the maker's version service\n"
        "                     and web pages (for tests).\n"
        "\n"
        "The options of the Qt window system (-platform NAME, -style NAME, ...) are accepted.\n");
}

QString programVersion()
{
    return QStringLiteral("dizazuredo %1\n").arg(QString::fromLatin1(kConfiguratorVersion));
}
