#include "par_gen_default_document.h"
#include "par_gen_dialog_support.h"

// Qt
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

// standard
#include <functional>
#include <utility>

using namespace ParGenTest;

namespace {

// A document with every panel filled and no value at its default, written out by hand in
// the order and form the document keeps: "&" escaped, UTF-8 text, empty-free. Every value
// passes the check, so OK saves it unchanged.
const QByteArray kFilledDocument =
    "<Par_Gen>"
    "<Select_Device>2</Select_Device>"
    "<Eth_Conn_Device_Name>Gateway-Hall 3</Eth_Conn_Device_Name>"
    "<Eth_Conn_DHCP_Cable>1</Eth_Conn_DHCP_Cable>"
    "<Eth_Conn_DHCP_WiFi>1</Eth_Conn_DHCP_WiFi>"
    "<Eth_Conn_Enable_DNS>1</Eth_Conn_Enable_DNS>"
    "<Eth_Conn_Primary_DNS1>1</Eth_Conn_Primary_DNS1>"
    "<Eth_Conn_Primary_DNS2>1</Eth_Conn_Primary_DNS2>"
    "<Eth_Conn_Primary_DNS3>1</Eth_Conn_Primary_DNS3>"
    "<Eth_Conn_Primary_DNS4>1</Eth_Conn_Primary_DNS4>"
    "<Eth_Conn_Secondary_DNS1>9</Eth_Conn_Secondary_DNS1>"
    "<Eth_Conn_Secondary_DNS2>9</Eth_Conn_Secondary_DNS2>"
    "<Eth_Conn_Secondary_DNS3>9</Eth_Conn_Secondary_DNS3>"
    "<Eth_Conn_Secondary_DNS4>010</Eth_Conn_Secondary_DNS4>"
    "<MQTT_Server_URL>broker.example.com</MQTT_Server_URL>"
    "<MQTT_Server_Port>8883</MQTT_Server_Port>"
    "<MQTT_Client_ID>gw 52318 &amp; co</MQTT_Client_ID>"
    "<MQTT_Keep_Alive>60</MQTT_Keep_Alive>"
    "<MQTT_Clean_Session>1</MQTT_Clean_Session>"
    "<MQTT_WillFlag>1</MQTT_WillFlag>"
    "<MQTT_Will_Topic_Name>plant/gw/status</MQTT_Will_Topic_Name>"
    "<MQTT_Will_Message>offline</MQTT_Will_Message>"
    "<MQTT_Will_Retained>1</MQTT_Will_Retained>"
    "<MQTT_Will_QoS>2</MQTT_Will_QoS>"
    "<MQTT_PublishTopicConnection>1</MQTT_PublishTopicConnection>"
    "<MQTT_Connection_Topic_Name>plant/gw/online</MQTT_Connection_Topic_Name>"
    "<MQTT_Connection_Message>online</MQTT_Connection_Message>"
    "<MQTT_Connection_Retained>1</MQTT_Connection_Retained>"
    "<MQTT_Username>operator</MQTT_Username>"
    "<MQTT_Password>s3cr&amp;t pass</MQTT_Password>"
    "<MQTT_Enable_Single_Subscribe>1</MQTT_Enable_Single_Subscribe>"
    "<MQTT_ASync_Send_Time>15</MQTT_ASync_Send_Time>"
    "<MQTT_Topic_DALI_Answer>dali/answer</MQTT_Topic_DALI_Answer>"
    "<MQTT_Enable_Reprogram>1</MQTT_Enable_Reprogram>"
    "<MQTT_Reprogram_Topic>gw/reprogram</MQTT_Reprogram_Topic>"
    "<MQTT_Reprogram_Value>GO</MQTT_Reprogram_Value>"
    "<Ethernet_IP1>10</Ethernet_IP1>"
    "<Ethernet_IP2>0</Ethernet_IP2>"
    "<Ethernet_IP3>0</Ethernet_IP3>"
    "<Ethernet_IP4>20</Ethernet_IP4>"
    "<Ethernet_SM1>255</Ethernet_SM1>"
    "<Ethernet_SM2>255</Ethernet_SM2>"
    "<Ethernet_SM3>0</Ethernet_SM3>"
    "<Ethernet_SM4>0</Ethernet_SM4>"
    "<Ethernet_GAT1>10</Ethernet_GAT1>"
    "<Ethernet_GAT2>0</Ethernet_GAT2>"
    "<Ethernet_GAT3>0</Ethernet_GAT3>"
    "<Ethernet_GAT4>1</Ethernet_GAT4>"
    "<Ethernet_EN_GAT>1</Ethernet_EN_GAT>"
    "<WiFi_Type>1</WiFi_Type>"
    "<WiFi_IP1>10</WiFi_IP1>"
    "<WiFi_IP2>1</WiFi_IP2>"
    "<WiFi_IP3>0</WiFi_IP3>"
    "<WiFi_IP4>5</WiFi_IP4>"
    "<WiFi_SM1>255</WiFi_SM1>"
    "<WiFi_SM2>255</WiFi_SM2>"
    "<WiFi_SM3>254</WiFi_SM3>"
    "<WiFi_SM4>0</WiFi_SM4>"
    "<WiFi_EN_Gateway>1</WiFi_EN_Gateway>"
    "<WiFi_GAT1>10</WiFi_GAT1>"
    "<WiFi_GAT2>1</WiFi_GAT2>"
    "<WiFi_GAT3>0</WiFi_GAT3>"
    "<WiFi_GAT4>254</WiFi_GAT4>"
    "<WiFi_IP2_IP1>172</WiFi_IP2_IP1>"
    "<WiFi_IP2_IP2>16</WiFi_IP2_IP2>"
    "<WiFi_IP2_IP3>0</WiFi_IP2_IP3>"
    "<WiFi_IP2_IP4>2</WiFi_IP2_IP4>"
    "<WiFi_IP2_SM1>255</WiFi_IP2_SM1>"
    "<WiFi_IP2_SM2>255</WiFi_IP2_SM2>"
    "<WiFi_IP2_SM3>0</WiFi_IP2_SM3>"
    "<WiFi_IP2_SM4>0</WiFi_IP2_SM4>"
    "<WiFi_IP2_EN_Gateway>1</WiFi_IP2_EN_Gateway>"
    "<WiFi_IP2_GAT1>172</WiFi_IP2_GAT1>"
    "<WiFi_IP2_GAT2>16</WiFi_IP2_GAT2>"
    "<WiFi_IP2_GAT3>0</WiFi_IP2_GAT3>"
    "<WiFi_IP2_GAT4>1</WiFi_IP2_GAT4>"
    "<WiFi_SSID>Hall 3 Wi-Fi</WiFi_SSID>"
    "<WiFi_PWD>wlan-p\xc3\xa4sswort</WiFi_PWD>"
    "<WiFi_Secure_Type>3</WiFi_Secure_Type>"
    "<WiFi_EN_DHCP>1</WiFi_EN_DHCP>"
    "<WiFi_DHCP_First_IP1>10</WiFi_DHCP_First_IP1>"
    "<WiFi_DHCP_First_IP2>1</WiFi_DHCP_First_IP2>"
    "<WiFi_DHCP_First_IP3>0</WiFi_DHCP_First_IP3>"
    "<WiFi_DHCP_First_IP4>100</WiFi_DHCP_First_IP4>"
    "<WiFi_DHCP_SM1>255</WiFi_DHCP_SM1>"
    "<WiFi_DHCP_SM2>255</WiFi_DHCP_SM2>"
    "<WiFi_DHCP_SM3>255</WiFi_DHCP_SM3>"
    "<WiFi_DHCP_SM4>128</WiFi_DHCP_SM4>"
    "<WiFi_Lease_Time>3600</WiFi_Lease_Time>"
    "<WiFi_Max_Client>9</WiFi_Max_Client>"
    "<WiFi_Channel>0</WiFi_Channel>"
    "<TLS_Enable>1</TLS_Enable>"
    "<TLS_En_Server_Auth>1</TLS_En_Server_Auth>"
    "<TLS_Server_Auth_Certificate>server.pem</TLS_Server_Auth_Certificate>"
    "<TLS_En_Client_Auth>1</TLS_En_Client_Auth>"
    "<TLS_Client_CA_Certificate>ca.crt</TLS_Client_CA_Certificate>"
    "<TLS_Client_Auth_Certificate>client.crt</TLS_Client_Auth_Certificate>"
    "<TLS_Client_Auth_Key>client.key</TLS_Client_Auth_Key>"
    "<TLS_Client_Auth_Key_Password>key pass</TLS_Client_Auth_Key_Password>"
    "<NTP_Server_URL>pool.ntp.org</NTP_Server_URL>"
    "<NTP_Poll_Time>3600</NTP_Poll_Time>"
    "<CANopen_IDDev>127</CANopen_IDDev>"
    "<CANopen_BAUDRATE>8</CANopen_BAUDRATE>"
    "<CANopen_Set_Operational>1</CANopen_Set_Operational>"
    "<CANopen_Network_Start>1</CANopen_Network_Start>"
    "<CANopen_Delay>5</CANopen_Delay>"
    "<CANopen_SDO_TimeOut>100000</CANopen_SDO_TimeOut>"
    "<GSM_GPRS_PIN>1234</GSM_GPRS_PIN>"
    "<GSM_GPRS_APN>internet.example</GSM_GPRS_APN>"
    "<GSM_GPRS_AUTHTYPE>PAP or CHAP</GSM_GPRS_AUTHTYPE>"
    "<GSM_GPRS_USERNAME>apnuser</GSM_GPRS_USERNAME>"
    "<GSM_GPRS_PASSWORD>apnpass</GSM_GPRS_PASSWORD>"
    "<GSM_GPRS_ENABLE_SECOND_SIM>1</GSM_GPRS_ENABLE_SECOND_SIM>"
    "<GSM_GPRS_PIN_2>87654321</GSM_GPRS_PIN_2>"
    "<GSM_GPRS_APN_2>m2m.example</GSM_GPRS_APN_2>"
    "<GSM_GPRS_AUTHTYPE_2>CHAP</GSM_GPRS_AUTHTYPE_2>"
    "<GSM_GPRS_USERNAME_2>user2</GSM_GPRS_USERNAME_2>"
    "<GSM_GPRS_PASSWORD_2>pass2</GSM_GPRS_PASSWORD_2>"
    "<GSM_GPRS_MAIN_SIM>SIM 2</GSM_GPRS_MAIN_SIM>"
    "</Par_Gen>"
    "<!--SW_VERSION = 1.001-->";

// The document of a new configuration, every value at its default but for the NTP poll
// time, the one value OK needs before it saves.
const QByteArray kDefaultDocument =
    QByteArray(par_gen_test::kDefaultDocument)
        .replace("<NTP_Poll_Time/>", "<NTP_Poll_Time>3600</NTP_Poll_Time>");

class ParGenDialog : public DialogFixture
{
};

// Load, then OK without a change: the document written is the one loaded, byte for byte,
// hidden rows, greyed boxes and closed panels included.
struct RoundTripCase
{
    const char *name;
    const QByteArray *document;
};
void PrintTo(const RoundTripCase &c, std::ostream *os)
{
    *os << c.name;
}
// The filled document with every switch that hides rows turned off and both network panels
// closed: the hidden rows keep their values.
const QByteArray kFilledButHidden =
    QByteArray(kFilledDocument)
        .replace("<Select_Device>2<", "<Select_Device>0<")
        .replace("<MQTT_WillFlag>1<", "<MQTT_WillFlag>0<")
        .replace("<MQTT_PublishTopicConnection>1<", "<MQTT_PublishTopicConnection>0<")
        .replace("<WiFi_Type>1<", "<WiFi_Type>0<")
        .replace("<WiFi_Secure_Type>3<", "<WiFi_Secure_Type>0<")
        .replace("<WiFi_EN_DHCP>1<", "<WiFi_EN_DHCP>0<")
        .replace("<TLS_Enable>1<", "<TLS_Enable>0<")
        .replace("<GSM_GPRS_ENABLE_SECOND_SIM>1<", "<GSM_GPRS_ENABLE_SECOND_SIM>0<");
const RoundTripCase kRoundTripCases[] = {{"Defaults", &kDefaultDocument},
                                         {"EveryPanelFilled", &kFilledDocument},
                                         {"HiddenRowsKeepTheirValues", &kFilledButHidden}};

class RoundTrip : public DialogFixture, public ::testing::WithParamInterface<RoundTripCase>
{
};

TEST_P(RoundTrip, OkWithoutChangesWritesTheSameBytes)
{
    ASSERT_EQ(kFilledButHidden.count("0<"), kFilledDocument.count("0<") + 8)
        << "every switch of the hidden variant is turned off";
    ASSERT_TRUE(writeFile(parGenPath(), *GetParam().document));
    ASSERT_TRUE(dialog->FormShow());

    dialog->Btn_OKClick();

    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(readFile(parGenPath()), *GetParam().document);
}

INSTANTIATE_TEST_SUITE_P(ParGenDialog, RoundTrip, ::testing::ValuesIn(kRoundTripCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The filled document shows in the controls: lists by position and by entry, masked
// secrets, hidden rows holding their values.
TEST_F(ParGenDialog, FilledDocumentShowsInTheControls)
{
    ASSERT_TRUE(writeFile(parGenPath(), kFilledDocument));

    ASSERT_TRUE(dialog->FormShow());

    EXPECT_EQ(list("CB_Select_Device_Device")->currentText(),
              QStringLiteral("Ethernet Cable + Mobile Connection"));
    EXPECT_EQ(list("CB_CANopen_Baudrate")->currentText(), QStringLiteral("1000K"));
    EXPECT_EQ(list("CB_WiFi2_Type")->currentText(), QStringLiteral("Station"));
    EXPECT_EQ(list("CB_WiFi2_Secure_Type")->currentText(), QStringLiteral("WEP"));
    EXPECT_EQ(list("CB_WiFi2_Channel")->currentText(), QStringLiteral("Auto Search"));
    EXPECT_EQ(list("CB_WiFi2_Max_Client")->currentText(), QStringLiteral("10"));
    EXPECT_EQ(list("CB_GSM_GPRS_AuthType")->currentText(), QStringLiteral("PAP or CHAP"));
    EXPECT_EQ(list("CB_GSM_GPRS_Main_SIM")->currentText(), QStringLiteral("SIM 2"));
    EXPECT_EQ(edit("E_MQTT_Client_ID")->text(), QStringLiteral("gw 52318 & co"));
    EXPECT_EQ(edit("E_MQTT_Reproram_Value")->text(), QStringLiteral("GO"));
    EXPECT_FALSE(edit("E_MQTT_Reproram_Value")->isVisibleTo(dialog.get()));
    EXPECT_EQ(edit("E_WiFi2_IP2_IP1")->text(), QStringLiteral("172"));
    EXPECT_EQ(edit("E_EthConn_Sec_DNS_IP4")->text(), QStringLiteral("010"));
}

// A value longer than its field's limit, from a document written elsewhere, is shown and
// saved whole; typing is held to the limit.
TEST_F(ParGenDialog, OverlongValueFromTheDocumentIsKept)
{
    const QByteArray name = "Gateway-Hall-3-North-Building-Line-7"; // 36 characters
    const QByteArray document =
        QByteArray(kDefaultDocument)
            .replace("<Eth_Conn_Device_Name/>",
                     "<Eth_Conn_Device_Name>" + name + "</Eth_Conn_Device_Name>");
    ASSERT_TRUE(writeFile(parGenPath(), document));
    ASSERT_TRUE(dialog->FormShow());

    EXPECT_EQ(edit("E_EthConn_Device_Name")->text(), QString::fromLatin1(name));
    dialog->Btn_OKClick();
    EXPECT_EQ(readFile(parGenPath()), document);

    ASSERT_TRUE(writeFile(parGenPath(), kDefaultDocument));
    ASSERT_TRUE(dialog->FormShow());
    QTest::keyClicks(edit("E_EthConn_Device_Name"), QString::fromLatin1(name));
    EXPECT_EQ(edit("E_EthConn_Device_Name")->text(), QString::fromLatin1(name.left(31)));
}

// Passwords show masked; each toggle shows its text while it is pressed in, and every
// showing starts masked again. The value is never touched.
TEST_F(ParGenDialog, SecretsAreMaskedWithAToggle)
{
    ASSERT_TRUE(writeFile(parGenPath(), kFilledDocument));
    ASSERT_TRUE(dialog->FormShow());
    const char *const secrets[][2] = {
        {"E_MQTT_Password", "Btn_MQTT_Password_Show"},
        {"E_TLS_Client_Cert_Key_Pass", "Btn_TLS_Client_Cert_Key_Pass_Show"},
        {"E_WiFi2_Password", "Btn_WiFi2_Password_Show"},
        {"E_GSM_GPRS_Password", "Btn_GSM_GPRS_Password_Show"},
        {"E_GSM_GPRS_Password2", "Btn_GSM_GPRS_Password2_Show"}};

    for (const auto &[field, toggle] : secrets) {
        EXPECT_EQ(edit(field)->echoMode(), QLineEdit::Password) << field;
        get<QToolButton>(toggle)->toggle(); // the Wi-Fi panel is closed: no click reaches it
        EXPECT_EQ(edit(field)->echoMode(), QLineEdit::Normal) << field;
    }
    ASSERT_TRUE(dialog->FormShow());
    for (const auto &[field, toggle] : secrets)
        EXPECT_EQ(edit(field)->echoMode(), QLineEdit::Password) << field;
    EXPECT_EQ(edit("E_MQTT_Password")->text(), QStringLiteral("s3cr&t pass"));
}

// OK refused: the first failing check's message, nothing written, the dialog open with the
// user's values and the failing field brought to the user: its panel expanded (from
// collapsed), the group scrolled to it and the cursor in it. A greyed field cannot take the
// cursor: its message says in one more line what makes it editable, and the focus stays.
struct RefusedCase
{
    const char *name;
    void (*edit)(ParGenDocument &);
    const char *message;
    const char *field;
    int panel;
    bool greyed;
};
void PrintTo(const RefusedCase &c, std::ostream *os)
{
    *os << c.name;
}
const RefusedCase kRefusedCases[] = {
    {"NewConfigurationWithoutPollTime", [](ParGenDocument &) {},
     "Error NTP!! Poll Time must be between 0 and 10000000 seconds", "E_NTP_Poll_Time", 7, false},
    {"EthernetBeforeNtp", [](ParGenDocument &s) { s.Ethernet_IP1 = QStringLiteral("256"); },
     "Error Ethernet!! IP Address 1 must be between 0 and 255", "E_Ethernet_IP1", 5, false},
    {"EthernetGreyedByDhcp",
     [](ParGenDocument &s) {
         s.Eth_Conn_DHCP_Cable = true;
         s.Ethernet_IP1 = QStringLiteral("256");
     },
     "Error Ethernet!! IP Address 1 must be between 0 and 255\n"
     "The field is greyed: to edit it, untick \"Obtain an IP Address Automatically (DHCP for "
     "Cable Connection)\" in 2. Ethernet Connection.",
     "E_Ethernet_IP1", 5, true},
    {"WiFiMaskWhileItsPanelIsGreyed",
     [](ParGenDocument &s) {
         s.NTP_Poll_Time = QStringLiteral("0");
         s.WiFi_SM2 = QStringLiteral("25x");
     },
     "Error WiFi!! SubNet Mask 2 must be between 0 and 255\n"
     "The field is greyed: to edit it, choose \"Ethernet Cable + Wi-Fi\" as Type in 1. Select "
     "Device.",
     "E_WiFi2_IP1_SM2", 8, true},
};

class Refused : public DialogFixture, public ::testing::WithParamInterface<RefusedCase>
{
};

TEST_P(Refused, ShowsTheMessageWritesNothingAndLeadsToTheField)
{
    const RefusedCase &c = GetParam();
    ParGenDocument onDisk;
    onDisk.MQTT_WillFlag = true;
    ASSERT_TRUE(onDisk.save(parGenPath()).ok());
    const QByteArray before = readFile(parGenPath());
    ASSERT_TRUE(dialog->FormShow());
    ParGenDocument typed = dialog->currentSettings();
    typed.MQTT_WillFlag = false;
    c.edit(typed);
    dialog->setSettings(typed);
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    dialog->panel(c.panel)->setExpanded(false);
    dialog->panel(3)->setExpanded(false);
    edit("E_MQTT_Server")->setFocus();
    QLineEdit *field = edit(c.field);
    QWidget *viewport = dialog->CPG()->viewport();
    const auto inView = [&] {
        const QRect shown(field->mapTo(viewport, QPoint(0, 0)), field->size());
        return field->isVisible() && viewport->rect().contains(shown);
    };
    ASSERT_FALSE(inView());
    bool fieldShownAtMessage = false;
    messages.onShown = [&](const FakeMessageSink::Shown &) { fieldShownAtMessage = inView(); };

    dialog->Btn_OKClick();

    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.message)});
    EXPECT_EQ(messages.shown.at(0).kind, FakeMessageSink::Kind::Error);
    EXPECT_EQ(readFile(parGenPath()), before);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->currentSettings(), typed);
    EXPECT_TRUE(dialog->panel(c.panel)->isExpanded());
    EXPECT_TRUE(field->isVisible());
    EXPECT_TRUE(fieldShownAtMessage);
    EXPECT_TRUE(inView());
    EXPECT_EQ(field->isEnabled(), !c.greyed);
    EXPECT_EQ(dialog->focusWidget(), c.greyed ? edit("E_MQTT_Server") : field);
    EXPECT_FALSE(dialog->panel(3)->isExpanded());
    dialog->hide();
}

