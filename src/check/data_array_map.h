#pragma once

#include "common/table_check.h"
#include "project/project.h"

// Qt
#include <QList>
#include <QString>

// standard
#include <array>
#include <span>
#include <vector>

// The eight tables that place values in the data array.
enum class DataTable
{
    Publish,
    Subscribe,
    SdoServerRead,
    SdoServerWrite,
    SdoClientRead,
    SdoClientWrite,
    PdoReceive,
    PdoTransmit,
};

// The two areas of the data array, named after the bounds of the tables: the IN area holds
// what arrives from CANopen and is published, the OUT area what arrives from MQTT or from a
// remote SDO client and goes out on CANopen.
enum class DataArea
{
    In,
    Out,
};

// What a row does with a byte: reads it (sends it somewhere) or writes it (stores what it
// received).
enum class DataAccess
{
    Read,
    Write,
};

// One table as the data array sees it.
struct DataTableInfo
{
    DataTable table;
    const char *name; // "MQTT Publish", as the table's messages name it
    ProjectFile document;
    int documentTable; // 0 the first table of its document, 1 the second
    DataArea area;
    DataAccess access;
};
inline constexpr DataTableInfo kDataTables[] = {
    {DataTable::Publish, "MQTT Publish", ProjectFile::MqttSetTopic, 0, DataArea::In,
     DataAccess::Read},
    {DataTable::Subscribe, "MQTT Subscribe", ProjectFile::MqttSetTopic, 1, DataArea::Out,
     DataAccess::Write},
    {DataTable::SdoServerRead, "SDO in Read", ProjectFile::SdoServer, 0, DataArea::In,
     DataAccess::Read},
    {DataTable::SdoServerWrite, "SDO in Write", ProjectFile::SdoServer, 1, DataArea::Out,
     DataAccess::Write},
    {DataTable::SdoClientRead, "SDO Read", ProjectFile::SdoClient, 0, DataArea::In,
     DataAccess::Write},
    {DataTable::SdoClientWrite, "SDO Write", ProjectFile::SdoClient, 1, DataArea::Out,
     DataAccess::Read},
    {DataTable::PdoReceive, "Receive PDO", ProjectFile::Pdo, 0, DataArea::In, DataAccess::Write},
    {DataTable::PdoTransmit, "Transmit PDO", ProjectFile::Pdo, 1, DataArea::Out, DataAccess::Read},
};
const DataTableInfo &dataTableInfo(DataTable table);
// The table's name as the user reads it, in the language of the program: "MQTT Publish", or
// "Empfangs-PDO" in German, as the editors' own messages name it. Files and the command line
// keep the name of DataTableInfo.
QString dataTableTitle(DataTable table);
// "IN", "OUT"
QString dataAreaName(DataArea area);
// "read", "write"
QString dataAccessName(DataAccess access);
// "read", "write" as the user reads them, in the language of the program.
QString dataAccessTitle(DataAccess access);

// The layout of a table in its document: its section and its columns.
const TableLayout &dataTableLayout(DataTable table);
// The grid column (from 1) that holds attribute in the rows of table; 0 for an attribute the
// table does not have.
int dataTableColumn(DataTable table, QStringView attribute);

// The grid of a table in the project, or null when its document cannot be read.
const GridTable *projectTable(const Project &project, DataTable table);

// The rows of table in use: those before its first row with a blank key cell.
int usedTableRows(DataTable table, const GridTable &grid);

// The byte positions a row of table names, in the order of its cells, duplicates kept: the
// Dimension bytes from Position for a topic, one Address cell per data byte for an SDO or PDO
// row (as the compile reads them: B2 from two bytes, B3 and B4 from four for SDO rows, B1 to
// the Dimension for PDO rows). Cells that are not numbers or lie outside the area are left
// out, so are the bytes of a topic that run past its end.
QList<int> rowBytes(DataTable table, const GridTable &grid, int row);

// One row using one byte.
struct DataUse
{
    DataTable table;
    int row; // data row of the table, from 1
    DataAccess access;

    friend bool operator==(const DataUse &, const DataUse &) = default;
};

// Which rows of which tables use each byte of the two areas, and how. Rows of a document that
// cannot be read are not in it.
class DataArrayMap
{
public:
    static DataArrayMap build(const Project &project);

    // The uses of a byte, in table order, then row order; a row naming a byte twice is in it
    // once. The span lives as long as the map.
    std::span<const DataUse> uses(DataArea area, int byte) const;
    // More than one row writes the byte.
    bool conflict(DataArea area, int byte) const;
    // The first byte from `from` that starts a run of `length` bytes no row uses, or -1.
    int nextFreeRun(DataArea area, int length, int from = 0) const;

    // "area,byte,table,row,access" lines, a header line first, every use of every byte.
    QString toCsv() const;

    // A row that names one byte in more than one of its cells.
    struct RepeatedByte
    {
        DataTable table;
        int row;
        int byte; // the smallest byte the row names twice
    };
    // Every such row, in table order, then row order.
    const QList<RepeatedByte> &repeatedBytes() const { return m_repeated; }

private:
    // Per area every use, byte by byte: the uses of byte b are uses[first[b]] up to
    // uses[first[b + 1]], not including it.
    struct AreaUses
    {
        std::vector<DataUse> uses;
        std::array<qsizetype, kDataArraySize + 1> first{};
    };
    std::array<AreaUses, 2> m_areas;
    QList<RepeatedByte> m_repeated;
};
