#pragma once

// Qt
#include <QByteArray>

// standard
#include <optional>

// The gateway's fixed communication objects and its identity, as one list: the data sheet
// writes its sections from it, and the virtual gateway's CANopen node answers from it, so the
// two cannot disagree.
namespace Eds {

// The product as the data sheet's device information and the identity object 0x1018 give it.
inline constexpr const char *kVendorName = "Varnex";
inline constexpr const char *kProductName = "Converter CANopen / MQTT";
inline constexpr const char *kOrderCode = "QH52318";
inline constexpr quint32 kVendorNumber = 0;
inline constexpr quint32 kProductNumber = 318;
inline constexpr quint32 kRevisionNumber = 0;
inline constexpr quint32 kSerialNumber = 0; // the data sheet names none

// CANopen data types of the objects.
enum DataType : quint16
{
    Unsigned8 = 0x0005,
    Unsigned16 = 0x0006,
    Unsigned32 = 0x0007,
    VisibleString = 0x0009,
};
// Bytes of a value of the type; 0 for a string, whose length is its text's.
int dataTypeSize(quint16 dataType);

// CANopen object types: a single value, an array, a record.
enum ObjectType : quint8
{
    Var = 0x07,
    Array = 0x08,
    Record = 0x09,
};

// One section of the fixed objects: an object with its value (a Var, sub-index 0), the
// head of an array or record (sub -1, no value of its own), or one of its sub-indices.
struct FixedEntry
{
    quint16 index;
    int sub;          // -1: the head of an array or record, or a Var written as [XXXX]
    bool head;        // written as [XXXX], not [XXXXsubN]
    const char *name; // ParameterName
    quint8 objectType;
    int subNumber;    // heads of arrays and records
    quint16 dataType; // entries with a value
    const char *access;
    const char *defaultValue; // as the data sheet writes it; null for none
};

// In the order of the data sheet's sections.
inline constexpr FixedEntry kFixedEntries[] = {
    {0x1000, 0, true, "Device Type", Var, 0, Unsigned32, "const", "0x000101A4"},
    {0x1001, 0, true, "Error Register", Var, 0, Unsigned8, "ro", "0x00"},
    {0x1005, 0, true, "COB-ID SYNC", Var, 0, Unsigned32, "rw", "0x80000080"},
    {0x1006, 0, true, "Communication Cycle Period", Var, 0, Unsigned32, "rw", "0x00000000"},
    {0x1008, 0, true, "Manufacturer Device Name", Var, 0, VisibleString, "const", "s1"},
    {0x1014, 0, true, "COB-ID EMCY", Var, 0, Unsigned32, "ro", "$NODEID+0x80"},
    {0x1016, -1, true, "Heartbeat Consumer Entries", Array, 3, 0, nullptr, nullptr},
    {0x1016, 0, false, "Number of Entries", Var, 0, Unsigned8, "ro", "0x02"},
    {0x1016, 1, false, "Consumer Heartbeat Time 1", Var, 0, Unsigned32, "rw", "0x00000000"},
    {0x1016, 2, false, "Consumer Heartbeat Time 2", Var, 0, Unsigned32, "rw", "0x00000000"},
    {0x1017, 0, true, "Producer Heartbeat Time", Var, 0, Unsigned16, "rw", "0x000003E8"},
    {0x1018, -1, true, "Identity Object", Record, 5, 0, nullptr, nullptr},
    {0x1018, 0, false, "number of entries", Var, 0, Unsigned8, "ro", "0x4"},
    {0x1018, 1, false, "Vendor Id", Var, 0, Unsigned32, "ro", nullptr},
    {0x1018, 2, false, "Product Code", Var, 0, Unsigned32, "ro", nullptr},
    {0x1018, 3, false, "Revision number", Var, 0, Unsigned32, "ro", nullptr},
    {0x1018, 4, false, "Serial number", Var, 0, Unsigned32, "ro", nullptr},
    {0x1029, -1, true, "Error Behaviour", Array, 2, 0, nullptr, nullptr},
    {0x1029, 0, false, "Number of Entries", Var, 0, Unsigned8, "ro", "1"},
    {0x1029, 1, false, "Communication Error", Var, 0, Unsigned8, "rw", "0x0"},
    {0x1280, -1, true, "Client SDO Parameter 1", Record, 4, 0, nullptr, nullptr},
    {0x1280, 0, false, "Number of Entries", Var, 0, Unsigned8, "ro", "0x03"},
    {0x1280, 1, false, "COB-ID Client -> Server", Var, 0, Unsigned32, "rw", nullptr},
    {0x1280, 2, false, "COB-ID Server -> Client", Var, 0, Unsigned32, "rw", nullptr},
    {0x1280, 3, false, "Node ID of the SDO Server", Var, 0, Unsigned8, "rw", nullptr},
};

// The value a gateway with node ID nodeId holds in an entry that has one, little-endian in
// the bytes of its type: the data sheet's default ($NODEID resolved); where the data sheet
// gives none, the identity numbers above, and "not valid" (0x80000000) and node 0 for the
// client SDO parameters; the product name for the device name, whose default "s1" is a
// placeholder. Nothing for a head.
std::optional<QByteArray> fixedEntryValue(const FixedEntry &entry, int nodeId);

} // namespace Eds
