#include "image/canopen_tables.h"

#include "canopen/pdo_document.h"
#include "canopen/sdo_client_document.h"
#include "canopen/sdo_server_document.h"
#include "common/cell_number.h"
#include "common/xml_file.h"
#include "image/parameter_block.h"

// Qt
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// standard
#include <cstring>
#include <initializer_list>
#include <optional>

namespace R = RecordLayout;

// A document holds at most the rows of its editor's tables, and those fit the records.
static_assert(SdoServerDocument::kRows <= kCanopenTables[0].capacity &&
              SdoServerDocument::kRows <= kCanopenTables[1].capacity);
static_assert(SdoClientDocument::kRows <= kCanopenTables[2].capacity &&
              SdoClientDocument::kRows <= kCanopenTables[3].capacity);
static_assert(PdoDocument::kRows <= kCanopenTables[4].capacity &&
              PdoDocument::kRows <= kCanopenTables[5].capacity);

namespace {

// The attributes the compile reads from a CANopen row.
enum class RowAttribute
{
    Index,
    SubIndex,
    NByte,
    DeviceId,
    PollTime,
    CobId,
    TimeOut,
    SendTime,
    Dimension,
    AddressB1, // to AddressB8, in order
    AddressB2,
    AddressB3,
    AddressB4,
    AddressB5,
    AddressB6,
    AddressB7,
    AddressB8,
    OnChange,
};
constexpr int kRowAttributeCount = int(RowAttribute::OnChange) + 1;

// The name of each attribute, in the order of RowAttribute.
constexpr const char *kRowAttributeNames[kRowAttributeCount] = {
    "Index",      "SubIndex",   "NByte",      "Device_ID",  "Poll_Time",  "COB-ID",
    "TimeOut",    "Send_Time",  "Dimension",  "Address_B1", "Address_B2", "Address_B3",
    "Address_B4", "Address_B5", "Address_B6", "Address_B7", "Address_B8", "On_Change"};

// Whether the zero-ended name begins with prefix; no byte past the first that differs is read.
bool startsWith(const char *name, const char *prefix)
{
    for (; *prefix != '\0'; ++name, ++prefix)
        if (*name != *prefix)
            return false;
    return true;
}

// The attribute a name stands for, or nothing for an attribute the compile does not read.
// Every attribute of every row passes here, so the first letter picks the candidates.
std::optional<RowAttribute> rowAttribute(const char *name)
{
    const auto is = [name](RowAttribute candidate) {
        return isXmlName(name, kRowAttributeNames[int(candidate)]);
    };
    const auto either =
        [&is](std::initializer_list<RowAttribute> candidates) -> std::optional<RowAttribute> {
        for (const RowAttribute candidate : candidates)
            if (is(candidate))
                return candidate;
        return std::nullopt;
    };
    switch (name[0]) {
    case 'A':
        // Address_B1 to Address_B8
        if (startsWith(name, "Address_B") && name[9] >= '1' && name[9] <= '8' && name[10] == '\0')
            return RowAttribute(int(RowAttribute::AddressB1) + (name[9] - '1'));
        return std::nullopt;
    case 'I':
        return either({RowAttribute::Index});
    case 'S':
        return either({RowAttribute::SubIndex, RowAttribute::SendTime});
    case 'N':
        return either({RowAttribute::NByte});
    case 'D':
        return either({RowAttribute::DeviceId, RowAttribute::Dimension});
    case 'P':
        return either({RowAttribute::PollTime});
    case 'C':
        return either({RowAttribute::CobId});
    case 'T':
        return either({RowAttribute::TimeOut});
    case 'O':
        return either({RowAttribute::OnChange});
    default:
        return std::nullopt;
    }
}

// One attribute into one record field; when minimumSize is above 0 the attribute is read
// only when the size byte already stored is at least that, else the field stays 0.
struct AttributeRule
{
    const ImageField *field;
    RowAttribute attribute;
    quint32 minimumSize = 0;

