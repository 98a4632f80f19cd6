#include "image/mqtt_config_dump.h"
#include "mqtt_test_support.h"

// standard
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using namespace mqtt_test;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

// A bank2.bin: 0xE000 bytes of CANopen tables (zero here), then the configuration.
QByteArray bank2With(const QByteArray &configuration)
{
    return QByteArray(0xE000, '\0') + configuration;
}

std::vector<std::string> dump(const QByteArray &bank2)
{
    QStringList lines;
    appendMqttConfigDump(bank2, lines);
    std::vector<std::string> result;
    for (const QString &line : lines)
        result.push_back(line.toStdString());
    return result;
}

// Support engineers read a whole configuration: every field on its own line with its
// device address, the texts reached through their addresses, the records of the lists.
TEST(MqttConfigDump, DecodesFieldsTextsAndRecords)
{
    const std::vector<std::string> lines = dump(bank2With(twoPublishRowsBlock()));

    for (const char *expected : {
             "MQTT configuration at 0x8E000",
             "0x8E000  Mode: 2 (0x00000002)",
             "0x8E004  Time_Poll: 10 (0x0000000A)",
             "0x8E008  Server_Address: -> 0x8E0DC \"\" (0 bytes)",
             "0x8E00C  Server_Port: 1883 (0x075B)",
             "0x8E00E  Connect_Data.Struct_ID: \"MQTC\"",
             "0x8E016  MQTTVersion: 4 (0x04)",
             "0x8E017  ClientID: empty (all zero)",
             "0x8E027  Will.Struct_ID: \"MQTW\"",
             "0x8E061  Topic_Filter_Count: 0 (0x00000000)",
             "0x8E065  Topic_Filters_Add: 0x8E000",
             "0x8E071  Publish_Topic_Count: 2 (0x00000002)",
             "0x8E075  Publish_Data_Add: 0x8E0DD",
             "0x8E0A9  NTP_Server_Poll: 1000 (0x000003E8)",
             "0x8E0DC  empty text: 0 (0x00)",
             "0x8E0DD  Publish_Data[1].Description: -> 0x8E13F \"T1\" (2 bytes)",
             "0x8E0E1  Publish_Data[1].Publish_Topic: -> 0x8E142 \"a/b\" (3 bytes)",
             "0x8E0F6  Publish_Data[1].Output_Template: -> 0x8E146 \"$VALUE$\" (7 bytes)",
             "0x8E104  Publish_Data[1].Type_Data: 2 (FLOAT)",
             "0x8E106  Publish_Data[1].Timer: 500 (0x000001F4)",
             "0x8E10A  Publish_Data[1].Options: 4 (0x00000004), on timer",
             "0x8E13B  Publish_Data[2].Options: 3 (0x00000003), on change, on command",
         })
        EXPECT_THAT(lines, Contains(std::string(expected)));
    EXPECT_THAT(lines, Not(Contains(StartsWith("0x8E061  Topic_Filters["))));
}

// Texts with line breaks and non-ASCII characters stay on one line, escaped.
TEST(MqttConfigDump, EscapesLineBreaksInTexts)
{
    QByteArray configuration = blockOf(231, emptyFixedPart() + std::vector<Piece>{
                                                                   {8, hx("DD E0 08 00")},
                                                                   {221, tx("a\r\n\"\xC3\xA9")},
                                                               });

    const std::vector<std::string> lines = dump(bank2With(configuration));

    EXPECT_THAT(lines,
                Contains(std::string(
                    "0x8E008  Server_Address: -> 0x8E0DD \"a\\r\\n\\\"\xC3\xA9\" (6 bytes)")));
}