INSTANTIATE_TEST_SUITE_P(ParGenDialog, Refused, ::testing::ValuesIn(kRefusedCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A new configuration: OK refused leaves no document behind.
TEST_F(ParGenDialog, RefusedOkCreatesNoDocument)
{
    ASSERT_TRUE(dialog->FormShow());

    dialog->Btn_OKClick();

    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_FALSE(QFile::exists(parGenPath()));
}

// A value typed and left with Cancel is not saved, and the next showing shows the document.
TEST_F(ParGenDialog, CancelledValueIsNotSaved)
{
    ASSERT_TRUE(writeFile(parGenPath(), kDefaultDocument));
    ASSERT_TRUE(dialog->FormShow());
    dialog->show();
    QTest::keyClicks(edit("E_MQTT_Server"), QStringLiteral("broker.local"));
    box("CB_TLS_Enable")->click();
    messages.answers = {true};

    dialog->Btn_Cancel()->click();

    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Discard your changes?")});
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(readFile(parGenPath()), kDefaultDocument);
    ASSERT_TRUE(dialog->FormShow());
    EXPECT_EQ(edit("E_MQTT_Server")->text(), QString());
    EXPECT_FALSE(box("CB_TLS_Enable")->isChecked());
}

// A value typed and confirmed is saved; the rest of the document stays as it was.
TEST_F(ParGenDialog, ConfirmedValueIsSaved)
{
    ASSERT_TRUE(writeFile(parGenPath(), kDefaultDocument));
    ASSERT_TRUE(dialog->FormShow());
    QTest::keyClicks(edit("E_MQTT_Server"), QStringLiteral("broker.local"));

    dialog->Btn_OK()->click();

    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(
        readFile(parGenPath()),
        QByteArray(kDefaultDocument)
            .replace("<MQTT_Server_URL/>", "<MQTT_Server_URL>broker.local</MQTT_Server_URL>"));
}

// A save that fails is reported and the dialog stays open with the values as typed.
TEST_F(ParGenDialog, FailedSaveKeepsTheDialogOpen)
{
    ASSERT_TRUE(writeFile(parGenPath(), kDefaultDocument));
    ASSERT_TRUE(dialog->FormShow());
    dialog->show();
    ASSERT_TRUE(QDir(context.settings.projectFolder).removeRecursively());

    dialog->Btn_OKClick();

    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.at(0).kind, FakeMessageSink::Kind::Error);
    EXPECT_TRUE(messages.shown.at(0).text.contains(QDir::toNativeSeparators(parGenPath())))
        << messages.shown.at(0).text.toStdString();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(QFile::exists(parGenPath()));
    dialog->hide();
}

// Enter confirms like OK, Escape leaves like Cancel.
TEST_F(ParGenDialog, EnterConfirmsEscapeCancels)
{
    ASSERT_TRUE(writeFile(parGenPath(), kDefaultDocument));
    ASSERT_TRUE(dialog->FormShow());
    dialog->show();
    QTest::keyClicks(edit("E_NTP_Server_URL"), QStringLiteral("ntp.local"));
    messages.answers = {true};

    QTest::keyClick(edit("E_NTP_Server_URL"), Qt::Key_Escape);

    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(readFile(parGenPath()), kDefaultDocument);

    ASSERT_TRUE(dialog->FormShow());
    dialog->show();
    QTest::keyClicks(edit("E_NTP_Server_URL"), QStringLiteral("ntp.local"));

    QTest::keyClick(edit("E_NTP_Server_URL"), Qt::Key_Return);

    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(readFile(parGenPath()),
              QByteArray(kDefaultDocument)
                  .replace("<NTP_Server_URL/>", "<NTP_Server_URL>ntp.local</NTP_Server_URL>"));
}

// A damaged document is reported with its name, the dialog does not open over half-loaded
// values, and the file stays as it was.
TEST_F(ParGenDialog, DamagedDocumentKeepsTheDialogShut)
{
    ASSERT_TRUE(writeFile(parGenPath(), kFilledDocument));
    ASSERT_TRUE(dialog->FormShow());
    const ParGenDocument shownBefore = dialog->currentSettings();
    const QByteArray damaged = "<Par_Gen><Select_Device>1</Select_Device><NTP_Poll";
    ASSERT_TRUE(writeFile(parGenPath(), damaged));

    EXPECT_EQ(dialog->execute(), QDialog::Rejected);

    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.at(0).kind, FakeMessageSink::Kind::Error);
    EXPECT_TRUE(messages.shown.at(0).text.contains(QDir::toNativeSeparators(parGenPath())))
        << messages.shown.at(0).text.toStdString();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->currentSettings(), shownBefore);
    EXPECT_EQ(readFile(parGenPath()), damaged);
}