    const char *name() const { return kRowAttributeNames[int(attribute)]; }
};

using A = RowAttribute;

// The fields of a record that SDO rows (server and client) fill after the size byte.
constexpr AttributeRule kSdoDataRules[] = {
    {&R::DataPositions[4], A::AddressB1},
    {&R::DataPositions[5], A::AddressB2, 2},
    {&R::DataPositions[6], A::AddressB3, 4},
    {&R::DataPositions[7], A::AddressB4, 4},
};

constexpr AttributeRule kSdoServerRules[] = {
    {&R::ObjectIndex, A::Index},
    {&R::SubIndex, A::SubIndex},
    {&R::Size, A::NByte},
};

constexpr AttributeRule kSdoClientRules[] = {
    {&R::ObjectIndex, A::Index}, {&R::SubIndex, A::SubIndex}, {&R::RemoteNode, A::DeviceId},
    {&R::Time, A::PollTime},     {&R::Size, A::NByte},
};

constexpr AttributeRule kPdoDataRules[] = {
    {&R::DataPositions[0], A::AddressB1},    {&R::DataPositions[1], A::AddressB2, 2},
    {&R::DataPositions[2], A::AddressB3, 3}, {&R::DataPositions[3], A::AddressB4, 4},
    {&R::DataPositions[4], A::AddressB5, 5}, {&R::DataPositions[5], A::AddressB6, 6},
    {&R::DataPositions[6], A::AddressB7, 7}, {&R::DataPositions[7], A::AddressB8, 8},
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
        return QCoreApplication::translate("CanopenTables", "%1: section %2, row %3")
            .arg(document, QLatin1String(section))
            .arg(row);
    }

    ErrorPlace at(const char *attribute) const
    {
        return ErrorPlace{file, table, int(row), QLatin1String(attribute)};
    }
};

// Every field lies inside its record, so a record's bytes take its fields without a check.
constexpr bool fieldsFitTheRecord()
{
    for (const ImageField &field : R::kFields)
        if (field.end() > R::kSize || field.size > 8)
            return false;
    return true;
}
static_assert(fieldsFitTheRecord());

// Fills one record from the attributes of one row; errors name the row's place. The row's
// attributes are read in one pass, the first of each name kept, as a lookup by name finds it.
class RecordFiller
{
public:
    // record: the kSize bytes of the record, which the filler alone writes while it lives.
    // watch: told every name of the row, for the check of repeated attributes.
    RecordFiller(char *record, const pugi::xml_node &row, const RowPlace &place, RepeatWatch &watch)
        : m_record(record), m_place(place)
    {
        watch.startRow();
        for (pugi::xml_attribute attribute = row.first_attribute();;
             attribute = attribute.next_attribute()) {
            const char *name = attribute.name();
            if (isPastLastAttribute(attribute, name))
                break;
            if (const std::optional<RowAttribute> known = rowAttribute(name)) {
                const char *&value = m_values[size_t(*known)];
                watch.known(value != nullptr);
                if (!value)
                    value = attribute.value();
            } else {
                watch.other(name);
            }
        }
    }

    Status apply(const AttributeRule &rule)
    {
        if (rule.minimumSize > 0 && quint8(m_record[R::Size.offset]) < rule.minimumSize)
            return Status::success();
        const char *text = m_values[size_t(rule.attribute)];
        if (!text)
            return Error{
                QCoreApplication::translate("CanopenTables", "%1: the attribute %2 is missing")
                    .arg(m_place.text(), QLatin1String(rule.name())),
                m_place.at(rule.name())};
        const std::optional<long long> value = tryParseCellNumber(QByteArrayView(text));
        if (!value)
            return Error{
                QCoreApplication::translate(
                    "CanopenTables", "%1: the attribute %2 holds \"%3\", which is not a number%4")
                    .arg(m_place.text(), QLatin1String(rule.name()), QString::fromUtf8(text),
                         blankInNumberNote(QString::fromUtf8(text))),
                m_place.at(rule.name())};
        // Every field keeps the low bits that fit it.
        set(*rule.field, quint64(*value));
        return Status::success();
    }

