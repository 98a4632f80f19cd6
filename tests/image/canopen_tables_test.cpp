#include "base/atomic_file.h"
#include "expected_bytes.h"
#include "image/canopen_tables.h"
#include "image/parameter_block.h"

// Qt
#include <QDir>
#include <QTemporaryDir>

// standard
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

// The CANopen part of the table area with no row at all: 1792 records of 00 x 12, FF x 16,
// 00 x 4.
QByteArray emptyArea()
{
    const QByteArray record = QByteArray(12, '\0') + QByteArray(16, '\xFF') + QByteArray(4, '\0');
    return record.repeated(1792);
}

// The record layout written out: 32 bytes at image offset `offset`.
void putRecord(QByteArray &area, quint32 offset, std::initializer_list<int> bytes)
{
    ASSERT_EQ(bytes.size(), 32u) << "a record has 32 bytes";
    const Region region = bytesAt(offset, bytes);
    std::copy(region.bytes.cbegin(), region.bytes.cend(), area.begin() + offset);
}

std::string rows(const char *attributesBeforeIndex, int count, const char *attributesAfter)
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += std::string("<row ") + attributesBeforeIndex + " Index=\"" + std::to_string(i) +
                "\" " + attributesAfter + "/>";
    return text;
}

class CanopenTablesTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    QString path(const char *name) const { return m_folder.filePath(QLatin1String(name)); }
    QString nativePath(const char *name) const { return QDir::toNativeSeparators(path(name)); }

    void write(const char *name, const std::string &xml)
    {
        ASSERT_TRUE(writeFileAtomically(path(name), QByteArray::fromStdString(xml)).ok());
    }

    // Loads whatever documents the test wrote and stores the six tables.
    Status compile()
    {
        m_tables.Init_CANopen_Tables();
        m_block.Init_Parameter_Block();
        Status loaded = m_tables.Load_CANopen_Tables(path("SDO_Server_CANopen.xml"),
                                                     path("SDO_Client_CANopen.xml"),
                                                     path("PDO_CANopen.xml"), m_block);
        if (!loaded)
            return loaded;
        m_area = QByteArray(0xE000 + 16, '\x55');
        const Result<quint32> end = m_tables.Store_CANopen_Tables(m_area, 0);
        EXPECT_TRUE(end.ok());
        EXPECT_EQ(end.ok() ? *end : 0u, 0xE000u);
        EXPECT_EQ(m_area.mid(0xE000), QByteArray(16, '\x55')) << "wrote past the tables";
        m_area.truncate(0xE000);
        return Status::success();
    }

    // The six counts of the parameter block at 0x0AC ... 0x0C0.
    std::vector<quint32> counts() const
    {
        std::vector<quint32> result;
        for (const ImageField &field : BlockLayout::RecordCounts)
            result.push_back(quint32(loadNumber(m_block.bytes(), field)));
        return result;
    }

    QTemporaryDir m_folder;
    CanopenTables m_tables;
    ParameterBlock m_block;
    QByteArray m_area;
};

// No CANopen document: six tables of empty records only, every count 0.
TEST_F(CanopenTablesTest, NoDocumentsGiveEmptyTables)
{
    ASSERT_TRUE(compile().ok());

    EXPECT_TRUE(sameBytes(m_area, emptyArea()));
    EXPECT_EQ(counts(), std::vector<quint32>(6, 0));
}

// The SDO server read row of the example and the same row in the write section, which
// differs only in byte 29; unused address attributes are empty, as the editor writes them.
TEST_F(CanopenTablesTest, SdoServerRowAndItsWriteTwin)
{
    const char *row = "<row Index=\"0x2000\" SubIndex=\"1\" NByte=\"2\" Address_B1=\"10\" "
                      "Address_B2=\"11\" Address_B3=\"\" Address_B4=\"\" Mnemonic=\"speed\"/>";
    write("SDO_Server_CANopen.xml", std::string("<SDO_Server_CANopen><SDO_Read>") + row +
                                        "</SDO_Read><SDO_Write>" + row +
                                        "</SDO_Write></SDO_Server_CANopen>");
    QByteArray expected = emptyArea();
    putRecord(expected, 0x0000, {0, 0, 0, 0, 0x00, 0x20, 0x01, 0x00, 0, 0, 0, 0, 0,    0,    0, 0,
                                 0, 0, 0, 0, 0x0A, 0x00, 0x0B, 0x00, 0, 0, 0, 0, 0x02, 0x00, 0, 0});
    putRecord(expected, 0x4000, {0, 0, 0, 0, 0x00, 0x20, 0x01, 0x00, 0, 0, 0, 0, 0,    0,    0, 0,
                                 0, 0, 0, 0, 0x0A, 0x00, 0x0B, 0x00, 0, 0, 0, 0, 0x02, 0x01, 0, 0});

    ASSERT_TRUE(compile().ok());

    EXPECT_TRUE(sameBytes(m_area, expected));
    EXPECT_EQ(counts(), (std::vector<quint32>{1, 1, 0, 0, 0, 0}));
}

