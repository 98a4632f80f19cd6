#include "base/atomic_file.h"
#include "expected_bytes.h"
#include "image/image_compiler.h"

// Qt
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// standard
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

// bank1.bin of a configuration without any document, written out byte by byte. The checksum
// is the sum of these bytes: 2 x (0x90 + 0xD0 + 0x03) = 710, 0x80 + 0x25 = 165,
// C0 A8 02 CD = 567, FF FF FF 00 = 765, FF FF FF FF = 1020, 10 27 11 27 11 27 = 167, the
// table addresses 8 + 72 + 136 + 168 + 200 + 216 = 800, eight 8 = 64, 00 E0 08 00 = 232:
// 4490 = 0x118A.
const std::vector<Region> kEmptyConfigurationBank1 = {
    bytesAt(0x000, {0x90, 0xD0, 0x03, 0x00}), // 250000 bit/s
    bytesAt(0x004, {0x90, 0xD0, 0x03, 0x00}),
    bytesAt(0x00C, {0x80, 0x25, 0x00, 0x00}), // 9600
    bytesAt(0x028, {0xC0, 0xA8, 0x02, 0xCD}), // 192.168.2.205
    bytesAt(0x02C, {0xFF, 0xFF, 0xFF, 0x00}),
    bytesAt(0x030, {0xFF, 0xFF, 0xFF, 0xFF}),
    bytesAt(0x034, {0x10, 0x27, 0x11, 0x27, 0x11, 0x27}),
    bytesAt(0x0E0, {0x00, 0x00, 0x08, 0x00, 0x00, 0x40, 0x08, 0x00, 0x00, 0x80, 0x08, 0x00,
                    0x00, 0xA0, 0x08, 0x00, 0x00, 0xC0, 0x08, 0x00, 0x00, 0xD0, 0x08, 0x00}),
    bytesAt(0x1B4, {8, 8, 8, 8, 8, 8, 8, 8}),
    bytesAt(0x590, {0x00, 0xE0, 0x08, 0x00}), // MQTT configuration at 0x8E000
    bytesAt(0x7FC, {0x8A, 0x11, 0x00, 0x00}),
};

QByteArray emptyCanopenArea()
{
    const QByteArray record = QByteArray(12, '\0') + QByteArray(16, '\xFF') + QByteArray(4, '\0');
    return record.repeated(1792);
}

class ImageCompilerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_projectA = m_folder.filePath(QStringLiteral("A"));
        m_projectB = m_folder.filePath(QStringLiteral("B"));
        ASSERT_TRUE(QDir().mkpath(m_projectA + QStringLiteral("/bin")));
        ASSERT_TRUE(QDir().mkpath(m_projectB + QStringLiteral("/bin")));
    }

    static void write(const QString &project, const char *name, const std::string &xml)
    {
        ASSERT_TRUE(writeFileAtomically(QDir(project).filePath(QLatin1String(name)),
                                        QByteArray::fromStdString(xml))
                        .ok());
    }

    QTemporaryDir m_folder;
    QString m_projectA;
    QString m_projectB;
};

// No document at all: bank1.bin holds the reset block with the driver's addresses and the
// checksum; bank2.bin is the 1792 empty records followed by the 221-byte MQTT fixed part.
TEST_F(ImageCompilerTest, EmptyConfiguration)
{
    ImageCompiler compiler;

    const Result<DeviceImages> images =
        compiler.Compile_Image(ImageCompiler::pathsInProject(m_projectA));

    ASSERT_TRUE(images.ok()) << images.error().message.toStdString();
    EXPECT_TRUE(sameBytes(images->bank1, imageOf(2048, kEmptyConfigurationBank1)));
    EXPECT_EQ(images->bank2.size(), 0xE000 + 221);
    EXPECT_TRUE(sameBytes(images->bank2.left(0xE000), emptyCanopenArea()));
}

