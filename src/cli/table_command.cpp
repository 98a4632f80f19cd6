#include "canopen/pdo_check.h"
#include "canopen/sdo_client_check.h"
#include "canopen/sdo_server_check.h"
#include "cli/commands.h"
#include "common/table_csv.h"
#include "common/value_helpers.h"
#include "common/workspace.h"
#include "lang/string_table.h"
#include "mqtt/mqtt_topic_check.h"

// Qt
#include <QDir>
#include <QFileInfo>

// standard
#include <functional>
#include <optional>

namespace {

// What the two commands do on one table of one document type.
struct TableAccess
{
    const char *name;
    const char *fileName;
    // Exports the table of the document at path to out ("-": standard output).
    std::function<int(const CliCall &call, const QString &path, const QString &out)> exportTable;
    // Imports the CSV file in into the table of the document at path.
    std::function<int(const CliCall &call, const QString &path, const QString &in)> importTable;
};

template <typename Document>
int exportTable(const CliCall &call, const QString &path, GridTable Document::*table,
                const TableLayout &layout, const QString &out)
{
    if (!QFileInfo::exists(path))
        call.printError(QStringLiteral("%1 is not there; the table is exported empty")
                            .arg(QDir::toNativeSeparators(path)));
    const Result<Document> document = Document::load(path);
    if (!document) {
        call.printError(document.error().message);
        return CliExit::kUsage;
    }
    if (isStandardOutput(out)) {
        if (!writeStandardOutput(exportTableCsv(layout, (*document).*table))) {
            call.printError(QStringLiteral("cannot write to standard output"));
            return CliExit::kRefused;
        }
    } else if (const Status written = writeTableCsvFile(out, layout, (*document).*table);
               !written) {
        call.printError(written.error().message);
        return CliExit::kRefused;
    }
    return CliExit::kSuccess;
}

template <typename Document>
int importTable(const CliCall &call, const QString &path, GridTable Document::*table,
                const TableLayout &layout, const QString &in)
{
    Result<Document> document = Document::load(path);
    if (!document) {
        call.printError(document.error().message);
        return CliExit::kUsage;
    }
    const Result<TableCsvImport> imported = readTableCsvFile(in, layout);
    if (!imported) {
        call.printError(imported.error().message);
        return CliExit::kUsage;
    }
    const QString documentName = QFileInfo(path).fileName();
    if (!imported->missingColumns.isEmpty())
        call.printError(
            QStringLiteral("%1 has no column %2; those cells take the document's default")
                .arg(QDir::toNativeSeparators(in),
                     imported->missingColumns.join(QStringLiteral(", "))));
    // The document ends a table at its first blank key; rows after it would vanish unsaid.
    if (const int dropped = layout.firstDroppedRow(imported->table); dropped > 0) {
        const int blank = layout.usedRows(imported->table) + 1;
        const QString key =
            QString::fromLatin1(layout.columns[size_t(layout.keyColumn - 1)].attribute);
        call.printError(
            QStringLiteral("%1: data row %2 has an empty %3, which ends the table, but "
                           "data row %4 holds values that would be lost; %5 is unchanged")
                .arg(QDir::toNativeSeparators(in))
                .arg(blank)
                .arg(key)
                .arg(dropped)
                .arg(documentName));
        return CliExit::kRefused;
    }

    (*document).*table = imported->table;
    // The save writes the other table of the document too, which ends at its first blank key
    // as well: rows after it, as a document written by hand can hold them, are not given up.
    if (const std::optional<DroppedRow> dropped = document->droppedRow()) {
        call.printError(droppedRowText(path, Document::layout(), *dropped) +
                        QStringLiteral("; %1 is unchanged").arg(documentName));
        return CliExit::kRefused;
    }
    const StringTable strings;
    const QList<TableCheckFailure> failures = listFailures(*document);
    if (!failures.isEmpty()) {
        for (const TableCheckFailure &failure : failures)
            printOutLine(documentName + QStringLiteral(": ") + failure.message(strings));
        call.printError(QStringLiteral("the check failed; %1 is unchanged").arg(documentName));
        return CliExit::kRefused;
    }
    if (const Status saved = document->save(path); !saved) {
        call.printError(saved.error().message);
        return CliExit::kRefused;
    }
    printOutLine(QStringLiteral("%1: %2 imported into %3")
                     .arg(documentName, countText(imported->rows, "row", "rows"),
                          QString::fromLatin1(layout.section)));
    return CliExit::kSuccess;
}

template <typename Document>
TableAccess access(const char *name, const char *fileName, GridTable Document::*table,
                   const TableLayout &(*layout)())
{
    return TableAccess{
        name, fileName,
        [table, layout](const CliCall &call, const QString &path, const QString &out) {
            return exportTable<Document>(call, path, table, layout(), out);
        },
        [table, layout](const CliCall &call, const QString &path, const QString &in) {
            return importTable<Document>(call, path, table, layout(), in);
        }};
}

const QList<TableAccess> &tables()
{
    static const QList<TableAccess> all{
        access("publish", "MQTT_Set_Topic.xml", &MqttTopicDocument::publish,
               &MqttTopicDocument::publishLayout),
        access("subscribe", "MQTT_Set_Topic.xml", &MqttTopicDocument::subscribe,
               &MqttTopicDocument::subscribeLayout),
        access("sdo-server-read", "SDO_Server_CANopen.xml", &SdoServerDocument::read,
               &SdoServerDocument::readLayout),
        access("sdo-server-write", "SDO_Server_CANopen.xml", &SdoServerDocument::write,
               &SdoServerDocument::writeLayout),
        access("sdo-client-read", "SDO_Client_CANopen.xml", &SdoClientDocument::read,
               &SdoClientDocument::readLayout),
        access("sdo-client-write", "SDO_Client_CANopen.xml", &SdoClientDocument::write,
               &SdoClientDocument::writeLayout),
        access("pdo-receive", "PDO_CANopen.xml", &PdoDocument::receive,
               &PdoDocument::receiveLayout),
        access("pdo-transmit", "PDO_CANopen.xml", &PdoDocument::transmit,
               &PdoDocument::transmitLayout),
    };
    return all;
}

QString tableNames()
{
    QStringList names;
    for (const TableAccess &table : tables())
        names.append(QString::fromLatin1(table.name));
    return names.join(QStringLiteral(", "));
}

// Checks the arguments and runs one of the two commands.
int runTableCommand(const CliCall &call,
                    const std::function<int(const TableAccess &, const QString &document,
                                            const QString &file)> &run)
{
    const std::optional<QString> project = call.projectFolder();
    if (!project)
        return CliExit::kUsage;
    const QString name = call.argument(1);
    for (const TableAccess &table : tables())
        if (name == QLatin1String(table.name))
            return run(table,
                       joinPath(QDir::cleanPath(*project), QString::fromLatin1(table.fileName)),
                       call.argument(2));
    return call.usageError(
        QStringLiteral("unknown table '%1'; the tables are %2").arg(name, tableNames()));
}

constexpr CliArgument kExportArguments[] = {
    {"PROJECT_DIR", "The project folder."},
    {"TABLE", "publish, subscribe, sdo-server-read, sdo-server-write, sdo-client-read, "
              "sdo-client-write, pdo-receive or pdo-transmit."},
    {"OUT.csv", "The file to write, replaced in one step; - for standard output."}};
constexpr CliArgument kImportArguments[] = {
    {"PROJECT_DIR", "The project folder."},
    {"TABLE", "publish, subscribe, sdo-server-read, sdo-server-write, sdo-client-read, "
              "sdo-client-write, pdo-receive or pdo-transmit."},
    {"IN.csv", "The file to read."}};

int runExportTableCommand(const CliCall &call)
{
    return runTableCommand(
        call, [&call](const TableAccess &table, const QString &document, const QString &file) {
            if (refusesProjectFile(call, QFileInfo(document).path(), file))
                return CliExit::kUsage;
            return table.exportTable(call, document, file);
        });
}

int runImportTableCommand(const CliCall &call)
{
    return runTableCommand(
        call, [&call](const TableAccess &table, const QString &document, const QString &file) {
            return table.importTable(call, document, file);
        });
}

} // namespace

CliCommand exportTableCommand()
{
    return {"export-table",
            "Writes one table of a configuration as CSV.",
            kExportArguments,
            {},
            runExportTableCommand};
}

CliCommand importTableCommand()
{
    return {"import-table",
            "Replaces one table of a configuration with a CSV file.",
            kImportArguments,
            {},
            runImportTableCommand};
}