// A file cut inside the fixed part: the fields that are there are shown, the others are
// said to lie past the end, and no list is followed.
TEST(MqttConfigDump, TruncatedInsideTheFixedPart)
{
    const std::vector<std::string> lines = dump(bank2With(twoPublishRowsBlock().left(101)));

    for (const char *expected : {
             "  the image ends at 0x8E064, inside the 221-byte fixed part",
             "0x8E008  Server_Address: -> 0x8E0DC points outside the image (0x80000 ... 0x8E064)",
             "0x8E061  Topic_Filter_Count: 0 (0x00000000)",
             "0x8E065  Topic_Filters_Add: past the end of the image",
             "0x8E071  Publish_Topic_Count: past the end of the image",
             "0x8E0D8  TLS_CA_Cert_Len: past the end of the image",
         })
        EXPECT_THAT(lines, Contains(std::string(expected)));
    EXPECT_THAT(lines, Not(Contains(StartsWith("0x8E0DD  Publish_Data"))));
}

// A file cut after the records: their texts are said to lie outside.
TEST(MqttConfigDump, TruncatedBeforeTheTexts)
{
    const std::vector<std::string> lines = dump(bank2With(twoPublishRowsBlock().left(319)));

    EXPECT_THAT(lines, Contains(std::string("0x8E0DD  Publish_Data[1].Description: -> 0x8E13F "
                                            "points outside the image (0x80000 ... 0x8E13E)")));
}

// A file that ends before the configuration, or is empty.
TEST(MqttConfigDump, ImageEndsBeforeTheConfiguration)
{
    EXPECT_EQ(dump(QByteArray(16, '\0')),
              (std::vector<std::string>{"MQTT configuration at 0x8E000",
                                        "  not in the image: 0x8E000 points outside the image "
                                        "(0x80000 ... 0x8000F)"}));
    EXPECT_EQ(dump(QByteArray()),
              (std::vector<std::string>{
                  "MQTT configuration at 0x8E000",
                  "  not in the image: 0x8E000 points outside the image, which is empty"}));
}

// Hand-made counts and lengths: a list address far outside, a count far larger than the
// image holds, a string length running past the end. Each is said, nothing is read beyond
// the image.
TEST(MqttConfigDump, DamagedCountsAndLengthsAreReported)
{
    QByteArray configuration = twoPublishRowsBlock();
    configuration.replace(97, 8, hx("01 00 00 00  78 56 34 12"));
    configuration.replace(113, 4, hx("FF FF FF 7F"));
    configuration.replace(229, 4, hx("FF FF FF FF"));

    const std::vector<std::string> lines = dump(bank2With(configuration));

    for (const char *expected : {
             "0x12345678  Topic_Filters: 1 entries, but the list 0x12345678 points outside the "
             "image (0x80000 ... 0x8E157)",
             "0x8E000  Topic_Filter_QoS[1]: 2 (0x00000002)",
             "0x8E0DD  Publish_Data: 2147483647 entries, but only 2 fit before the end of the "
             "image; the rest is not shown",
             "0x8E0E1  Publish_Data[1].Publish_Topic: -> 4294967295 bytes at 0x8E142 run past the "
             "end of the image",
             "0x8E13B  Publish_Data[2].Options: 3 (0x00000003), on change, on command",
         })
        EXPECT_THAT(lines, Contains(std::string(expected)));
    EXPECT_THAT(lines, Not(Contains(StartsWith("0x8E13F  Publish_Data[3]"))));
}

// Random bytes and all-0xFF bytes after the tables: the dump completes with a bounded
// number of lines (the sanitizers watch every read).
TEST(MqttConfigDump, GarbageNeverCrashes)
{
    std::mt19937 random(52318);
    for (const int size : {0, 1, 100, 221, 4096, 65536}) {
        QByteArray garbage(size, '\0');
        for (char &byte : garbage)
            byte = char(random() & 0xFF);
        const std::vector<std::string> lines = dump(bank2With(garbage));
        EXPECT_GE(lines.size(), 2u);
        EXPECT_LT(lines.size(), 200000u);

        const std::vector<std::string> ones = dump(bank2With(QByteArray(size, '\xFF')));
        EXPECT_GE(ones.size(), 2u);
    }
}

} // namespace