// The compiler keeps no state between runs: compiling a full configuration and then an
// empty one gives the same images as compiling the empty one alone.
TEST_F(ImageCompilerTest, EveryRunStartsClean)
{
    write(m_projectA, "ParGen.xml",
          "<Par_Gen><CANopen_BAUDRATE>3</CANopen_BAUDRATE><Eth_Conn_Device_Name>gw</"
          "Eth_Conn_Device_Name><WiFi_SSID>plant</WiFi_SSID></Par_Gen>");
    write(m_projectA, "SDO_Server_CANopen.xml",
          "<SDO_Server_CANopen><SDO_Read><row Index=\"0x2000\" SubIndex=\"1\" NByte=\"2\" "
          "Address_B1=\"10\" Address_B2=\"11\"/></SDO_Read><SDO_Write/></SDO_Server_CANopen>");
    ImageCompiler reused;
    ASSERT_TRUE(reused.Compile_Image(ImageCompiler::pathsInProject(m_projectA)).ok());

    const Result<DeviceImages> second =
        reused.Compile_Image(ImageCompiler::pathsInProject(m_projectB));
    const Result<DeviceImages> fresh =
        ImageCompiler().Compile_Image(ImageCompiler::pathsInProject(m_projectB));

    ASSERT_TRUE(second.ok() && fresh.ok());
    EXPECT_TRUE(sameBytes(second->bank1, fresh->bank1));
    EXPECT_TRUE(sameBytes(second->bank2, fresh->bank2));
}

// The driver puts the record counts of the loaded tables into the block before the checksum
// is computed: one SDO server read row and two PDO transmit rows.
TEST_F(ImageCompilerTest, CountsAreCoveredByTheChecksum)
{
    write(m_projectA, "SDO_Server_CANopen.xml",
          "<SDO_Server_CANopen><SDO_Read><row Index=\"0x2000\" SubIndex=\"1\" NByte=\"1\" "
          "Address_B1=\"10\"/></SDO_Read><SDO_Write/></SDO_Server_CANopen>");
    write(m_projectA, "PDO_CANopen.xml",
          "<PDO_CANopen><Receive_PDO/><Transmit_PDO>"
          "<row COB-ID=\"0x181\" Dimension=\"1\" Address_B1=\"0\" Send_Time=\"0\"/>"
          "<row COB-ID=\"0x182\" Dimension=\"1\" Address_B1=\"1\" Send_Time=\"0\"/>"
          "</Transmit_PDO></PDO_CANopen>");
    std::vector<Region> regions = kEmptyConfigurationBank1;
    regions.push_back(bytesAt(0x0AC, {1, 0, 0, 0}));
    regions.push_back(bytesAt(0x0C0, {2, 0, 0, 0}));
    regions.push_back(bytesAt(0x7FC, {0x8D, 0x11, 0x00, 0x00})); // 4490 + 1 + 2

    const Result<DeviceImages> images =
        ImageCompiler().Compile_Image(ImageCompiler::pathsInProject(m_projectA));

    ASSERT_TRUE(images.ok()) << images.error().message.toStdString();
    EXPECT_TRUE(sameBytes(images->bank1, imageOf(2048, regions)));
}

// Names the compile does not read, more of them in a row than it compares on the way, and
// the same names on other rows and elements: no repeat, and the rows count as before.
TEST_F(ImageCompilerTest, ManyNamesButNoRepeat)
{
    const std::string row = "<row COB-ID=\"0x181\" Dimension=\"1\" Address_B1=\"0\" "
                            "Send_Time=\"0\" n1=\"\" n2=\"\" n3=\"\" n4=\"\" n5=\"\" "
                            "n6=\"\" n7=\"\" n8=\"\" n9=\"\" n10=\"\"/>";
    write(m_projectA, "PDO_CANopen.xml",
          "<PDO_CANopen n1=\"\"><Receive_PDO/><Transmit_PDO n1=\"\">" + row + row +
              "</Transmit_PDO></PDO_CANopen>");
    std::vector<Region> regions = kEmptyConfigurationBank1;
    regions.push_back(bytesAt(0x0C0, {2, 0, 0, 0}));
    regions.push_back(bytesAt(0x7FC, {0x8C, 0x11, 0x00, 0x00})); // 4490 + 2

    const Result<DeviceImages> images =
        ImageCompiler().Compile_Image(ImageCompiler::pathsInProject(m_projectA));

    ASSERT_TRUE(images.ok()) << images.error().message.toStdString();
    EXPECT_TRUE(sameBytes(images->bank1, imageOf(2048, regions)));
}

struct DriverStopCase
{
    const char *name;
    const char *file;
    std::string xml;
    std::string message; // after the document's path
    ErrorPlace place;    // where an editor opens for it
};

// Cases print as their name in test listings and failures.
void PrintTo(const DriverStopCase &c, std::ostream *os)
{
    *os << c.name;
}

