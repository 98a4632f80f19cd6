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

// Grid columns of the read table (column 0 holds the row number).
namespace SdoClientReadColumn {
enum : int
{
    Device_ID = 1,
    Index,
    SubIndex,
    NByte,
    Poll_Time,
    Address_B1,
    Address_B2,
    Address_B3,
    Address_B4,
    Mnemonic,
};
} // namespace SdoClientReadColumn

// Grid columns of the write table (column 0 holds the row number).
namespace SdoClientWriteColumn {
enum : int
{
    Device_ID = 1,
    Index,
    SubIndex,
    NByte,
    Poll_Time,
    On_Change,
    Address_B1,
    Address_B2,
    Address_B3,
    Address_B4,
    Mnemonic,
};
} // namespace SdoClientWriteColumn

// The string-table entries of the SDO client editor: each page's caption and its column headers
// from the row-number column on, hidden columns included.
inline constexpr int kSdoClientReadHeaderStrings[] = {2416, 2417, 2418, 2419, 2420, 2421,
                                                      2422, 2423, 2424, 2425, 2426};
inline constexpr int kSdoClientWriteHeaderStrings[] = {2427, 2428, 2429, 2430, 2431, 2432,
                                                       2433, 2434, 2435, 2436, 2437, 2438};
inline constexpr int kSdoClientReadPageString = 2414;
inline constexpr int kSdoClientWritePageString = 2415;

// SDO_Client_CANopen.xml: the SDO requests the gateway sends to remote devices, reading
// (read table) and writing (write table), 256 rows each. Every attribute is required.
struct SdoClientDocument
{
    static constexpr int kRows = 256;
    static const TableLayout &readLayout();
    static const TableLayout &writeLayout();
    static const DocumentLayout &layout();

    GridTable read = readLayout().emptyTable();
    GridTable write = writeLayout().emptyTable();

    // A missing file gives empty tables; a damaged one an error naming file, line and fault.
    static Result<SdoClientDocument> load(const QString &path);
    // The same from the file already read into xml.
    static Result<SdoClientDocument> load(const ProjectXml &xml);
    // Writes the document atomically; on failure the old file stays. A row holding data after
    // the end of its table (droppedRow) is never dropped: the save is refused.
    Status save(const QString &path) const;
    // The first row a save would drop, or nothing.
    std::optional<DroppedRow> droppedRow() const;
    // The bytes save writes.
    QByteArray toXml() const;

    friend bool operator==(const SdoClientDocument &, const SdoClientDocument &) = default;

private:
    void build(pugi::xml_document &doc) const;
};
