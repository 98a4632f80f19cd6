#pragma once

#include "base/result.h"
#include "common/project_xml.h"
#include "image/image_field.h"

// Qt
#include <QByteArray>
#include <QString>

// standard
#include <array>

class ParameterBlock;

// The 32-byte record that every CANopen table of the table area holds.
namespace RecordLayout {
inline constexpr quint32 kSize = 32;
using K = FieldKind;
inline constexpr ImageField Identifier{"identifier", 0, 4, K::Number};
inline constexpr ImageField ObjectIndex{"object index", 4, 2, K::Number};
inline constexpr ImageField SubIndex{"sub-index", 6, 1, K::Number};
inline constexpr ImageField RemoteNode{"remote node", 7, 1, K::Number};
inline constexpr ImageField Time{"time", 8, 4, K::Number};
inline constexpr ImageField DataPositions[8] = {
    {"data position 1", 12, 2, K::Number}, {"data position 2", 14, 2, K::Number},
    {"data position 3", 16, 2, K::Number}, {"data position 4", 18, 2, K::Number},
    {"data position 5", 20, 2, K::Number}, {"data position 6", 22, 2, K::Number},
    {"data position 7", 24, 2, K::Number}, {"data position 8", 26, 2, K::Number},
};
inline constexpr ImageField Size{"size in bytes", 28, 1, K::Number};
inline constexpr ImageField Direction{"direction and trigger", 29, 1, K::Number};
inline constexpr ImageField Reserved{"reserved", 30, 2, K::Number};

// Every field, in offset order.
inline constexpr ImageField kFields[] = {Identifier,
                                         ObjectIndex,
                                         SubIndex,
                                         RemoteNode,
                                         Time,
                                         DataPositions[0],
                                         DataPositions[1],
                                         DataPositions[2],
                                         DataPositions[3],
                                         DataPositions[4],
                                         DataPositions[5],
                                         DataPositions[6],
                                         DataPositions[7],
                                         Size,
                                         Direction,
                                         Reserved};

// The state of a record that no row fills: all eight data positions 0xFFFF, the rest 0.
QByteArray emptyRecord();
} // namespace RecordLayout

// The six CANopen tables at the start of the table area, in this order everywhere.
struct CanopenTableInfo
{
    const char *name;
    quint32 deviceAddress;
    quint32 capacity; // records
};
inline constexpr CanopenTableInfo kCanopenTables[6] = {
    {"SDO server read", 0x80000, 512}, {"SDO server write", 0x84000, 512},
    {"SDO client read", 0x88000, 256}, {"SDO client write", 0x8A000, 256},
    {"PDO receive", 0x8C000, 128},     {"PDO transmit", 0x8D000, 128},
};
// Device address of the table area, and the bytes the six tables take in it.
inline constexpr quint32 kTableAreaAddress = 0x80000;
inline constexpr quint32 kCanopenAreaSize = 0xE000;

// The CANopen record tables of the table area, filled from the SDO server, SDO client and
// PDO documents.
class CanopenTables
{
public:
    CanopenTables();

    // Every record of the six tables to the empty record, every count to 0.
    void Init_CANopen_Tables();

    // Reads the three documents (a missing file leaves its two tables empty) into the
    // tables and puts the six record counts into block. Stops at the first section that is
    // missing, attribute that is missing or not a number, or table with more rows than it
    // holds; the error names the document, section, row, attribute and text.
    Status Load_CANopen_Tables(const QString &sdoServerPath, const QString &sdoClientPath,
                               const QString &pdoPath, ParameterBlock &block);
    // The same from the documents already read.
    Status Load_CANopen_Tables(const ProjectXml &sdoServer, const ProjectXml &sdoClient,
                               const ProjectXml &pdo, ParameterBlock &block);

    // Copies the six tables whole, record after record, into image from position; returns
    // position + 0xE000. Refuses a position whose tables would not fit into image.
    Result<quint32> Store_CANopen_Tables(QByteArray &image, quint32 position) const;

    quint32 count(int table) const { return m_counts[table]; }

private:
    enum class Source
    {
        SdoServer,
        SdoClient,
        Pdo
    };
    Status loadDocument(const ProjectXml &xml, Source source, int firstTable);
    // The rows of a parsed document into the two tables, their names told to watch; a section
    // whose rows were all read is put into checkedSections.
    Status readRows(const ProjectXml &xml, Source source, int firstTable, ProjectFile file,
                    RepeatWatch &watch, std::array<pugi::xml_node, 2> &checkedSections);

    std::array<QByteArray, 6> m_tables;
    std::array<quint32, 6> m_counts{};
};