std::string repeated(const std::string &text, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

const std::string kPdoRow =
    "<row COB-ID=\"0x181\" Dimension=\"1\" Address_B1=\"0\" TimeOut=\"0\" Send_Time=\"0\"/>";

const DriverStopCase kDriverStops[] = {
    // the settings document: the whole document, or the element at fault
    {"SettingsNotWellFormed",
     "ParGen.xml",
     "<Par_Gen><WiFi_SSID>x</Par_Gen>",
     ": line 1: Start-end tags mismatch",
     {ProjectFile::ParGen}},
    {"SsidTooLong",
     "ParGen.xml",
     "<Par_Gen><WiFi_SSID>" + std::string(40, 'n') + "</WiFi_SSID></Par_Gen>",
     ": WiFi_SSID \"" + std::string(40, 'n') +
         "\" is too long: 40 characters, 8 more than the 32 the device holds",
     {ProjectFile::ParGen, -1, 0, QStringLiteral("WiFi_SSID")}},
    // "Caffè" saved in Latin-1, in a field of the parameter block and in one of the MQTT record
    {"BlockTextNotUtf8",
     "ParGen.xml",
     "<Par_Gen><Eth_Conn_Device_Name>Caff\xE8</Eth_Conn_Device_Name></Par_Gen>",
     ": the text of Eth_Conn_Device_Name is not UTF-8",
     {ProjectFile::ParGen, -1, 0, QStringLiteral("Eth_Conn_Device_Name")}},
    {"MqttTextNotUtf8",
     "ParGen.xml",
     "<Par_Gen><MQTT_Client_ID>Caff\xE8</MQTT_Client_ID></Par_Gen>",
     ": the element MQTT_Client_ID holds bytes that are not UTF-8 text",
     {ProjectFile::ParGen, -1, 0, QStringLiteral("MQTT_Client_ID")}},
    // the CANopen documents: the section, or the row and its attribute
    {"CanopenValueNotANumber",
     "SDO_Client_CANopen.xml",
     "<SDO_Client_CANopen><SDO_Read><row Device_ID=\"2\" Index=\"0x1000\" SubIndex=\"0\" "
     "NByte=\"4\" Poll_Time=\"soon\" "
     "Address_B1=\"0\"/></SDO_Read><SDO_Write/></SDO_Client_CANopen>",
     ": section SDO_Read, row 1: the attribute Poll_Time holds \"soon\", which is not a number",
     {ProjectFile::SdoClient, 0, 1, QStringLiteral("Poll_Time")}},
    {"CanopenSectionMissing",
     "SDO_Server_CANopen.xml",
     "<SDO_Server_CANopen><SDO_Read/></SDO_Server_CANopen>",
     ": the section SDO_Write is missing",
     {ProjectFile::SdoServer, 1}},
    {"CanopenAttributeMissingInSecondRow",
     "PDO_CANopen.xml",
     "<PDO_CANopen><Receive_PDO/><Transmit_PDO>" + kPdoRow +
         "<row COB-ID=\"0x182\" Dimension=\"2\" Address_B1=\"1\" Send_Time=\"0\"/>"
         "</Transmit_PDO></PDO_CANopen>",
     ": section Transmit_PDO, row 2: the attribute Address_B2 is missing",
     {ProjectFile::Pdo, 1, 2, QStringLiteral("Address_B2")}},
    {"CanopenTableOverfull",
     "PDO_CANopen.xml",
     "<PDO_CANopen><Receive_PDO>" + repeated(kPdoRow, 31) +
         "</Receive_PDO><Transmit_PDO/></PDO_CANopen>",
     ": line 1: Receive_PDO holds more than 30 rows",
     {ProjectFile::Pdo, 0}},
    // the topic document
    {"TopicsNotWellFormed",
     "MQTT_Set_Topic.xml",
     "<MQTT_Set_Topic><MQTT_Publish></MQTT_Subscribe></MQTT_Set_Topic>",
     ": line 1: Start-end tags mismatch",
     {ProjectFile::MqttSetTopic}},
    {"TopicSectionMissing",
     "MQTT_Set_Topic.xml",
     "<MQTT_Set_Topic><MQTT_Publish/></MQTT_Set_Topic>",
     ": the section MQTT_Subscribe is missing",
     {ProjectFile::MqttSetTopic, 1}},
    {"PublishQoSNotANumberInSecondRow",
     "MQTT_Set_Topic.xml",
     "<MQTT_Set_Topic><MQTT_Publish><row Topic=\"a\" QoS=\"0\"/><row Topic=\"b\" QoS=\"one\"/>"
     "</MQTT_Publish><MQTT_Subscribe/></MQTT_Set_Topic>",
     ": section MQTT_Publish, row 2: the attribute QoS holds \"one\", which is not a whole number",
     {ProjectFile::MqttSetTopic, 0, 2, QStringLiteral("QoS")}},
    {"SubscribeQoSMissing",
     "MQTT_Set_Topic.xml",
     "<MQTT_Set_Topic><MQTT_Publish/><MQTT_Subscribe><row Topic=\"a\"/></MQTT_Subscribe>"
     "</MQTT_Set_Topic>",
     ": section MQTT_Subscribe, row 1: the attribute QoS is missing",
     {ProjectFile::MqttSetTopic, 1, 1, QStringLiteral("QoS")}},
    {"PublishTextNotUtf8",
     "MQTT_Set_Topic.xml",
     "<MQTT_Set_Topic><MQTT_Publish><row Topic=\"a\" QoS=\"0\" Mnemonic=\"Caff\xE8\"/>"
     "</MQTT_Publish><MQTT_Subscribe/></MQTT_Set_Topic>",
     ": section MQTT_Publish, row 1: the attribute Mnemonic holds bytes that are not UTF-8 text",
     {ProjectFile::MqttSetTopic, 0, 1, QStringLiteral("Mnemonic")}},
    // An attribute given twice, wherever it stands, is what the compile reports first, with
    // the document's line, even after a fault in an earlier row or section
    {"RepeatInARowAfterAValueError",
     "SDO_Client_CANopen.xml",
     "<SDO_Client_CANopen><SDO_Read>\n<row Device_ID=\"2\" Index=\"0x1000\" SubIndex=\"0\" "
     "NByte=\"4\" Poll_Time=\"soon\" Address_B1=\"0\"/>\n<row Device_ID=\"2\" "
     "Index=\"0x1000\" Index=\"0x1001\" SubIndex=\"0\" NByte=\"4\" Poll_Time=\"0\" "
     "Address_B1=\"0\"/></SDO_Read><SDO_Write/></SDO_Client_CANopen>",
     ": line 3: the element row has the attribute Index twice",
     {ProjectFile::SdoClient}},
    {"RepeatOfANameTheCompileDoesNotRead",
     "SDO_Server_CANopen.xml",
     "<SDO_Server_CANopen><SDO_Read/><SDO_Write>\n<row Index=\"0x2000\" SubIndex=\"1\" "
     "NByte=\"1\" Address_B1=\"0\" Mnemonic=\"a\" Mnemonic=\"b\"/></SDO_Write>"
     "</SDO_Server_CANopen>",
     ": line 2: the element row has the attribute Mnemonic twice",
     {ProjectFile::SdoServer}},
    {"RepeatAmongManyNamesTheCompileDoesNotRead",
     "PDO_CANopen.xml",
     "<PDO_CANopen><Receive_PDO/><Transmit_PDO><row COB-ID=\"0x181\" Dimension=\"1\" "
     "Address_B1=\"0\" Send_Time=\"0\" n1=\"\" n2=\"\" n3=\"\" n4=\"\" n5=\"\" n6=\"\" "
     "n7=\"\" n8=\"\" n9=\"\" n1=\"\"/></Transmit_PDO></PDO_CANopen>",
     ": line 1: the element row has the attribute n1 twice",
     {ProjectFile::Pdo}},
    {"RepeatOnASection",
     "PDO_CANopen.xml",
     "<PDO_CANopen><Receive_PDO/>\n<Transmit_PDO a=\"1\" a=\"2\">" + kPdoRow +
         "</Transmit_PDO></PDO_CANopen>",
     ": line 2: the element Transmit_PDO has the attribute a twice",
     {ProjectFile::Pdo}},
    {"RepeatInsideARow",
     "MQTT_Set_Topic.xml",
     "<MQTT_Set_Topic><MQTT_Publish><row Topic=\"a\" QoS=\"0\">\n<x b=\"\" b=\"\"/></row>"
     "</MQTT_Publish><MQTT_Subscribe/></MQTT_Set_Topic>",
     ": line 2: the element x has the attribute b twice",
     {ProjectFile::MqttSetTopic}},
    {"RepeatInAPublishRowBeforeAMissingSection",
     "MQTT_Set_Topic.xml",
     "<MQTT_Set_Topic><MQTT_Publish><row Topic=\"a\" QoS=\"0\"/>\n<row Topic=\"b\" "
     "QoS=\"0\" Topic=\"c\"/></MQTT_Publish></MQTT_Set_Topic>",
     ": line 2: the element row has the attribute Topic twice",
     {ProjectFile::MqttSetTopic}},
    // without a settings document only the first subscribe row is read
    {"RepeatInASubscribeRowTheCompileSkips",
     "MQTT_Set_Topic.xml",
     "<MQTT_Set_Topic><MQTT_Publish/><MQTT_Subscribe><row Topic=\"a\" QoS=\"0\"/>\n\n"
     "<row Topic=\"b\" QoS=\"0\" QoS=\"1\"/></MQTT_Subscribe></MQTT_Set_Topic>",
     ": line 3: the element row has the attribute QoS twice",
     {ProjectFile::MqttSetTopic}},
};

class ImageCompilerStop : public ImageCompilerTest,
                          public ::testing::WithParamInterface<DriverStopCase>
{
};

// A stop in any step ends the whole compile with that step's message and its place in the
// project (document, table, row, attribute or element), so that the project check opens the
// editor there; no image comes back.
TEST_P(ImageCompilerStop, ReturnsTheMessageAndPlaceAndNoImage)
{
    write(m_projectA, GetParam().file, GetParam().xml);

    const Result<DeviceImages> images =
        ImageCompiler().Compile_Image(ImageCompiler::pathsInProject(m_projectA));

    ASSERT_FALSE(images.ok());
    EXPECT_EQ(images.error().message.toStdString(),
              QDir::toNativeSeparators(QDir(m_projectA).filePath(QLatin1String(GetParam().file)))
                      .toStdString() +
                  GetParam().message);
    ASSERT_TRUE(images.error().place.has_value());
    const ErrorPlace &place = *images.error().place;
    EXPECT_EQ(place.document, GetParam().place.document);
    EXPECT_EQ(place.table, GetParam().place.table);
    EXPECT_EQ(place.row, GetParam().place.row);
    EXPECT_EQ(place.attribute.toStdString(), GetParam().place.attribute.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Documents, ImageCompilerStop, ::testing::ValuesIn(kDriverStops),
                         [](const auto &info) { return std::string(info.param.name); });

// Both files are written whole, bank1.bin and bank2.bin, replacing older ones.
TEST_F(ImageCompilerTest, WriteImageFilesWritesBoth)
{
    const QString bin = m_projectA + QStringLiteral("/bin");
    ASSERT_TRUE(writeFileAtomically(bin + QStringLiteral("/bank2.bin"), "old and longer").ok());
    const DeviceImages images{QByteArray(2048, '\x01'), QByteArray(0xE000 + 221, '\x02')};

    const Status written = ImageCompiler::Write_Image_Files(images, bin);

    ASSERT_TRUE(written.ok()) << written.error().message.toStdString();
    EXPECT_EQ(readWholeFile(bin + QStringLiteral("/bank1.bin")).value(), images.bank1);
    EXPECT_EQ(readWholeFile(bin + QStringLiteral("/bank2.bin")).value(), images.bank2);
}

// A configuration folder made outside the program may lack its bin folder: it is created.
// Without the project folder itself nothing is created and the folder is named.
TEST_F(ImageCompilerTest, WriteImageFilesCreatesAMissingBinFolder)
{
    const QString bin = m_projectA + QStringLiteral("/bin");
    ASSERT_TRUE(QDir(bin).removeRecursively());
    const QString orphan = m_folder.filePath(QStringLiteral("gone/bin"));
    const DeviceImages images{QByteArray(2048, '\x01'), QByteArray(4, '\x02')};

    const Status written = ImageCompiler::Write_Image_Files(images, bin);
    const Status orphaned = ImageCompiler::Write_Image_Files(images, orphan);

    ASSERT_TRUE(written.ok()) << written.error().message.toStdString();
    EXPECT_EQ(readWholeFile(bin + QStringLiteral("/bank1.bin")).value(), images.bank1);
    EXPECT_EQ(readWholeFile(bin + QStringLiteral("/bank2.bin")).value(), images.bank2);
    ASSERT_FALSE(orphaned.ok());
    EXPECT_TRUE(orphaned.error().message.contains(QDir::toNativeSeparators(orphan)))
        << orphaned.error().message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_folder.filePath(QStringLiteral("gone"))));
}

