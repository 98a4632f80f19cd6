#include "cli/commands.h"
#include "compare/project_compare.h"
#include "project/project.h"

// Qt
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr CliArgument kArguments[] = {
    {"PROJECT_A", "The project folder compared from (its values are shown first)."},
    {"PROJECT_B", "The project folder compared with."},
};
constexpr CliOption kOptions[] = {
    {"json", nullptr, "Prints the differences as one JSON object for scripts."},
};

QString fileOf(ProjectFile document)
{
    return projectFileName(document);
}

QJsonObject settingJson(const SettingChange &setting)
{
    QJsonObject object{{QStringLiteral("document"), fileOf(setting.document)},
                       {QStringLiteral("name"), setting.name},
                       {QStringLiteral("secret"), setting.secret}};
    if (!setting.secret) {
        object.insert(QStringLiteral("before"), setting.before);
        object.insert(QStringLiteral("after"), setting.after);
    }
    return object;
}

QJsonObject tableJson(const TableChanges &table)
{
    QJsonArray rows;
    for (const RowChange &row : table.rows) {
        QJsonArray cells;
        for (const CellChange &cell : row.cells)
            cells.append(QJsonObject{{QStringLiteral("attribute"), cell.attribute},
                                     {QStringLiteral("before"), cell.before},
                                     {QStringLiteral("after"), cell.after}});
        QJsonObject object{{QStringLiteral("change"), rowChangeKindName(row.kind)},
                           {QStringLiteral("key"), row.key},
                           {QStringLiteral("cells"), cells}};
        // A row that is not in a configuration has no row number there.
        if (row.rowBefore > 0)
            object.insert(QStringLiteral("rowBefore"), row.rowBefore);
        if (row.rowAfter > 0)
            object.insert(QStringLiteral("rowAfter"), row.rowAfter);
        rows.append(object);
    }
    return {{QStringLiteral("document"), fileOf(table.document)},
            {QStringLiteral("table"), table.section},
            {QStringLiteral("rows"), rows}};
}

QJsonObject certificateJson(const CertificateChange &certificate)
{
    QJsonObject object{{QStringLiteral("change"), certificateChangeKindName(certificate.kind)},
                       {QStringLiteral("file"), certificate.name}};
    if (!certificate.newName.isEmpty())
        object.insert(QStringLiteral("newFile"), certificate.newName);
    if (!certificate.sha256Before.isEmpty())
        object.insert(QStringLiteral("sha256Before"),
                      QString::fromLatin1(certificate.sha256Before));
    if (!certificate.sha256After.isEmpty())
        object.insert(QStringLiteral("sha256After"), QString::fromLatin1(certificate.sha256After));
    return object;
}

QJsonObject imagesJson(const ImageChanges &images)
{
    static const char *const kStates[] = {"compared", "not compiled", "unreadable"};
    QJsonArray fields;
    for (const ImageFieldChange &field : images.fields) {
        QJsonObject object{{QStringLiteral("image"), field.image},
                           {QStringLiteral("record"), field.record},
                           {QStringLiteral("field"), field.field},
                           {QStringLiteral("address"),
                            QStringLiteral("0x") + QString::number(field.address, 16).toUpper()},
                           {QStringLiteral("secret"), field.secret}};
        if (!field.secret) {
            object.insert(QStringLiteral("before"), field.before);
            object.insert(QStringLiteral("after"), field.after);
        }
        fields.append(object);
    }
    QJsonObject object{{QStringLiteral("state"), QLatin1String(kStates[int(images.state)])},
                       {QStringLiteral("fields"), fields},
                       {QStringLiteral("movedPlaces"), images.movedPlaces}};
    if (!images.note.isEmpty())
        object.insert(QStringLiteral("note"), images.note);
    return object;
}

QByteArray diffJson(const ProjectDiff &diff)
{
    QJsonArray settings;
    for (const SettingChange &setting : diff.settings)
        settings.append(settingJson(setting));
    QJsonArray tables;
    for (const TableChanges &table : diff.tables)
        tables.append(tableJson(table));
    QJsonArray certificates;
    for (const CertificateChange &certificate : diff.certificates)
        certificates.append(certificateJson(certificate));
    const QJsonObject object{{QStringLiteral("equal"), diff.equal()},
                             {QStringLiteral("settings"), settings},
                             {QStringLiteral("tables"), tables},
                             {QStringLiteral("certificates"), certificates},
                             {QStringLiteral("images"), imagesJson(diff.images)}};
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

// Every difference between two configurations, one line each (or as JSON); the status says
// whether there is one.
int runDiffCommand(const CliCall &call)
{
    const std::optional<QString> a = call.projectFolder(0);
    if (!a)
        return CliExit::kUsage;
    const std::optional<QString> b = call.projectFolder(1);
    if (!b)
        return CliExit::kUsage;
    const auto absolute = [](const QString &folder) {
        return QDir::toNativeSeparators(QFileInfo(folder).absoluteFilePath());
    };
    const Result<ProjectDiff> diff = compareProjects(absolute(*a), absolute(*b));
    if (!diff) {
        call.printError(diff.error().message);
        return CliExit::kUsage;
    }
    if (diff->images.state != ImageChanges::State::Compared)
        call.printError(QStringLiteral("the device images are not compared: ") + diff->images.note);

    if (call.isSet("json")) {
        if (!writeStandardOutput(diffJson(*diff))) {
            call.printError(QStringLiteral("cannot write to standard output"));
            return CliExit::kRefused;
        }
    } else {
        for (const QString &line : diffLines(*diff))
            printOutLine(line);
    }
    return diff->equal() ? CliExit::kSuccess : CliExit::kRefused;
}

} // namespace

CliCommand diffCommand()
{
    return {"diff",
            "Compares two configurations: settings, table rows, certificates and, when both are "
            "compiled, the device images; status 0 when they are equal, 1 when they differ.",
            kArguments,
            kOptions,
            runDiffCommand,
            "Rows are matched by their key (topic; index and sub-index; node, index and "
            "sub-index; COB-ID), so a row that moved is a move. Passwords and key passwords are "
            "only said to have changed, never shown."};
}
