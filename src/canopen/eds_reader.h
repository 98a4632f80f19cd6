#pragma once

#include "base/result.h"

// Qt
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

// standard
#include <array>
#include <optional>
#include <span>

// Reading the electronic data sheets (EDS) and device configuration files (DCF) that other
// CANopen devices come with, so that their objects and PDOs can be picked instead of typed.

// The kinds of object a data sheet declares (its ObjectType key).
enum class EdsObjectType : quint8
{
    Null = 0,
    Domain = 2,
    DefType = 5,
    DefStruct = 6,
    Var = 7,
    Array = 8,
    Record = 9,
};

// How the bus may reach an object (its AccessType key). rwr and rww are read-write objects
// meant for transmit and for receive PDOs.
enum class EdsAccess : quint8
{
    Unknown,
    ReadOnly,
    WriteOnly,
    ReadWrite,
    ReadWriteRead,  // rwr
    ReadWriteWrite, // rww
    Const,
};

// One basic CANopen data type: its code in DataType, its name and its size in bytes (0 for the
// types without a fixed size: strings and domains).
struct EdsDataType
{
    quint16 code;
    const char *name;
    int size;
};

// The basic data types, once for everyone who needs them.
std::span<const EdsDataType> edsDataTypes();
// The basic type of code, or null for a code that is none (a structure, a manufacturer type).
const EdsDataType *edsDataType(quint16 code);
// "UNSIGNED16"; a code that is no basic type as "0x0040".
QString edsDataTypeName(quint16 code);

// "ro", "wo", "rw", "rwr", "rww", "const"; "?" for Unknown.
QString edsAccessText(EdsAccess access);
// Whether an SDO upload (read) or download (write) of an object with this access can succeed.
bool edsReadable(EdsAccess access);
bool edsWritable(EdsAccess access);

// One value of the object dictionary: a sub-index of an ARRAY or RECORD, or a VAR itself
// (sub-index 0). Values are kept as written, a $NODEID in them too; resolveEdsNumber reads them.
struct EdsDeviceSubObject
{
    quint8 subIndex = 0;
    QString name;
    quint16 dataType = 0;
    int size = 0; // bytes; 0 when the type has no fixed size or is no basic type
    EdsAccess access = EdsAccess::Unknown;
    bool pdoMapping = false;
    QString lowLimit;
    QString highLimit;
    QString defaultValue;
    std::optional<QString> parameterValue; // a DCF's configured value
    QString denotation;                    // a DCF's name for this device's use of the value
    int line = 0;                          // of its section; a compact sub-object its object's

    // The value the device holds after configuration: a DCF's ParameterValue when there is
    // one, otherwise DefaultValue.
    const QString &value() const { return parameterValue ? *parameterValue : defaultValue; }

    friend bool operator==(const EdsDeviceSubObject &, const EdsDeviceSubObject &) = default;
};

// One object of the dictionary, with its sub-objects in ascending sub-index. A VAR (and a
// DOMAIN, DEFTYPE or NULL object) holds exactly one sub-object, sub-index 0, made from the
// object's own section; an ARRAY or RECORD holds those of its sub sections or of CompactSubObj.
struct EdsDeviceObject
{
    quint16 index = 0;
    QString name;
    EdsObjectType type = EdsObjectType::Var;
    QList<EdsDeviceSubObject> subObjects;
    QList<quint16> objectLinks; // its ObjectLinks, in the order given
    int line = 0;               // of its section

    // True for ARRAY, RECORD and DEFSTRUCT: the objects whose values are sub-objects.
    bool hasSubObjects() const;
    const EdsDeviceSubObject *subObject(quint8 subIndex) const;

    friend bool operator==(const EdsDeviceObject &, const EdsDeviceObject &) = default;
};

// Something wrong in a data sheet: where (line, section, key; section and key may be empty)
// and what. The reader keeps what it can read around it.
struct EdsProblem
{
    int line = 0;
    QString section;
    QString key;
    QString what;

    friend bool operator==(const EdsProblem &, const EdsProblem &) = default;
};

// What a data sheet says about its device.
struct EdsDevice
{
    QString path; // the file it was read from, as the caller named it

    // [FileInfo]
    QString fileName;
    QString fileVersion;
    QString edsVersion;
    QString description;
    QString createdBy;
    QString modifiedBy;

    // [DeviceInfo]
    QString vendorName;
    std::optional<quint32> vendorNumber;
    QString productName;
    std::optional<quint32> productNumber;
    std::optional<quint32> revisionNumber;
    QString orderCode;
    QList<int> baudRates; // kbit/s the device supports, ascending
    std::optional<int> rxPdoCount;
    std::optional<int> txPdoCount;