// When bank2.bin cannot be written, bank1.bin is not replaced either: the folder never holds
// a new parameter block beside a stale table area.
TEST_F(ImageCompilerTest, WriteImageFilesKeepsThePairTogether)
{
    const QString bin = m_projectA + QStringLiteral("/bin");
    ASSERT_TRUE(writeFileAtomically(bin + QStringLiteral("/bank1.bin"), "old").ok());
    ASSERT_TRUE(QDir().mkpath(bin + QStringLiteral("/bank2.bin"))); // a folder in its way

    const Status written =
        ImageCompiler::Write_Image_Files({QByteArray(2048, '\x01'), QByteArray(4, '\x02')}, bin);

    ASSERT_FALSE(written.ok());
    EXPECT_TRUE(written.error().message.contains(QStringLiteral("bank2.bin")))
        << written.error().message.toStdString();
    EXPECT_EQ(readWholeFile(bin + QStringLiteral("/bank1.bin")).value(), QByteArray("old"));
}

// The old pair of a configuration, and the new one that a write puts in its place.
class ImageFiles : public ImageCompilerTest
{
protected:
    void SetUp() override
    {
        ImageCompilerTest::SetUp();
        bin = m_projectA + QStringLiteral("/bin");
        ASSERT_TRUE(ImageCompiler::Write_Image_Files(oldPair, bin).ok());
        oldRecord = readWholeFile(record()).value();
    }

