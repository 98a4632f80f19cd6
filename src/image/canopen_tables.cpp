#include "image/canopen_tables.h"

#include "common/cell_number.h"
#include "common/xml_file.h"
#include "image/parameter_block.h"

// Qt
#include <QDir>
#include <QFileInfo>

// standard
#include <cstring>
#include <iterator>

namespace R = RecordLayout;

namespace {

// One attribute into one record field; when minimumSize is above 0 the attribute is read
// only when the size byte already stored is at least that, else the field stays 0.
struct AttributeRule
{
    const ImageField *field;
    const char *attribute;
    quint32 minimumSize = 0;
};

// The fields of a record that SDO rows (server and client) fill after the size byte.
constexpr AttributeRule kSdoDataRules[] = {
    {&R::DataPositions[4], "Address_B1"},
    {&R::DataPositions[5], "Address_B2", 2},
    {&R::DataPositions[6], "Address_B3", 4},
    {&R::DataPositions[7], "Address_B4", 4},
};

constexpr AttributeRule kSdoServerRules[] = {
    {&R::ObjectIndex, "Index"},
    {&R::SubIndex, "SubIndex"},
    {&R::Size, "NByte"},
};

constexpr AttributeRule kSdoClientRules[] = {
    {&R::ObjectIndex, "Index"}, {&R::SubIndex, "SubIndex"}, {&R::RemoteNode, "Device_ID"},
    {&R::Time, "Poll_Time"},    {&R::Size, "NByte"},
};

constexpr AttributeRule kPdoDataRules[] = {
    {&R::DataPositions[0], "Address_B1"},    {&R::DataPositions[1], "Address_B2", 2},
    {&R::DataPositions[2], "Address_B3", 3}, {&R::DataPositions[3], "Address_B4", 4},
    {&R::DataPositions[4], "Address_B5", 5}, {&R::DataPositions[5], "Address_B6", 6},
    {&R::DataPositions[6], "Address_B7", 7}, {&R::DataPositions[7], "Address_B8", 8},
};

// Where a row stands, for the errors about it; the text is made only for an error.
struct RowPlace
{
    const QString &document;
    ProjectFile file;
    int table; // 0 the document's first section, 1 its second
    const char *section;
    quint32 row; // 1-based, as the table editor numbers it

    QString text() const
    {
        return QStringLiteral("%1: section %2, row %3")
            .arg(document, QLatin1String(section))
            .arg(row);
    }

    ErrorPlace at(const char *attribute) const
    {
        return ErrorPlace{file, table, int(row), QLatin1String(attribute)};
    }
};

// Fills one record from the attributes of one row; errors name the row's place.
class RecordFiller
{
public:
    RecordFiller(QByteArray &table, quint32 recordOffset, const pugi::xml_node &row,
                 const RowPlace &place)
        : m_table(table), m_base(recordOffset), m_row(row), m_place(place)
    {
    }

    Status apply(const AttributeRule &rule)
    {
        if (rule.minimumSize > 0 && loadNumber(m_table, R::Size.at(m_base)) < rule.minimumSize)
            return Status::success();
        const pugi::xml_attribute attribute = m_row.attribute(rule.attribute);
        if (!attribute)
            return Error{QStringLiteral("%1: the attribute %2 is missing")
                             .arg(m_place.text(), QLatin1String(rule.attribute)),
                         m_place.at(rule.attribute)};
        const std::optional<long long> value = tryParseCellNumber(attribute.value());
        if (!value)
            return Error{QStringLiteral("%1: the attribute %2 holds \"%3\", which is not a number")
                             .arg(m_place.text(), QLatin1String(rule.attribute),
                                  QString::fromUtf8(attribute.value())),
                         m_place.at(rule.attribute)};
        // Every field keeps the low bits that fit it.
        storeNumber(m_table, rule.field->at(m_base), quint64(*value));
        return Status::success();
    }

    template <std::size_t N> Status apply(const AttributeRule (&rules)[N])
    {
        for (const AttributeRule &rule : rules)
            if (Status status = apply(rule); !status)
                return status;
        return Status::success();
    }

    void set(const ImageField &field, quint64 value)
    {
        storeNumber(m_table, field.at(m_base), value);
    }

    // A write or transmit row that publishes on change.
    bool onChange() const { return std::strcmp(m_row.attribute("On_Change").value(), "Y") == 0; }

private:
    QByteArray &m_table;
    quint32 m_base;
    pugi::xml_node m_row;
    const RowPlace &m_place;
};

} // namespace

QByteArray RecordLayout::emptyRecord()
{
    QByteArray record(qsizetype(kSize), '\0');
    for (const ImageField &position : DataPositions)
        storeNumber(record, position, 0xFFFF);
    return record;
}

CanopenTables::CanopenTables()
{
    Init_CANopen_Tables();
}

void CanopenTables::Init_CANopen_Tables()
{
    const QByteArray empty = R::emptyRecord();
    for (int table = 0; table < 6; ++table) {
        m_tables[table] = empty.repeated(kCanopenTables[table].capacity);
        m_counts[table] = 0;
    }
}

