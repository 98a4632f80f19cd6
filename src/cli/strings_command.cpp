#include "app/app_settings.h"
#include "app/settings_file.h"
#include "app/workspace.h"
#include "cli/commands.h"
#include "lang/language_file.h"
#include "lang/language_file_writer.h"
#include "lang/string_table.h"

// Qt
#include <QCoreApplication>

// standard
#include <cstdio>
#include <optional>

namespace {

struct StringsOptions
{
    QString workspace; // empty: the folder of the program
    std::optional<QString> language;
};

void printError(const QString &message)
{
    std::fprintf(stderr, "dizazuredo-cli strings: %s\n", message.toLocal8Bit().constData());
}

std::optional<StringsOptions> parseOptions(const QStringList &args)
{
    StringsOptions options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        const bool takesValue =
            arg == QLatin1String("--workspace") || arg == QLatin1String("--language");
        if (!takesValue) {
            printError(QStringLiteral("unknown argument '%1'").arg(arg));
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            printError(QStringLiteral("%1 needs a value").arg(arg));
            return std::nullopt;
        }
        const QString &value = args[++i];
        if (arg == QLatin1String("--workspace")) {
            options.workspace = value;
        } else if (isLanguageName(value)) {
            options.language = value;
        } else {
            printError(QStringLiteral("'%1' is not a language name: the name of a file in the "
                                      "LANGUAGE folder, without .lng")
                           .arg(value));
            return std::nullopt;
        }
    }
    return options;
}

} // namespace

int runStringsCommand(const QStringList &args)
{
    const std::optional<StringsOptions> options = parseOptions(args);
    if (!options)
        return 2;

    AppSettings settings;
    setWorkspace(settings,
                 workspaceFolder(options->workspace, QCoreApplication::applicationDirPath()));
    if (options->language) {
        settings.language = *options->language;
    } else if (const Status status = loadSettingsFile(settingsFilePath(settings), settings);
               !status) {
        // The settings fell back to their defaults, so the language is English.
        printError(status.error().message + QStringLiteral("; using English"));
    }

    const QString requested = settings.language;
    StringTable table;
    Load_Language(table, settings.languageFolder, settings.language);
    if (settings.language != requested)
        printError(QStringLiteral("no language file for '%1'; using %2")
                       .arg(requested, settings.language));

    const Result<QByteArray> content = formatLanguageFile(table);
    if (!content) {
        printError(content.error().message);
        return 1;
    }
    const QByteArray &bytes = *content;
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()) ||
        std::fflush(stdout) != 0) {
        printError(QStringLiteral("cannot write to standard output"));
        return 1;
    }
    return 0;
}