    QString file(const char *name) const { return bin + QLatin1Char('/') + QLatin1String(name); }
    QString record() const { return bin + QLatin1Char('/') + ImageCompiler::pairRecordName(); }
    QStringList entries() const
    {
        return QDir(bin).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot,
                                   QDir::Name);
    }
    void expectOldPairUntouched() const
    {
        EXPECT_EQ(readWholeFile(file("bank1.bin")).value(), oldPair.bank1);
        EXPECT_EQ(readWholeFile(file("bank2.bin")).value(), oldPair.bank2);
        EXPECT_EQ(readWholeFile(record()).value(), oldRecord);
        EXPECT_TRUE(ImageCompiler::checkImagePair(bin).ok());
    }

    const DeviceImages oldPair{QByteArray(2048, '\x11'), QByteArray(0xE000 + 221, '\x22')};
    const DeviceImages newPair{QByteArray(2048, '\x33'), QByteArray(0xE000 + 300, '\x44')};
    QString bin;
    QByteArray oldRecord;
};

// The record lists both files in the form of sha256sum, written out by hand here: the
// SHA-256 of 2048 bytes 0x11 and of 57565 bytes 0x22 (from sha256sum).
TEST_F(ImageFiles, RecordOfThePair)
{
    EXPECT_EQ(oldRecord,
              QByteArray("f955bdcb6611c4e3033cf5104e01c732001da4a79e23f7771fc6f0216195bd6e"
                         "  bank1.bin\n"
                         "2996dc24a7430cf4241df84c2bcc58cd341420bc776f0b9faa7dbefe7e49fe54"
                         "  bank2.bin\n"));
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("bank1.bin"), QStringLiteral("bank2.bin"),
                                      QStringLiteral("images.sha256")}));
}

