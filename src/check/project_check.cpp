#include "check/project_check.h"

#include "canopen/eds_writer.h"
#include "canopen/pdo_check.h"
#include "canopen/sdo_client_check.h"
#include "canopen/sdo_server_check.h"
#include "check/device_link_check.h"
#include "common/cell_number.h"
#include "common/document_paths.h"
#include "common/value_helpers.h"
#include "image/image_compiler.h"
#include "lang/string_table.h"
#include "mqtt/mqtt_topic_check.h"
#include "settings/par_gen_check.h"

// Qt
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringBuilder>

// standard
#include <algorithm>
#include <charconv>
#include <vector>

namespace {

int documentOrder(ProjectFile file)
{
    return int(file);
}

QString hex(long long value, int width)
{
    return QStringLiteral("0x%1")
        .arg(value, width, 16, QLatin1Char('0'))
        .toUpper()
        .replace(QLatin1String("0X"), QLatin1String("0x"));
}

// A whole number in decimal digits, for the sentences of the row rules: a full project can
// give a finding for most of its rows, so their numbers are written without a QString of
// their own. The text lives as long as the Decimal.
class Decimal
{
public:
    explicit Decimal(long long value)
    {
        m_length = int(std::to_chars(m_digits, m_digits + sizeof m_digits, value).ptr - m_digits);
    }
    QLatin1StringView text() const { return QLatin1StringView(m_digits, m_length); }

private:
    char m_digits[24];
    int m_length = 0;
};

// "MQTT Publish row 12".
QString rowName(DataTable table, int row)
{
    return QCoreApplication::translate("ProjectCheck", "%1 row %2")
        .arg(dataTableTitle(table), Decimal(row).text());
}

// A settings value as a whole decimal number, or nothing.
std::optional<long long> settingNumber(const QString &text)
{
    bool ok = false;
    const long long value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<long long>(value) : std::nullopt;
}

class Collector
{
public:
    explicit Collector(QList<Finding> &findings) : m_findings(findings) {}

    void error(ProjectFile document, std::optional<DataTable> table, int row, QString field,
               QString sentence)
    {
        m_findings.append(Finding{FindingSeverity::Error, document, table, row, 0, std::move(field),
                                  std::move(sentence), false});
    }

    void add(Finding finding) { m_findings.append(std::move(finding)); }

    void rowWarning(DataTable table, int row, int column, QString sentence)
    {
        m_findings.append(Finding{FindingSeverity::Warning, dataTableInfo(table).document, table,
                                  row, column, QString(), std::move(sentence), false});
    }

