/*
 * Builds the text of an EDS data sheet for this device from two project documents, the PDO
 * document and the SDO server document. collectEdsInputs reads the receive and transmit PDO tables
 * (a COB-ID and a dimension per row) and the SDO read and write tables (index, sub-index and size
 * per row) into EdsInputs, and stops at the first error, which carries its place in the document.
 * edsFileBytes then writes the fixed sections and objects, one communication, mapping and
 * application object per PDO, and the manufacturer objects through Lines. Write_EDS_File runs both
 * steps in turn and writes the result to the file.
 */
#include "canopen/eds_writer.h"

#include "base/atomic_file.h"
#include "canopen/eds_objects.h"
#include "canopen/pdo_document.h"
#include "canopen/sdo_server_document.h"
#include "common/cell_number.h"
#include "common/document_paths.h"
#include "common/value_helpers.h"
#include "common/xml_file.h"

// Qt
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

// standard
#include <algorithm>
#include <array>
#include <limits>
#include <pugixml.hpp>
#include <vector>

namespace {

// The names of the application variables of the PDOs, for PDO 1 to 30.
const char *const kReceiveNames[Eds::kMaxPdos] = {
    "b",  "c",  "d",  "e",  "f",  "g",  "h",  "j",  "k",  "i",  "aa", "ab", "ac", "ad", "ae",
    "af", "ag", "ah", "ai", "al", "am", "an", "ao", "ap", "aq", "ar", "as", "at", "au", "av"};
// Both name tables are indexed by the zero-based PDO row, so the name of transmit PDO n is
// kTransmitNames[n - 1].
const char *const kTransmitNames[Eds::kMaxPdos] = {
    "l",  "m",  "n",  "o",  "p",  "q",  "r",  "s",  "t",  "u",  "ca", "cb", "cc", "cd", "ce",
    "cf", "cg", "ch", "ci", "cl", "cm", "cn", "co", "cp", "cq", "cr", "cs", "ct", "cu", "cv"};

// Ties the length of both name tables to the PDO table's row count, so a table that is allowed
// more rows cannot silently run past the names.
static_assert(Eds::kMaxPdos == PdoDocument::kRows, "a name for each row of a PDO table");

// Beyond the 30 names (which the reader never lets happen) a variable goes without a name.
QString variableName(const char *const (&names)[Eds::kMaxPdos], int pdo)
{
    // pdo is zero-based; row 30 and beyond gets an empty name, and the application variables are
    // then written with only their number.
    return pdo < Eds::kMaxPdos ? QString::fromLatin1(names[pdo]) : QString();
}

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Pads with zeros to at least digits and never cuts: hex(0x1A0, 4) gives "01A0", hex(0x12345, 4)
// gives "12345".
QString hex(qint64 value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

// ---- reading the documents ----------------------------------------------------------------

// The place of a failure in one of the four sections the data sheet reads: its document, the
// section as the document's first or second table, and the row and attribute when there are.
ErrorPlace placeIn(const char *section, int row = 0, const char *attribute = "")
{
    // Receive_PDO and Transmit_PDO belong to the PDO document, and any other name belongs to the
    // SDO server document; Transmit_PDO and SDO_Write are each document's second table, so
    // "SDO_Write" gives (SdoServer, 1). Row 0 and an empty attribute mean the place is the whole
    // section.
    const QLatin1StringView name(section);
    const bool pdo = name == QLatin1String("Receive_PDO") || name == QLatin1String("Transmit_PDO");
    const bool second = name == QLatin1String("Transmit_PDO") || name == QLatin1String("SDO_Write");
    return ErrorPlace{pdo ? ProjectFile::Pdo : ProjectFile::SdoServer, second ? 1 : 0, row,
                      QLatin1String(attribute)};
}

// "1 byte", "4 bytes".
QString byteCount(long long count)
{
    // Only a count of exactly 1 takes the singular; 0 gives "0 bytes".
    return count == 1 ? QCoreApplication::translate("EdsWriter", "1 byte")
                      : QCoreApplication::translate("EdsWriter", "%1 bytes").arg(count);
}

Result<pugi::xml_node> section(const pugi::xml_node &root, const char *name, const QString &path)
{
    // A missing child yields an empty node, which tests false, so a missing section is reported
    // with the section as its place.
    const pugi::xml_node node = root.child(name);
    if (!node)
        return Error{QCoreApplication::translate("EdsWriter", "%1: the section %2 is missing")
                         .arg(nativePath(path), QString::fromLatin1(name)),
                     placeIn(name)};
    return node;
}

// The value's bytes, as the document holds them.
Result<const char *> attributeBytes(const pugi::xml_node &row, int rowNumber, const char *section,
                                    const char *name, const QString &path)
{
    // A missing attribute is an error that names the row and attribute; an empty value is not, and
    // is left to the caller's number parsing.
    const pugi::xml_attribute value = row.attribute(name);
    if (!value)
        return Error{
            QCoreApplication::translate("EdsWriter", "%1: row %2 of %3 has no attribute %4")
                .arg(nativePath(path))
                .arg(rowNumber)
                .arg(QString::fromLatin1(section), QString::fromLatin1(name)),
            placeIn(section, rowNumber, name)};
    // The pointer refers to text held by the parsed document, so it is only usable while that
    // document is alive.
    return value.value();
}

Result<QString> attribute(const pugi::xml_node &row, int rowNumber, const char *section,
                          const char *name, const QString &path)
{
    const Result<const char *> bytes = attributeBytes(row, rowNumber, section, name, path);
    if (!bytes)
        return bytes.error();
    return QString::fromUtf8(*bytes);
}

// The section of a table with its rows: every child node is one row, and the table of the
// editor is the limit, as for every other reader of the document.
Result<pugi::xml_node> tableSection(const pugi::xml_node &root, const TableLayout &layout,
                                    const QString &path)
{
    const Result<pugi::xml_node> node = section(root, layout.section, path);
    if (!node)
        return node.error();
    // The row count is checked against the editor's table layout before any row is read, and its
    // error is re-placed at this section.
    if (const Result<int> rows = checkRowCount(*node, layout, path); !rows)
        return placed(rows.error(), placeIn(layout.section));
    return node;
}

Result<QList<EdsPdo>> readPdos(const pugi::xml_node &root, const TableLayout &layout,
                               const QString &path)
{
    const char *name = layout.section;
    const Result<pugi::xml_node> node = tableSection(root, layout, path);
    if (!node)
        return node.error();
    QList<EdsPdo> pdos;
    int rowNumber = 0;
    // Rows are numbered from 1 in file order, as the error messages show them.
    for (const pugi::xml_node &row : node->children()) {
        ++rowNumber;
        const Result<QString> cobId = attribute(row, rowNumber, name, "COB-ID", path);
        if (!cobId)
            return cobId.error();
        const Result<QString> dimension = attribute(row, rowNumber, name, "Dimension", path);
        if (!dimension)
            return dimension.error();

        EdsPdo pdo;
        // A COB-ID that is no 32-bit number counts as 0, a dimension that is no number as 8.
        const std::optional<long long> cob = tryParseCellNumber(*cobId);
        // The accepted range covers both signed and unsigned 32-bit writing, so "-1" wraps to
        // 0xFFFFFFFF; a value outside it or no number at all leaves EdsPdo's default COB-ID.
        if (cob && *cob >= std::numeric_limits<qint32>::min() &&
            *cob <= std::numeric_limits<quint32>::max())
            pdo.cobId = quint32(*cob);
        // Only a number outside 1 to 8 is an error: "9" fails the whole read, while "abc" keeps
        // EdsPdo's default dimension.
        if (const std::optional<long long> size = tryParseCellNumber(*dimension)) {
            if (*size < 1 || *size > 8)
                return Error{QCoreApplication::translate(
                                 "EdsWriter", "%1: row %2 of %3: the dimension %4 is not from 1 "
                                              "to 8")
                                 .arg(nativePath(path))
                                 .arg(rowNumber)
                                 .arg(QString::fromLatin1(name), dimension->trimmed()),
                             placeIn(name, rowNumber, "Dimension")};
            pdo.dimension = int(*size);
        }
        pdos.append(pdo);
    }
    return pdos;
}

Result<long long> numberAttribute(const pugi::xml_node &row, int rowNumber, const char *section,
                                  const char *name, long long highest, const QString &path)
{
    const Result<const char *> text = attributeBytes(row, rowNumber, section, name, path);
    if (!text)
        return text.error();
    // Parses the raw attribute bytes; a value below 0 or above highest is reported together with
    // any note about blanks in the text.
    const std::optional<long long> value = tryParseCellNumber(QByteArrayView(*text));
    if (!value || *value < 0 || *value > highest)
        return Error{QCoreApplication::translate(
                         "EdsWriter", "%1: row %2 of %3: %4 \"%5\" is not a number from 0 to %6")
                             .arg(nativePath(path))
                             .arg(rowNumber)
                             .arg(QString::fromLatin1(section), QString::fromLatin1(name),
                                  QString::fromUtf8(*text))
                             .arg(highest) +
                         blankInNumberNote(QString::fromUtf8(*text)),
                     placeIn(section, rowNumber, name)};
    return *value;
}

// Where each object and each of its sub-entries stands in the list being built, so that a
// section of hundreds of rows is read without searching the list for every row.
class EdsObjectIndex
{
public:
    // The object of index, appended to objects when it is new.
    EdsObject &object(QList<EdsObject> &objects, quint16 index)
    {
        // An object seen before is returned from its stored position; a new one is appended, and a
        // row of 256 sub-index slots, all -1 (none yet), is added in step with it.
        const auto known = m_objectAt.constFind(index);
        if (known != m_objectAt.constEnd())
            return objects[*known];
        // The position is stored before the append so it equals the new object's place; this works
        // because objects is only appended to, never reordered or shrunk, while this index is in
        // use.
        m_objectAt.insert(index, objects.size());
        m_entryAt.emplace_back();
        m_entryAt.back().fill(-1);
        objects.append(EdsObject{index, {}});
        // The reference can be invalidated by the next append to objects, so a caller must not
        // hold it across another call to object().
        return objects.last();
    }

    // The sub-entry sub of the object of index (made by object()), or null.
    EdsSubEntry *entry(EdsObject &object, quint8 sub)
    {
        // object must have been returned by object() for this same index; the slot gives the
        // entry's position in subEntries, or -1 when that sub-index has not been added.
        const qsizetype at = m_entryAt[size_t(m_objectAt.value(object.index))][sub];
        return at < 0 ? nullptr : &object.subEntries[at];
    }

    void addEntry(EdsObject &object, const EdsSubEntry &entry)
    {
        // The slot is set to the current size before appending, which is exactly the new entry's
        // position.
        m_entryAt[size_t(m_objectAt.value(object.index))][entry.sub] = object.subEntries.size();
        object.subEntries.append(entry);
    }

private:
    // Maps an object index to its position in the caller's list; m_entryAt has one row per object,
    // in the same order.
    QHash<quint16, qsizetype> m_objectAt;
    std::vector<std::array<qsizetype, 256>> m_entryAt;
};

// One sub-entry per index and sub-index; rows naming the same one must agree on its size.
Status addSdoRows(const pugi::xml_node &root, const TableLayout &layout, bool readOnly,
                  QList<EdsObject> &objects, EdsObjectIndex &objectIndex, const QString &path)
{
    // Index is limited to 0xFFFF and SubIndex to 0xFF, so the narrowing casts below keep their
    // values; NByte only has to be a number, with no range.
    const char *name = layout.section;
    const Result<pugi::xml_node> node = tableSection(root, layout, path);
    if (!node)
        return node.error();
    int rowNumber = 0;
    for (const pugi::xml_node &row : node->children()) {
        ++rowNumber;
        const Result<long long> index =
            numberAttribute(row, rowNumber, name, "Index", 0xFFFF, path);
        if (!index)
            return index.error();
        const Result<long long> sub = numberAttribute(row, rowNumber, name, "SubIndex", 0xFF, path);
        if (!sub)
            return sub.error();
        const Result<const char *> sizeText = attributeBytes(row, rowNumber, name, "NByte", path);
        if (!sizeText)
            return sizeText.error();
        const std::optional<long long> size = tryParseCellNumber(QByteArrayView(*sizeText));
        if (!size)
            return Error{QCoreApplication::translate(
                             "EdsWriter", "%1: row %2 of %3: NByte \"%4\" is not a number%5")
                             .arg(nativePath(path))
                             .arg(rowNumber)
                             .arg(QString::fromLatin1(name), QString::fromUtf8(*sizeText),
                                  blankInNumberNote(QString::fromUtf8(*sizeText))),
                         placeIn(name, rowNumber, "NByte")};

        // The first row that names an index and sub-index creates the entry, and later rows only
        // merge into it.
        EdsObject &object = objectIndex.object(objects, quint16(*index));
        EdsSubEntry *entry = objectIndex.entry(object, quint8(*sub));
        if (!entry) {
            objectIndex.addEntry(object, EdsSubEntry{quint8(*sub), *size, readOnly});
            continue;
        }
        // Two rows that name one sub-index with sizes 2 and 4 stop the read with "given with 2
        // bytes and with 4 bytes".
        if (entry->quantity != *size)
            return Error{QCoreApplication::translate(
                             "EdsWriter", "%1: the object 0x%2 sub-index 0x%3 is given with %4 "
                                          "and with %5; a sub-index has one size")
                             .arg(nativePath(path), hex(*index, 4), hex(*sub, 2),
                                  byteCount(entry->quantity), byteCount(*size)),
                         placeIn(name, rowNumber, "NByte")};
        // An entry stays read-only only when every row naming it is read-only, so a sub-index in
        // both the read and the write table ends up writable (rw).
        entry->readOnly = entry->readOnly && readOnly;
    }
    return Status::success();
}

// ---- writing the lines --------------------------------------------------------------------

class Lines
{
public:
    Lines &operator<<(const QString &line)
    {
        m_lines.append(line);
        return *this;
    }
    Lines &operator<<(const char *line) { return *this << QString::fromLatin1(line); }
    void add(std::initializer_list<const char *> lines)
    {
        for (const char *line : lines)
            *this << line;
    }
    // Each line is converted to Latin-1 and followed by CRLF, the last line included.
    QByteArray bytes() const
    {
        QByteArray out;
        for (const QString &line : m_lines) {
            out += line.toLatin1();
            out += "\r\n";
        }
        return out;
    }

private:
    QStringList m_lines;
};

QString header(int index)
{
    // header(0x1400) gives "[1400]".
    return QStringLiteral("[%1]").arg(hex(index, 4));
}

// Sub-indices are hexadecimal in section names, as CANopen tools read them.
QString header(int index, int sub)
{
    // header(0x7000, 10) gives "[7000subA]"; the sub-index is not padded.
    return QStringLiteral("[%1sub%2]").arg(hex(index, 4), QString::number(sub, 16).toUpper());
}

QString numbered(const char *text, qint64 number)
{
    // numbered("SubNumber=", 3) gives "SubNumber=3".
    return QString::fromLatin1(text) + QString::number(number);
}

void fixedObjects(Lines &out)
{
    // Entries with head set get the object header and the others the sub-index header; a negative
    // sub marks an object-level entry with SubNumber and no DataType, AccessType or PDOMapping.
    const Eds::FixedEntry &last = Eds::kFixedEntries[std::size(Eds::kFixedEntries) - 1];
    for (const Eds::FixedEntry &e : Eds::kFixedEntries) {
        out << (e.head ? header(e.index) : header(e.index, e.sub));
        if (e.sub < 0)
            out << numbered("SubNumber=", e.subNumber);
        out << QStringLiteral("ParameterName=") + QString::fromLatin1(e.name)
            << QStringLiteral("ObjectType=0x") + hex(e.objectType, 2);
        if (e.sub >= 0) {
            out << QStringLiteral("DataType=0x") + hex(e.dataType, 4)
                << QStringLiteral("AccessType=") + QString::fromLatin1(e.access);
            if (e.defaultValue)
                out << QStringLiteral("DefaultValue=") + QString::fromLatin1(e.defaultValue);
            out << "PDOMapping=0";
        }
        // The PDO sections follow the last fixed one without an empty line.
        if (&e != &last)
            out << "";
    }
}

void communication(Lines &out, int index, const char *name, int number, quint32 cobId)
{
    // A RECORD of four sub-indices; name already holds the "ParameterName=" prefix and the number
    // is appended to it.
    out << header(index) << "SubNumber=4" << numbered(name, number) << "ObjectType=0x09"
        << "";
    out << header(index, 0);
    out.add({"ParameterName=Number of Entries", "ObjectType=0x07", "DataType=0x0005",
             "AccessType=ro", "DefaultValue=0x03", "PDOMapping=0", ""});
    out << header(index, 1);
    out.add({"ParameterName=COB-ID", "ObjectType=0x07", "DataType=0x0007", "AccessType=rw"});
    // The COB-ID is written as eight hexadecimal digits: 0x201 becomes "DefaultValue=0x00000201".
    out << QStringLiteral("DefaultValue=0x") + hex(cobId, 8) << "PDOMapping=0"
        << "";
    out << header(index, 2);
    out.add({"ParameterName=Transmission Type", "ObjectType=0x07", "DataType=0x0005",
             "AccessType=rw", "DefaultValue=0xFE", "PDOMapping=0", ""});
    out << header(index, 3);
    out.add({"ParameterName=Inhibit Time", "ObjectType=0x07", "DataType=0x0006", "AccessType=rw",
             "DefaultValue=0x0", "PDOMapping=0", ""});
}

void mapping(Lines &out, int index, const QString &name, int dimension, int application)
{
    // SubNumber counts the mapping entries plus sub-index 0, which holds the number of entries.
    out << header(index) << numbered("SubNumber=", dimension + 1) << name << "ObjectType=0x09"
        << "";
    out << header(index, 0);
    out.add(
        {"ParameterName=Number of Entries", "ObjectType=0x07", "DataType=0x0005", "AccessType=ro"});
    out << QStringLiteral("DefaultValue=0x") + hex(dimension, 2) << "PDOMapping=0"
        << "";
    for (int j = 1; j <= dimension; ++j) {
        out << header(index, j) << numbered("ParameterName=Mapping Entry ", j);
        out.add({"ObjectType=0x07", "DataType=0x0007", "AccessType=ro"});
        // Each mapping entry is application index, sub-index and a length of 8 bits: application
        // 0x7000 and j = 2 give "0x70000208", which maps sub-index 2 of 0x7000 as one byte and
        // matches the UNSIGNED8 variables written by application().
        out << QStringLiteral("DefaultValue=0x") + hex(application, 4) + hex(j, 2) +
                   QStringLiteral("08")
            << "PDOMapping=0"
            << "";
    }
}

void application(Lines &out, int index, const char *prefix, int number, int dimension,
                 const char *countAccess, const QString &variable, const char *variableAccess)
{
    // An ARRAY (0x08) of dimension UNSIGNED8 variables, one per mapped byte, named with the PDO's
    // variable name followed by 1, 2 and so on.
    out << header(index) << numbered("SubNumber=", dimension + 1)
        << QStringLiteral("ParameterName=") + QString::fromLatin1(prefix) + QString::number(number)
        << "ObjectType=0x08"
        << "";
    out << header(index, 0);
    // countAccess and variableAccess come from the caller: the receive arrays have a read-only
    // count and rww variables, and the transmit arrays have a writable count and rwr variables.
    out.add({"ParameterName=Number of Entries", "ObjectType=0x07", "DataType=0x0005", countAccess});
    out << QStringLiteral("DefaultValue=0x") + hex(dimension, 2) << "PDOMapping=0"
        << "";
    for (int j = 1; j <= dimension; ++j) {
        out << header(index, j) << QStringLiteral("ParameterName=") + variable + QString::number(j);
        out.add({"ObjectType=0x07", "DataType=0x0005", variableAccess, "DefaultValue=0x00",
                 "PDOMapping=1", ""});
    }
}

void manufacturerObject(Lines &out, const EdsObject &object)
{
    const QList<EdsSubEntry> &entries = object.subEntries;
    // Entries are sorted by sub-index by then, so when the first one is not 0 a sub-index 0
    // holding the largest sub-index is added; subs 1, 2 and 5 give SubNumber=4 and a sub-index 0
    // of 0x05. A table row for sub-index 0 is written as a variable like the others.
    const bool addsLargest = !entries.isEmpty() && entries.first().sub != 0;
    out << header(object.index) << numbered("SubNumber=", entries.size() + (addsLargest ? 1 : 0))
        << "ParameterName=App Vars"
        << "ObjectType=0x9"
        << "";
    if (addsLargest) {
        out << header(object.index, 0);
        out.add({"ParameterName=Largest Sub-Index supported", "ObjectType=0x7", "DataType=0x0005",
                 "AccessType=ro"});
        out << QStringLiteral("DefaultValue=0x") + hex(entries.last().sub, 2) << "PDOMapping=0"
            << "";
    }
    for (const EdsSubEntry &entry : entries) {
        out << header(object.index, entry.sub);
        out.add({"ParameterName=Application Variable", "ObjectType=0x7"});
        // A size of 1 becomes UNSIGNED8 and 2 becomes UNSIGNED16; any other size, including 0, 3
        // and sizes above 4, becomes UNSIGNED32.
        if (entry.quantity == 1)
            out.add({"DataType=0x0005", "LowLimit=0x00", "HighLimit=0xFF", "DefaultValue=0x00"});
        else if (entry.quantity == 2)
            out.add(
                {"DataType=0x0006", "LowLimit=0x0000", "HighLimit=0xFFFF", "DefaultValue=0x0000"});
        else
            out.add({"DataType=0x0007", "LowLimit=0x00000000", "HighLimit=0xFFFFFFFF",
                     "DefaultValue=0x00000000"});
        out << (entry.readOnly ? "AccessType=ro" : "AccessType=rw") << "PDOMapping=0"
            << "";
    }
}

} // namespace

Result<EdsInputs> collectEdsInputs(const QString &pdoDocument, const QString &sdoServerDocument)
{
    // Reads both documents from their paths and leaves the rest to the overload below.
    return collectEdsInputs(ProjectXml::read(pdoDocument), ProjectXml::read(sdoServerDocument));
}

Result<EdsInputs> collectEdsInputs(const ProjectXml &pdoDocument,
                                   const ProjectXml &sdoServerDocument)
{
    EdsInputs inputs;
    // A document that does not exist is not an error: its part of the inputs stays empty, giving
    // no PDOs or no manufacturer objects. A document that exists but cannot be parsed returns its
    // error, placed at that document.
    if (pdoDocument.exists) {
        if (!pdoDocument.parsed())
            return placed(*pdoDocument.error, {ProjectFile::Pdo});
        const pugi::xml_node root = pdoDocument.root();
        Result<QList<EdsPdo>> receive =
            readPdos(root, PdoDocument::receiveLayout(), pdoDocument.path);
        if (!receive)
            return receive.error();
        Result<QList<EdsPdo>> transmit =
            readPdos(root, PdoDocument::transmitLayout(), pdoDocument.path);
        if (!transmit)
            return transmit.error();
        inputs.receive = std::move(*receive);
        inputs.transmit = std::move(*transmit);
    }
    if (sdoServerDocument.exists) {
        if (!sdoServerDocument.parsed())
            return placed(*sdoServerDocument.error, {ProjectFile::SdoServer});
        const pugi::xml_node root = sdoServerDocument.root();
        EdsObjectIndex objectIndex;
        // The read table goes first, so objects are listed in order of first appearance, read rows
        // before write rows; the objects themselves are never sorted by index.
        if (const Status read = addSdoRows(root, SdoServerDocument::readLayout(), true,
                                           inputs.objects, objectIndex, sdoServerDocument.path);
            !read)
            return read.error();
        if (const Status written = addSdoRows(root, SdoServerDocument::writeLayout(), false,
                                              inputs.objects, objectIndex, sdoServerDocument.path);
            !written)
            return written.error();
        // Sorting moves entries away from the positions objectIndex recorded, which is only
        // harmless because objectIndex is no longer used after this.
        for (EdsObject &object : inputs.objects)
            std::stable_sort(
                object.subEntries.begin(), object.subEntries.end(),
                [](const EdsSubEntry &a, const EdsSubEntry &b) { return a.sub < b.sub; });
    }
    return inputs;
}

QString edsDateText(const QDate &date)
{
    // Month, day and year, with month and day padded to two digits.
    return QStringLiteral("%1-%2-%3")
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.year());
}