// A disk that fills up after bank1.bin (228 KiB free in the field, 4 KiB here), or that fails
// later: the old pair stays whole with its record, no temporary stays, the failure names the
// file.
TEST_F(ImageFiles, FullDiskKeepsTheOldPair)
{
    const struct
    {
        SaveFaultForTests::Step step;
        qint64 room;
        const char *named;
    } faults[] = {{SaveFaultForTests::Step::Write, 4096, "bank2.bin"},
                  {SaveFaultForTests::Step::Write, 0, "bank1.bin"},
                  {SaveFaultForTests::Step::Sync, 0, "bank1.bin"},
                  {SaveFaultForTests::Step::Rename, 0, "bank2.bin"}};
    for (const auto &fault : faults) {
        Status written = Status::success();
        {
            const SaveFaultForTests injected(fault.step, fault.room);
            written = ImageCompiler::Write_Image_Files(newPair, bin);
        }

        ASSERT_FALSE(written.ok()) << fault.named;
        EXPECT_TRUE(written.error().message.startsWith(QStringLiteral("Cannot write ") +
                                                       QDir::toNativeSeparators(file(fault.named))))
            << written.error().message.toStdString();
        expectOldPairUntouched();
        EXPECT_EQ(entries().size(), 3) << entries().join(QLatin1Char(' ')).toStdString();
    }
}

