#include "app/app_settings.h"
#include "app/settings_file.h"
#include "app/workspace.h"
#include "canopen/pdo_check.h"
#include "canopen/sdo_client_check.h"
#include "canopen/sdo_server_check.h"
#include "cli/commands.h"
#include "lang/language_file.h"
#include "lang/string_table.h"
#include "mqtt/mqtt_topic_check.h"
#include "settings/par_gen_check.h"

// Qt
#include <QCoreApplication>
#include <QFileInfo>

// standard
#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

// Exit statuses: every check passed, some value failed its check, a document could not be
// read (or the command was called wrongly).
constexpr int kPassed = 0;
constexpr int kFailed = 1;
constexpr int kUnreadable = 2;

struct CheckOptions
{
    QString projectFolder;
    QString workspace; // empty: the folder of the program
};

void printError(const QString &message)
{
    std::fprintf(stderr, "dizazuredo-cli check: %s\n", message.toLocal8Bit().constData());
}

std::optional<CheckOptions> parseOptions(const QStringList &args)
{
    CheckOptions options;
    bool haveProject = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("--workspace")) {
            if (i + 1 >= args.size()) {
                printError(QStringLiteral("--workspace needs a value"));
                return std::nullopt;
            }
            options.workspace = args[++i];
        } else if (!arg.startsWith(QLatin1String("--")) && !haveProject) {
            options.projectFolder = arg;
            haveProject = true;
        } else {
            printError(QStringLiteral("unknown argument '%1'").arg(arg));
            return std::nullopt;
        }
    }
    if (!haveProject || options.projectFolder.isEmpty()) {
        printError(QStringLiteral("usage: dizazuredo-cli check PROJECT_DIR [--workspace DIR]"));
        return std::nullopt;
    }
    return options;
}

// The strings of the language remembered in the workspace's Dizazuredo.xml.
StringTable currentStrings(const QString &workspaceOption)
{
    AppSettings settings;
    setWorkspace(settings,
                 workspaceFolder(workspaceOption, QCoreApplication::applicationDirPath()));
    if (const Status status = loadSettingsFile(settingsFilePath(settings), settings); !status)
        printError(status.error().message + QStringLiteral("; using English"));
    const QString requested = settings.language;
    StringTable strings;
    Load_Language(strings, settings.languageFolder, settings.language);
    if (settings.language != requested)
        printError(QStringLiteral("no language file for '%1'; using %2")
                       .arg(requested, settings.language));
    return strings;
}

// Loads one document of the project and prints one line per failure: "<file name>: <the text
// the dialog shows>". A document that is not there is named on standard error and passes.
template <typename Document, typename ListFailures, typename FailureText>
int checkDocument(const QString &projectFolder, const QString &fileName, ListFailures listAll,
                  FailureText text)
{
    const QString path = joinPath(projectFolder, fileName);
    if (!QFileInfo::exists(path)) {
        printError(QStringLiteral("%1 is not there; not checked").arg(fileName));
        return kPassed;
    }
    const Result<Document> document = Document::load(path);
    if (!document) {
        printError(document.error().message);
        return kUnreadable;
    }
    const auto failures = listAll(*document);
    for (const auto &failure : failures) {
        const QByteArray line = (fileName + QStringLiteral(": ") + text(failure)).toUtf8() + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    }
    return failures.isEmpty() ? kPassed : kFailed;
}

} // namespace

int runCheckCommand(const QStringList &args)
{
    const std::optional<CheckOptions> options = parseOptions(args);
    if (!options)
        return kUnreadable;
    if (!QFileInfo(options->projectFolder).isDir()) {
        printError(QStringLiteral("%1 is not a folder").arg(options->projectFolder));
        return kUnreadable;
    }
    const QString project = QFileInfo(options->projectFolder).absoluteFilePath();
    const StringTable strings = currentStrings(options->workspace);
    const auto tableText = [&strings](const TableCheckFailure &failure) {
        return failure.message(strings);
    };
    const auto tableFailures = [](const auto &document) { return listFailures(document); };

    // Every document is checked even after one fails, so one run shows everything to mend.
    const int results[] = {
        checkDocument<ParGenDocument>(
            project, QStringLiteral("ParGen.xml"), allParGenFailures,
            [&strings](const ParGenCheckFailure &f) { return parGenFailureText(f, strings); }),
        checkDocument<MqttTopicDocument>(project, QStringLiteral("MQTT_Set_Topic.xml"),
                                         tableFailures, tableText),
        checkDocument<SdoServerDocument>(project, QStringLiteral("SDO_Server_CANopen.xml"),
                                         tableFailures, tableText),
        checkDocument<SdoClientDocument>(project, QStringLiteral("SDO_Client_CANopen.xml"),
                                         tableFailures, tableText),
        checkDocument<PdoDocument>(project, QStringLiteral("PDO_CANopen.xml"), tableFailures,
                                   tableText),
    };
    if (std::fflush(stdout) != 0) {
        printError(QStringLiteral("cannot write to standard output"));
        return kUnreadable;
    }
    return *std::max_element(std::begin(results), std::end(results));
}
