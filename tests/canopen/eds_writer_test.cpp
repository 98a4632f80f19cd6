#include "canopen/eds_writer.h"

// Qt
#include <QFile>
#include <QTemporaryDir>

// standard
#include <gtest/gtest.h>

namespace {

// The fixed clock of these tests: 7 March 2025, 15:30.
const QDateTime kNow(QDate(2025, 3, 7), QTime(15, 30, 0));

// ---- the expected text, written out by hand ------------------------------------------------

// From [FileInfo] to the counts of the PDOs; %1 and %2 are NrOfRXPDO and NrOfTXPDO.
const char kHead[] = R"([FileInfo]
FileName=CANopen_MQTT.eds
FileVersion=1
FileRevision=0
EDSVersion=4.0
Description=Converter CANopen / MQTT
CreationTime=03:30PM
CreationDate=03-07-2025
CreatedBy=Varnex
ModificationTime=03:30PM
ModificationDate=03-07-2025
ModifiedBy=Varnex

[DeviceInfo]
VendorName=Varnex
VendorNumber=0x00
ProductName=Converter CANopen / MQTT
ProductNumber=318
RevisionNumber=0x0
OrderCode=QH52318
BaudRate_10=1
BaudRate_20=1
BaudRate_50=1
BaudRate_125=1
BaudRate_250=1
BaudRate_500=1
BaudRate_800=0
BaudRate_1000=1
DynamicChannelsSupported=0
GroupMessaging=0
LSS_Supported=0
Granularity=0
SimpleBootUpSlave=1
SimpleBootUpMaster=0
NrOfRXPDO=%1
NrOfTXPDO=%2

[Comments]
Lines=0

[DummyUsage]
Dummy0001=0
Dummy0002=0
Dummy0003=0
Dummy0004=0
Dummy0005=0
Dummy0006=0
Dummy0007=0

[MandatoryObjects]
SupportedObjects=3
1=0x1000
2=0x1001
3=0x1018

[OptionalObjects]
)";

const char kEightOptional[] = R"(1=0x1005
2=0x1006
3=0x1008
4=0x1014
5=0x1016
6=0x1017
7=0x1029
8=0x1280
)";

// The fixed object sections; the last one is not followed by an empty line.
const char kFixedSections[] = R"([1000]
ParameterName=Device Type
ObjectType=0x07
DataType=0x0007
AccessType=const
DefaultValue=0x000101A4
PDOMapping=0

[1001]
ParameterName=Error Register
ObjectType=0x07
DataType=0x0005
AccessType=ro
DefaultValue=0x00
PDOMapping=0

[1005]
ParameterName=COB-ID SYNC
ObjectType=0x07
DataType=0x0007
AccessType=rw
DefaultValue=0x80000080
PDOMapping=0

[1006]
ParameterName=Communication Cycle Period
ObjectType=0x07
DataType=0x0007
AccessType=rw
DefaultValue=0x00000000
PDOMapping=0

[1008]
ParameterName=Manufacturer Device Name
ObjectType=0x07
DataType=0x0009
AccessType=const
DefaultValue=s1
PDOMapping=0

[1014]
ParameterName=COB-ID EMCY
ObjectType=0x07
DataType=0x0007
AccessType=ro
DefaultValue=$NODEID+0x80
PDOMapping=0

[1016]
SubNumber=3
ParameterName=Heartbeat Consumer Entries
ObjectType=0x08

[1016sub0]
ParameterName=Number of Entries
ObjectType=0x07
DataType=0x0005
AccessType=ro
DefaultValue=0x02
PDOMapping=0

[1016sub1]
ParameterName=Consumer Heartbeat Time 1
ObjectType=0x07
DataType=0x0007
AccessType=rw
DefaultValue=0x00000000
PDOMapping=0

[1016sub2]
ParameterName=Consumer Heartbeat Time 2
ObjectType=0x07
DataType=0x0007
AccessType=rw
DefaultValue=0x00000000
PDOMapping=0

[1017]
ParameterName=Producer Heartbeat Time
ObjectType=0x07
DataType=0x0006
AccessType=rw
DefaultValue=0x000003E8
PDOMapping=0

