#include "par_gen_default_document.h"
#include "settings/par_gen_document.h"

// Qt
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// standard
#include <gtest/gtest.h>
#include <set>

namespace {

using par_gen_test::kDefaultDocument;

// The default document with one element's bytes replaced.
QByteArray defaultWith(const QByteArray &from, const QByteArray &to)
{
    EXPECT_TRUE(kDefaultDocument.contains(from)) << from.constData();
    return QByteArray(kDefaultDocument).replace(from, to);
}

class ParGenFiles : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path() const { return dir.filePath(QStringLiteral("ParGen.xml")); }

    void write(const QByteArray &bytes) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QByteArray read() const
    {
        QFile file(path());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QTemporaryDir dir;
};

// The table of elements holds 118 different elements, each with its own member, so no value
// is written twice or lost.
TEST(ParGenElements, EveryElementHasItsOwnNameAndMember)
{
    std::set<std::string> names;
    std::set<const void *> members;
    ParGenDocument document;
    for (const ParGenElement &element : parGenElements()) {
        ASSERT_NE(element.name, nullptr);
        names.insert(element.name);
        if (element.text)
            members.insert(&(document.*element.text));
        if (element.flag)
            members.insert(&(document.*element.flag));
        if (element.index)
            members.insert(&(document.*element.index));
    }
    EXPECT_EQ(names.size(), 118u);
    EXPECT_EQ(members.size(), 118u);
}

// A new configuration saved without edits gives exactly the default document.
TEST_F(ParGenFiles, SavesTheDefaultDocumentByteForByte)
{
    ASSERT_TRUE(ParGenDocument().save(path()).ok());

    EXPECT_EQ(read(), kDefaultDocument);
}

// Values are written in their forms: texts verbatim and escaped, UTF-8; flags "1"; list
// positions as numbers and a list without a selection as -1; list entries as their text.
TEST(ParGenSave, WritesEachForm)
{
    ParGenDocument document;
    document.Eth_Conn_Device_Name = QStringLiteral("Caff\u00e8 & <Co>");
    document.MQTT_Password = QStringLiteral(" ");
    document.Ethernet_IP1 = QStringLiteral("010");
    document.TLS_Enable = true;
    document.WiFi_Max_Client = ParGenDocument::kNoSelection;
    document.CANopen_BAUDRATE = 9;
    document.GSM_GPRS_AUTHTYPE_2 = QStringLiteral("PAP or CHAP");

    QByteArray expected = kDefaultDocument;
    expected.replace("<Eth_Conn_Device_Name/>",
                     "<Eth_Conn_Device_Name>Caff\xc3\xa8 &amp; &lt;Co&gt;</Eth_Conn_Device_Name>");
    expected.replace("<MQTT_Password/>", "<MQTT_Password> </MQTT_Password>");
    expected.replace("<Ethernet_IP1>192<", "<Ethernet_IP1>010<");
    expected.replace("<TLS_Enable>0<", "<TLS_Enable>1<");
    expected.replace("<WiFi_Max_Client>0<", "<WiFi_Max_Client>-1<");
    expected.replace("<CANopen_BAUDRATE>5<", "<CANopen_BAUDRATE>9<");
    expected.replace("<GSM_GPRS_AUTHTYPE_2>None<", "<GSM_GPRS_AUTHTYPE_2>PAP or CHAP<");
    EXPECT_EQ(document.serialize(), expected);
}

// No document yet: the defaults, with a send time of "10". An empty root instead gives the
// defaults with an empty send time.
TEST_F(ParGenFiles, MissingFileGivesDefaultsWithSendTime)
{
    ParGenDocument expected;
    expected.MQTT_ASync_Send_Time = QStringLiteral("10");

    const Result<ParGenDocument> loaded = ParGenDocument::load(path());

    ASSERT_TRUE(loaded.ok()) << loaded.error().message.toStdString();
    EXPECT_EQ(*loaded, expected);
    EXPECT_FALSE(QFile::exists(path())) << "loading never creates the document";
}

struct LoadCase
{
    const char *name;
    const char *document;
    void (*expect)(ParGenDocument &); // turns the defaults into the expected values
};

class ParGenLoad : public ParGenFiles, public ::testing::WithParamInterface<LoadCase>
{
};

// Each value is read on its own by its form; whatever is missing or does not convert keeps
// its default, and the other values are unaffected.
TEST_P(ParGenLoad, ReadsEachValueByItsForm)
{
    write(QByteArray(GetParam().document));
    ParGenDocument expected;
    GetParam().expect(expected);

    const Result<ParGenDocument> loaded = ParGenDocument::load(path());

    ASSERT_TRUE(loaded.ok()) << loaded.error().message.toStdString();
    EXPECT_EQ(*loaded, expected);
}

const LoadCase kLoadCases[] = {
    {"EmptyRootGivesDefaultsWithEmptySendTime", "<Par_Gen/>", [](ParGenDocument &) {}},
    {"UnknownElementIgnored",
     "<Par_Gen><Foo>1</Foo><MQTT_Keep_Alive>60</MQTT_Keep_Alive></Par_Gen>",
     [](ParGenDocument &d) { d.MQTT_Keep_Alive = QStringLiteral("60"); }},
    {"RootNameNotChecked", "<Settings><MQTT_Client_ID>gw-7</MQTT_Client_ID></Settings>",
     [](ParGenDocument &d) { d.MQTT_Client_ID = QStringLiteral("gw-7"); }},
    {"CommentBeforeRootStillReadsTheRoot",
     "<!--edited--><Par_Gen><MQTT_Client_ID>gw-7</MQTT_Client_ID></Par_Gen>",
     [](ParGenDocument &d) { d.MQTT_Client_ID = QStringLiteral("gw-7"); }},
    {"DeclarationBomAndIndentationAccepted",
     "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Par_Gen>\r\n"
     "  <WiFi_SSID>Caff\xc3\xa8</WiFi_SSID>\r\n  <Ethernet_EN_GAT>1</Ethernet_EN_GAT>\r\n"
     "</Par_Gen>\r\n",
     [](ParGenDocument &d) {
         d.WiFi_SSID = QStringLiteral("Caff\u00e8");
         d.Ethernet_EN_GAT = true;
     }},
    {"FirstOfTwoElementsWins",
     "<Par_Gen><NTP_Poll_Time>60</NTP_Poll_Time><NTP_Poll_Time>90</NTP_Poll_Time></Par_Gen>",
     [](ParGenDocument &d) { d.NTP_Poll_Time = QStringLiteral("60"); }},
    {"TextVerbatim",
     "<Par_Gen><Ethernet_IP1>010</Ethernet_IP1><MQTT_Will_Message>  a &amp; b </MQTT_Will_Message>"
     "<WiFi_PWD> </WiFi_PWD></Par_Gen>",
     [](ParGenDocument &d) {
         d.Ethernet_IP1 = QStringLiteral("010");
         d.MQTT_Will_Message = QStringLiteral("  a & b ");
         d.WiFi_PWD = QStringLiteral(" ");
     }},
    {"EmptyTextElementIsEmptyNotDefault",
     "<Par_Gen><MQTT_Server_Port/><CANopen_IDDev></CANopen_IDDev></Par_Gen>",
     [](ParGenDocument &d) {
         d.MQTT_Server_Port.clear();
         d.CANopen_IDDev.clear();
     }},
    {"FlagTickedByOne", "<Par_Gen><Eth_Conn_DHCP_Cable>1</Eth_Conn_DHCP_Cable></Par_Gen>",
     [](ParGenDocument &d) { d.Eth_Conn_DHCP_Cable = true; }},
    {"FlagNotTickedByZeroOne", "<Par_Gen><Eth_Conn_DHCP_Cable>01</Eth_Conn_DHCP_Cable></Par_Gen>",
     [](ParGenDocument &) {}},
    {"FlagNotTickedByTrue", "<Par_Gen><MQTT_WillFlag>true</MQTT_WillFlag></Par_Gen>",
     [](ParGenDocument &) {}},
    {"NumericFlagTickedByZeroOne", "<Par_Gen><WiFi_EN_DHCP>01</WiFi_EN_DHCP></Par_Gen>",
     [](ParGenDocument &d) { d.WiFi_EN_DHCP = true; }},
    {"AllSixNumericFlags",
     "<Par_Gen><WiFi_EN_Gateway>01</WiFi_EN_Gateway><WiFi_IP2_EN_Gateway>01</WiFi_IP2_EN_Gateway>"
     "<WiFi_EN_DHCP>01</WiFi_EN_DHCP><TLS_Enable>01</TLS_Enable>"
     "<TLS_En_Server_Auth>01</TLS_En_Server_Auth><TLS_En_Client_Auth>01</TLS_En_Client_Auth>"
     "</Par_Gen>",
     [](ParGenDocument &d) {
         d.WiFi_EN_Gateway = d.WiFi_IP2_EN_Gateway = d.WiFi_EN_DHCP = true;
         d.TLS_Enable = d.TLS_En_Server_Auth = d.TLS_En_Client_Auth = true;
     }},
    {"NumericFlagTwoNotTicked", "<Par_Gen><TLS_Enable>2</TLS_Enable></Par_Gen>",
     [](ParGenDocument &) {}},
    {"NumericFlagNotAnInteger", "<Par_Gen><TLS_Enable>yes</TLS_Enable></Par_Gen>",
     [](ParGenDocument &) {}},
    {"IndexRead",
     "<Par_Gen><Select_Device>2</Select_Device><WiFi_Channel>0</WiFi_Channel>"
     "<MQTT_Will_QoS>2</MQTT_Will_QoS></Par_Gen>",
     [](ParGenDocument &d) {
         d.Select_Device = 2;
         d.WiFi_Channel = 0;
         d.MQTT_Will_QoS = 2;
     }},
    {"ChannelNotAnIntegerGivesOne", "<Par_Gen><WiFi_Channel>x</WiFi_Channel></Par_Gen>",
     [](ParGenDocument &d) { d.WiFi_Channel = 1; }},
    {"BaudrateNotAnIntegerGives250K", "<Par_Gen><CANopen_BAUDRATE>x</CANopen_BAUDRATE></Par_Gen>",
     [](ParGenDocument &d) { d.CANopen_BAUDRATE = 5; }},
    {"WiFiTypeNotAnIntegerGivesAccessPoint",
     "<Par_Gen><WiFi_Type>x</WiFi_Type><Select_Device/></Par_Gen>",
     [](ParGenDocument &d) { d.WiFi_Type = 0; }},
    {"BaudrateEmptyTenthEntry", "<Par_Gen><CANopen_BAUDRATE>9</CANopen_BAUDRATE></Par_Gen>",
     [](ParGenDocument &d) { d.CANopen_BAUDRATE = 9; }},
    {"BaudrateBeyondListNoSelection", "<Par_Gen><CANopen_BAUDRATE>10</CANopen_BAUDRATE></Par_Gen>",
     [](ParGenDocument &d) { d.CANopen_BAUDRATE = ParGenDocument::kNoSelection; }},
    {"MaxClientFifteenNoSelection", "<Par_Gen><WiFi_Max_Client>15</WiFi_Max_Client></Par_Gen>",
     [](ParGenDocument &d) { d.WiFi_Max_Client = ParGenDocument::kNoSelection; }},
    {"MaxClientLastEntry", "<Par_Gen><WiFi_Max_Client>9</WiFi_Max_Client></Par_Gen>",
     [](ParGenDocument &d) { d.WiFi_Max_Client = 9; }},
    {"NegativeIndexNoSelection", "<Par_Gen><WiFi_Type>-1</WiFi_Type></Par_Gen>",
     [](ParGenDocument &d) { d.WiFi_Type = ParGenDocument::kNoSelection; }},
    {"IndexBeyondIntegerRangeKeepsDefault",
     "<Par_Gen><WiFi_Channel>99999999999</WiFi_Channel></Par_Gen>", [](ParGenDocument &) {}},
    {"ItemMatchedWithoutCase", "<Par_Gen><GSM_GPRS_AUTHTYPE>chap</GSM_GPRS_AUTHTYPE></Par_Gen>",
     [](ParGenDocument &d) { d.GSM_GPRS_AUTHTYPE = QStringLiteral("CHAP"); }},
    {"ItemLongestEntry",
     "<Par_Gen><GSM_GPRS_AUTHTYPE_2>pap OR chap</GSM_GPRS_AUTHTYPE_2>"
     "<GSM_GPRS_MAIN_SIM>sim 2</GSM_GPRS_MAIN_SIM></Par_Gen>",
     [](ParGenDocument &d) {
         d.GSM_GPRS_AUTHTYPE_2 = QStringLiteral("PAP or CHAP");
         d.GSM_GPRS_MAIN_SIM = QStringLiteral("SIM 2");
     }},
    {"ItemUnknownGivesFirstEntry",
     "<Par_Gen><GSM_GPRS_AUTHTYPE>MSCHAP</GSM_GPRS_AUTHTYPE><GSM_GPRS_MAIN_SIM>SIM 3"
     "</GSM_GPRS_MAIN_SIM></Par_Gen>",
     [](ParGenDocument &d) {
         d.GSM_GPRS_AUTHTYPE = QStringLiteral("None");
         d.GSM_GPRS_MAIN_SIM = QStringLiteral("SIM 1");
     }},
    {"ItemWithBlankMatchesNothing",
     "<Par_Gen><GSM_GPRS_AUTHTYPE> PAP</GSM_GPRS_AUTHTYPE></Par_Gen>",
     [](ParGenDocument &d) { d.GSM_GPRS_AUTHTYPE = QStringLiteral("None"); }},
};
INSTANTIATE_TEST_SUITE_P(ParGenDocument, ParGenLoad, ::testing::ValuesIn(kLoadCases),
                         [](const auto &info) { return std::string(info.param.name); });

// What Save writes, Load gives back unchanged, every value different from its default; an
// element the table does not know is gone after the next save.
TEST_F(ParGenFiles, SaveThenLoadGivesTheSameValues)
{
    ParGenDocument edited;
    int counter = 0;
    for (const ParGenElement &element : parGenElements()) {
        ++counter;
        switch (element.form) {
        case ParGenForm::Text:
        case ParGenForm::Octet:
            edited.*element.text = QStringLiteral(" value %1 <&> ").arg(counter);
            break;
        case ParGenForm::Flag:
        case ParGenForm::NumericFlag:
            edited.*element.flag = true;
            break;
        case ParGenForm::Index:
            edited.*element.index = element.listSize - 1;
            break;
        case ParGenForm::Item:
            edited.*element.text = element.entries->last();
            break;
        }
    }
    edited.WiFi_Channel = ParGenDocument::kNoSelection;
    ASSERT_TRUE(edited.save(path()).ok());

    const Result<ParGenDocument> loaded = ParGenDocument::load(path());

    ASSERT_TRUE(loaded.ok()) << loaded.error().message.toStdString();
    EXPECT_EQ(*loaded, edited);
    EXPECT_EQ(loaded->serialize(), read());
}

TEST_F(ParGenFiles, UnknownElementIsGoneAfterSave)
{
    write(defaultWith("</Par_Gen>", "<Extra>keep me?</Extra></Par_Gen>"));
    const Result<ParGenDocument> loaded = ParGenDocument::load(path());
    ASSERT_TRUE(loaded.ok());

    ASSERT_TRUE(loaded->save(path()).ok());

    EXPECT_EQ(read(), kDefaultDocument);
}

// A list position outside its list is kept as "no selection" and written as -1.
TEST_F(ParGenFiles, PositionOutsideTheListIsSavedAsMinusOne)
{
    write("<Par_Gen><WiFi_Max_Client>15</WiFi_Max_Client></Par_Gen>");
    const Result<ParGenDocument> loaded = ParGenDocument::load(path());
    ASSERT_TRUE(loaded.ok());

    ASSERT_TRUE(loaded->save(path()).ok());

    EXPECT_EQ(read(), defaultWith("<WiFi_Max_Client>0<", "<WiFi_Max_Client>-1<"));
}

struct DamagedCase
{
    const char *name;
    const char *content;
    const char *expectedPart; // what the message says beyond the file name
};

class ParGenDamaged : public ParGenFiles, public ::testing::WithParamInterface<DamagedCase>
{
};

// A document that cannot be read is an error naming the file and what is wrong, never a set
// of defaults that the next OK would write over it; the file stays as it was.
TEST_P(ParGenDamaged, GivesAClearErrorAndLeavesTheFile)
{
    const QByteArray content(GetParam().content);
    write(content);

    const Result<ParGenDocument> loaded = ParGenDocument::load(path());

    ASSERT_FALSE(loaded.ok());
    const QString message = loaded.error().message;
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path()))) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromLatin1(GetParam().expectedPart)))
        << message.toStdString();
    EXPECT_EQ(read(), content);
}