    // [DummyUsage]: whether data type 1 to 7 may stand in a PDO mapping as a gap (index 0
    // unused).
    std::array<bool, 8> dummyUsage = {};
    // [Comments]: Line1, Line2, ...
    QStringList comments;

    // [DeviceComissioning], in a DCF only
    std::optional<int> nodeId;
    QString nodeName;
    std::optional<int> commissionedBaudRate; // kbit/s

    QList<EdsDeviceObject> objects; // ascending index, each index once
    QList<EdsProblem> problems;     // in the order of the file, at most kMaxProblems
    int problemsLeftOut = 0;        // beyond kMaxProblems

    static constexpr int kMaxProblems = 1000;

    const EdsDeviceObject *object(quint16 index) const;
    // The value at index and subIndex (a VAR at sub-index 0), or null.
    const EdsDeviceSubObject *find(quint16 index, quint8 subIndex) const;
    // The sub-objects of ARRAY, RECORD and DEFSTRUCT objects, together.
    int subObjectCount() const;
    // "PATH: line N: [SECTION] KEY: WHAT", the path in the platform's form.
    QString problemText(const EdsProblem &problem) const;
};

// Reads a data sheet from path: a regular file of at most ReadLimit::kDataSheet bytes. Fails
// only when the file cannot be read (the error names the file and the cause) or holds no
// section at all; anything wrong inside it is in the result's problems.
Result<EdsDevice> readEdsFile(const QString &path);
// The same from the bytes of a file, path given for the messages. UTF-8, a byte-order mark
// (UTF-8, UTF-16) honoured; without one a text that is not UTF-8 is read as Latin-1. Never
// fails: a text without any section gives a device with one problem and nothing else.
EdsDevice parseEds(QByteArrayView bytes, const QString &path);

// A number as data sheets write it: decimal, "0x" hexadecimal or leading-zero octal, with an
// optional sign, or a sum of such numbers and $NODEID ("$NODEID+0x180", "0x600+$NODEID")
// with nodeId in place of $NODEID; blanks around the parts are allowed. Nothing for any other
// text, for $NODEID without a node ID, and for a result beyond 64 signed bits.
std::optional<qint64> resolveEdsNumber(QStringView text, std::optional<int> nodeId = {});

// One object mapped into a PDO: the mapping entry's index, sub-index and length in bits. A
// dummy entry (index 1 to 7, a data type) only fills a gap.
struct EdsMappedObject
{
    quint16 index = 0;
    quint8 subIndex = 0;
    int bits = 0;
    bool dummy = false;
    bool found = false; // the device has the mapped value (a dummy: the data type)
    QString name;       // the mapped value's name (a dummy: the data type's)

    int bytes() const { return (bits + 7) / 8; }
    friend bool operator==(const EdsMappedObject &, const EdsMappedObject &) = default;
};

// Receive PDOs are the ones the device consumes (0x1400 and 0x1600 on), transmit PDOs the ones
// it produces (0x1800 and 0x1A00 on).
enum class EdsPdoDirection : quint8
{
    Receive,
    Transmit,
};

// One PDO of the device as its data sheet configures it.
struct EdsDevicePdo
{
    EdsPdoDirection direction = EdsPdoDirection::Receive;
    int number = 1;                 // 1 to 512
    quint16 communicationIndex = 0; // 0x1400 + number - 1, or 0x1800 + ...
    quint16 mappingIndex = 0;       // 0x1600 + number - 1, or 0x1A00 + ...
    QString cobIdText;              // as written, empty when the file gives none
    std::optional<quint32> cobId;   // resolved with the node ID, all 32 bits
    std::optional<int> transmissionType;
    std::optional<int> inhibitTime; // in 100 us
    std::optional<int> eventTime;   // ms
    QList<EdsMappedObject> mapped;  // the entries in use, in order
    QStringList notes;              // values of the PDO that could not be read, and why

    // The COB-ID's valid bit is clear: the PDO is in use.
    bool enabled() const { return cobId && (*cobId & 0x80000000u) == 0; }
    // The CAN identifier: 11 bits, or 29 with the frame bit set.
    quint32 canId() const;
    // The data bytes of the mapped objects together (bits rounded up).
    int dataBytes() const;
};

// The PDOs of device in order: receive, then transmit, each by number. A PDO is there when its
// communication or its mapping object is. $NODEID resolves to nodeId; without one a COB-ID that
// needs it stays unresolved.
QList<EdsDevicePdo> edsDevicePdos(const EdsDevice &device, std::optional<int> nodeId);