// Typing a dotted address into the first octet fills the four fields: each "." moves on
// and is never typed. A "." in the last field of a chain does nothing.
TEST_F(ParGenDialog, PointsWalkThroughTheOctets)
{
    ASSERT_TRUE(dialog->FormShow());
    dialog->show();
    for (const char *name :
         {"E_Ethernet_IP1", "E_Ethernet_IP2", "E_Ethernet_IP3", "E_Ethernet_IP4"})
        edit(name)->clear();
    edit("E_Ethernet_IP1")->setFocus();

    for (const QChar c : QStringLiteral("10.20.30.40"))
        QTest::keyClick(dialog->focusWidget(), c.toLatin1());

    EXPECT_EQ(edit("E_Ethernet_IP1")->text(), QStringLiteral("10"));
    EXPECT_EQ(edit("E_Ethernet_IP2")->text(), QStringLiteral("20"));
    EXPECT_EQ(edit("E_Ethernet_IP3")->text(), QStringLiteral("30"));
    EXPECT_EQ(edit("E_Ethernet_IP4")->text(), QStringLiteral("40"));
    EXPECT_EQ(dialog->focusWidget(), edit("E_Ethernet_IP4"));

    edit("E_Ethernet_GAT4")->setFocus();
    QTest::keyClick(edit("E_Ethernet_GAT4"), '.');
    EXPECT_EQ(edit("E_Ethernet_GAT4")->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog->focusWidget(), edit("E_Ethernet_GAT4"));

    // A point before a field that cannot take the focus stays where it is.
    ParGenDocument settings = dialog->currentSettings();
    settings.Select_Device = 1;
    settings.WiFi_EN_DHCP = false;
    dialog->setSettings(settings);
    edit("E_WiFi2_DHCP_First_IP4")->setFocus();
    QTest::keyClick(edit("E_WiFi2_DHCP_First_IP4"), '.');
    EXPECT_EQ(edit("E_WiFi2_DHCP_First_IP4")->text(), QStringLiteral("200"));
    dialog->hide();
}

