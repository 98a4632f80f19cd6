#include "image/mqtt_config.h"
#include "mqtt_test_support.h"

// Qt
#include <QDir>
#include <QFile>

// standard
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>

using namespace mqtt_test;

namespace {

// Without any document the configuration is the bare fixed part: mode 0, the structure
// identifiers, every plain text at the shared empty text, every list at 0x8E000.
TEST(MqttConfigStore, EmptyConfigurationIsTheFixedPartAlone)
{
    MqttProject project;

    const Result<QByteArray> bytes = project.compile();

    ASSERT_TRUE(bytes.ok()) << bytes.error().message.toStdString();
    EXPECT_TRUE(sameBytes(*bytes, blockOf(221, emptyFixedPart())));
}

// An empty settings document and one whose numbers cannot be read give the same defaults:
// mode 2, send time 10, port 1883, NTP poll 1000; "01" is no flag, so no single subscribe.
TEST(MqttConfigStore, SettingsDefaultsWhenElementsAreMissingOrNotNumbers)
{
    const QByteArray documents[] = {
        "", "<MQTT_Server_Port>x</MQTT_Server_Port><MQTT_ASync_Send_Time>abc</MQTT_ASync_Send_Time>"
            "<NTP_Poll_Time></NTP_Poll_Time><MQTT_Keep_Alive>1.5</MQTT_Keep_Alive>"
            "<MQTT_Enable_Single_Subscribe>01</MQTT_Enable_Single_Subscribe>"
            "<MQTT_Will_QoS>2 </MQTT_Will_QoS>"};
    for (const QByteArray &elements : documents) {
        MqttProject project;
        project.settings(elements);

        const Result<QByteArray> bytes = project.compile();

        ASSERT_TRUE(bytes.ok()) << bytes.error().message.toStdString();
        EXPECT_TRUE(sameBytes(*bytes, blockOf(221, emptyFixedPart() + settingsDefaults())))
            << elements.toStdString();
    }
}

// A broker host of six ASCII characters sits right after the fixed part at 0x8E0DD; the
// next text, a client identifier "é" of two UTF-8 bytes, starts 7 bytes later at 0x8E0E4
// and its length field says 2.
TEST(MqttConfigStore, BrokerHostThenTwoByteClientIdentifier)
{
    MqttProject project;
    project.settings("<MQTT_Server_URL>broker</MQTT_Server_URL>"
                     "<MQTT_Client_ID>\xC3\xA9</MQTT_Client_ID>");

    const Result<QByteArray> bytes = project.compile();

    ASSERT_TRUE(bytes.ok()) << bytes.error().message.toStdString();
    EXPECT_TRUE(
        sameBytes(*bytes, blockOf(231, emptyFixedPart() + settingsDefaults() +
                                           std::vector<Piece>{
                                               {8, hx("DD E0 08 00")},
                                               {23, hx("E4 E0 08 00  02 00 00 00  E4 E0 08 00")},
                                               {221, tx("broker")},
                                               {228, hx("C3 A9 00")},
                                           })));
}

// A text that begins with U+FEFF (EF BB BF) keeps it: the client identifier takes 4 bytes
// at 0x8E0DD; a publish row's description, topic and template keep it too (record at 221,
// "\uFEFFm" at 270, "\uFEFFt" at 275, "\uFEFFv" at 280).
TEST(MqttConfigStore, LeadingFeffIsPartOfTheText)
{
    MqttProject project;
    project.settings("<MQTT_Client_ID>\xEF\xBB\xBF"
                     "c</MQTT_Client_ID>");
    MqttProject topics;
    topics.settings("");
    topics.topics("<row Topic=\"\xEF\xBB\xBFt\" Retained=\"N\" QoS=\"0\" "
                  "Template=\"\xEF\xBB\xBFv\" Mnemonic=\"\xEF\xBB\xBFm\"/>",
                  "");

    const Result<QByteArray> settingsBytes = project.compile();
    const Result<QByteArray> topicBytes = topics.compile();

    ASSERT_TRUE(settingsBytes.ok()) << settingsBytes.error().message.toStdString();
    EXPECT_TRUE(sameBytes(*settingsBytes,
                          blockOf(226, emptyFixedPart() + settingsDefaults() +
                                           std::vector<Piece>{
                                               {23, hx("DD E0 08 00  04 00 00 00  DD E0 08 00")},
                                               {221, hx("EF BB BF 63 00")},
                                           })));
    ASSERT_TRUE(topicBytes.ok()) << topicBytes.error().message.toStdString();
    EXPECT_TRUE(sameBytes(
        *topicBytes,
        blockOf(285, emptyFixedPart() + settingsDefaults() +
                         std::vector<Piece>{
                             {113, hx("01 00 00 00  DD E0 08 00")},
                             {221, hx("0E E1 08 00  13 E1 08 00 04 00 00 00 13 E1 08 00  00"
                                      "  00 00 00 00  DC E0 08 00  18 E1 08 00  00 00 00 00"
                                      "  00 00 00 00  04 00  00 00  00 00 00 00  00 00 00 00")},
                             {270, hx("EF BB BF 6D 00  EF BB BF 74 00  EF BB BF 76 00")},
                         })));
}

// Every text of the fixed part in pool order, certificates from files (line ends made CR
// LF) and from names that are no file; numbers keep their low bits (65596 -> 0x003C, 258
// -> 2); the answer topic stays empty whatever the document holds.
TEST(MqttConfigStore, FullSettingsInTextPoolOrder)
{
    MqttProject project;
    project.write(QStringLiteral("Certificates/c.pem"), "C\n");
    project.write(QStringLiteral("Certificates/a.pem"), "A");
    project.settings(
        "<MQTT_Server_URL>h</MQTT_Server_URL><MQTT_Server_Port>8883</MQTT_Server_Port>"
        "<MQTT_Client_ID>c</MQTT_Client_ID><MQTT_Keep_Alive>65596</MQTT_Keep_Alive>"
        "<MQTT_Clean_Session>1</MQTT_Clean_Session><MQTT_WillFlag>1</MQTT_WillFlag>"
        "<MQTT_Will_Topic_Name>wt</MQTT_Will_Topic_Name>"
        "<MQTT_Will_Message>wm</MQTT_Will_Message><MQTT_Will_Retained>1</MQTT_Will_Retained>"
        "<MQTT_Will_QoS>258</MQTT_Will_QoS>"
        "<MQTT_PublishTopicConnection>1</MQTT_PublishTopicConnection>"
        "<MQTT_Connection_Topic_Name>ct</MQTT_Connection_Topic_Name>"
        "<MQTT_Connection_Message>cm</MQTT_Connection_Message>"
        "<MQTT_Connection_Retained>1</MQTT_Connection_Retained>"
        "<MQTT_Username>u</MQTT_Username><MQTT_Password>p</MQTT_Password>"
        "<MQTT_Enable_Single_Subscribe>1</MQTT_Enable_Single_Subscribe>"
        "<MQTT_ASync_Send_Time>5</MQTT_ASync_Send_Time>"
        "<MQTT_Topic_DALI_Answer>dali</MQTT_Topic_DALI_Answer>"
        "<TLS_Enable>1</TLS_Enable><TLS_En_Server_Auth>1</TLS_En_Server_Auth>"
        "<TLS_En_Client_Auth>1</TLS_En_Client_Auth>"
        "<TLS_Server_Auth_Certificate>s.pem</TLS_Server_Auth_Certificate>"
        "<TLS_Client_CA_Certificate>a.pem</TLS_Client_CA_Certificate>"
        "<TLS_Client_Auth_Certificate>c.pem</TLS_Client_Auth_Certificate>"
        "<TLS_Client_Auth_Key>k</TLS_Client_Auth_Key>"
        "<TLS_Client_Auth_Key_Password>kp</TLS_Client_Auth_Key_Password>"
        "<NTP_Server_URL>n</NTP_Server_URL><NTP_Poll_Time>3600</NTP_Poll_Time>");

    const Result<QByteArray> bytes = project.compile();

    // pool from 221: h 221, c 223, wt 225, wm 228, u 231, p 233, s.pem 235, C\r\n 241, k 245,
    // kp 247, n 250, ct 252, cm 255, A\r\n 258; end 262
    ASSERT_TRUE(bytes.ok()) << bytes.error().message.toStdString();
    EXPECT_TRUE(sameBytes(
        *bytes,
        blockOf(262, std::vector<Piece>{
                         {0, hx("02 01 00 00  05 00 00 00  DD E0 08 00  B3 22")},
                         {14, hx("4D 51 54 43  00 00 00 00  04")},
                         {23, hx("DF E0 08 00  01 00 00 00  DF E0 08 00")},
                         {35, hx("3C 00  01  01  4D 51 54 57  00 00 00 00")},
                         {47, hx("E1 E0 08 00  02 00 00 00  E1 E0 08 00")},
                         {59, hx("E4 E0 08 00  02 00 00 00  E4 E0 08 00  01  02")},
                         {73, hx("E7 E0 08 00  01 00 00 00  E7 E0 08 00")},
                         {85, hx("E9 E0 08 00  01 00 00 00  E9 E0 08 00")},
                         {97, hx("00 00 00 00  00 E0 08 00  00 E0 08 00  00 E0 08 00")},
                         {113, hx("00 00 00 00  00 E0 08 00  01 00 00 00  01 00 00 00")},
                         {129, hx("EB E0 08 00  05 00 00 00  01 00 00 00")},
                         {141, hx("F1 E0 08 00  03 00 00 00  F5 E0 08 00  01 00 00 00")},
                         {157, hx("00 00 00 00  F7 E0 08 00  FA E0 08 00  10 0E 00 00  01")},
                         {174, hx("FC E0 08 00  02 00 00 00  FC E0 08 00")},
                         {186, hx("FF E0 08 00  02 00 00 00  FF E0 08 00  01  00")},
                         {212, hx("02 E1 08 00  03 00 00 00  00")},
                         {221, tx("h") + tx("c") + tx("wt") + tx("wm") + tx("u") + tx("p") +
                                   tx("s.pem") + tx("C\r\n") + tx("k") + tx("kp") + tx("n") +
                                   tx("ct") + tx("cm") + tx("A\r\n")},
                     })));
}

// Two publish rows and no subscribe row: the subscribe count is 0 with its three addresses
// at 0x8E000, and the publish records follow the fixed part at 0x8E0DD. Row 1: lower-case
// "y" flags, Time " 500 " on a timer row, " float " data type, hexadecimal position. Row 2:
// timer off so Time 500 is not taken, an unknown data type, an unreadable dimension (4), no
// template attribute ("$VALUE$"), an empty mnemonic (shared empty text).
TEST(MqttConfigStore, TwoPublishRowsAndNoSubscribeRows)
{
    MqttProject project;
    project.settings("");
    project.topics(
        R"(<row Topic="a/b" Retained="y" QoS="1" DataType=" float " Dimension="4" Position="0x10" )"
        R"(Template="$VALUE$" OnChange="N" OnCMD="N" OnTimer="y" Time=" 500 " Mnemonic="T1"/>)"
        R"(<row Topic="c" Retained="N" QoS="2" DataType="Word" Dimension="x" Position="" )"
        R"(OnChange="Y" OnCMD="y" OnTimer="N" Time="500" Mnemonic=""/>)",
        "");

    const Result<QByteArray> bytes = project.compile();

    ASSERT_TRUE(bytes.ok()) << bytes.error().message.toStdString();
    EXPECT_TRUE(sameBytes(*bytes, twoPublishRowsBlock()));
}

// Rows that repeat the template of the row before share its bytes; each row still gets its
// own template, whatever came before it, and the line breaks go as the option says.
TEST(MqttConfigStore, EachRowKeepsItsOwnTemplate)
{
    const auto publishRow = [](const char *templ) {
        return QByteArray(R"(<row Topic="p" QoS="0" Template=")") + templ + R"("/>)";
    };
    const auto subscribeRow = [](const char *templ) {
        return QByteArray(R"(<row Topic="s" QoS="0" Template=")") + templ + R"("/>)";
    };
    MqttProject project;
    project.settings("");
    project.topics(
        publishRow("t1") + publishRow("t1") + publishRow("a&#13;&#10;b") +
            publishRow("a&#13;&#10;b") + publishRow("t1") + R"(<row Topic="p" QoS="0"/>)",
        subscribeRow("u") + subscribeRow("u") + subscribeRow("x&#13;&#10;y") + subscribeRow("u"));
    MqttConfig config;

    ASSERT_TRUE(project.load(config).ok());

    QList<QByteArray> published;
    for (const MqttConfig::TMQTT_Publish_Data &row : config.record().Publish_Data)
        published.append(row.Output_Template);
    EXPECT_EQ(published, (QList<QByteArray>{"t1", "t1", "ab", "ab", "t1", "$VALUE$"}));
    QList<QByteArray> subscribed;
    for (const MqttConfig::TMQTT_Subscribe_Data &row : config.record().Subscribe_Data)
        subscribed.append(row.Input_Template);
    EXPECT_EQ(subscribed, (QList<QByteArray>{"u", "u", "x\r\ny", "u"}));
}

// Without a settings document (mode 0) the rows are read simply: data type, size and place
// are 0, only the first subscribe row is taken (the second, with a QoS that is no number,
// is never read) and its bit markers are not applied.
TEST(MqttConfigStore, ModeZeroWithoutSettingsDocument)
{
    MqttProject project;
    project.topics(
        R"(<row Topic="p" Retained="Y" QoS="1" DataType="Float" Dimension="4" Position="9" )"
        R"(Template="$VALUE$" OnChange="N" OnCMD="N" OnTimer="Y" Time="20" Mnemonic="m"/>)",
        R"(<row Topic="s1" Retained="N" QoS="2" DataType="Int" Dimension="2" Position="5" )"
        R"(Template="@B0.16@" Mnemonic="x"/>)"
        R"(<row Topic="s2" Retained="N" QoS="x" Mnemonic="y"/>)");

    const Result<QByteArray> bytes = project.compile();

    // topic list 221, "s1" 233, QoS list 236, subscribe record 240, "@B0.16@" 267,
    // publish record 275, "m" 324, "p" 326, "$VALUE$" 328; end 336
    ASSERT_TRUE(bytes.ok()) << bytes.error().message.toStdString();
    EXPECT_TRUE(sameBytes(
        *bytes,
        blockOf(336, emptyFixedPart() +
                         std::vector<Piece>{
                             {97, hx("01 00 00 00  DD E0 08 00  EC E0 08 00  F0 E0 08 00")},
                             {113, hx("01 00 00 00  13 E1 08 00")},
                             {221, hx("E9 E0 08 00  02 00 00 00  E9 E0 08 00")},
                             {233, tx("s1")},
                             {236, hx("02 00 00 00")},
                             {240, hx("00 00 00 00  00 00 00 00  00 00 00 00  0B E1 08 00"
                                      "  DC E0 08 00  00 00 00 00  00 00  00")},
                             {267, tx("@B0.16@")},
                             {275, hx("44 E1 08 00  46 E1 08 00 01 00 00 00 46 E1 08 00  01"
                                      "  01 00 00 00  DC E0 08 00  48 E1 08 00  00 00 00 00"
                                      "  00 00 00 00  00 00  00 00  14 00 00 00  04 00 00 00")},
                             {324, tx("m") + tx("p") + tx("$VALUE$")},
                         })));
}

struct LineBreakCase
{
    const char *name;
    QByteArray options;
    QByteArray publishTemplate; // as stored from offset 322
};

void PrintTo(const LineBreakCase &c, std::ostream *out)
{
    *out << c.name;
}

class MqttTemplateLineBreaks : public ::testing::TestWithParam<LineBreakCase>
{
};

// A publish template keeps CR LF only when "Allow CR and LF in Template" is exactly "Y";
// a subscribe template keeps its line breaks whatever the option says.
TEST_P(MqttTemplateLineBreaks, PublishFollowsTheOptionSubscribeKeepsThem)
{
    const LineBreakCase &param = GetParam();
    MqttProject project;
    project.settings("");
    project.topics(
        R"(<row Topic="t" Retained="N" QoS="0" DataType="Int" Dimension="1" Position="0" )"
        R"(Template="a&#13;&#10;b" OnChange="N" OnCMD="N" OnTimer="N" Time="" Mnemonic=""/>)",
        R"(<row Topic="s" Retained="N" QoS="0" DataType="Int" Dimension="2" Position="3" )"
        R"(Template="x&#13;&#10;y" Mnemonic=""/>)",
        param.options);

    const Result<QByteArray> bytes = project.compile();

    // topic list 221, "s" 233, QoS list 235, subscribe record 239, "x\r\ny" 266, publish
    // record 271, "t" 320, output template 322
    ASSERT_TRUE(bytes.ok()) << bytes.error().message.toStdString();
    const int size = 322 + int(param.publishTemplate.size());
    EXPECT_TRUE(sameBytes(
        *bytes,
        blockOf(size, emptyFixedPart() + settingsDefaults() +
                          std::vector<Piece>{
                              {97, hx("01 00 00 00  DD E0 08 00  EB E0 08 00  EF E0 08 00")},
                              {113, hx("01 00 00 00  0F E1 08 00")},
                              {221, hx("E9 E0 08 00  01 00 00 00  E9 E0 08 00")},
                              {233, tx("s")},
                              {235, hx("00 00 00 00")},
                              {239, hx("03 00 00 00  02 00 00 00  01 00 00 00  0A E1 08 00"
                                       "  DC E0 08 00  00 00 00 00  00 00  00")},
                              {266, tx("x\r\ny")},
                              {271, hx("DC E0 08 00  40 E1 08 00 01 00 00 00 40 E1 08 00  00"
                                       "  00 00 00 00  DC E0 08 00  42 E1 08 00  00 00 00 00"
                                       "  00 00 00 00  01 00  01 00  00 00 00 00  00 00 00 00")},
                              {320, tx("t")},
                              {322, param.publishTemplate},
                          })));
}

INSTANTIATE_TEST_SUITE_P(
    Options, MqttTemplateLineBreaks,
    ::testing::Values(
        LineBreakCase{"AllowedY",
                      "<MQTT_Options><Option_Allow_CR_LF>Y</Option_Allow_CR_LF></MQTT_Options>",
                      tx("a\r\nb")},
        LineBreakCase{"RefusedN",
                      "<MQTT_Options><Option_Allow_CR_LF>N</Option_Allow_CR_LF></MQTT_Options>",
                      tx("ab")},
        LineBreakCase{"LowerCaseYIsNotYes",
                      "<MQTT_Options><Option_Allow_CR_LF>y</Option_Allow_CR_LF></MQTT_Options>",
                      tx("ab")},
        LineBreakCase{"OptionElementMissing", "<MQTT_Options/>", tx("ab")},
        LineBreakCase{"OptionsSectionMissing", "", tx("ab")}),
    [](const auto &info) { return std::string(info.param.name); });

struct DataTypeCase
{
    const char *name;
    const char *attribute; // the DataType attribute as written in the row, or empty for none
    const char *code;      // little-endian bytes of the code
};

void PrintTo(const DataTypeCase &c, std::ostream *out)
{
    *out << c.name;
}

class MqttDataTypes : public ::testing::TestWithParam<DataTypeCase>
{
};

// Data type names are trimmed and compared without regard to case: STRING 0, INT 1, FLOAT
// 2, BASE64 3, SINT 4, anything else 0. With one publish row and no subscribe row the
// record starts at offset 221, its type at 221 + 39 = 260.
TEST_P(MqttDataTypes, NameGivesItsCode)
{
    MqttProject project;
    project.settings("");
    project.topics(QByteArray(R"(<row Topic="t" Retained="N" QoS="0" )") + GetParam().attribute +
                       R"( Mnemonic=""/>)",
                   "");

    const Result<QByteArray> bytes = project.compile();

    ASSERT_TRUE(bytes.ok()) << bytes.error().message.toStdString();
    ASSERT_GE(bytes->size(), 262);
    EXPECT_EQ(bytes->mid(260, 2), hx(GetParam().code));
}

INSTANTIATE_TEST_SUITE_P(
    Names, MqttDataTypes,
    ::testing::Values(DataTypeCase{"String", R"(DataType="String")", "00 00"},
                      DataTypeCase{"Int", R"(DataType="Int")", "01 00"},
                      DataTypeCase{"FloatLowerCaseWithBlanks", R"(DataType=" float ")", "02 00"},
                      DataTypeCase{"Base64", R"(DataType="BASE64")", "03 00"},
                      DataTypeCase{"SInt", R"(DataType="sInt")", "04 00"},
                      DataTypeCase{"OutsideTheList", R"(DataType="Double")", "00 00"},
                      DataTypeCase{"Missing", "", "00 00"}),
    [](const auto &info) { return std::string(info.param.name); });

struct BitMarkerCase
{
    const char *name;
    const char *templ;   // attribute text, XML-escaped
    const char *record8; // Position and Length as stored: 8 bytes
};

void PrintTo(const BitMarkerCase &c, std::ostream *out)
{
    *out << c.name;
}

class MqttBitMarkers : public ::testing::TestWithParam<BitMarkerCase>
{
};

// Bit markers of a subscribe template replace the row's Position (7) and Dimension (2):
// Position = smallest offset div 8, Length = (largest offset + its count) div 8 - Position
// + 1. With one subscribe row the record sits at 239 (list 221, "s" 233, QoS 235).
TEST_P(MqttBitMarkers, PlaceAndSizeFromTheMarkers)
{
    MqttProject project;
    project.settings("");
    project.topics("", QByteArray(R"(<row Topic="s" Retained="N" QoS="0" DataType="String" )"
                                  R"(Dimension="2" Position="7" Template=")") +
                           GetParam().templ + R"(" Mnemonic=""/>)");

    const Result<QByteArray> bytes = project.compile();

    ASSERT_TRUE(bytes.ok()) << bytes.error().message.toStdString();
    ASSERT_EQ(bytes->mid(109, 4), hx("EF E0 08 00")) << "the record is not where the case expects";
    EXPECT_EQ(bytes->mid(239, 8).toHex(' '), hx(GetParam().record8).toHex(' '));
}

QByteArray manyFields()
{
    QByteArray templ;
    for (int i = 0; i < 101; ++i)
        templ += "@B0.8@";
    return templ + "@B800.8@"; // the 102nd field is not considered
}
const QByteArray kManyFields = manyFields();

INSTANTIATE_TEST_SUITE_P(
    Templates, MqttBitMarkers,
    ::testing::Values(
        BitMarkerCase{"Fields0_16And16_16", "{@B0.16@,@B16.16@}", "00 00 00 00  05 00 00 00"},
        BitMarkerCase{"Fields16_8And24_8", "@X16.8@ and @X24.8@", "02 00 00 00  03 00 00 00"},
        BitMarkerCase{"NoMarkers", "$VALUE$", "07 00 00 00  02 00 00 00"},
        BitMarkerCase{"CountZeroIsNotCounted", "@B8.0@", "07 00 00 00  02 00 00 00"},
        BitMarkerCase{"NegativeCountIsNotCounted", "@B8.-8@", "07 00 00 00  02 00 00 00"},
        BitMarkerCase{"BlanksAroundNumbers", "@B 8 . 8 @", "01 00 00 00  02 00 00 00"},
        BitMarkerCase{"OffsetNotANumberIsZero", "@Bx.8@", "00 00 00 00  02 00 00 00"},
        BitMarkerCase{"UnclosedFieldIsNotRead", "@B8.8", "07 00 00 00  02 00 00 00"},
        BitMarkerCase{"FieldWithoutDotIsNotCounted", "@B8@ @B16.8@", "02 00 00 00  02 00 00 00"},
        BitMarkerCase{"CountOfTheLargestOffset", "@B0.32@@B8.8@", "00 00 00 00  03 00 00 00"},
        BitMarkerCase{"At101Fields", kManyFields.constData(), "00 00 00 00  02 00 00 00"}),
    [](const auto &info) { return std::string(info.param.name); });

struct StopCase
{
    const char *name;
    QByteArray document;
    const char *message; // after "<document path>: "
};

void PrintTo(const StopCase &c, std::ostream *out)
{
    *out << c.name;
}

class MqttTopicStops : public ::testing::TestWithParam<StopCase>
{
};

// The compile stops on a missing section or on a QoS that is missing or no whole number;
// the message names the document, the section, the row, the attribute and the text, and
// nothing can be stored afterwards.
TEST_P(MqttTopicStops, StopsWithAMessageNamingThePlace)
{
    MqttProject project;
    project.settings("");
    project.write(QStringLiteral("MQTT_Set_Topic.xml"), GetParam().document);
    MqttConfig config;

    const Status loaded = project.load(config);

    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().message, QDir::toNativeSeparators(project.topicsPath()) +
                                          QStringLiteral(": ") +
                                          QString::fromUtf8(GetParam().message));
    QByteArray image(0x80000, '\0');
    EXPECT_FALSE(config.Store_MQTT_Config(image, 0xE000, 0x8E000).ok());
    EXPECT_EQ(image.count('\0'), image.size());
}

const char kGoodRow[] = R"(<row Topic="t" Retained="N" QoS="0" Mnemonic=""/>)";

INSTANTIATE_TEST_SUITE_P(
    Documents, MqttTopicStops,
    ::testing::Values(
        StopCase{"PublishSectionMissing", "<MQTT_Set_Topic><MQTT_Subscribe/></MQTT_Set_Topic>",
                 "the section MQTT_Publish is missing"},
        StopCase{"SubscribeSectionMissing", "<MQTT_Set_Topic><MQTT_Publish/></MQTT_Set_Topic>",
                 "the section MQTT_Subscribe is missing"},
        StopCase{"EmptyPublishQoS",
                 QByteArray("<MQTT_Set_Topic><MQTT_Publish>") + kGoodRow +
                     R"(<row Topic="u" Retained="N" QoS="" Mnemonic=""/>)"
                     "</MQTT_Publish><MQTT_Subscribe/></MQTT_Set_Topic>",
                 "section MQTT_Publish, row 2: the attribute QoS holds \"\", which is not a "
                 "whole number"},
        StopCase{"SubscribeQoSNotANumber",
                 QByteArray("<MQTT_Set_Topic><MQTT_Publish/><MQTT_Subscribe>") + kGoodRow +
                     kGoodRow +
                     R"(<row Topic="u" Retained="N" QoS="one" Mnemonic=""/>)"
                     "</MQTT_Subscribe></MQTT_Set_Topic>",
                 "section MQTT_Subscribe, row 3: the attribute QoS holds \"one\", which is not "
                 "a whole number"},
        StopCase{"PublishQoSMissing",
                 R"(<MQTT_Set_Topic><MQTT_Publish><row Topic="u" Mnemonic=""/></MQTT_Publish>)"
                 "<MQTT_Subscribe/></MQTT_Set_Topic>",
                 "section MQTT_Publish, row 1: the attribute QoS is missing"},
        StopCase{"TopicNotUtf8",
                 "<MQTT_Set_Topic><MQTT_Publish><row Topic=\"caf\xE9\" Retained=\"N\" QoS=\"0\" "
                 "Mnemonic=\"\"/></MQTT_Publish><MQTT_Subscribe/></MQTT_Set_Topic>",
                 "section MQTT_Publish, row 1: the attribute Topic holds bytes that are not UTF-8 "
                 "text"},
        StopCase{"CommentCountsAsARow",
                 QByteArray("<MQTT_Set_Topic><MQTT_Publish>") + kGoodRow +
                     "<!-- note --></MQTT_Publish><MQTT_Subscribe/></MQTT_Set_Topic>",
                 "section MQTT_Publish, row 2 is not a row element, so its attribute QoS is "
                 "missing"}),
    [](const auto &info) { return std::string(info.param.name); });

// A settings text saved in another encoding (here Latin-1) would reach the device changed:
// the compile stops, naming the document and the element.
TEST(MqttConfigSettings, TextThatIsNotUtf8Stops)
{
    MqttProject project;
    project.settings("<MQTT_Client_ID>caf\xE9s</MQTT_Client_ID>");
    MqttConfig config;

    const Status loaded = project.load(config);

    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(
        loaded.error().message,
        QDir::toNativeSeparators(project.path(QStringLiteral("ParGen.xml"))) +
            QStringLiteral(": the element MQTT_Client_ID holds bytes that are not UTF-8 text"));
}

// A topic document that is not well-formed stops the compile with the file and the line.
TEST(MqttConfigTopics, UnreadableDocumentNamesFileAndLine)
{
    MqttProject project;
    project.write(QStringLiteral("MQTT_Set_Topic.xml"), "<MQTT_Set_Topic>\n<MQTT_Publish>\n");
    MqttConfig config;

    const Status loaded = project.load(config);

    ASSERT_FALSE(loaded.ok());
    EXPECT_TRUE(loaded.error().message.startsWith(QDir::toNativeSeparators(project.topicsPath()) +
                                                  QStringLiteral(": line ")))
        << loaded.error().message.toStdString();
}

// The configuration may end exactly at device address 0xFFFFF (0x72000 bytes from
// 0x8E000): a CA certificate of one line of N characters takes N + 2 (CR LF) + 1 bytes after
// the 221 of the fixed part. One byte more and the compile is refused, saying by how much,
// with nothing written.
TEST(MqttConfigStore, RefusesToPassDeviceAddressFFFFF)
{
    const int fitting = 0x72000 - 221 - 3;
    for (const int extra : {0, 5}) {
        MqttProject project;
        project.write(QStringLiteral("Certificates/ca.pem"), QByteArray(fitting + extra, 'x'));
        project.settings("<TLS_Client_CA_Certificate>ca.pem</TLS_Client_CA_Certificate>");
        MqttConfig config;
        ASSERT_TRUE(project.load(config).ok());
        QByteArray image(0x80000, '\0');

        const Result<quint32> end = config.Store_MQTT_Config(image, 0xE000, 0x8E000);

        if (extra == 0) {
            ASSERT_TRUE(end.ok()) << end.error().message.toStdString();
            EXPECT_EQ(*end, 0x80000u);
            EXPECT_EQ(image.mid(0xE000 + 212, 8), hx("DD E0 08 00  22 1F 07 00")); // 466722
            EXPECT_EQ(image.right(3), hx("0D 0A 00"));
        } else {
            ASSERT_FALSE(end.ok());
            EXPECT_EQ(end.error().message,
                      QStringLiteral("The MQTT configuration is too large: its 466949 bytes "
                                     "(texts, certificates and topic lists) from device address "
                                     "0x8E000 would reach device address 0x100004, 5 bytes past "
                                     "the end of the table area at 0xFFFFF"));
            EXPECT_EQ(image.count('\0'), image.size());
        }
    }
}

// A table image smaller than the configuration needs is never written past its end.
TEST(MqttConfigStore, RefusesAnImageTooSmall)
{
    MqttProject project;
    project.settings("<MQTT_Server_URL>broker</MQTT_Server_URL>");
    MqttConfig config;
    ASSERT_TRUE(project.load(config).ok());
    QByteArray image(0xE000 + 227, '\0'); // 228 needed: 221 + "broker" + zero byte

    const Result<quint32> end = config.Store_MQTT_Config(image, 0xE000, 0x8E000);

    ASSERT_FALSE(end.ok());
    EXPECT_EQ(end.error().message,
              QStringLiteral("The MQTT configuration is too large: its 228 bytes from image "
                             "offset 0xE000 need 1 byte more than the table image of 57571 "
                             "bytes holds"));
    EXPECT_EQ(image.count('\0'), image.size());
}

// Storing without the layout pass would write places that point nowhere: refused.
TEST(MqttConfigStore, RefusesToStoreBeforeLayout)
{
    MqttConfig config;
    config.Init_MQTT_Config();
    QByteArray image(0x80000, '\0');

    EXPECT_FALSE(config.Store_MQTT_Config(image, 0xE000, 0x8E000).ok());
    EXPECT_EQ(image.count('\0'), image.size());
}

// A new compile starts clean: nothing of a previous configuration survives the reset.
TEST(MqttConfigStore, ResetForgetsThePreviousConfiguration)
{
    MqttProject full;
    full.settings("<MQTT_Server_URL>broker</MQTT_Server_URL>");
    full.topics(kGoodRow, kGoodRow);
    MqttConfig config;
    ASSERT_TRUE(full.load(config).ok());
    MqttProject empty;

    ASSERT_TRUE(empty.load(config).ok());
    QByteArray image(0x80000, '\0');
    const Result<quint32> end = config.Store_MQTT_Config(image, 0xE000, 0x8E000);

    ASSERT_TRUE(end.ok());
    EXPECT_TRUE(
        sameBytes(image.mid(0xE000, qsizetype(*end) - 0xE000), blockOf(221, emptyFixedPart())));
}

struct CertificateCase
{
    const char *name;
    QByteArray content;
    QString expected;
};

void PrintTo(const CertificateCase &c, std::ostream *out)
{
    *out << c.name;
}

class MqttLoadCertificate : public ::testing::TestWithParam<CertificateCase>
{
};

// Certificate files: every line, the last one included, ends with CR LF; a final line
// break ends the last line and adds no empty one; a byte-order mark picks UTF-8 or UTF-16
// and is not part of the text.
TEST_P(MqttLoadCertificate, LinesEndWithCrLf)
{
    MqttProject project;
    project.write(QStringLiteral("Certificates/cert.pem"), GetParam().content);

    const Result<QString> text =
        MqttConfig::Load_Certificate(project.certificates(), QStringLiteral("cert.pem"));

    ASSERT_TRUE(text.ok()) << text.error().message.toStdString();
    EXPECT_EQ(*text, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, MqttLoadCertificate,
    ::testing::Values(
        CertificateCase{"EndsWithLf", "a\n", QStringLiteral("a\r\n")},
        CertificateCase{"NoFinalLineBreak", "a", QStringLiteral("a\r\n")},
        CertificateCase{"CrLfKept", "a\r\nb\r\n", QStringLiteral("a\r\nb\r\n")},
        CertificateCase{"LoneCr", "a\rb", QStringLiteral("a\r\nb\r\n")},
        CertificateCase{"EmptyLineInside", "a\n\nb", QStringLiteral("a\r\n\r\nb\r\n")},
        CertificateCase{"TwoFinalLineBreaks", "a\n\n", QStringLiteral("a\r\n\r\n")},
        CertificateCase{"CrCrLf", "a\r\r\n", QStringLiteral("a\r\n\r\n")},
        CertificateCase{"OnlyALineBreak", "\n", QStringLiteral("\r\n")},
        CertificateCase{"EmptyFile", "", QString()},
        CertificateCase{"Utf8Bom", "\xEF\xBB\xBF\xC3\xA9\n", QStringLiteral("\u00E9\r\n")},
        CertificateCase{"Utf8BomThenFeffKeepsTheSecond",
                        "\xEF\xBB\xBF\xEF\xBB\xBF"
                        "a",
                        QStringLiteral("\uFEFFa\r\n")},
        CertificateCase{"Utf16LeBomThenFeffKeepsTheSecond",
                        QByteArray("\xFF\xFE\xFF\xFE"
                                   "a\0",
                                   6),
                        QStringLiteral("\uFEFFa\r\n")},
        CertificateCase{"Utf16LeBom",
                        QByteArray("\xFF\xFE"
                                   "a\0\n\0b\0",
                                   8),
                        QStringLiteral("a\r\nb\r\n")},
        CertificateCase{"Utf16BeBom", QByteArray("\xFE\xFF\0a\0\r\0\n", 8),
                        QStringLiteral("a\r\n")}),
    [](const auto &info) { return std::string(info.param.name); });

// A file that could not fit the table area even at two bytes a character is refused before
// it is read, saying by how much it is too large.
TEST(MqttLoadCertificateNames, RefusesAFileThatCouldNeverFit)
{
    MqttProject project;
    project.write(QStringLiteral("Certificates/big.pem"), QByteArray(2 * 0x80000 + 1, 'x'));

    const Result<QString> text =
        MqttConfig::Load_Certificate(project.certificates(), QStringLiteral("big.pem"));

    ASSERT_FALSE(text.ok());
    EXPECT_EQ(text.error().message,
              QDir::toNativeSeparators(project.path(QStringLiteral("Certificates/big.pem"))) +
                  QStringLiteral(": the file is 1048577 bytes, 1 byte more than the 1048576 "
                                 "bytes a certificate could ever take in the table area"));
}

// A name that is no file in the certificates folder is laid out as the text itself; a
// name reaching outside the folder is never opened, even when such a file exists.
TEST(MqttLoadCertificateNames, NameItselfWhenNotAFileOfTheFolder)
{
    MqttProject project;
    project.write(QStringLiteral("outside.pem"), "secret\n");
    project.write(QStringLiteral("Certificates/Dir.pem/inner"), "x");
    const QString folder = project.certificates();

    const struct
    {
        QString name;
        QString expected;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("missing.pem"), QStringLiteral("missing.pem")},
        {QStringLiteral("../outside.pem"), QStringLiteral("../outside.pem")},
        {QStringLiteral("..\\outside.pem"), QStringLiteral("..\\outside.pem")},
        {QStringLiteral("Dir.pem"), QStringLiteral("Dir.pem")},
    };
    for (const auto &c : cases) {
        const Result<QString> text = MqttConfig::Load_Certificate(folder, c.name);
        ASSERT_TRUE(text.ok()) << c.name.toStdString();
        EXPECT_EQ(*text, c.expected) << c.name.toStdString();
    }
}

// Only a regular file that really lies in the Certificates folder reaches the image, which
// goes to the gateway. A link (to a file of the system, to a /proc file that reports size 0,
// or dangling), a pipe, and a Certificates folder that is itself a link are refused with the
// name of the file or folder, without blocking.
TEST(MqttLoadCertificateNames, OnlyRegularFilesOfTheRealFolder)
{
    MqttProject project;
    project.write(QStringLiteral("outside.pem"), "secret\n");
    project.write(QStringLiteral("Certificates/real.pem"), "real\n");
    const QString folder = project.certificates();
    const auto entry = [&folder](const char *name) {
        return QDir(folder).filePath(QString::fromLatin1(name));
    };
    ASSERT_TRUE(QFile::link(project.path(QStringLiteral("outside.pem")), entry("outside.pem")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc/passwd"), entry("passwd.pem")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/environ"), entry("environ.pem")));
    ASSERT_TRUE(QFile::link(entry("gone"), entry("dangling.pem")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(entry("pipe.pem")).constData(), 0600), 0);
    const struct
    {
        const char *name;
        QString message;
    } cases[] = {
        {"outside.pem", QStringLiteral(": the certificate is a symbolic link")},
        {"passwd.pem", QStringLiteral(": the certificate is a symbolic link")},
        {"environ.pem", QStringLiteral(": the certificate is a symbolic link")},
        {"dangling.pem", QStringLiteral(": the certificate is a symbolic link")},
        {"pipe.pem", QStringLiteral(": it is not a regular file")},
    };
    for (const auto &c : cases) {
        const Result<QString> text =
            MqttConfig::Load_Certificate(folder, QString::fromLatin1(c.name));

        ASSERT_FALSE(text.ok()) << c.name;
        EXPECT_TRUE(
            text.error().message.contains(QDir::toNativeSeparators(entry(c.name)) + c.message))
            << text.error().message.toStdString();
    }
    EXPECT_EQ(MqttConfig::Load_Certificate(folder, QStringLiteral("real.pem")).value(),
              QStringLiteral("real\r\n"));

    const QString linkedFolder = project.path(QStringLiteral("Linked"));
    ASSERT_TRUE(QFile::link(folder, linkedFolder));
    const Result<QString> throughLink =
        MqttConfig::Load_Certificate(linkedFolder, QStringLiteral("real.pem"));
    ASSERT_FALSE(throughLink.ok());
    EXPECT_TRUE(throughLink.error().message.startsWith(QDir::toNativeSeparators(linkedFolder) +
                                                       QStringLiteral(": the Certificates folder "
                                                                      "is a symbolic link")))
        << throughLink.error().message.toStdString();
}

} // namespace

// A timer row takes its Time as a whole number with the blanks (spaces) around it left out,
// as the check reads it; a tab, a line break or a Unicode space is no blank, and a time that is
// no whole number, or none, is 0.
TEST(MqttConfigTopics, TimerTakesTheTrimmedNumber)
{
    const struct
    {
        const char *time;
        quint32 timer;
    } cases[] = {
        {"250", 250},
        {" 250 ", 250},
        {"&#9;250&#13;&#10;", 0},
        {"0x10", 16},
        {"&#xA0;250&#x2003;", 0},
        {"2 50", 0},
        {"ten", 0},
        {"", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.time);
        MqttProject project;
        project.settings("");
        project.topics(R"(<row Topic="t" Retained="N" QoS="0" DataType="INT" Dimension="2" )"
                       R"(Position="0" OnTimer="Y" Time=")" +
                           QByteArray(c.time) + R"(" Mnemonic="m"/>)",
                       "");
        MqttConfig config;
        ASSERT_TRUE(project.load(config).ok());
        ASSERT_EQ(config.record().Publish_Data.size(), 1);
        EXPECT_EQ(config.record().Publish_Data.at(0).Timer, c.timer);
    }
}