// Rows keep their document order; an SDO size of 3 counts as less than 4, so the third and
// fourth positions are neither read (their text is no number) nor stored.
TEST_F(CanopenTablesTest, SdoServerRowsInOrderAndSizeThree)
{
    write("SDO_Server_CANopen.xml",
          "<SDO_Server_CANopen><SDO_Read/><SDO_Write>"
          "<row Index=\"1\" SubIndex=\"0\" NByte=\"1\" Address_B1=\"0\" Address_B2=\"x\"/>"
          "<row Index=\"2\" SubIndex=\"0\" NByte=\"1\" Address_B1=\"0\"/>"
          "<row Index=\"$3\" SubIndex=\"0\" NByte=\"3\" Address_B1=\"1437\" Address_B2=\"1438\" "
          "Address_B3=\"x\" Address_B4=\"\"/>"
          "</SDO_Write></SDO_Server_CANopen>");
    QByteArray expected = emptyArea();
    putRecord(expected, 0x4000, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0});
    putRecord(expected, 0x4020, {0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0});
    putRecord(expected, 0x4040, {0, 0, 0, 0, 3,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0,
                                 0, 0, 0, 0, 0x9D, 0x05, 0x9E, 0x05, 0, 0, 0, 0, 3, 1, 0, 0});

    ASSERT_TRUE(compile().ok());

    EXPECT_TRUE(sameBytes(m_area, expected));
    EXPECT_EQ(counts(), (std::vector<quint32>{0, 3, 0, 0, 0, 0}));
}

// SDO client rows carry the remote node and the poll time; a write row is triggered on
// change (03) only for an On_Change of exactly "Y".
TEST_F(CanopenTablesTest, SdoClientRowsAndOnChange)
{
    const std::string data = "NByte=\"4\" Poll_Time=\"1000\" Address_B1=\"100\" Address_B2=\"101\" "
                             "Address_B3=\"102\" Address_B4=\"103\"";
    write("SDO_Client_CANopen.xml",
          "<SDO_Client_CANopen><SDO_Read><row Device_ID=\"5\" Index=\"0x1018\" SubIndex=\"1\" " +
              data +
              "/></SDO_Read><SDO_Write>"
              "<row Device_ID=\"5\" Index=\"0x1018\" SubIndex=\"1\" On_Change=\"Y\" " +
              data +
              "/>"
              "<row Device_ID=\"5\" Index=\"0x1018\" SubIndex=\"1\" On_Change=\"N\" " +
              data +
              "/>"
              "<row Device_ID=\"5\" Index=\"0x1018\" SubIndex=\"1\" On_Change=\"y\" " +
              data +
              "/>"
              "<row Device_ID=\"5\" Index=\"0x1018\" SubIndex=\"1\" " +
              data +
              "/>"
              "</SDO_Write></SDO_Client_CANopen>");
    QByteArray expected = emptyArea();
    putRecord(expected, 0x8000, {0, 0, 0, 0, 0x18, 0x10, 1,   5, 0xE8, 0x03, 0,   0, 0, 0, 0, 0,
                                 0, 0, 0, 0, 100,  0,    101, 0, 102,  0,    103, 0, 4, 0, 0, 0});
    for (quint32 i = 0; i < 4; ++i) {
        const int direction = i == 0 ? 3 : 1;
        putRecord(expected, 0xA000 + 32 * i,
                  {0, 0, 0, 0, 0x18, 0x10, 1,   5, 0xE8, 0x03, 0,   0, 0, 0,         0, 0,
                   0, 0, 0, 0, 100,  0,    101, 0, 102,  0,    103, 0, 4, direction, 0, 0});
    }

    ASSERT_TRUE(compile().ok());

    EXPECT_TRUE(sameBytes(m_area, expected));
    EXPECT_EQ(counts(), (std::vector<quint32>{0, 0, 1, 4, 0, 0}));
}

