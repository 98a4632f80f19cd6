#include "expected_bytes.h"
#include "image/image_dump.h"

// standard
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::Contains;

std::vector<std::string> linesOf(const QByteArray &image)
{
    std::vector<std::string> result;
    const Status dumped = dumpDeviceImage(
        image, [&result](const QString &line) { result.push_back(line.toStdString()); });
    EXPECT_TRUE(dumped.ok()) << dumped.error().message.toStdString();
    return result;
}

// A parameter block written by hand: reset values, a host name, a modem line, addresses.
QByteArray handBlock(quint32 mqttAddress)
{
    QByteArray block = imageOf(
        2048, {bytesAt(0x000, {0x90, 0xD0, 0x03, 0x00}), bytesAt(0x028, {0xC0, 0xA8, 0x02, 0xCD}),
               bytesAt(0x0AC, {3, 0, 0, 0}), bytesAt(0x0E0, {0x00, 0x00, 0x08, 0x00}),
               textAt(0x214, "PIN=\r\n"), textAt(0x514, "gw\"1"),
               bytesAt(0x590, {quint8(mqttAddress), quint8(mqttAddress >> 8),
                               quint8(mqttAddress >> 16), quint8(mqttAddress >> 24)})});
    putBlockChecksum(block);
    return block;
}

// Every field of a parameter block is one line with its offset; numbers in decimal,
// addresses in hex, octets dotted, texts quoted with their control characters escaped.
TEST(ImageDump, ParameterBlockFields)
{
    const std::vector<std::string> lines = linesOf(handBlock(0x8E000));

    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "bank1.bin: parameter block, 2048 bytes, device address 0x07000");
    EXPECT_THAT(lines, Contains("0x000  CAN bit rate, bit/s: 250000"));
    EXPECT_THAT(lines, Contains("0x028  Ethernet address: 192.168.2.205"));
    EXPECT_THAT(lines, Contains("0x0AC  record count, SDO server read: 3"));
    EXPECT_THAT(lines, Contains("0x0E0  table address, SDO server read: 0x80000"));
    EXPECT_THAT(lines, Contains("0x214  modem text: \"PIN=\\r\\n\""));
    EXPECT_THAT(lines, Contains("0x514  device name: \"gw\\\"1\""));
    EXPECT_THAT(lines, Contains("0x590  MQTT configuration address: 0x8E000"));
    // 355 (bit rate) + 567 (address) + 3 + 8 + 315 ("PIN=\r\n") + 305 ("gw\"1") + 232 = 1785
    EXPECT_THAT(lines, Contains("0x7FC  checksum: 0x000006F9 (correct)"));
}

// What a damaged block holds is said on its line: a wrong checksum, an address outside the
// table area, bytes where no field is.
TEST(ImageDump, ParameterBlockFaults)
{
    QByteArray block = handBlock(0x7000);
    block[0x100] = '\x12';

    const std::vector<std::string> lines = linesOf(block);

    EXPECT_THAT(lines, Contains("0x590  MQTT configuration address: 0x07000 (outside the table "
                                "area 0x80000 ... 0xFFFFF)"));
    // 1785 - 232 + 0x70 = 1665 stored; the stray 0x12 makes the bytes sum to 1683
    EXPECT_THAT(lines, Contains("0x7FC  checksum: 0x00000681 (wrong: the bytes 0x000 to 0x7FB "
                                "sum to 0x00000693)"));
    EXPECT_THAT(lines, Contains("0x100  unused bytes: 12, expected zero"));
}

// A table area shows each table with its fill and only the filled records, field by field
// with device addresses, then the MQTT configuration.
TEST(ImageDump, TableAreaShowsFilledRecords)
{
    const QByteArray record = QByteArray(12, '\0') + QByteArray(16, '\xFF') + QByteArray(4, '\0');
    QByteArray area = record.repeated(1792) + QByteArray(221, '\0');
    const Region sdoWrite =
        bytesAt(0x4020, {0, 0, 0, 0, 0x00, 0x20, 0x01, 0x00, 0, 0, 0, 0, 0,    0,    0, 0,
                         0, 0, 0, 0, 0x0A, 0x00, 0x0B, 0x00, 0, 0, 0, 0, 0x02, 0x01, 0, 0});
    std::copy(sdoWrite.bytes.cbegin(), sdoWrite.bytes.cend(), area.begin() + sdoWrite.offset);
    const Region mqtc = textAt(0xE00E, "MQTC");
    std::copy(mqtc.bytes.cbegin(), mqtc.bytes.cend(), area.begin() + mqtc.offset);

    const std::vector<std::string> lines = linesOf(area);

    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "bank2.bin: table area, 57565 bytes, device address 0x80000");
    EXPECT_THAT(lines, Contains("0x80000  SDO server read table: 0 of 512 records filled"));
    EXPECT_THAT(lines, Contains("0x84000  SDO server write table: 1 of 512 records filled"));
    EXPECT_THAT(lines, Contains("0x84024  SDO server write record 2, object index: 0x2000"));
    EXPECT_THAT(lines, Contains("0x84034  SDO server write record 2, data position 5: 10"));
    EXPECT_THAT(lines, Contains("0x8402C  SDO server write record 2, data position 1: 0"));
    EXPECT_THAT(lines,
                Contains("0x8403D  SDO server write record 2, direction and trigger: 1 (write / "
                         "transmit)"));
    EXPECT_THAT(lines, Contains("0x8D000  PDO transmit table: 0 of 128 records filled"));
    int recordLines = 0;
    for (const std::string &line : lines)
        recordLines += line.find(" record ") != std::string::npos ? 1 : 0;
    EXPECT_EQ(recordLines, 16) << "one line per field of the one filled record";
    EXPECT_GT(lines.size(), 8u + 16u) << "the MQTT configuration follows";
}

// A file that is neither image is refused with its size.
TEST(ImageDump, RefusesOtherFiles)
{
    for (const QByteArray &data :
         {QByteArray(2047, '\0'), QByteArray(0xE000 + 221, '\0'), QByteArray("<Par_Gen/>")}) {
        int lines = 0;
        const Status dumped = dumpDeviceImage(data, [&lines](const QString &) { ++lines; });

        ASSERT_FALSE(dumped.ok());
        EXPECT_TRUE(dumped.error().message.endsWith(
            QStringLiteral("this file has %1 bytes").arg(data.size())));
        EXPECT_EQ(lines, 0);
    }
}

} // namespace
