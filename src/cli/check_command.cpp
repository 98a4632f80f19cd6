#include "check/project_check.h"
#include "cli/commands.h"
#include "common/app_settings.h"
#include "common/settings_file.h"
#include "common/workspace.h"
#include "lang/language_file.h"
#include "lang/string_table.h"
#include "project/project.h"

// Qt
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// standard
#include <cstdio>

namespace {

// Exit statuses: nothing found, some error, a document could not be read (or the command was
// called wrongly), warnings only.
constexpr int kClean = 0;
constexpr int kErrors = 1;
constexpr int kUnreadable = 2;
constexpr int kWarningsOnly = 3;

constexpr CliArgument kArguments[] = {{"PROJECT_DIR", "The project folder."}};
constexpr CliOption kCheckOptions[] = {
    {"workspace", "DIR",
     "The workspace whose language the messages use; by default the folder of the program."},
    {"json", nullptr, "Prints the findings as a JSON array for scripts."},
};

// The strings of the language remembered in the workspace's Dizazuredo.xml.
StringTable currentStrings(const CliCall &call)
{
    AppSettings settings;
    setWorkspace(settings,
                 workspaceFolder(call.value("workspace"), QCoreApplication::applicationDirPath()));
    if (const Status status = loadSettingsFile(settingsFilePath(settings), settings); !status)
        call.printError(status.error().message + QStringLiteral("; using English"));
    const QString requested = settings.language;
    StringTable strings;
    Load_Language(strings, settings.languageFolder, settings.language);
    if (settings.language != requested)
        call.printError(QStringLiteral("no language file for '%1'; using %2")
                            .arg(requested, settings.language));
    return strings;
}

bool writeOut(const QByteArray &bytes)
{
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) ==
               size_t(bytes.size()) &&
           std::fflush(stdout) == 0;
}

// The project in the folder the call names, or nothing (said on standard error) when that
// is not a folder.
std::optional<Project> projectOf(const CliCall &call)
{
    const QFileInfo folder(call.argument(0));
    if (!folder.isDir()) {
        call.printError(
            QStringLiteral("%1 is not a folder").arg(QDir::toNativeSeparators(call.argument(0))));
        return std::nullopt;
    }
    return Project::load(QDir::toNativeSeparators(folder.absoluteFilePath()));
}

// Every finding of the project, one line each ("<document>: <text>"); a document that cannot
// be read is named on standard error, so is one that is not there.
int runCheckCommand(const CliCall &call)
{
    const std::optional<Project> project = projectOf(call);
    if (!project)
        return kUnreadable;
    const StringTable strings = currentStrings(call);
    const QList<Finding> findings = checkProject(*project, strings);

    int status = kClean;
    for (const Finding &finding : findings) {
        if (finding.unreadable)
            status = kUnreadable;
        else if (finding.severity == FindingSeverity::Error && status != kUnreadable)
            status = kErrors;
        else if (status == kClean)
            status = kWarningsOnly;
    }

    QByteArray out;
    if (call.isSet("json")) {
        out = findingsToJson(findings);
    } else {
        for (ProjectFile file : kProjectFiles)
            if (!project->exists(file))
                call.printError(
                    QStringLiteral("%1 is not there; not checked").arg(projectFileName(file)));
        for (const Finding &finding : findings) {
            if (finding.unreadable) {
                call.printError(finding.sentence);
                continue;
            }
            out += (projectFileName(finding.document) + QStringLiteral(": ") + finding.lineText())
                       .toUtf8() +
                   '\n';
        }
    }
    if (!writeOut(out)) {
        call.printError(QStringLiteral("cannot write to standard output"));
        return kUnreadable;
    }
    return status;
}

// The data-array map as CSV: area, byte, table, row, access, one line per row using a byte.
int runMapCommand(const CliCall &call)
{
    const std::optional<Project> project = projectOf(call);
    if (!project)
        return kUnreadable;
    int status = kClean;
    for (ProjectFile file : kProjectFiles)
        if (const std::optional<Error> error = project->loadError(file)) {
            call.printError(error->message + QStringLiteral("; its rows are not in the map"));
            status = kUnreadable;
        }
    if (!writeOut(DataArrayMap::build(*project).toCsv().toUtf8())) {
        call.printError(QStringLiteral("cannot write to standard output"));
        return kUnreadable;
    }
    return status;
}

} // namespace

CliCommand checkCommand()
{
    return {"check",
            "Lists every problem of a configuration, one line each.",
            kArguments,
            kCheckOptions,
            runCheckCommand,
            "Exit status: 0 nothing found, 1 errors, 2 a document cannot be read, 3 warnings "
            "only."};
}

CliCommand mapCommand()
{
    return {"map",
            "Prints which rows of which tables use each byte of the data array, as CSV "
            "(area, byte, table, row, access).",
            kArguments,
            {},
            runMapCommand};
}
