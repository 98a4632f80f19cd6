#pragma once

#include "base/result.h"
#include "canopen/eds_reader.h"
#include "common/grid_table.h"
#include "common/table_check.h"

// Qt
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// standard
#include <bitset>
#include <functional>
#include <optional>

// Rows of the SDO client and PDO tables that were picked from a device of the library, and
// the link each keeps to its device file. The links live in devices.xml beside the table
// documents, never inside them, so the documents keep their format.

// The four tables a row can be picked into, as devices.xml names them (the sections of their
// documents).
enum class LinkTable
{
    SdoRead,     // SDO_Read of SDO_Client_CANopen.xml
    SdoWrite,    // SDO_Write
    PdoReceive,  // Receive_PDO of PDO_CANopen.xml: a transmit PDO of the device
    PdoTransmit, // Transmit_PDO: a receive PDO of the device
};
// "SDO_Read", "SDO_Write", "Receive_PDO", "Transmit_PDO"
QString linkTableName(LinkTable table);
bool isPdoTable(LinkTable table);

// One picked row and what was picked.
struct DeviceLink
{
    LinkTable table = LinkTable::SdoRead;
    int row = 0;        // the row it was saved at, from 1
    QString deviceFile; // the file name in the library
    int nodeId = 1;

    // An SDO row: the object and its size and access when picked.
    quint16 index = 0;
    quint8 subIndex = 0;
    int size = 0;
    QString access; // "ro", "rw", ... as edsAccessText writes it

    // A PDO row: the device's PDO and its COB-ID (the 11 or 29 bit CAN-ID) and data bytes.
    int pdoNumber = 0;
    quint32 cobId = 0;
    int dimension = 0;

    friend bool operator==(const DeviceLink &, const DeviceLink &) = default;
};

// "motor.eds object 0x6041:00", "motor.eds transmit PDO 1"
QString linkObjectText(const DeviceLink &link);

// devices.xml as read: the links that could be read and, for a damaged file or an entry that
// cannot be read, what is wrong, naming the file (read over, never a reason to refuse).
struct DeviceLinksFile
{
    QList<DeviceLink> links;
    QStringList problems;
};

// The name of the links file in a project folder, "devices.xml", and its path there.
QString deviceLinksFileName();
QString deviceLinksPath(const QString &projectFolder);
DeviceLinksFile readDeviceLinks(const QString &path);
QByteArray deviceLinksXml(const QList<DeviceLink> &links);

// The row of grid (a table of the kind link.table names) that link stands for, or 0: the row
// whose node ID, index and sub-index (an SDO row) or COB-ID (a PDO row) are the link's. The
// row it was saved at is tried first, so of two equal rows the linked one is found.
int linkedRow(const DeviceLink &link, const GridTable &grid);

// The links of links.table rows that still stand in their table, with their rows brought up
// to date: what a save of the tables keeps. grids gives the grid of a table.
QList<DeviceLink> currentLinks(const QList<DeviceLink> &links,
                               const std::function<const GridTable *(LinkTable)> &grids);

// ---- picking ----

using UsedBytes = std::bitset<kDataArraySize>;

// Why an SDO row cannot hold the value (reading it with a read row, writing it with a write
// row); empty when it can. "size 8 bytes: the table holds 1, 2 or 4" and the like.
QString sdoUnpickableReason(const EdsDeviceSubObject &value, bool write);
// Why a PDO of the device cannot become a row; empty when it can.
QString pdoUnpickableReason(const EdsDevicePdo &pdo);

// The first byte from `from` that starts a run of length bytes not in used, or -1.
int nextFreeRun(const UsedBytes &used, int length, int from = 0);
// Positions for values of the given sizes laid one after the other from first, each on the
// next free run of its size; a value that finds none gets an empty list.
QList<QList<int>> placeValues(UsedBytes used, const QList<int> &sizes, int first);

// The bytes the SDO rows of a read or write table, and the PDO rows of a PDO table, name.
UsedBytes sdoTableBytes(const GridTable &grid);
UsedBytes pdoTableBytes(const GridTable &grid);

// The cells of a new SDO row (read or write table): Device_ID, Index, SubIndex, NByte, the
// poll time and the positions, as a row of data columns 1..last.
QStringList sdoRow(bool write, int nodeId, const EdsDeviceSubObject &value, quint16 index,
                   const QList<int> &positions, const QString &mnemonic);
// The cells of a new PDO row: COB-ID, Dimension, the positions of its bytes.
QStringList pdoRow(bool transmit, const EdsDevicePdo &pdo, const QList<int> &positions,
                   const QString &mnemonic);
// "0x6041"-like hexadecimal text of value with at least digits digits.
QString hexCell(quint32 value, int digits);
