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
    std::vector<std::string> result;
    dumpMqttConfig(bank2, [&result](const QString &line) { result.push_back(line.toStdString()); });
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
             "0x12345678  Topic_Filters: 1 entry, but the list 0x12345678 points outside the "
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

// A crafted bank2.bin: count string references in the subscribe topic list, each pointing
// into one 64 KiB text of control bytes (each printed as four characters). The references
// either repeat the text, start one byte further each, or shorten it by one byte each.
enum class Aim
{
    SameText,
    SlidingStart,
    ShrinkingLength,
};

constexpr quint32 kLongTextLength = 65536;

QByteArray le32(quint32 value)
{
    QByteArray bytes;
    for (int byte = 0; byte < 4; ++byte)
        bytes += char(value >> (8 * byte));
    return bytes;
}

QByteArray referencesIntoOneText(quint32 count, Aim aim)
{
    // The list follows the fixed part at 0x8E0DD, the text follows the list.
    const quint32 textAddress = 0x8E0DD + count * 12;
    QByteArray list;
    for (quint32 i = 0; i < count; ++i) {
        const quint32 address = textAddress + (aim == Aim::SlidingStart ? i : 0);
        const quint32 length = kLongTextLength - (aim == Aim::SameText ? 0 : i);
        list += le32(address) + le32(length) + le32(address);
    }
    // The QoS and subscribe lists point at address 0, outside the image: one line each.
    const QByteArray configuration =
        blockOf(221, emptyFixedPart() + std::vector<Piece>{{97, le32(count)},
                                                           {101, hx("DD E0 08 00")},
                                                           {105, hx("00 00 00 00  00 00 00 00")}});
    return bank2With(configuration + list + QByteArray(kLongTextLength, '\x01') + '\0');
}

struct DumpSize
{
    qint64 bytes = 0;
    qint64 textBytesShown = 0; // each shown as the four characters \x01
};

DumpSize dumpSize(const QByteArray &bank2)
{
    DumpSize size;
    dumpMqttConfig(bank2, [&size](const QString &line) {
        size.bytes += line.toUtf8().size() + 1;
        size.textBytesShown += line.count(QLatin1String("\\x01"));
    });
    return size;
}

struct AmplificationCase
{
    const char *name;
    Aim aim;
};

class DumpAmplification : public ::testing::TestWithParam<AmplificationCase>
{
};

// Many references into one long text once made the dump print the text again for each of
// them: gigabytes of output for a file of 171 KB. Each byte of a text is now printed once, at
// most the first 4096 of them, and a later reference names the text shown before; so the
// output grows by one short line per reference and stays a small multiple of the file.
TEST_P(DumpAmplification, OutputGrowsWithTheImageNotWithTheReferences)
{
    const QByteArray small = referencesIntoOneText(1000, GetParam().aim);
    const QByteArray large = referencesIntoOneText(8000, GetParam().aim);
    ASSERT_GT(large.size() - 0xE000, 160000) << "as large as a file that took 2.1 GB to dump";

    const DumpSize smallDump = dumpSize(small);
    const DumpSize largeDump = dumpSize(large);

    for (const DumpSize &dump : {smallDump, largeDump}) {
        EXPECT_GE(dump.textBytesShown, kDumpShownTextBytes) << "the text is shown once";
        EXPECT_LE(dump.textBytesShown, kLongTextLength) << "no byte of it twice";
    }
    EXPECT_LT(smallDump.bytes, 8 * small.size());
    EXPECT_LT(largeDump.bytes, 8 * large.size());
    // 7000 more references, each one line of about 110 characters, and for a sliding start
    // the next 4096 bytes of the text once the start has passed those shown
    EXPECT_LT(largeDump.bytes - smallDump.bytes, 7000 * 160 + 2 * 4 * kDumpShownTextBytes);
}

constexpr AmplificationCase kAmplificationCases[] = {
    {"SameText", Aim::SameText},
    {"SlidingStart", Aim::SlidingStart},
    {"ShrinkingLength", Aim::ShrinkingLength},
};
INSTANTIATE_TEST_SUITE_P(ReferencesIntoOneText, DumpAmplification,
                         ::testing::ValuesIn(kAmplificationCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A text shown once is named by its address and the field that showed it when a later field
// points at it again; a text that overlaps one already shown is not quoted again either.
TEST(MqttConfigDump, LaterReferencesNameTheTextShownBefore)
{
    QByteArray configuration =
        blockOf(240, emptyFixedPart() + std::vector<Piece>{
                                            {8, hx("DD E0 08 00")},
                                            {23, hx("DD E0 08 00 05 00 00 00 DD E0 08 00")},
                                            {47, hx("DE E0 08 00 04 00 00 00 DE E0 08 00")},
                                            {165, hx("DD E0 08 00")},
                                            {221, tx("%1 ab")},
                                        });

    const std::vector<std::string> lines = dump(bank2With(configuration));

    for (const char *expected : {
             "0x8E008  Server_Address: -> 0x8E0DD \"%1 ab\" (5 bytes)",
             "0x8E017  ClientID: -> 0x8E0DD (5 bytes), the text shown for Server_Address",
             "0x8E02F  Will.TopicName: -> 0x8E0DE (4 bytes), overlapping the text at 0x8E0DD "
             "shown for Server_Address",
             "0x8E0A5  NTP_Server_Address: -> 0x8E0DD (5 bytes), the text shown for "
             "Server_Address",
         })
        EXPECT_THAT(lines, Contains(std::string(expected)));
}

} // namespace