    void fieldWarning(const char *field, QString sentence)
    {
        m_findings.append(Finding{FindingSeverity::Warning, ProjectFile::ParGen, std::nullopt, 0, 0,
                                  QLatin1String(field), std::move(sentence), false});
    }

private:
    QList<Finding> &m_findings;
};

// ---- errors: the editors' checks, the compile and the data sheet ----

DataTable tableOfFailure(ProjectFile document, int table)
{
    for (const DataTableInfo &info : kDataTables)
        if (info.document == document && info.documentTable == table)
            return info.table;
    return DataTable::Publish;
}

// The editor's check of one table of a document, which also names the cell of a failure.
TableRowCheck rowCheckOf(ProjectFile file, int table)
{
    switch (file) {
    case ProjectFile::MqttSetTopic:
        return mqttTopicRowCheck(table);
    case ProjectFile::SdoServer:
        return sdoServerRowCheck(table);
    case ProjectFile::SdoClient:
        return sdoClientRowCheck(table);
    case ProjectFile::Pdo:
        return pdoRowCheck(table);
    case ProjectFile::ParGen:
        break;
    }
    return {};
}

// Every failing row of the document, at the cell the editor's check points at, so that the
// editor opens there as it does when its OK is refused.
template <typename Document>
void addTableFailures(const ProjectDocument<Document> &document, ProjectFile file,
                      const StringTable &strings, Collector &out)
{
    if (!document.value)
        return;
    const TableRowCheck checks[] = {rowCheckOf(file, 0), rowCheckOf(file, 1)};
    for (const TableCheckFailure &failure : listFailures(*document.value)) {
        const std::function<int(const TableCheckFailure &)> &column =
            checks[failure.table == 1 ? 1 : 0].column;
        out.add(Finding{FindingSeverity::Error, file, tableOfFailure(file, failure.table),
                        failure.row, column ? column(failure) : 0, QString(),
                        failure.message(strings), false});
    }
}

// A refusal of the compile or the data sheet, at the place it gives: the editor opens at the
// row and cell, or the settings field, that the refusing step read. A refusal without a place
// (an image too large for the device) goes to the fallback document.
void addRefusal(const Project &project, const Error &error, ProjectFile fallback,
                const QString &lead, Collector &out)
{
    const ErrorPlace place = error.place.value_or(ErrorPlace{fallback});
    // A document that cannot be read is reported once, by its own load error.
    if (error.place && project.loadError(place.document))
        return;
    Finding finding{FindingSeverity::Error, place.document, std::nullopt, 0, 0, QString(),
                    lead + error.message,   false};
    if (place.table >= 0) {
        const DataTable table = tableOfFailure(place.document, place.table);
        finding.table = table;
        finding.row = std::max(place.row, 0);
        finding.column = dataTableColumn(table, place.attribute);
    } else if (place.document == ProjectFile::ParGen) {
        finding.field = place.attribute;
    }
    out.add(std::move(finding));
}

void addErrors(const Project &project, const StringTable &strings, Collector &out,
               QList<Finding> &findings)
{
    for (ProjectFile file : kProjectFiles)
        if (const std::optional<Error> error = project.loadError(file)) {
            Finding finding{FindingSeverity::Error, file, std::nullopt, 0, 0, QString(),
                            error->message,         true};
            findings.append(finding);
        }

    // A settings document that is not there is not checked: the dialog would propose its own
    // values, and the compile takes the device's defaults.
    if (project.parGen.exists && project.parGen.value)
        for (const ParGenCheckFailure &failure : allParGenFailures(*project.parGen.value))
            out.error(ProjectFile::ParGen, std::nullopt, 0, failure.element,
                      parGenFailureText(failure, strings));
    addTableFailures(project.topics, ProjectFile::MqttSetTopic, strings, out);
    addTableFailures(project.sdoServer, ProjectFile::SdoServer, strings, out);
    addTableFailures(project.sdoClient, ProjectFile::SdoClient, strings, out);
    addTableFailures(project.pdo, ProjectFile::Pdo, strings, out);

    ImageCompiler compiler;
    if (const Result<DeviceImages> images = compiler.Compile_Image(project); !images)
        addRefusal(project, images.error(), ProjectFile::ParGen,
                   QCoreApplication::translate("ProjectCheck", "The compile stops here: "), out);
    if (const Result<EdsInputs> inputs = collectEdsInputs(project.pdoXml, project.sdoServerXml);
        !inputs)
        addRefusal(project, inputs.error(), ProjectFile::SdoServer,
                   QCoreApplication::translate("ProjectCheck", "The EDS file cannot be written: "),
                   out);
}

// ---- MQTT warnings ----

bool hasWildcard(const QString &topic)
{
    return topic.contains(QLatin1Char('+')) || topic.contains(QLatin1Char('#'));
}

// What the topic rules look at, from one pass over the topic.
struct TopicShape
{
    bool wildcard = false;          // a + or # anywhere
    bool emptyLevel = false;        // no text, two slashes together, a slash at either end
    bool misplacedWildcard = false; // a # that is not the whole last level, a + that is not a
                                    // whole level
};

TopicShape topicShape(QStringView topic)
{
    TopicShape shape;
    qsizetype levelStart = 0;
    int hashes = 0;
    int pluses = 0;
    for (qsizetype i = 0; i <= topic.size(); ++i) {
        const bool levelEnds = i == topic.size() || topic[i] == u'/';
        if (!levelEnds) {
            hashes += topic[i] == u'#';
            pluses += topic[i] == u'+';
            continue;
        }
        const qsizetype length = i - levelStart;
        const bool last = i == topic.size();
        if (length == 0)
            shape.emptyLevel = true;
        if (hashes > 0 || pluses > 0)
            shape.wildcard = true;
        if (hashes > 0 && (length != 1 || !last))
            shape.misplacedWildcard = true;
        if (pluses > 0 && length != 1)
            shape.misplacedWildcard = true;
        levelStart = i + 1;
        hashes = 0;
        pluses = 0;
    }
    return shape;
}

// The topic rules both tables share.
void topicShapeWarnings(DataTable table, int row, int column, const QString &topic,
                        const TopicShape &shape, Collector &out)
{
    if (shape.emptyLevel)
        out.rowWarning(
            table, row, column,
            QCoreApplication::translate("ProjectCheck",
                                        "The topic has an empty level: two slashes together, or a "
                                        "slash at its start or end."));
    if (topic.startsWith(QLatin1Char('$')))
        out.rowWarning(table, row, column,
                       QCoreApplication::translate(
                           "ProjectCheck", "The topic starts with $, which brokers keep for their "
                                           "own topics."));
    // A character takes at most three bytes in UTF-8 (a pair of surrogates four).
    constexpr qsizetype kBrokerLimit = 65535;
    if (topic.size() * 3 > kBrokerLimit) {
        const qsizetype bytes = topic.toUtf8().size();
        if (bytes > kBrokerLimit)
            out.rowWarning(table, row, column,
                           QCoreApplication::translate(
                               "ProjectCheck",
                               "The topic takes %1 bytes, more than the 65535 a broker "
                               "takes.")
                               .arg(bytes));
    }
}

void addTopicWarnings(const Project &project, Collector &out)
{
    if (!project.topics.value)
        return;
    const MqttTopicDocument &topics = *project.topics.value;

    const int publishRows = usedTableRows(DataTable::Publish, topics.publish);
    QHash<QStringView, int> firstRowOfTopic; // views of the document's cells
    firstRowOfTopic.reserve(publishRows);
    for (int row = 1; row <= publishRows; ++row) {
        const QString &topic = topics.publish.cell(row, MqttPublishColumn::Topic);
        const TopicShape shape = topicShape(topic);
        if (shape.wildcard)
            out.rowWarning(DataTable::Publish, row, MqttPublishColumn::Topic,
                           QCoreApplication::translate(
                               "ProjectCheck", "The publish topic holds a wildcard (+ or #); a "
                                               "message goes to one topic, never to a filter."));
        topicShapeWarnings(DataTable::Publish, row, MqttPublishColumn::Topic, topic, shape, out);
        const auto first = firstRowOfTopic.constFind(topic);
        if (first != firstRowOfTopic.constEnd())
            out.rowWarning(DataTable::Publish, row, MqttPublishColumn::Topic,
                           QCoreApplication::translate(
                               "ProjectCheck", "The publish topic is the same as in row %1.")
                               .arg(*first));
        else
            firstRowOfTopic.insert(topic, row);
    }

    const int subscribeRows = usedTableRows(DataTable::Subscribe, topics.subscribe);
    for (int row = 1; row <= subscribeRows; ++row) {
        const QString &topic = topics.subscribe.cell(row, MqttSubscribeColumn::Topic);
        const TopicShape shape = topicShape(topic);
        if (shape.misplacedWildcard)
            out.rowWarning(
                DataTable::Subscribe, row, MqttSubscribeColumn::Topic,
                QCoreApplication::translate("ProjectCheck",
                                            "The topic filter misplaces a wildcard: # must be the "
                                            "last level, and + or # must be a level by itself."));
        topicShapeWarnings(DataTable::Subscribe, row, MqttSubscribeColumn::Topic, topic, shape,
                           out);
    }
}

// The settings rules look only at a settings document that is there: without one the
// compile takes the device's defaults, and nothing has been set wrong yet.
bool haveSettings(const Project &project)
{
    return project.parGen.exists && project.parGen.value;
}

// Without a saved settings document the compile takes the device's defaults, the network
// settings among them, which hardly ever fit the plant.
void addUnsavedSettingsWarning(const Project &project, Collector &out)
{
    if (project.parGen.exists)
        return;
    out.add(Finding{FindingSeverity::Warning, ProjectFile::ParGen, std::nullopt, 0, 0, QString(),
                    QCoreApplication::translate(
                        "ProjectCheck", "The communication settings were never saved (there is no "
                                        "ParGen.xml): the device images would carry the default "
                                        "network settings. Open the settings and press OK to save "
                                        "them."),
                    false});
}

void addConnectionWarnings(const Project &project, Collector &out)
{
    if (!haveSettings(project))
        return;
    const ParGenDocument &settings = *project.parGen.value;
    const std::optional<long long> port = settingNumber(settings.MQTT_Server_Port);
    if (!port || *port < 1 || *port > 65535)
        out.fieldWarning(
            "MQTT_Server_Port",
            QCoreApplication::translate("ProjectCheck",
                                        "The broker port \"%1\" is not a port from 1 to 65535.")
                .arg(settings.MQTT_Server_Port));
    if (!settings.MQTT_Keep_Alive.trimmed().isEmpty()) {
        const std::optional<long long> keepAlive = settingNumber(settings.MQTT_Keep_Alive);
        if (!keepAlive || *keepAlive < 0 || *keepAlive > 65535)
            out.fieldWarning("MQTT_Keep_Alive",
                             QCoreApplication::translate(
                                 "ProjectCheck", "The keep alive \"%1\" is not a number of seconds "
                                                 "from 0 to 65535.")
                                 .arg(settings.MQTT_Keep_Alive));
    }
    if (settings.MQTT_Client_ID.trimmed().isEmpty() && !settings.MQTT_Clean_Session)
        out.fieldWarning(
            "MQTT_Client_ID",
            QCoreApplication::translate("ProjectCheck",
                                        "The client ID is empty while clean session is off; an "
                                        "MQTT 3.1.1 broker refuses that connection."));
    if (port && settings.TLS_Enable && *port == 1883)
        out.fieldWarning("MQTT_Server_Port",
                         QCoreApplication::translate(
                             "ProjectCheck", "TLS is on but the broker port is 1883, the port of "
                                             "plain MQTT."));
    if (port && !settings.TLS_Enable && *port == 8883)
        out.fieldWarning("MQTT_Server_Port",
                         QCoreApplication::translate(
                             "ProjectCheck", "TLS is off but the broker port is 8883, the port of "
                                             "MQTT over TLS."));
    if (settings.MQTT_WillFlag && hasWildcard(settings.MQTT_Will_Topic_Name))
        out.fieldWarning("MQTT_Will_Topic_Name",
                         QCoreApplication::translate("ProjectCheck",
                                                     "The will topic holds a wildcard (+ or #)."));
    if (settings.MQTT_PublishTopicConnection && hasWildcard(settings.MQTT_Connection_Topic_Name))
        out.fieldWarning("MQTT_Connection_Topic_Name",
                         QCoreApplication::translate(
                             "ProjectCheck", "The connection topic holds a wildcard (+ or #)."));
}

void addCertificateWarnings(const Project &project, Collector &out)
{
    if (!haveSettings(project) || !project.parGen.value->TLS_Enable)
        return;
    const ParGenDocument &settings = *project.parGen.value;
    const struct
    {
        const char *field;
        const QString &name;
    } files[] = {
        {"TLS_Server_Auth_Certificate", settings.TLS_Server_Auth_Certificate},
        {"TLS_Client_CA_Certificate", settings.TLS_Client_CA_Certificate},
        {"TLS_Client_Auth_Certificate", settings.TLS_Client_Auth_Certificate},
        {"TLS_Client_Auth_Key", settings.TLS_Client_Auth_Key},
    };
    for (const auto &file : files) {
        if (file.name.isEmpty())
            continue;
        if (!QFileInfo(QDir(project.paths.certificates).filePath(file.name)).isFile())
            out.fieldWarning(file.field, QCoreApplication::translate(
                                             "ProjectCheck",
                                             "The file \"%1\" is not in the Certificates folder; "
                                             "the gateway gets its name instead of its content.")
                                             .arg(file.name));
    }
}

// ---- CANopen warnings ----

struct Range
{
    long long first;
    long long last;
};
constexpr Range kRestrictedCanIds[] = {{0x000, 0x07F}, {0x101, 0x180}, {0x581, 0x5FF},
                                       {0x601, 0x67F}, {0x6E0, 0x6FF}, {0x701, 0x7FF}};

void addPdoWarnings(const Project &project, Collector &out)
{
    if (!project.pdo.value)
        return;
    QHash<long long, std::pair<DataTable, int>> firstUse;
    for (DataTable table : {DataTable::PdoReceive, DataTable::PdoTransmit}) {
        const GridTable &grid = *projectTable(project, table);
        const int rows = usedTableRows(table, grid);
        for (int row = 1; row <= rows; ++row) {
            const std::optional<long long> cobId =
                tryParseCellNumber(grid.cell(row, PdoReceiveColumn::COB_ID));
            if (!cobId)
                continue;
            for (const Range &range : kRestrictedCanIds)
                if (*cobId >= range.first && *cobId <= range.last)
                    out.rowWarning(
                        table, row, PdoReceiveColumn::COB_ID,
                        QCoreApplication::translate("ProjectCheck",
                                                    "The COB-ID %1 lies in %2 to %3, CAN-IDs that "
                                                    "CANopen keeps for other services.")
                            .arg(hex(*cobId, 3), hex(range.first, 3), hex(range.last, 3)));
            const auto first = firstUse.constFind(*cobId);
            if (first != firstUse.constEnd())
                out.rowWarning(table, row, PdoReceiveColumn::COB_ID,
                               QCoreApplication::translate(
                                   "ProjectCheck", "The COB-ID %1 is also the COB-ID of %2.")
                                   .arg(hex(*cobId, 3), rowName(first->first, first->second)));
            else
                firstUse.insert(*cobId, {table, row});
        }
    }
}

// The size the data sheet declares for an NByte: 1, 2, else 4.
long long declaredSize(long long nByte)
{
    return nByte == 1 || nByte == 2 ? nByte : 4;
}

void addSdoServerWarnings(const Project &project, Collector &out)
{
    if (!project.sdoServer.value)
        return;
    struct Entry
    {
        DataTable table;
        int row;
        long long index;
        long long sub;
        long long nByte;
    };
    QList<Entry> entries;
    for (DataTable table : {DataTable::SdoServerRead, DataTable::SdoServerWrite}) {
        const GridTable &grid = *projectTable(project, table);
        const int rows = usedTableRows(table, grid);
        for (int row = 1; row <= rows; ++row) {
            const std::optional<long long> index =
                tryParseCellNumber(grid.cell(row, SdoServerColumn::Index));
            const std::optional<long long> sub =
                tryParseCellNumber(grid.cell(row, SdoServerColumn::SubIndex));
            if (!index || !sub)
                continue;
            entries.append({table, row, *index, *sub,
                            parseCellNumber(grid.cell(row, SdoServerColumn::NByte))});
        }
    }

    QHash<long long, int> subCount; // distinct sub-indices per object
    QHash<std::pair<long long, long long>, int> firstEntry;
    // The read and the write table may both hold an object (read and write access); one table
    // holding it twice is a slip, in whatever notation each row writes it.
    QHash<std::pair<long long, long long>, int> firstInTable[2];
    for (int i = 0; i < entries.size(); ++i) {
        const Entry &entry = entries.at(i);
        const auto key = std::make_pair(entry.index, entry.sub);
        auto &inTable = firstInTable[entry.table == DataTable::SdoServerWrite ? 1 : 0];
        if (const auto earlier = inTable.constFind(key); earlier != inTable.constEnd())
            out.rowWarning(entry.table, entry.row, SdoServerColumn::Index,
                           QCoreApplication::translate(
                               "ProjectCheck", "Object %1 sub-index %2 is defined twice in this "
                                               "table: row %3 defines it too.")
                               .arg(hex(entry.index, 4))
                               .arg(entry.sub)
                               .arg(entries.at(*earlier).row));
        else
            inTable.insert(key, i);
        const auto first = firstEntry.constFind(key);
        if (first == firstEntry.constEnd()) {
            firstEntry.insert(key, i);
            ++subCount[entry.index];
            continue;
        }
        const Entry &earlier = entries.at(*first);
        if (declaredSize(earlier.nByte) != declaredSize(entry.nByte))
            out.rowWarning(entry.table, entry.row, SdoServerColumn::NByte,
                           (declaredSize(entry.nByte) == 1
                                ? QCoreApplication::translate(
                                      "ProjectCheck", "Object %1 sub-index %2 has 1 byte here "
                                                      "and %3 in %4; the EDS file cannot give "
                                                      "it two sizes.")
                                      .arg(hex(entry.index, 4), QString::number(entry.sub),
                                           QString::number(declaredSize(earlier.nByte)),
                                           rowName(earlier.table, earlier.row))
                                : QCoreApplication::translate(
                                      "ProjectCheck", "Object %1 sub-index %2 has %3 bytes "
                                                      "here and %4 in %5; the EDS file cannot "
                                                      "give it two sizes.")
                                      .arg(hex(entry.index, 4), QString::number(entry.sub),
                                           QString::number(declaredSize(entry.nByte)),
                                           QString::number(declaredSize(earlier.nByte)),
                                           rowName(earlier.table, earlier.row))));
    }
    for (const Entry &entry : entries) {
        if (entry.sub == 0xFF)
            out.rowWarning(entry.table, entry.row, SdoServerColumn::SubIndex,
                           QCoreApplication::translate(
                               "ProjectCheck", "Sub-index 0xFF is reserved; strict CANopen tools "
                                               "refuse the EDS file."));
        if (entry.sub == 0 && declaredSize(entry.nByte) > 1 && subCount.value(entry.index) > 1)
            out.rowWarning(
                entry.table, entry.row, SdoServerColumn::NByte,
                QCoreApplication::translate("ProjectCheck",
                                            "Sub-index 0 of object %1 is %2 bytes wide while the "
                                            "object has other sub-indices; sub-index 0 counts "
                                            "them and is one byte (UNSIGNED8).")
                    .arg(hex(entry.index, 4))
                    .arg(declaredSize(entry.nByte)));
    }
}

void addSdoClientWarnings(const Project &project, Collector &out)
{
    if (!project.sdoClient.value || !haveSettings(project))
        return;
    const std::optional<long long> ownNode = settingNumber(project.parGen.value->CANopen_IDDev);
    if (!ownNode)
        return;
    for (DataTable table : {DataTable::SdoClientRead, DataTable::SdoClientWrite}) {
        const GridTable &grid = *projectTable(project, table);
        const int rows = usedTableRows(table, grid);
        for (int row = 1; row <= rows; ++row)
            if (tryParseCellNumber(grid.cell(row, SdoClientReadColumn::Device_ID)) == ownNode)
                out.rowWarning(table, row, SdoClientReadColumn::Device_ID,
                               QCoreApplication::translate(
                                   "ProjectCheck", "The request goes to node %1, the gateway's own "
                                                   "node ID.")
                                   .arg(*ownNode));
    }
}

// ---- data array warnings ----

void addDataArrayWarnings(const DataArrayMap &map, Collector &out)
{
    // Every writer of a byte against its first writer, as byte ranges per pair of rows.
    struct Overlap
    {
        DataUse first;
        DataUse second;
        DataArea area;
        int from;
        int to;
        int bytes;
    };
    QList<Overlap> overlaps;
    QHash<quint64, qsizetype> overlapOf; // pair of rows -> its entry in overlaps
    for (DataArea area : {DataArea::In, DataArea::Out})
        for (int byte = 0; byte < kDataArraySize; ++byte) {
            const DataUse *first = nullptr;
            for (const DataUse &use : map.uses(area, byte)) {
                if (use.access != DataAccess::Write)
                    continue;
                if (!first) {
                    first = &use;
                    continue;
                }
                // Tables below 16, rows below 2048: one number per pair of rows.
                const quint64 key = ((quint64(first->table) * 2048 + quint64(first->row)) * 16 +
                                     quint64(use.table)) *
                                        2048 +
                                    quint64(use.row);
                const auto known = overlapOf.constFind(key);
                if (known == overlapOf.constEnd()) {
                    overlapOf.insert(key, overlaps.size());
                    overlaps.append({*first, use, area, byte, byte, 1});
                } else {
                    Overlap &overlap = overlaps[*known];
                    overlap.to = byte;
                    ++overlap.bytes;
                }
            }
        }
    // Thousands of rows may overlap: the sentences are translated once.
    const QString oneByte = QCoreApplication::translate(
        "ProjectCheck", "Stores received data in byte %1 of the %2 area, which %3 writes too.");
    const QString bytes = QCoreApplication::translate(
        "ProjectCheck",
        "Stores received data in %1 bytes from %2 to %3 of the %4 area, which %5 writes too.");
    const QString rowOf = QCoreApplication::translate("ProjectCheck", "%1 row %2");
    for (const Overlap &overlap : overlaps) {
        const QString writer =
            rowOf.arg(dataTableTitle(overlap.first.table), Decimal(overlap.first.row).text());
        out.rowWarning(
            overlap.second.table, overlap.second.row, 0,
            overlap.bytes == 1
                ? oneByte.arg(Decimal(overlap.from).text(), dataAreaName(overlap.area), writer)
                : bytes.arg(Decimal(overlap.bytes).text(), Decimal(overlap.from).text(),
                            Decimal(overlap.to).text(), dataAreaName(overlap.area), writer));
    }

    // SDO and PDO rows name each byte in a cell of its own; a topic names a range.
    for (const DataArrayMap::RepeatedByte &repeated : map.repeatedBytes())
        out.rowWarning(repeated.table, repeated.row, 0,
                       QCoreApplication::translate("ProjectCheck",
                                                   "The row names byte %1 of the %2 area twice.")
                           .arg(repeated.byte)
                           .arg(dataAreaName(dataTableInfo(repeated.table).area)));
}

int tableOrder(const Finding &finding)
{
    return finding.table ? int(*finding.table) : -1;
}

QList<Finding> findingsOf(const Project &project, const DataArrayMap &map,
                          const StringTable &strings)
{
    QList<Finding> findings;
    Collector out(findings);
    addErrors(project, strings, out, findings);
    addUnsavedSettingsWarning(project, out);
    addConnectionWarnings(project, out);
    addCertificateWarnings(project, out);
    addTopicWarnings(project, out);
    addSdoServerWarnings(project, out);
    addSdoClientWarnings(project, out);
    addPdoWarnings(project, out);
    for (Finding &finding : deviceLinkWarnings(project))
        out.add(std::move(finding));
    addDataArrayWarnings(map, out);

    // A full project has thousands of findings: their keys are sorted as numbers, and each
    // finding is moved once. Equal keys keep the order in which the rules found them.
    std::vector<std::pair<quint64, qsizetype>> keys;
    keys.reserve(size_t(findings.size()));
    for (qsizetype i = 0; i < findings.size(); ++i) {
        const Finding &f = findings.at(i);
        const quint64 key = quint64(documentOrder(f.document)) << 40 |
                            quint64(f.severity == FindingSeverity::Warning) << 39 |
                            quint64(tableOrder(f) + 1) << 34 | quint64(quint32(std::max(f.row, 0)));
        keys.emplace_back(key, i);
    }
    std::sort(keys.begin(), keys.end());
    QList<Finding> sorted;
    sorted.reserve(findings.size());
    for (const auto &[key, index] : keys)
        sorted.append(std::move(findings[index]));
    return sorted;
}

} // namespace