// A PDO receive row of dimension 3 fills positions 1 to 3; positions 4 to 8 are 0, not
// 0xFFFF, and their attributes are not read. A transmit row of dimension 8 fills all eight.
TEST_F(CanopenTablesTest, PdoRows)
{
    write("PDO_CANopen.xml",
          "<PDO_CANopen><Receive_PDO><row COB-ID=\"0x181\" Dimension=\"3\" Address_B1=\"0\" "
          "Address_B2=\"1\" Address_B3=\"2\" Address_B4=\"\" Address_B5=\"\" Address_B6=\"\" "
          "Address_B7=\"\" Address_B8=\"\" TimeOut=\"500\" Mnemonic=\"\"/></Receive_PDO>"
          "<Transmit_PDO><row COB-ID=\"$201\" Dimension=\"8\" Address_B1=\"1432\" "
          "Address_B2=\"1433\" Address_B3=\"1434\" Address_B4=\"1435\" Address_B5=\"1436\" "
          "Address_B6=\"1437\" Address_B7=\"1438\" Address_B8=\"1439\" Send_Time=\"100\" "
          "On_Change=\"Y\" Mnemonic=\"\"/>"
          "<row COB-ID=\"0x202\" Dimension=\"1\" Address_B1=\"7\" Send_Time=\"0\" On_Change=\"N\"/>"
          "</Transmit_PDO></PDO_CANopen>");
    QByteArray expected = emptyArea();
    putRecord(expected, 0xC000, {0x81, 0x01, 0, 0, 0, 0, 0, 0, 0xF4, 0x01, 0, 0, 0, 0, 1, 0,
                                 2,    0,    0, 0, 0, 0, 0, 0, 0,    0,    0, 0, 3, 0, 0, 0});
    putRecord(expected, 0xD000, {0x01, 0x02, 0,    0,    0,    0,    0,    0,    100,  0,    0,
                                 0,    0x98, 0x05, 0x99, 0x05, 0x9A, 0x05, 0x9B, 0x05, 0x9C, 0x05,
                                 0x9D, 0x05, 0x9E, 0x05, 0x9F, 0x05, 8,    3,    0,    0});
    putRecord(expected, 0xD020, {0x02, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0,
                                 0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0});

    ASSERT_TRUE(compile().ok());

    EXPECT_TRUE(sameBytes(m_area, expected));
    EXPECT_EQ(counts(), (std::vector<quint32>{0, 0, 0, 0, 1, 2}));
}

// Every value keeps the low bits of its field: 32 of the 64-bit identifier and times, 16 of
// index and positions, 8 of sub-index and size (258 is size 2, so the second position is read).
TEST_F(CanopenTablesTest, ValuesKeepTheirLowBits)
{
    write("SDO_Server_CANopen.xml",
          "<SDO_Server_CANopen><SDO_Read><row Index=\"0x12345\" SubIndex=\"257\" NByte=\"258\" "
          "Address_B1=\"0x10005\" Address_B2=\"-1\"/></SDO_Read><SDO_Write/></SDO_Server_CANopen>");
    write("PDO_CANopen.xml",
          "<PDO_CANopen><Receive_PDO><row COB-ID=\"0x1FFFFFF80\" Dimension=\"1\" "
          "Address_B1=\"0\" TimeOut=\"4294967297\"/></Receive_PDO><Transmit_PDO/></PDO_CANopen>");
    QByteArray expected = emptyArea();
    putRecord(expected, 0x0000, {0, 0, 0, 0, 0x45, 0x23, 0x01, 0,    0, 0, 0, 0, 0, 0, 0, 0,
                                 0, 0, 0, 0, 0x05, 0x00, 0xFF, 0xFF, 0, 0, 0, 0, 2, 0, 0, 0});
    putRecord(expected, 0xC000, {0x80, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,
                                 0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0});

    ASSERT_TRUE(compile().ok());

    EXPECT_TRUE(sameBytes(m_area, expected));
}

// A table filled to the last row of its editor (500 SDO server rows, 30 PDOs) keeps to its own
// records: those after its last row stay empty, and nothing spills into the next table.
TEST_F(CanopenTablesTest, FullTablesStayInTheirRecords)
{
    write("SDO_Server_CANopen.xml",
          "<SDO_Server_CANopen><SDO_Read>" +
              rows("SubIndex=\"0\" NByte=\"1\" Address_B1=\"0\"", 500, "") +
              "</SDO_Read><SDO_Write/></SDO_Server_CANopen>");
    std::string pdoRows;
    for (int i = 0; i < 30; ++i)
        pdoRows += "<row COB-ID=\"" + std::to_string(0x181 + i) +
                   "\" Dimension=\"1\" Address_B1=\"0\" TimeOut=\"0\"/>";
    write("PDO_CANopen.xml",
          "<PDO_CANopen><Receive_PDO>" + pdoRows + "</Receive_PDO><Transmit_PDO/></PDO_CANopen>");
    QByteArray expected = emptyArea();
    for (quint32 i = 0; i < 500; ++i)
        putRecord(expected, 32 * i,
                  {0,
                   0,
                   0,
                   0,
                   int((i + 1) & 0xFF),
                   int((i + 1) >> 8),
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   1,
                   0,
                   0,
                   0});
    for (quint32 i = 0; i < 30; ++i)
        putRecord(expected, 0xC000 + 32 * i,
                  {int((0x181 + i) & 0xFF),
                   int((0x181 + i) >> 8),
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   1,
                   0,
                   0,
                   0});

    ASSERT_TRUE(compile().ok());

    EXPECT_TRUE(sameBytes(m_area, expected));
    EXPECT_EQ(counts(), (std::vector<quint32>{500, 0, 0, 0, 30, 0}));
}