[1018]
SubNumber=5
ParameterName=Identity Object
ObjectType=0x09

[1018sub0]
ParameterName=number of entries
ObjectType=0x07
DataType=0x0005
AccessType=ro
DefaultValue=0x4
PDOMapping=0

[1018sub1]
ParameterName=Vendor Id
ObjectType=0x07
DataType=0x0007
AccessType=ro
PDOMapping=0

[1018sub2]
ParameterName=Product Code
ObjectType=0x07
DataType=0x0007
AccessType=ro
PDOMapping=0

[1018sub3]
ParameterName=Revision number
ObjectType=0x07
DataType=0x0007
AccessType=ro
PDOMapping=0

[1018sub4]
ParameterName=Serial number
ObjectType=0x07
DataType=0x0007
AccessType=ro
PDOMapping=0

[1029]
SubNumber=2
ParameterName=Error Behaviour
ObjectType=0x08

[1029sub0]
ParameterName=Number of Entries
ObjectType=0x07
DataType=0x0005
AccessType=ro
DefaultValue=1
PDOMapping=0

[1029sub1]
ParameterName=Communication Error
ObjectType=0x07
DataType=0x0005
AccessType=rw
DefaultValue=0x0
PDOMapping=0

[1280]
SubNumber=4
ParameterName=Client SDO Parameter 1
ObjectType=0x09

[1280sub0]
ParameterName=Number of Entries
ObjectType=0x07
DataType=0x0005
AccessType=ro
DefaultValue=0x03
PDOMapping=0

[1280sub1]
ParameterName=COB-ID Client -> Server
ObjectType=0x07
DataType=0x0007
AccessType=rw
PDOMapping=0

[1280sub2]
ParameterName=COB-ID Server -> Client
ObjectType=0x07
DataType=0x0007
AccessType=rw
PDOMapping=0

[1280sub3]
ParameterName=Node ID of the SDO Server
ObjectType=0x07
DataType=0x0005
AccessType=rw
PDOMapping=0
)";

// A whole file: head with the PDO counts, the optional objects from 9 on, the manufacturer
// object list, the fixed sections, then the PDO and manufacturer sections.
QString expectedFile(int r, int t, const char *optionalFromNine, const char *manufacturerList,
                     const char *sections)
{
    return QString::fromLatin1(kHead).arg(r).arg(t) +
           QStringLiteral("SupportedObjects=%1\n").arg(8 + 3 * r + 3 * t) +
           QString::fromLatin1(kEightOptional) + QString::fromLatin1(optionalFromNine) +
           QStringLiteral("\n[ManufacturerObjects]\n") + QString::fromLatin1(manufacturerList) +
           QStringLiteral("\n") + QString::fromLatin1(kFixedSections) +
           QString::fromLatin1(sections) + QStringLiteral("\n");
}

// ---- the project folder --------------------------------------------------------------------