Status CanopenTables::Load_CANopen_Tables(const QString &sdoServerPath,
                                          const QString &sdoClientPath, const QString &pdoPath,
                                          ParameterBlock &block)
{
    return Load_CANopen_Tables(ProjectXml::read(sdoServerPath), ProjectXml::read(sdoClientPath),
                               ProjectXml::read(pdoPath), block);
}

Status CanopenTables::Load_CANopen_Tables(const ProjectXml &sdoServer, const ProjectXml &sdoClient,
                                          const ProjectXml &pdo, ParameterBlock &block)
{
    Status status = loadDocument(sdoServer, Source::SdoServer, 0);
    if (status)
        status = loadDocument(sdoClient, Source::SdoClient, 2);
    if (status)
        status = loadDocument(pdo, Source::Pdo, 4);
    for (int table = 0; table < 6; ++table)
        block.setRecordCount(table, m_counts[table]);
    return status;
}

Status CanopenTables::loadDocument(const ProjectXml &xml, Source source, int firstTable)
{
    m_counts[firstTable] = 0;
    m_counts[firstTable + 1] = 0;
    if (!xml.exists)
        return Status::success();
    const ProjectFile file = source == Source::SdoServer   ? ProjectFile::SdoServer
                             : source == Source::SdoClient ? ProjectFile::SdoClient
                                                           : ProjectFile::Pdo;
    if (!xml.parsed())
        return xml.error ? Status(placed(*xml.error, {file})) : xml.status();
    const pugi::xml_node root = xml.root();
    const QString documentName = QDir::toNativeSeparators(xml.path);

    const char *sectionNames[2] = {"SDO_Read", "SDO_Write"};
    if (source == Source::Pdo) {
        sectionNames[0] = "Receive_PDO";
        sectionNames[1] = "Transmit_PDO";
    }

    for (int half = 0; half < 2; ++half) {
        const int table = firstTable + half;
        const char *sectionName = sectionNames[half];
        const pugi::xml_node section = root.child(sectionName);
        if (!section)
            return Error{QStringLiteral("%1: the section %2 is missing")
                             .arg(documentName, QLatin1String(sectionName)),
                         ErrorPlace{file, half}};

        // Every child node of the section is one row, in document order.
        const auto rows = section.children();
        const quint32 rowCount = quint32(std::distance(rows.begin(), rows.end()));
        const quint32 capacity = kCanopenTables[table].capacity;
        if (rowCount > capacity)
            return Error{QStringLiteral("%1: the section %2 holds %3 rows, %4 more than the %5 "
                                        "records of the %6 table")
                             .arg(documentName, QLatin1String(sectionName))
                             .arg(rowCount)
                             .arg(rowCount - capacity)
                             .arg(capacity)
                             .arg(QLatin1String(kCanopenTables[table].name)),
                         ErrorPlace{file, half}};

        QByteArray &records = m_tables[table];
        for (const pugi::xml_node &row : rows) {
            const quint32 base = m_counts[table] * R::kSize;
            // Every byte of a filled record is set here; no byte of the empty record stays.
            std::fill_n(records.begin() + base, R::kSize, '\0');
            const RowPlace place{documentName, file, half, sectionName, m_counts[table] + 1};
            RecordFiller record(records, base, row, place);
            Status filled;
            switch (source) {
            case Source::SdoServer:
                filled = record.apply(kSdoServerRules);
                if (filled)
                    filled = record.apply(kSdoDataRules);
                record.set(R::Direction, half == 0 ? 0 : 1);
                break;
            case Source::SdoClient:
                filled = record.apply(kSdoClientRules);
                if (filled)
                    filled = record.apply(kSdoDataRules);
                record.set(R::Direction, half == 0 ? 0 : (record.onChange() ? 3 : 1));
                break;
            case Source::Pdo: {
                const AttributeRule head[] = {
                    {&R::Identifier, "COB-ID"},
                    {&R::Time, half == 0 ? "TimeOut" : "Send_Time"},
                    {&R::Size, "Dimension"},
                };
                filled = record.apply(head);
                if (filled)
                    filled = record.apply(kPdoDataRules);
                record.set(R::Direction, half == 0 ? 0 : (record.onChange() ? 3 : 1));
                break;
            }
            }
            if (!filled)
                return filled;
            ++m_counts[table];
        }
    }
    return Status::success();
}

Result<quint32> CanopenTables::Store_CANopen_Tables(QByteArray &image, quint32 position) const
{
    if (quint64(position) + kCanopenAreaSize > quint64(image.size()))
        return Error{QStringLiteral("The CANopen tables do not fit into the table image at 0x%1")
                         .arg(position, 0, 16)};
    quint32 at = position;
    for (const QByteArray &records : m_tables) {
        std::copy(records.cbegin(), records.cend(), image.begin() + at);
        at += quint32(records.size());
    }
    Q_ASSERT(at == position + kCanopenAreaSize);
    return at;
}
