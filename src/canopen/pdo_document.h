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

// Grid columns of the receive table (column 0 holds the row number).
namespace PdoReceiveColumn {
enum : int
{
    COB_ID = 1,
    Dimension,
    Address_B1,
    Address_B2,
    Address_B3,
    Address_B4,
    Address_B5,
    Address_B6,
    Address_B7,
    Address_B8,
    TimeOut,
    Mnemonic,
};
} // namespace PdoReceiveColumn

// Grid columns of the transmit table (column 0 holds the row number).
namespace PdoTransmitColumn {
enum : int
{
    COB_ID = 1,
    Dimension,
    Address_B1,
    Address_B2,
    Address_B3,
    Address_B4,
    Address_B5,
    Address_B6,
    Address_B7,
    Address_B8,
    Send_Time,
    On_Change,
    Mnemonic,
};
} // namespace PdoTransmitColumn

// The string-table entries of the PDO editor: each page's caption and its column
// headers from the row-number column on, hidden columns included.
inline constexpr int kPdoReceiveHeaderStrings[] = {2316, 2317, 2318, 2319, 2320, 2321, 2322,
                                                   2323, 2324, 2325, 2326, 2327, 2328};
inline constexpr int kPdoTransmitHeaderStrings[] = {2329, 2330, 2331, 2332, 2333, 2334, 2335,
                                                    2336, 2337, 2338, 2339, 2340, 2341, 2342};
inline constexpr int kPdoReceivePageString = 2314;
inline constexpr int kPdoTransmitPageString = 2315;

// PDO_CANopen.xml: the PDOs the gateway receives (receive table) and sends (transmit table),
// 30 rows each. Every attribute is required.
struct PdoDocument
{
    static constexpr int kRows = 30;
    static const TableLayout &receiveLayout();
    static const TableLayout &transmitLayout();
    static const DocumentLayout &layout();

    GridTable receive = receiveLayout().emptyTable();
    GridTable transmit = transmitLayout().emptyTable();

    // A missing file gives empty tables; a damaged one an error naming file, line and fault.
    static Result<PdoDocument> load(const QString &path);
    // The same from the file already read into xml.
    static Result<PdoDocument> load(const ProjectXml &xml);
    // Writes the document atomically; on failure the old file stays. A row holding data after
    // the end of its table (droppedRow) is never dropped: the save is refused.
    Status save(const QString &path) const;
    // The first row a save would drop, or nothing.
    std::optional<DroppedRow> droppedRow() const;
    // The bytes save writes.
    QByteArray toXml() const;

    friend bool operator==(const PdoDocument &, const PdoDocument &) = default;

private:
    void build(pugi::xml_document &doc) const;
};