// The wheel over the panel group scrolls it by the system's lines, and a list under the
// pointer keeps its entry; elsewhere the wheel is left alone.
TEST_F(ParGenDialog, WheelScrollsTheGroupNotTheLists)
{
    ASSERT_TRUE(dialog->FormShow());
    dialog->show();
    QScrollBar *bar = dialog->CPG()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the panels must outgrow the window";
    QComboBox *baudrate = list("CB_CANopen_Baudrate");
    const QPoint inside = baudrate->rect().center();
    QWheelEvent wheel(inside, baudrate->mapToGlobal(inside), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);

    QApplication::sendEvent(baudrate, &wheel);

    EXPECT_EQ(baudrate->currentText(), QStringLiteral("250K"));
    EXPECT_EQ(bar->value(), std::min(bar->maximum(),
                                     QApplication::wheelScrollLines() * CategoryPanel::kRowPitch));
    const int scrolled = bar->value();
    EXPECT_TRUE(dialog->FormMouseWheel(baudrate->mapToGlobal(inside), 120));
    EXPECT_EQ(bar->value(), 0);
    EXPECT_GT(scrolled, 0);
    EXPECT_FALSE(dialog->FormMouseWheel(dialog->Btn_OK()->mapToGlobal(QPoint(2, 2)), -120));
    dialog->hide();
}