// Links at either image's place are replaced by the new files: what they point to, outside
// the project, keeps its bytes.
TEST_F(ImageFiles, LinksAtTheImagesReplaced)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString victims[2] = {outside.filePath(QStringLiteral("a")),
                                outside.filePath(QStringLiteral("b"))};
    for (const QString &victim : victims)
        ASSERT_TRUE(writeFileAtomically(victim, "keep me").ok());
    ASSERT_TRUE(QFile::remove(file("bank1.bin")) && QFile::remove(file("bank2.bin")));
    ASSERT_TRUE(QFile::link(victims[0], file("bank1.bin")));
    ASSERT_TRUE(QFile::link(victims[1], file("bank2.bin")));

    ASSERT_TRUE(ImageCompiler::Write_Image_Files(newPair, bin).ok());

    for (const QString &victim : victims)
        EXPECT_EQ(readWholeFile(victim).value(), QByteArray("keep me"));
    for (const char *name : {"bank1.bin", "bank2.bin"})
        EXPECT_FALSE(QFileInfo(file(name)).isSymLink()) << name;
    EXPECT_EQ(readWholeFile(file("bank1.bin")).value(), newPair.bank1);
    EXPECT_TRUE(ImageCompiler::checkImagePair(bin).ok());
}

// A bin that is a link to a folder elsewhere is refused by name; nothing is written there.
TEST_F(ImageFiles, LinkedBinFolderRefused)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    ASSERT_TRUE(QDir(bin).removeRecursively());
    ASSERT_TRUE(QFile::link(outside.path(), bin));

    const Status written = ImageCompiler::Write_Image_Files(newPair, bin);

    ASSERT_FALSE(written.ok());
    EXPECT_TRUE(written.error().message.contains(QDir::toNativeSeparators(bin)));
    EXPECT_TRUE(QDir(outside.path()).isEmpty());
}

// A write cut short (a kill) at each point between the first rename and the record: the
// pair on disk disagrees with its record and is refused; the next write puts a whole pair
// in place and removes the temporaries of the killed run.
TEST_F(ImageFiles, InterruptedWriteRefusedThenMended)
{
    const auto put = [this](const char *name, const QByteArray &data) {
        QFile target(file(name));
        ASSERT_TRUE(target.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(target.write(data), data.size());
    };
    const struct
    {
        const char *state;
        QByteArray bank1;
        QByteArray bank2;
        const char *refused;
    } states[] = {
        {"NewBank2OnlyRenamed", oldPair.bank1, newPair.bank2, "bank2.bin"},
        {"BothRenamedRecordOld", newPair.bank1, newPair.bank2, "bank1.bin"},
        {"NewBank1BesideOldBank2", newPair.bank1, oldPair.bank2, "bank1.bin"},
    };
    for (const auto &state : states) {
        put("bank1.bin", state.bank1);
        put("bank2.bin", state.bank2);
        put("bank1.bin.diz-0badf00d.tmp", newPair.bank1.first(100));

        const Status pair = ImageCompiler::checkImagePair(bin);

        ASSERT_FALSE(pair.ok()) << state.state;
        EXPECT_TRUE(pair.error().message.contains(QString::fromLatin1(state.refused)))
            << pair.error().message.toStdString();
        EXPECT_TRUE(
            pair.error().message.contains(QStringLiteral("compile the configuration again")));
        ASSERT_TRUE(ImageCompiler::Write_Image_Files(oldPair, bin).ok());
        EXPECT_TRUE(ImageCompiler::checkImagePair(bin).ok()) << state.state;
        EXPECT_EQ(entries().size(), 3) << entries().join(QLatin1Char(' ')).toStdString();
    }

    ASSERT_TRUE(QFile::remove(record()));
    const Status noRecord = ImageCompiler::checkImagePair(bin);
    ASSERT_FALSE(noRecord.ok());
    EXPECT_TRUE(noRecord.error().message.contains(QStringLiteral("images.sha256 is missing")));
}

} // namespace