QString edsTimeText(const QTime &time)
{
    // A 12-hour clock: hour 0 shows as 12 AM and hour 12 as 12 PM, so 13:05 gives "01:05PM".
    const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QStringLiteral("%1:%2%3")
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QByteArray edsFileBytes(const EdsInputs &inputs, const QDateTime &now)
{
    // Creation and modification both take the same time and date from now.
    const QString time = edsTimeText(now.time());
    const QString date = edsDateText(now.date());
    const qsizetype r = inputs.receive.size();
    const qsizetype t = inputs.transmit.size();
    Lines out;

    out << "[FileInfo]" << QStringLiteral("FileName=") + Eds::fileName();
    out.add({"FileVersion=1", "FileRevision=0", "EDSVersion=4.0"});
    out << QStringLiteral("Description=") + QString::fromLatin1(Eds::kProductName);
    out << QStringLiteral("CreationTime=") + time << QStringLiteral("CreationDate=") + date
        << "CreatedBy=Varnex";
    out << QStringLiteral("ModificationTime=") + time << QStringLiteral("ModificationDate=") + date
        << "ModifiedBy=Varnex"
        << "";

    out << "[DeviceInfo]" << QStringLiteral("VendorName=") + QString::fromLatin1(Eds::kVendorName)
        << QStringLiteral("VendorNumber=0x") + hex(Eds::kVendorNumber, 2)
        << QStringLiteral("ProductName=") + QString::fromLatin1(Eds::kProductName)
        << numbered("ProductNumber=", Eds::kProductNumber)
        << QStringLiteral("RevisionNumber=0x") + hex(Eds::kRevisionNumber, 1)
        << QStringLiteral("OrderCode=") + QString::fromLatin1(Eds::kOrderCode);
    out.add({"BaudRate_10=1", "BaudRate_20=1", "BaudRate_50=1", "BaudRate_125=1", "BaudRate_250=1",
             "BaudRate_500=1", "BaudRate_800=0", "BaudRate_1000=1", "DynamicChannelsSupported=0",
             "GroupMessaging=0", "LSS_Supported=0", "Granularity=0", "SimpleBootUpSlave=1",
             "SimpleBootUpMaster=0"});
    out << numbered("NrOfRXPDO=", r) << numbered("NrOfTXPDO=", t) << "";

    out.add({"[Comments]", "Lines=0", ""});
    out.add({"[DummyUsage]", "Dummy0001=0", "Dummy0002=0", "Dummy0003=0", "Dummy0004=0",
             "Dummy0005=0", "Dummy0006=0", "Dummy0007=0", ""});
    out.add({"[MandatoryObjects]", "SupportedObjects=3", "1=0x1000", "2=0x1001", "3=0x1018", ""});

    // There are 8 fixed optional objects and 3 per PDO (communication, mapping, application): 2
    // receive PDOs and 1 transmit PDO give 17, numbered 9 to 17 below.
    out << "[OptionalObjects]" << numbered("SupportedObjects=", 8 + 3 * r + 3 * t);
    out.add({"1=0x1005", "2=0x1006", "3=0x1008", "4=0x1014", "5=0x1016", "6=0x1017", "7=0x1029",
             "8=0x1280"});
    int number = 9;
    // number is shared across the calls, so the lists continue one another in the order 0x1400,
    // 0x1600, 0x1800, 0x1A00, 0x7000, 0x7050.
    auto optional = [&](int base, qsizetype count) {
        for (int i = 0; i < count; ++i)
            out << QStringLiteral("%1=0x%2").arg(number++).arg(hex(base + i, 4));
    };
    optional(0x1400, r);
    optional(0x1600, r);
    optional(0x1800, t);
    optional(0x1A00, t);
    // The application arrays sit at 0x7000 plus the receive row and 0x7050 plus the transmit row,
    // the same indices the mapping entries point to.
    optional(0x7000, r);
    optional(0x7050, t);
    out << "";

    // Manufacturer objects are listed in the order collectEdsInputs built them.
    out << "[ManufacturerObjects]" << numbered("SupportedObjects=", inputs.objects.size());
    for (int k = 0; k < inputs.objects.size(); ++k)
        out << QStringLiteral("%1=0x%2").arg(k + 1).arg(hex(inputs.objects.at(k).index, 4));
    out << "";

    // The fixed objects end without an empty line because the PDO sections follow them directly.
    fixedObjects(out);

    for (int i = 0; i < r; ++i)
        communication(out, 0x1400 + i, "ParameterName=Receive PDO Communication Parameter ", i + 1,
                      inputs.receive.at(i).cobId);
    for (int i = 0; i < r; ++i)
        mapping(out, 0x1600 + i, QStringLiteral("ParameterName=Receive PDO Mapping Parameter"),
                inputs.receive.at(i).dimension, 0x7000 + i);
    for (int i = 0; i < t; ++i)
        communication(out, 0x1800 + i, "ParameterName=Transmit PDO Communication Parameter ", i + 1,
                      inputs.transmit.at(i).cobId);
    for (int i = 0; i < t; ++i)
        mapping(out, 0x1A00 + i, numbered("ParameterName=Transmit PDO Mapping Parameter ", i + 1),
                inputs.transmit.at(i).dimension, 0x7050 + i);
    for (int i = 0; i < r; ++i)
        application(out, 0x7000 + i, "RPDO", i + 1, inputs.receive.at(i).dimension, "AccessType=ro",
                    variableName(kReceiveNames, i), "AccessType=rww");
    for (int i = 0; i < t; ++i)
        application(out, 0x7050 + i, "TPDO", i + 1, inputs.transmit.at(i).dimension,
                    "AccessType=rw", variableName(kTransmitNames, i), "AccessType=rwr");

    // Each manufacturer object ends with an empty line, and one more is added before the text is
    // converted to bytes.
    for (const EdsObject &object : inputs.objects)
        manufacturerObject(out, object);
    out << "";
    return out.bytes();
}

Status Write_EDS_File(const QString &fileName, const QString &projectFolder, const QDateTime &now)
{
    // The project folder gives the paths of both documents; any read error returns before anything
    // is written.
    const DocumentPaths paths = Set_Files(projectFolder);
    const Result<EdsInputs> inputs = collectEdsInputs(paths.pdo, paths.sdoServer);
    if (!inputs)
        return inputs.error();
    // The bytes are fully built before the write starts, and the Status of the write is returned
    // as it comes.
    return writeFileAtomically(fileName, edsFileBytes(*inputs, now));
}
