#pragma once

#include "base/result.h"
#include "common/grid_table.h"
#include "common/project_xml.h"
#include "common/table_document.h"

// Qt
#include <QByteArray>
#include <QString>

// standard
#include <pugixml.hpp>

// Grid columns of the read and of the write table (column 0 holds the row number).
namespace SdoServerColumn {
enum : int
{
    Index = 1,
    SubIndex,
    NByte,
    Address_B1,
    Address_B2,
    Address_B3,
    Address_B4,
    Mnemonic,
};
} // namespace SdoServerColumn

// The string-table entries of the SDO server editor: each page's caption and its column headers
// from the row-number column on, hidden columns included.
inline constexpr int kSdoServerReadHeaderStrings[] = {2516, 2517, 2518, 2519, 2520,
                                                      2521, 2522, 2523, 2524};
inline constexpr int kSdoServerWriteHeaderStrings[] = {2525, 2526, 2527, 2528, 2529,
                                                       2530, 2531, 2532, 2533};
inline constexpr int kSdoServerReadPageString = 2514;
inline constexpr int kSdoServerWritePageString = 2515;

// SDO_Server_CANopen.xml: the objects that remote SDO clients read from the gateway (read
// table) and write into it (write table), 500 rows each. Every attribute is required.
struct SdoServerDocument
{
    static constexpr int kRows = 500;
    static const TableLayout &readLayout();
    static const TableLayout &writeLayout();
    static const DocumentLayout &layout();

    GridTable read = readLayout().emptyTable();
    GridTable write = writeLayout().emptyTable();

    // A missing file gives empty tables; a damaged one an error naming file, line and fault.
    static Result<SdoServerDocument> load(const QString &path);
    // The same from the file already read into xml.
    static Result<SdoServerDocument> load(const ProjectXml &xml);
    // Writes the document atomically; on failure the old file stays. A row holding data after
    // the end of its table (droppedRow) is never dropped: the save is refused.
    Status save(const QString &path) const;
    // The first row a save would drop, or nothing.
    std::optional<DroppedRow> droppedRow() const;
    // The bytes save writes.
    QByteArray toXml() const;

    friend bool operator==(const SdoServerDocument &, const SdoServerDocument &) = default;

private:
    void build(pugi::xml_document &doc) const;
};