// The panels are built on the first showing, maybe after a language change; their captions
// still keep the language of the dialog's creation, while the other texts take the new one.
TEST_F(ParGenDialog, PanelsBuiltAfterALanguageChangeKeepTheCreationCaptions)
{
    ASSERT_FALSE(dialog->isBuilt()) << "the panels must be built after the change";
    context.strings.setText(4247, QStringLiteral("Seleziona Dispositivo"));
    context.strings.setText(402, QStringLiteral("Conferma"));

    dialog->Set_Lang();

    EXPECT_EQ(dialog->panel(1)->caption(), QStringLiteral("1. Select Device"));
    EXPECT_EQ(dialog->Btn_OK()->text(), QStringLiteral("Conferma"));
}

// A language change applies the string table again: captions and tooltips follow, the
// panel captions keep the language of the dialog's creation, and the translated lists
// start again at their first entry.
TEST_F(ParGenDialog, LanguageChangeAppliesTheTexts)
{
    ParGenDocument settings;
    settings.WiFi_Type = 1;
    settings.WiFi_Channel = 6;
    dialog->setSettings(settings);
    context.strings.setText(4248, QStringLiteral("Tipo"));
    context.strings.setText(4247, QStringLiteral("Seleziona Dispositivo"));
    context.strings.setText(430, QStringLiteral("URL del server"));
    context.strings.setText(402, QStringLiteral("Conferma"));

    dialog->Set_Lang();

    EXPECT_EQ(get<QLabel>("L_Select_Device_Device")->text(), QStringLiteral("Tipo"));
    EXPECT_EQ(edit("E_MQTT_Server")->toolTip(), QStringLiteral("URL del server"));
    EXPECT_EQ(dialog->Btn_OK()->text(), QStringLiteral("Conferma"));
    EXPECT_EQ(dialog->panel(1)->caption(), QStringLiteral("1. Select Device"));
    EXPECT_EQ(list("CB_WiFi2_Type")->currentIndex(), 0);
    EXPECT_EQ(list("CB_WiFi2_Channel")->currentIndex(), 0);
    EXPECT_EQ(list("CB_WiFi2_Secure_Type")->count(), 4);
}