QString Finding::lineText() const
{
    if (severity == FindingSeverity::Error)
        return sentence;
    if (table)
        return QCoreApplication::translate("ProjectCheck", "Warning row %1!! [%2] %3")
            .arg(row)
            .arg(dataTableTitle(*table), sentence);
    if (field.isEmpty())
        return QCoreApplication::translate("ProjectCheck", "Warning!! ") + sentence;
    return QCoreApplication::translate("ProjectCheck", "Warning %1!! %2").arg(field, sentence);
}

QList<Finding> checkProject(const Project &project, const StringTable &strings)
{
    return findingsOf(project, DataArrayMap::build(project), strings);
}

QList<Finding> checkProject(const Project &project, const DataArrayMap &map,
                            const StringTable &strings)
{
    return findingsOf(project, map, strings);
}

QString withProjectRelativeNames(QString text, const QString &projectFolder)
{
    if (projectFolder.isEmpty())
        return text;
    // The folder as the paths of its files begin, with the separator that follows it.
    QString prefix = joinPath(projectFolder, QStringLiteral("x"));
    prefix.chop(1);
    return text.replace(prefix, QString());
}

QByteArray findingsToJson(const QList<Finding> &findings)
{
    QJsonArray array;
    for (const Finding &finding : findings) {
        QJsonObject object;
        object.insert(QStringLiteral("severity"), finding.severity == FindingSeverity::Error
                                                      ? QStringLiteral("error")
                                                      : QStringLiteral("warning"));
        object.insert(QStringLiteral("document"), projectFileName(finding.document));
        object.insert(QStringLiteral("table"),
                      finding.table ? QJsonValue(QLatin1String(dataTableInfo(*finding.table).name))
                                    : QJsonValue());
        object.insert(QStringLiteral("row"),
                      finding.row > 0 ? QJsonValue(finding.row) : QJsonValue());
        object.insert(QStringLiteral("column"),
                      finding.column > 0 ? QJsonValue(finding.column) : QJsonValue());
        object.insert(QStringLiteral("field"),
                      finding.field.isEmpty() ? QJsonValue() : QJsonValue(finding.field));
        object.insert(QStringLiteral("unreadable"), finding.unreadable);
        object.insert(QStringLiteral("message"), finding.sentence);
        array.append(object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}