class EdsWriter : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(project.isValid()); }

    void writeDocument(const char *name, const QByteArray &content)
    {
        QFile file(project.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    void writePdo(const QByteArray &receiveRows, const QByteArray &transmitRows)
    {
        writeDocument("PDO_CANopen.xml", "<PDO_CANopen><Receive_PDO>" + receiveRows +
                                             "</Receive_PDO><Transmit_PDO>" + transmitRows +
                                             "</Transmit_PDO></PDO_CANopen>"
                                             "<!--SW_VERSION = 1.001-->");
    }

    void writeSdoServer(const QByteArray &readRows, const QByteArray &writeRows)
    {
        writeDocument("SDO_Server_CANopen.xml", "<SDO_Server_CANopen><SDO_Read>" + readRows +
                                                    "</SDO_Read><SDO_Write>" + writeRows +
                                                    "</SDO_Write></SDO_Server_CANopen>"
                                                    "<!--SW_VERSION = 1.001-->");
    }

    QString outPath() const { return project.filePath(QStringLiteral("Plant 7.eds")); }

    Status write() { return Write_EDS_File(outPath(), project.path(), kNow); }

    QByteArray written() const
    {
        QFile file(outPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Compares line by line, so a failure names the first line that differs.
    void expectFile(const QString &expected)
    {
        const QByteArray bytes = written();
        ASSERT_FALSE(bytes.isEmpty()) << "no EDS file was written";
        EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << "a line does not end with CR LF";
        const QStringList actual = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
        const QStringList wanted = expected.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < std::min(actual.size(), wanted.size()); ++i)
            ASSERT_EQ(actual.at(i), wanted.at(i)) << "line " << i + 1;
        EXPECT_EQ(actual.size(), wanted.size());
    }

    QTemporaryDir project;
};

// Neither document: no PDO, no manufacturer object; the file ends after the last fixed
// section with one empty line.
TEST_F(EdsWriter, NoDocuments)
{
    ASSERT_TRUE(write().ok());

    expectFile(expectedFile(0, 0, "", "SupportedObjects=0\n", ""));
    EXPECT_TRUE(written().endsWith("PDOMapping=0\r\n\r\n"));
}

// One receive PDO, COB-ID 0x201 with two bytes: communication, mapping and application
// object with the variables b1 and b2.
TEST_F(EdsWriter, OneReceivePdo)
{
    writePdo(R"(<row COB-ID="0x201" Dimension="2" Address_B1="0" Address_B2="1" Address_B3="" )"
             R"(Address_B4="" Address_B5="" Address_B6="" Address_B7="" Address_B8="" )"
             R"(TimeOut="0" Mnemonic=""/>)",
             "");

    ASSERT_TRUE(write().ok());

    expectFile(expectedFile(1, 0, "9=0x1400\n10=0x1600\n11=0x7000\n", "SupportedObjects=0\n",
                            R"([1400]
SubNumber=4
ParameterName=Receive PDO Communication Parameter 1
ObjectType=0x09

[1400sub0]
ParameterName=Number of Entries
ObjectType=0x07
DataType=0x0005
AccessType=ro
DefaultValue=0x03
PDOMapping=0

[1400sub1]
ParameterName=COB-ID
ObjectType=0x07
DataType=0x0007
AccessType=rw
DefaultValue=0x00000201
PDOMapping=0

[1400sub2]
ParameterName=Transmission Type
ObjectType=0x07
DataType=0x0005
AccessType=rw
DefaultValue=0xFE
PDOMapping=0

[1400sub3]
ParameterName=Inhibit Time
ObjectType=0x07
DataType=0x0006
AccessType=rw
DefaultValue=0x0
PDOMapping=0

[1600]
SubNumber=3
ParameterName=Receive PDO Mapping Parameter
ObjectType=0x09

[1600sub0]
ParameterName=Number of Entries
ObjectType=0x07
DataType=0x0005
AccessType=ro
DefaultValue=0x02
PDOMapping=0

[1600sub1]
ParameterName=Mapping Entry 1
ObjectType=0x07
DataType=0x0007
AccessType=ro
DefaultValue=0x70000108
PDOMapping=0

[1600sub2]
ParameterName=Mapping Entry 2
ObjectType=0x07
DataType=0x0007
AccessType=ro
DefaultValue=0x70000208
PDOMapping=0

[7000]
SubNumber=3
ParameterName=RPDO1
ObjectType=0x08

[7000sub0]
ParameterName=Number of Entries
ObjectType=0x07
DataType=0x0005
AccessType=ro
DefaultValue=0x02
PDOMapping=0

[7000sub1]
ParameterName=b1
ObjectType=0x07
DataType=0x0005
AccessType=rww
DefaultValue=0x00
PDOMapping=1

[7000sub2]
ParameterName=b2
ObjectType=0x07
DataType=0x0005
AccessType=rww
DefaultValue=0x00
PDOMapping=1

)"));
}

// Two transmit PDOs: the second uses 0x1801, 0x1A01 and 0x7051, its mapping object is named
// with its number and its variables are m1, m2.
TEST_F(EdsWriter, SecondTransmitPdo)
{
    writePdo("", R"(<row COB-ID="$181" Dimension="1" Send_Time="100" On_Change="N"/>)"
                 R"(<row COB-ID="386" Dimension="2" Send_Time="100" On_Change="Y"/>)");

    ASSERT_TRUE(write().ok());

    expectFile(expectedFile(0, 2,
                            "9=0x1800\n10=0x1801\n11=0x1A00\n12=0x1A01\n13=0x7050\n"
                            "14=0x7051\n",
                            "SupportedObjects=0\n", R"([1800]
SubNumber=4
ParameterName=Transmit PDO Communication Parameter 1
ObjectType=0x09

[1800sub0]
ParameterName=Number of Entries
ObjectType=0x07
DataType=0x0005
AccessType=ro
DefaultValue=0x03
PDOMapping=0

[1800sub1]
ParameterName=COB-ID
ObjectType=0x07
DataType=0x0007
AccessType=rw
DefaultValue=0x00000181
PDOMapping=0

[1800sub2]
ParameterName=Transmission Type
ObjectType=0x07
DataType=0x0005
AccessType=rw
DefaultValue=0xFE
PDOMapping=0

[1800sub3]
ParameterName=Inhibit Time
ObjectType=0x07
DataType=0x0006
AccessType=rw
DefaultValue=0x0
PDOMapping=0

[1801]
SubNumber=4
ParameterName=Transmit PDO Communication Parameter 2
ObjectType=0x09

[1801sub0]
ParameterName=Number of Entries
ObjectType=0x07
DataType=0x0005
AccessType=ro
DefaultValue=0x03
PDOMapping=0

[1801sub1]
ParameterName=COB-ID
ObjectType=0x07
DataType=0x0007
AccessType=rw
DefaultValue=0x00000182
PDOMapping=0

[1801sub2]
ParameterName=Transmission Type
ObjectType=0x07
DataType=0x0005
AccessType=rw
DefaultValue=0xFE
PDOMapping=0

[1801sub3]
ParameterName=Inhibit Time
ObjectType=0x07
DataType=0x0006
AccessType=rw
DefaultValue=0x0
PDOMapping=0

[1A00]
SubNumber=2
ParameterName=Transmit PDO Mapping Parameter 1
ObjectType=0x09

[1A00sub0]
ParameterName=Number of Entries
ObjectType=0x07
DataType=0x0005
AccessType=ro
DefaultValue=0x01
PDOMapping=0

[1A00sub1]
ParameterName=Mapping Entry 1
ObjectType=0x07
DataType=0x0007
AccessType=ro
DefaultValue=0x70500108
PDOMapping=0

[1A01]
SubNumber=3
ParameterName=Transmit PDO Mapping Parameter 2
ObjectType=0x09

[1A01sub0]
ParameterName=Number of Entries
ObjectType=0x07
DataType=0x0005
AccessType=ro
DefaultValue=0x02
PDOMapping=0

[1A01sub1]
ParameterName=Mapping Entry 1
ObjectType=0x07
DataType=0x0007
AccessType=ro
DefaultValue=0x70510108
PDOMapping=0

[1A01sub2]
ParameterName=Mapping Entry 2
ObjectType=0x07
DataType=0x0007
AccessType=ro
DefaultValue=0x70510208
PDOMapping=0

[7050]
SubNumber=2
ParameterName=TPDO1
ObjectType=0x08

[7050sub0]
ParameterName=Number of Entries
ObjectType=0x07
DataType=0x0005
AccessType=rw
DefaultValue=0x01
PDOMapping=0

[7050sub1]
ParameterName=l1
ObjectType=0x07
DataType=0x0005
AccessType=rwr
DefaultValue=0x00
PDOMapping=1

[7051]
SubNumber=3
ParameterName=TPDO2
ObjectType=0x08

[7051sub0]
ParameterName=Number of Entries
ObjectType=0x07
DataType=0x0005
AccessType=rw
DefaultValue=0x02
PDOMapping=0

[7051sub1]
ParameterName=m1
ObjectType=0x07
DataType=0x0005
AccessType=rwr
DefaultValue=0x00
PDOMapping=1

[7051sub2]
ParameterName=m2
ObjectType=0x07
DataType=0x0005
AccessType=rwr
DefaultValue=0x00
PDOMapping=1

)"));
}

// The SDO server example: read 0x2000/1 (2 bytes) and 0x2100/3 (4 bytes), write 0x2000/0
// (1 byte). 0x2000 lists its sub-indices in order, 0x2100 gets a "largest sub-index" entry.
TEST_F(EdsWriter, SdoServerObjects)
{
    writeSdoServer(R"(<row Index="0x2000" SubIndex="1" NByte="2" Address_B1="0" Address_B2="1" )"
                   R"(Address_B3="" Address_B4="" Mnemonic="speed"/>)"
                   R"(<row Index="$2100" SubIndex="3" NByte="4" Address_B1="2" Address_B2="3" )"
                   R"(Address_B3="4" Address_B4="5" Mnemonic=""/>)",
                   R"(<row Index="8192" SubIndex="0" NByte="1" Address_B1="0" Address_B2="" )"
                   R"(Address_B3="" Address_B4="" Mnemonic=""/>)");

    ASSERT_TRUE(write().ok());

    expectFile(expectedFile(0, 0, "", "SupportedObjects=2\n1=0x2000\n2=0x2100\n", R"([2000]
SubNumber=2
ParameterName=App Vars
ObjectType=0x9

[2000sub0]
ParameterName=Application Variable
ObjectType=0x7
DataType=0x0005
LowLimit=0x00
HighLimit=0xFF
DefaultValue=0x00
AccessType=rw
PDOMapping=0

[2000sub1]
ParameterName=Application Variable
ObjectType=0x7
DataType=0x0006
LowLimit=0x0000
HighLimit=0xFFFF
DefaultValue=0x0000
AccessType=ro
PDOMapping=0

[2100]
SubNumber=2
ParameterName=App Vars
ObjectType=0x9

[2100sub0]
ParameterName=Largest Sub-Index supported
ObjectType=0x7
DataType=0x0005
AccessType=ro
DefaultValue=0x03
PDOMapping=0

[2100sub3]
ParameterName=Application Variable
ObjectType=0x7
DataType=0x0007
LowLimit=0x00000000
HighLimit=0xFFFFFFFF
DefaultValue=0x00000000
AccessType=ro
PDOMapping=0

)"));
}

// Sub-index 10 is written in hexadecimal in the section name, as CANopen masters read it.
TEST_F(EdsWriter, SubIndexTenIsHexadecimal)
{
    writeSdoServer(R"(<row Index="0x2000" SubIndex="10" NByte="1" Address_B1="0" Address_B2="" )"
                   R"(Address_B3="" Address_B4="" Mnemonic=""/>)",
                   "");

    ASSERT_TRUE(write().ok());

    expectFile(expectedFile(0, 0, "", "SupportedObjects=1\n1=0x2000\n", R"([2000]
SubNumber=2
ParameterName=App Vars
ObjectType=0x9

[2000sub0]
ParameterName=Largest Sub-Index supported
ObjectType=0x7
DataType=0x0005
AccessType=ro
DefaultValue=0x0A
PDOMapping=0

[2000subA]
ParameterName=Application Variable
ObjectType=0x7
DataType=0x0005
LowLimit=0x00
HighLimit=0xFF
DefaultValue=0x00
AccessType=ro
PDOMapping=0

)"));
}

// An object a master may read and write stands in both tables: it becomes one read-write
// sub-entry, so the file holds no section twice. The same row twice in the read table stays
// one read-only sub-entry.
TEST_F(EdsWriter, ObjectInBothTablesWithEqualSizes_OneReadWriteEntry)
{
    writeSdoServer(R"(<row Index="0x2000" SubIndex="1" NByte="2" Address_B1="0" Address_B2="1" )"
                   R"(Address_B3="" Address_B4="" Mnemonic=""/>)"
                   R"(<row Index="0x2001" SubIndex="0" NByte="1" Address_B1="5" Address_B2="" )"
                   R"(Address_B3="" Address_B4="" Mnemonic=""/>)"
                   R"(<row Index="0x2001" SubIndex="0" NByte="1" Address_B1="6" Address_B2="" )"
                   R"(Address_B3="" Address_B4="" Mnemonic=""/>)",
                   R"(<row Index="0x2000" SubIndex="1" NByte="2" Address_B1="8" Address_B2="9" )"
                   R"(Address_B3="" Address_B4="" Mnemonic=""/>)");

    ASSERT_TRUE(write().ok());

    expectFile(expectedFile(0, 0, "", "SupportedObjects=2\n1=0x2000\n2=0x2001\n", R"([2000]
SubNumber=2
ParameterName=App Vars
ObjectType=0x9

[2000sub0]
ParameterName=Largest Sub-Index supported
ObjectType=0x7
DataType=0x0005
AccessType=ro
DefaultValue=0x01
PDOMapping=0

[2000sub1]
ParameterName=Application Variable
ObjectType=0x7
DataType=0x0006
LowLimit=0x0000
HighLimit=0xFFFF
DefaultValue=0x0000
AccessType=rw
PDOMapping=0

[2001]
SubNumber=1
ParameterName=App Vars
ObjectType=0x9

[2001sub0]
ParameterName=Application Variable
ObjectType=0x7
DataType=0x0005
LowLimit=0x00
HighLimit=0xFF
DefaultValue=0x00
AccessType=ro
PDOMapping=0

)"));
}

// Two rows giving one sub-index two sizes: no EDS file is written, an earlier one stays, and
// the message names the object, the sub-index and both sizes.
TEST_F(EdsWriter, ObjectInBothTablesWithDifferentSizes_Refused)
{
    writeSdoServer(R"(<row Index="0x2000" SubIndex="1" NByte="2" Address_B1="0" Address_B2="1" )"
                   R"(Address_B3="" Address_B4="" Mnemonic=""/>)",
                   R"(<row Index="0x2000" SubIndex="1" NByte="4" Address_B1="0" Address_B2="1" )"
                   R"(Address_B3="2" Address_B4="3" Mnemonic=""/>)");
    QFile earlier(outPath());
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();

    const Status status = write();

    ASSERT_FALSE(status.ok());
    const QString message = status.error().message;
    EXPECT_TRUE(message.contains(QStringLiteral("SDO_Server_CANopen.xml"))) << qPrintable(message);
    EXPECT_TRUE(message.contains(QStringLiteral("0x2000"))) << qPrintable(message);
    EXPECT_TRUE(message.contains(QStringLiteral("sub-index 0x01"))) << qPrintable(message);
    EXPECT_TRUE(message.contains(QStringLiteral("2 bytes"))) << qPrintable(message);
    EXPECT_TRUE(message.contains(QStringLiteral("4 bytes"))) << qPrintable(message);
    EXPECT_EQ(written(), "earlier");
}

// Values that are no number: a COB-ID counts as 0, a dimension as 8.
TEST_F(EdsWriter, PdoValuesThatAreNoNumber_Defaults)
{
    writePdo(R"(<row COB-ID="abc" Dimension="" TimeOut="0"/>)", "");

    ASSERT_TRUE(write().ok());

    const QByteArray bytes = written();
    EXPECT_TRUE(bytes.contains("[1400sub1]\r\nParameterName=COB-ID\r\nObjectType=0x07\r\n"
                               "DataType=0x0007\r\nAccessType=rw\r\nDefaultValue=0x00000000\r\n"));
    EXPECT_TRUE(bytes.contains("[1600]\r\nSubNumber=9\r\n"));
    EXPECT_TRUE(bytes.contains("[1600sub8]\r\nParameterName=Mapping Entry 8\r\n"));
    EXPECT_TRUE(bytes.contains("[7000sub8]\r\nParameterName=b8\r\n"));
    EXPECT_FALSE(bytes.contains("[1600sub9]"));
}

// ---- documents that cannot be used ----------------------------------------------------------

struct DamagedCase
{
    const char *name;
    const char *document; // file name in the project folder
    const char *content;
    const char *mentions; // besides the file name
    ErrorPlace place;     // where an editor opens for it
};

const DamagedCase kDamagedCases[] = {
    {"NotXml", "PDO_CANopen.xml", "<PDO_CANopen><Receive_PDO>", "line 1", {ProjectFile::Pdo}},
    {"NoTransmitSection",
     "PDO_CANopen.xml",
     "<PDO_CANopen><Receive_PDO/></PDO_CANopen>",
     "Transmit_PDO",
     {ProjectFile::Pdo, 1}},
    {"RowWithoutDimension",
     "PDO_CANopen.xml",
     R"(<PDO_CANopen><Receive_PDO><row COB-ID="1"/></Receive_PDO><Transmit_PDO/></PDO_CANopen>)",
     "Dimension",
     {ProjectFile::Pdo, 0, 1, QStringLiteral("Dimension")}},
    {"DimensionAboveEight",
     "PDO_CANopen.xml",
     R"(<PDO_CANopen><Receive_PDO/><Transmit_PDO><row COB-ID="1" Dimension="1"/>)"
     R"(<row COB-ID="1" Dimension="9"/></Transmit_PDO></PDO_CANopen>)",
     "9",
     {ProjectFile::Pdo, 1, 2, QStringLiteral("Dimension")}},
    {"ThirtyOneRows",
     "PDO_CANopen.xml",
     "<PDO_CANopen><Receive_PDO>"
     R"(<row COB-ID="1" Dimension="1"/><row COB-ID="1" Dimension="1"/><row COB-ID="1" Dimension="1"/>)"
     R"(<row COB-ID="1" Dimension="1"/><row COB-ID="1" Dimension="1"/><row COB-ID="1" Dimension="1"/>)"
     R"(<row COB-ID="1" Dimension="1"/><row COB-ID="1" Dimension="1"/><row COB-ID="1" Dimension="1"/>)"
     R"(<row COB-ID="1" Dimension="1"/><row COB-ID="1" Dimension="1"/><row COB-ID="1" Dimension="1"/>)"
     R"(<row COB-ID="1" Dimension="1"/><row COB-ID="1" Dimension="1"/><row COB-ID="1" Dimension="1"/>)"
     R"(<row COB-ID="1" Dimension="1"/><row COB-ID="1" Dimension="1"/><row COB-ID="1" Dimension="1"/>)"
     R"(<row COB-ID="1" Dimension="1"/><row COB-ID="1" Dimension="1"/><row COB-ID="1" Dimension="1"/>)"
     R"(<row COB-ID="1" Dimension="1"/><row COB-ID="1" Dimension="1"/><row COB-ID="1" Dimension="1"/>)"
     R"(<row COB-ID="1" Dimension="1"/><row COB-ID="1" Dimension="1"/><row COB-ID="1" Dimension="1"/>)"
     R"(<row COB-ID="1" Dimension="1"/><row COB-ID="1" Dimension="1"/><row COB-ID="1" Dimension="1"/>)"
     R"(<row COB-ID="1" Dimension="1"/>)"
     "</Receive_PDO><Transmit_PDO/></PDO_CANopen>",
     "30",
     {ProjectFile::Pdo, 0}},
    {"NoWriteSection",
     "SDO_Server_CANopen.xml",
     "<SDO_Server_CANopen><SDO_Read/></SDO_Server_CANopen>",
     "SDO_Write",
     {ProjectFile::SdoServer, 1}},
    {"RowWithoutNByte",
     "SDO_Server_CANopen.xml",
     R"(<SDO_Server_CANopen><SDO_Read/><SDO_Write><row Index="0x2000" SubIndex="0"/>)"
     R"(</SDO_Write></SDO_Server_CANopen>)",
     "NByte",
     {ProjectFile::SdoServer, 1, 1, QStringLiteral("NByte")}},
    {"IndexNotANumber",
     "SDO_Server_CANopen.xml",
     R"(<SDO_Server_CANopen><SDO_Read><row Index="idx" SubIndex="0" NByte="1"/></SDO_Read>)"
     R"(<SDO_Write/></SDO_Server_CANopen>)",
     "idx",
     {ProjectFile::SdoServer, 0, 1, QStringLiteral("Index")}},
    {"SubIndexAbove255",
     "SDO_Server_CANopen.xml",
     R"(<SDO_Server_CANopen><SDO_Read><row Index="0x2000" SubIndex="256" NByte="1"/></SDO_Read>)"
     R"(<SDO_Write/></SDO_Server_CANopen>)",
     "256",
     {ProjectFile::SdoServer, 0, 1, QStringLiteral("SubIndex")}},
    {"NByteNotANumber",
     "SDO_Server_CANopen.xml",
     R"(<SDO_Server_CANopen><SDO_Read><row Index="0x2000" SubIndex="1" NByte="two"/></SDO_Read>)"
     R"(<SDO_Write/></SDO_Server_CANopen>)",
     "two",
     {ProjectFile::SdoServer, 0, 1, QStringLiteral("NByte")}},
    // the second row that names a sub-index, with a size of its own
    {"SubIndexWithTwoSizes",
     "SDO_Server_CANopen.xml",
     R"(<SDO_Server_CANopen><SDO_Read><row Index="0x2000" SubIndex="1" NByte="2"/></SDO_Read>)"
     R"(<SDO_Write><row Index="0x2001" SubIndex="1" NByte="1"/>)"
     R"(<row Index="0x2000" SubIndex="1" NByte="4"/></SDO_Write></SDO_Server_CANopen>)",
     "sub-index 0x01",
     {ProjectFile::SdoServer, 1, 2, QStringLiteral("NByte")}},
};

class DamagedDocument : public EdsWriter, public ::testing::WithParamInterface<DamagedCase>
{
};

// A document that cannot be used stops the run: the message names the file and the fault, the
// error carries its place (document, table, row, attribute) for the editor to open at, and no
// EDS file appears.
TEST_P(DamagedDocument, NamesTheFileAndPlaceAndWritesNothing)
{
    writeDocument(GetParam().document, GetParam().content);

    const Status status = write();

    ASSERT_FALSE(status.ok());
    const QString message = status.error().message;
    EXPECT_TRUE(message.contains(QString::fromLatin1(GetParam().document))) << qPrintable(message);
    EXPECT_TRUE(message.contains(QString::fromLatin1(GetParam().mentions))) << qPrintable(message);
    ASSERT_TRUE(status.error().place.has_value());
    const ErrorPlace &place = *status.error().place;
    EXPECT_EQ(place.document, GetParam().place.document);
    EXPECT_EQ(place.table, GetParam().place.table);
    EXPECT_EQ(place.row, GetParam().place.row);
    EXPECT_EQ(place.attribute.toStdString(), GetParam().place.attribute.toStdString());
    EXPECT_FALSE(QFile::exists(outPath()));
}

INSTANTIATE_TEST_SUITE_P(Documents, DamagedDocument, ::testing::ValuesIn(kDamagedCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A file that cannot be created is reported with its name.
TEST_F(EdsWriter, UnwritableTarget_Reported)
{
    const QString target = project.filePath(QStringLiteral("missing/folder/plant.eds"));

    const Status status = Write_EDS_File(target, project.path(), kNow);

    ASSERT_FALSE(status.ok());
    EXPECT_TRUE(status.error().message.contains(QStringLiteral("plant.eds")));
}

// ---- date and time texts --------------------------------------------------------------------

struct ClockCase
{
    const char *name;
    int hour;
    int minute;
    const char *expected;
};

// The 12-hour clock as people read it: midnight is 12 AM, noon is 12 PM.
const ClockCase kClockCases[] = {
    {"Midnight", 0, 0, "12:00AM"},
    {"AfterMidnight", 0, 10, "12:10AM"},
    {"Morning", 9, 5, "09:05AM"},
    {"BeforeNoon", 11, 59, "11:59AM"},
    {"Noon", 12, 0, "12:00PM"},
    {"AfterNoon", 12, 30, "12:30PM"},
    {"OneInTheAfternoon", 13, 0, "01:00PM"},
    {"Afternoon", 15, 30, "03:30PM"},
    {"BeforeMidnight", 23, 59, "11:59PM"},
};

class EdsTime : public ::testing::TestWithParam<ClockCase>
{
};

TEST_P(EdsTime, TwelveHourClock)
{
    EXPECT_EQ(edsTimeText(QTime(GetParam().hour, GetParam().minute)),
              QString::fromLatin1(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Clock, EdsTime, ::testing::ValuesIn(kClockCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Month, day, year, with two-digit month and day.
TEST(EdsDate, MonthDayYear)
{
    EXPECT_EQ(edsDateText(QDate(2025, 3, 7)), QStringLiteral("03-07-2025"));
    EXPECT_EQ(edsDateText(QDate(2024, 12, 25)), QStringLiteral("12-25-2024"));
}

} // namespace