    template <std::size_t N> Status apply(const AttributeRule (&rules)[N])
    {
        for (const AttributeRule &rule : rules)
            if (Status status = apply(rule); !status)
                return status;
        return Status::success();
    }

    // value little-endian into the field, keeping the low bits that fit it.
    void set(const ImageField &field, quint64 value)
    {
        for (quint32 i = 0; i < field.size; ++i)
            m_record[field.offset + i] = char(quint8(value >> (8 * i)));
    }

    // A write or transmit row that publishes on change.
    bool onChange() const
    {
        const char *text = m_values[size_t(RowAttribute::OnChange)];
        return text && std::strcmp(text, "Y") == 0;
    }

private:
    char *m_record;
    const RowPlace &m_place;
    std::array<const char *, kRowAttributeCount> m_values{}; // nullptr: the row has none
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
    // The rows' attributes are watched for repeats as they are read; the rest of the document
    // is checked when the reading ends.
    RepeatWatch watch;
    std::array<pugi::xml_node, 2> checkedSections;
    Status read = readRows(xml, source, firstTable, file, watch, checkedSections);
    return xml.settleRepeats(std::move(read), checkedSections, watch, ErrorPlace{file});
}

Status CanopenTables::readRows(const ProjectXml &xml, Source source, int firstTable,
                               ProjectFile file, RepeatWatch &watch,
                               std::array<pugi::xml_node, 2> &checkedSections)
{
    const pugi::xml_node root = xml.root();
    const QString documentName = QDir::toNativeSeparators(xml.path);

    const DocumentLayout &layout = source == Source::SdoServer   ? SdoServerDocument::layout()
                                   : source == Source::SdoClient ? SdoClientDocument::layout()
                                                                 : PdoDocument::layout();

    for (int half = 0; half < 2; ++half) {
        const int table = firstTable + half;
        const TableLayout &tableLayout = *layout.tables[size_t(half)];
        const char *sectionName = tableLayout.section;
        const pugi::xml_node section = root.child(sectionName);
        if (!section)
            return Error{
                QCoreApplication::translate("CanopenTables", "%1: the section %2 is missing")
                    .arg(documentName, QLatin1String(sectionName)),
                ErrorPlace{file, half}};

        // Every child node of the section is one row, in document order, and the table of
        // the editor is the limit, as for every other reader of the document.
        if (const Result<int> rows = checkRowCount(section, tableLayout, xml.path); !rows)
            return placed(rows.error(), ErrorPlace{file, half});

        QByteArray &records = m_tables[table];
        for (const pugi::xml_node &row : section.children()) {
            const quint32 base = m_counts[table] * R::kSize;
            // Every byte of a filled record is set here; no byte of the empty record stays.
            std::fill_n(records.begin() + base, R::kSize, '\0');
            const RowPlace place{documentName, file, half, sectionName, m_counts[table] + 1};
            RecordFiller record(records.data() + base, row, place, watch);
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
                    {&R::Identifier, A::CobId},
                    {&R::Time, half == 0 ? A::TimeOut : A::SendTime},
                    {&R::Size, A::Dimension},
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
        checkedSections[size_t(half)] = section;
    }
    return Status::success();
}

Result<quint32> CanopenTables::Store_CANopen_Tables(QByteArray &image, quint32 position) const
{
    if (quint64(position) + kCanopenAreaSize > quint64(image.size()))
        return Error{
            QCoreApplication::translate(
                "CanopenTables", "The CANopen tables do not fit into the table image at 0x%1")
                .arg(position, 0, 16)};
    quint32 at = position;
    for (const QByteArray &records : m_tables) {
        std::copy(records.cbegin(), records.cend(), image.begin() + at);
        at += quint32(records.size());
    }
    Q_ASSERT(at == position + kCanopenAreaSize);
    return at;
}