// Cancel, Escape and the close icon close at once when every value is as the showing loaded
// it, a value typed and typed back again included; after an edit they ask first, and No
// keeps the dialog open with the edit.
TEST_F(ParGenDialog, LeavingAsksOnlyAfterAnEdit)
{
    ASSERT_TRUE(writeFile(parGenPath(), kFilledDocument));
    const QString question = QStringLiteral("Discard your changes?");
    const auto open = [&] {
        messages.shown.clear();
        ASSERT_TRUE(dialog->FormShow());
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        edit("E_MQTT_Server")->setFocus();
    };
    const std::pair<const char *, std::function<void()>> ways[] = {
        {"Cancel", [&] { dialog->Btn_Cancel()->click(); }},
        {"Escape", [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
        {"CloseIcon", [&] { dialog->close(); }},
    };
    for (const auto &[name, leave] : ways) {
        SCOPED_TRACE(name);
        open();
        leave();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(messages.shown.isEmpty());

        open();
        QTest::keyClick(edit("E_MQTT_Server"), Qt::Key_End);
        QTest::keyClick(edit("E_MQTT_Server"), Qt::Key_X);
        QTest::keyClick(edit("E_MQTT_Server"), Qt::Key_Backspace);
        box("CB_TLS_Enable")->click();
        box("CB_TLS_Enable")->click();
        leave();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(messages.shown.isEmpty());

        open();
        list("CB_MQTT_Will_QoS")->setCurrentIndex(0);
        leave();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(messages.texts(), QStringList{question});
        EXPECT_EQ(list("CB_MQTT_Will_QoS")->currentIndex(), 0);
        messages.answers = {true};
        leave();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
    }
    EXPECT_EQ(readFile(parGenPath()), kFilledDocument);
}

// A panel header takes the focus by Tab and shows it; Space and Enter on it collapse and
// expand its panel and leave the dialog open, while Enter in a field still confirms.
TEST_F(ParGenDialog, HeadersTakeTheFocusAndTheKeys)
{
    ASSERT_TRUE(writeFile(parGenPath(), kDefaultDocument));
    ASSERT_TRUE(dialog->FormShow());
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    CategoryPanel *mqtt = dialog->CP_MQTT();
    QToolButton *header = mqtt->header();
    const QImage unfocused = header->grab().toImage();

    // Tab from the last field of the panel before reaches the header.
    QWidget *before = edit("E_CANopen_SDO_Timeout");
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), header);
    EXPECT_NE(header->grab().toImage(), unfocused) << "the focus must show on the header";

    QTest::keyClick(header, Qt::Key_Space);
    EXPECT_FALSE(mqtt->isExpanded());
    QTest::keyClick(header, Qt::Key_Return);
    EXPECT_TRUE(mqtt->isExpanded());
    QTest::keyClick(header, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(mqtt->isExpanded());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(messages.shown.isEmpty());

    QTest::keyClick(edit("E_NTP_Server_URL"), Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

} // namespace
