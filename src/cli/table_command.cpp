#include "canopen/pdo_check.h"
#include "canopen/sdo_client_check.h"
#include "canopen/sdo_server_check.h"
#include "cli/commands.h"
#include "common/table_csv.h"
#include "common/workspace.h"
#include "lang/string_table.h"
#include "mqtt/mqtt_topic_check.h"

// Qt
#include <QDir>
#include <QFileInfo>

// standard
#include <cstdio>
#include <functional>

namespace {

// Exit statuses: done; the imported table fails the document's check (nothing written); a file
// could not be read or written, or the command was called wrongly.
constexpr int kDone = 0;
constexpr int kCheckFailed = 1;
constexpr int kTrouble = 2;

void printError(const char *command, const QString &message)
{
    std::fprintf(stderr, "dizazuredo-cli %s: %s\n", command, message.toLocal8Bit().constData());
}

void printOut(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

// What the two commands do on one table of one document type.
struct TableAccess
{
    const char *name;
    const char *fileName;
    // Exports the table of the document at path to out.
    std::function<int(const QString &path, const QString &out)> exportTable;
    // Imports the CSV file in into the table of the document at path.
    std::function<int(const QString &path, const QString &in)> importTable;
};

template <typename Document>
int exportTable(const QString &path, GridTable Document::*table, const TableLayout &layout,
                const QString &out)
{
    if (!QFileInfo::exists(path))
        printError("export-table", QStringLiteral("%1 is not there; the table is exported empty")
                                       .arg(QDir::toNativeSeparators(path)));
    const Result<Document> document = Document::load(path);
    if (!document) {
        printError("export-table", document.error().message);
        return kTrouble;
    }
    if (const Status written = writeTableCsvFile(out, layout, (*document).*table); !written) {
        printError("export-table", written.error().message);
        return kTrouble;
    }
    return kDone;
}

template <typename Document>
int importTable(const QString &path, GridTable Document::*table, const TableLayout &layout,
                const QString &in)
{
    Result<Document> document = Document::load(path);
    if (!document) {
        printError("import-table", document.error().message);
        return kTrouble;
    }
    const Result<TableCsvImport> imported = readTableCsvFile(in, layout);
    if (!imported) {
        printError("import-table", imported.error().message);
        return kTrouble;
    }
    const QString documentName = QFileInfo(path).fileName();
    if (!imported->missingColumns.isEmpty())
        printError("import-table",
                   QStringLiteral("%1 has no column %2; those cells take the document's default")
                       .arg(QDir::toNativeSeparators(in),
                            imported->missingColumns.join(QStringLiteral(", "))));
    // The document ends a table at its first blank key; rows after it would vanish unsaid.
    if (const int dropped = layout.firstDroppedRow(imported->table); dropped > 0) {
        const int blank = layout.usedRows(imported->table) + 1;
        const QString key =
            QString::fromLatin1(layout.columns[size_t(layout.keyColumn - 1)].attribute);
        printError("import-table",
                   QStringLiteral("%1: data row %2 has an empty %3, which ends the table, but "
                                  "data row %4 holds values that would be lost; %5 is unchanged")
                       .arg(QDir::toNativeSeparators(in))
                       .arg(blank)
                       .arg(key)
                       .arg(dropped)
                       .arg(documentName));
        return kCheckFailed;
    }

    (*document).*table = imported->table;
    const StringTable strings;
    const QList<TableCheckFailure> failures = listFailures(*document);
    if (!failures.isEmpty()) {
        for (const TableCheckFailure &failure : failures)
            printOut(documentName + QStringLiteral(": ") + failure.message(strings));
        printError("import-table",
                   QStringLiteral("the check failed; %1 is unchanged").arg(documentName));
        return kCheckFailed;
    }
    if (const Status saved = document->save(path); !saved) {
        printError("import-table", saved.error().message);
        return kTrouble;
    }
    printOut(QStringLiteral("%1: %2 rows imported into %3")
                 .arg(documentName)
                 .arg(imported->rows)
                 .arg(QString::fromLatin1(layout.section)));
    return kDone;
}

template <typename Document>
TableAccess access(const char *name, const char *fileName, GridTable Document::*table,
                   const TableLayout &(*layout)())
{
    return TableAccess{name, fileName,
                       [table, layout](const QString &path, const QString &out) {
                           return exportTable<Document>(path, table, layout(), out);
                       },
                       [table, layout](const QString &path, const QString &in) {
                           return importTable<Document>(path, table, layout(), in);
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
int runTableCommand(const char *command, const CliCall &call,
                    const std::function<int(const TableAccess &, const QString &document,
                                            const QString &file)> &run)
{
    const QStringList args{call.argument(0), call.argument(1), call.argument(2)};
    const QString project = args.at(0);
    if (!QFileInfo(project).isDir()) {
        printError(
            command,
            QStringLiteral("%1 is not a project folder").arg(QDir::toNativeSeparators(project)));
        return kTrouble;
    }
    for (const TableAccess &table : tables())
        if (args.at(1) == QLatin1String(table.name))
            return run(table,
                       joinPath(QDir::cleanPath(project), QString::fromLatin1(table.fileName)),
                       args.at(2));
    printError(
        command,
        QStringLiteral("unknown table '%1'; the tables are %2").arg(args.at(1), tableNames()));
    return kTrouble;
}

constexpr CliArgument kExportArguments[] = {
    {"PROJECT_DIR", "The project folder."},
    {"TABLE", "publish, subscribe, sdo-server-read, sdo-server-write, sdo-client-read, "
              "sdo-client-write, pdo-receive or pdo-transmit."},
    {"OUT.csv", "The file to write."}};
constexpr CliArgument kImportArguments[] = {
    {"PROJECT_DIR", "The project folder."},
    {"TABLE", "publish, subscribe, sdo-server-read, sdo-server-write, sdo-client-read, "
              "sdo-client-write, pdo-receive or pdo-transmit."},
    {"IN.csv", "The file to read."}};

int runExportTableCommand(const CliCall &call)
{
    return runTableCommand("export-table", call,
                           [](const TableAccess &table, const QString &document,
                              const QString &file) { return table.exportTable(document, file); });
}

int runImportTableCommand(const CliCall &call)
{
    return runTableCommand("import-table", call,
                           [](const TableAccess &table, const QString &document,
                              const QString &file) { return table.importTable(document, file); });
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
