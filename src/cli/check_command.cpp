#include "check/project_check.h"
#include "cli/commands.h"
#include "lang/string_table.h"
#include "project/project.h"

// Qt
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// standard
#include <optional>

namespace {

constexpr CliArgument kArguments[] = {{"PROJECT_DIR", "The project folder."}};
constexpr CliOption kCheckOptions[] = {
    {"workspace", "DIR",
     "The workspace folder whose remembered language the messages use; by default the folder "
     "of the program."},
    {"json", nullptr, "Prints the findings as a JSON array for scripts."},
};
constexpr CliOption kMapOptions[] = {
    {"json", nullptr,
     "Prints the map as a JSON array of objects with the same five fields, for scripts."},
};

// The project in the folder the call names, or nothing (said on standard error) when that
// is not a project folder.
std::optional<Project> projectOf(const CliCall &call)
{
    const std::optional<QString> folder = call.projectFolder();
    if (!folder)
        return std::nullopt;
    return Project::load(QDir::toNativeSeparators(QFileInfo(*folder).absoluteFilePath()));
}

// Every finding of the project, one line each ("<document>: <text>"); a document that cannot
// be read is named on standard error, so is one that is not there.
int runCheckCommand(const CliCall &call)
{
    const std::optional<QString> workspace = call.workspaceFolder();
    if (!workspace)
        return CliExit::kUsage;
    const std::optional<Project> project = projectOf(call);
    if (!project)
        return CliExit::kUsage;
    const StringTable strings = workspaceStrings(*workspace, call);
    const QList<Finding> findings = checkProject(*project, strings);

    // An unreadable document outweighs errors, errors outweigh warnings.
    int status = CliExit::kSuccess;
    for (const Finding &finding : findings) {
        if (finding.unreadable)
            status = CliExit::kUsage;
        else if (finding.severity == FindingSeverity::Error && status != CliExit::kUsage)
            status = CliExit::kRefused;
        else if (status == CliExit::kSuccess)
            status = CliExit::kWarnings;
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
    if (!writeStandardOutput(out)) {
        call.printError(QStringLiteral("cannot write to standard output"));
        return CliExit::kRefused;
    }
    return status;
}

// The map as JSON: one object per use, with the fields of the CSV lines.
QByteArray mapJson(const DataArrayMap &map)
{
    QJsonArray uses;
    for (DataArea area : {DataArea::In, DataArea::Out})
        for (int byte = 0; byte < kDataArraySize; ++byte)
            for (const DataUse &use : map.uses(area, byte))
                uses.append(QJsonObject{
                    {QStringLiteral("area"), dataAreaName(area)},
                    {QStringLiteral("byte"), byte},
                    {QStringLiteral("table"), QLatin1String(dataTableInfo(use.table).name)},
                    {QStringLiteral("row"), use.row},
                    {QStringLiteral("access"), dataAccessName(use.access)},
                });
    return QJsonDocument(uses).toJson(QJsonDocument::Indented);
}

// The data-array map as CSV: area, byte, table, row, access, one line per row using a byte;
// as JSON with --json.
int runMapCommand(const CliCall &call)
{
    const std::optional<Project> project = projectOf(call);
    if (!project)
        return CliExit::kUsage;
    int status = CliExit::kSuccess;
    for (ProjectFile file : kProjectFiles)
        if (const std::optional<Error> error = project->loadError(file)) {
            call.printError(error->message + QStringLiteral("; its rows are not in the map"));
            status = CliExit::kUsage;
        }
    const DataArrayMap map = DataArrayMap::build(*project);
    if (!writeStandardOutput(call.isSet("json") ? mapJson(map) : map.toCsv().toUtf8())) {
        call.printError(QStringLiteral("cannot write to standard output"));
        return CliExit::kRefused;
    }
    return status;
}

} // namespace

CliCommand checkCommand()
{
    return {"check", "Lists every problem of a configuration, one line each.", kArguments,
            kCheckOptions, runCheckCommand};
}

CliCommand mapCommand()
{
    return {"map",
            "Prints which rows of which tables use each byte of the data array, as CSV "
            "(area, byte, table, row, access).",
            kArguments, kMapOptions, runMapCommand};
}
