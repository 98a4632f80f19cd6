#include "cli/commands.h"
#include "common/app_settings.h"
#include "common/workspace.h"
#include "lang/language_file.h"
#include "lang/language_file_writer.h"
#include "lang/string_table.h"

// standard
#include <optional>

namespace {

struct StringsOptions
{
    QString workspace;
    std::optional<QString> language;
};

constexpr CliOption kOptions[] = {
    {"workspace", "DIR", "The workspace folder; by default the folder of the program."},
    {"language", "NAME",
     "The language: the name of a file in the workspace's LANGUAGE folder, without .lng; by "
     "default the one remembered in the workspace."},
};

std::optional<StringsOptions> parseOptions(const CliCall &call, int &status)
{
    StringsOptions options;
    const std::optional<QString> workspace = call.workspaceFolder();
    if (!workspace)
        return std::nullopt;
    options.workspace = *workspace;
    if (call.isSet("language")) {
        const QString value = call.value("language");
        if (!isLanguageName(value)) {
            status = call.usageError(QStringLiteral("'%1' is not a language name: the name of a "
                                                    "file in the LANGUAGE folder, without .lng")
                                         .arg(value));
            return std::nullopt;
        }
        options.language = value;
    }
    return options;
}

int runStringsCommand(const CliCall &call)
{
    int usageStatus = CliExit::kUsage;
    const std::optional<StringsOptions> options = parseOptions(call, usageStatus);
    if (!options)
        return usageStatus;

    StringTable table;
    if (options->language) {
        AppSettings settings;
        setWorkspace(settings, options->workspace);
        QString language = *options->language;
        Load_Language(table, settings.languageFolder, language);
        if (language != *options->language)
            call.printError(QStringLiteral("no language file for '%1'; using %2")
                                .arg(*options->language, language));
    } else {
        table = workspaceStrings(options->workspace, call);
    }

    const Result<QByteArray> content = formatLanguageFile(table);
    if (!content) {
        call.printError(content.error().message);
        return CliExit::kRefused;
    }
    if (!writeStandardOutput(*content)) {
        call.printError(QStringLiteral("cannot write to standard output"));
        return CliExit::kRefused;
    }
    return CliExit::kSuccess;
}

} // namespace

CliCommand stringsCommand()
{
    return {
        "strings", "Prints the string table as a language file.", {}, kOptions, runStringsCommand};
}