struct StopCase
{
    const char *name;
    const char *file;
    std::string xml;
    std::string message; // after the document's path
};

// Cases print as their name in test listings and failures.
void PrintTo(const StopCase &c, std::ostream *os)
{
    *os << c.name;
}

const StopCase kStopCases[] = {
    {"EmptyIndex", "SDO_Server_CANopen.xml",
     "<SDO_Server_CANopen><SDO_Read><row Index=\"1\" SubIndex=\"0\" NByte=\"1\" "
     "Address_B1=\"0\"/><row Index=\"\" SubIndex=\"0\" NByte=\"1\" Address_B1=\"0\"/>"
     "</SDO_Read><SDO_Write/></SDO_Server_CANopen>",
     ": section SDO_Read, row 2: the attribute Index holds \"\", which is not a number"},
    {"MissingAttribute", "SDO_Client_CANopen.xml",
     "<SDO_Client_CANopen><SDO_Read/><SDO_Write><row Device_ID=\"2\" Index=\"1\" "
     "SubIndex=\"0\" NByte=\"1\" Address_B1=\"0\"/></SDO_Write></SDO_Client_CANopen>",
     ": section SDO_Write, row 1: the attribute Poll_Time is missing"},
    {"PositionNotANumber", "PDO_CANopen.xml",
     "<PDO_CANopen><Receive_PDO/><Transmit_PDO><row COB-ID=\"1\" Dimension=\"2\" "
     "Address_B1=\"0\" Address_B2=\"12a\" Send_Time=\"0\"/></Transmit_PDO></PDO_CANopen>",
     ": section Transmit_PDO, row 1: the attribute Address_B2 holds \"12a\", which is not a "
     "number"},
    {"MissingSection", "SDO_Server_CANopen.xml",
     "<SDO_Server_CANopen><SDO_Read/></SDO_Server_CANopen>", ": the section SDO_Write is missing"},
    {"CommentIsARowToo", "PDO_CANopen.xml",
     "<PDO_CANopen><Receive_PDO><!-- no row --></Receive_PDO><Transmit_PDO/></PDO_CANopen>",
     ": section Receive_PDO, row 1: the attribute COB-ID is missing"},
    {"SdoServerTableOverfull", "SDO_Server_CANopen.xml",
     "<SDO_Server_CANopen><SDO_Read>" +
         rows("SubIndex=\"0\" NByte=\"1\" Address_B1=\"0\"", 501, "") +
         "</SDO_Read><SDO_Write/></SDO_Server_CANopen>",
     ": line 1: SDO_Read holds more than 500 rows"},
    {"PdoTransmitTableOverfull", "PDO_CANopen.xml",
     "<PDO_CANopen><Receive_PDO/><Transmit_PDO>" +
         rows("COB-ID=\"1\" Dimension=\"1\" Address_B1=\"0\" Send_Time=\"0\"", 31, "") +
         "</Transmit_PDO></PDO_CANopen>",
     ": line 1: Transmit_PDO holds more than 30 rows"},
    {"NotWellFormed", "SDO_Client_CANopen.xml", "<SDO_Client_CANopen><SDO_Read>",
     ": line 1: Start-end tags mismatch"},
};

class CanopenTablesStop : public CanopenTablesTest, public ::testing::WithParamInterface<StopCase>
{
};

// A value the compile cannot take stops it with a message naming the document, the section,
// the row, the attribute and its text; an overfull table is refused with the excess.
TEST_P(CanopenTablesStop, NamesThePlaceAndTheText)
{
    write(GetParam().file, GetParam().xml);

    const Status status = compile();

    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().message.toStdString(),
              nativePath(GetParam().file).toStdString() + GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(CanopenDocuments, CanopenTablesStop, ::testing::ValuesIn(kStopCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