const DamagedCase kDamagedCases[] = {
    {"NotXml", "Select_Device=1\nWiFi_Type=0\n", "No document element"},
    {"Truncated", "<Par_Gen>\n<Select_Device>1</Select_Device>\n<WiFi_Type>0", "line 3"},
    {"MismatchedTag",
     "<Par_Gen>\n<Select_Device>1</Select_Device>\n<WiFi_Type>0</Wifi_Type>\n"
     "</Par_Gen>",
     "line 3"},
    {"EmptyFile", "", "No document element"},
    {"OnlyAComment", "<!--SW_VERSION = 1.001-->", "No document element"},
    {"TextNotUtf8", "<Par_Gen><WiFi_SSID>Caff\xe8</WiFi_SSID></Par_Gen>", "WiFi_SSID is not UTF-8"},
};
INSTANTIATE_TEST_SUITE_P(ParGenDocument, ParGenDamaged, ::testing::ValuesIn(kDamagedCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A save that cannot write names the file and reports failure.
TEST_F(ParGenFiles, SaveIntoMissingFolderFails)
{
    const QString target = dir.filePath(QStringLiteral("gone/ParGen.xml"));

    const Status status = ParGenDocument().save(target);

    ASSERT_FALSE(status.ok());
    EXPECT_TRUE(status.error().message.contains(QStringLiteral("ParGen.xml")));
    EXPECT_FALSE(QFile::exists(target));
}

} // namespace

// A value that begins with U+FEFF (typed or pasted by hand) is content: taking it for a
// byte-order mark would drop it on load and write the document back changed.
TEST_F(ParGenFiles, LeadingByteOrderMarkCharacterIsKept)
{
    ParGenDocument edited;
    edited.MQTT_Password = QString(QChar(0xFEFF)) + QStringLiteral("secret");
    ASSERT_TRUE(edited.save(path()).ok());
    ASSERT_TRUE(read().contains("<MQTT_Password>\xEF\xBB\xBFsecret</MQTT_Password>"));

    const Result<ParGenDocument> loaded = ParGenDocument::load(path());

    ASSERT_TRUE(loaded.ok()) << loaded.error().message.toStdString();
    EXPECT_EQ(loaded->MQTT_Password, edited.MQTT_Password);
}
