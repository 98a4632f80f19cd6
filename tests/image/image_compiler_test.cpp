#include "common/atomic_file.h"
#include "expected_bytes.h"
#include "image/image_compiler.h"

// Qt
#include <QDir>
#include <QFile>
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

struct DriverStopCase
{
    const char *name;
    const char *file;
    std::string xml;
    std::string message; // after the document's path
};

// Cases print as their name in test listings and failures.
void PrintTo(const DriverStopCase &c, std::ostream *os)
{
    *os << c.name;
}

const DriverStopCase kDriverStops[] = {
    {"SettingsNotWellFormed", "ParGen.xml", "<Par_Gen><WiFi_SSID>x</Par_Gen>",
     ": line 1: Start-end tags mismatch"},
    {"SsidTooLong", "ParGen.xml",
     "<Par_Gen><WiFi_SSID>" + std::string(40, 'n') + "</WiFi_SSID></Par_Gen>",
     ": WiFi_SSID \"" + std::string(40, 'n') +
         "\" is too long: 40 characters, 8 more than the 32 the device holds"},
    {"CanopenValueNotANumber", "SDO_Client_CANopen.xml",
     "<SDO_Client_CANopen><SDO_Read><row Device_ID=\"2\" Index=\"0x1000\" SubIndex=\"0\" "
     "NByte=\"4\" Poll_Time=\"soon\" "
     "Address_B1=\"0\"/></SDO_Read><SDO_Write/></SDO_Client_CANopen>",
     ": section SDO_Read, row 1: the attribute Poll_Time holds \"soon\", which is not a number"},
};

class ImageCompilerStop : public ImageCompilerTest,
                          public ::testing::WithParamInterface<DriverStopCase>
{
};

// A stop in any step ends the whole compile with that step's message; no image comes back.
TEST_P(ImageCompilerStop, ReturnsTheMessageAndNoImage)
{
    write(m_projectA, GetParam().file, GetParam().xml);

    const Result<DeviceImages> images =
        ImageCompiler().Compile_Image(ImageCompiler::pathsInProject(m_projectA));

    ASSERT_FALSE(images.ok());
    EXPECT_EQ(images.error().message.toStdString(),
              QDir::toNativeSeparators(QDir(m_projectA).filePath(QLatin1String(GetParam().file)))
                      .toStdString() +
                  GetParam().message);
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

// A missing bin folder is reported (the images could not be written) and creates nothing.
TEST_F(ImageCompilerTest, WriteImageFilesReportsAMissingFolder)
{
    const QString bin = m_projectA + QStringLiteral("/no-such-folder");

    const Status written =
        ImageCompiler::Write_Image_Files({QByteArray(2048, '\x01'), QByteArray(4, '\x02')}, bin);

    ASSERT_FALSE(written.ok());
    EXPECT_TRUE(written.error().message.startsWith(
        QStringLiteral("Cannot write ") +
        QDir::toNativeSeparators(bin + QStringLiteral("/bank1.bin"))))
        << written.error().message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(bin));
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

} // namespace
