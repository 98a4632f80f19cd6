#include "common/ui/title_panel.h"
#include "par_gen_dialog_support.h"

// Qt
#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

// standard
#include <vector>

using namespace ParGenTest;

namespace {

constexpr int kPitch = 28;
constexpr int kFirstFieldTop = 8;
constexpr int kFieldHeight = 21;
constexpr int kBottomMargin = 12;

using Edit = void (*)(ParGenDocument &);

class PanelLayout : public DialogFixture
{
protected:
    // The shown rows of panel, named by one control of each, top to bottom: each row 28 px
    // below the one before, no other widget shown, and the panel ending 12 px below the
    // last row's fields.
    void expectRows(int position, const std::vector<const char *> &controls)
    {
        CategoryPanel *panel = dialog->panel(position);
        ASSERT_TRUE(panel->isExpanded()) << "a collapsed panel shows no rows";
        std::vector<int> tops;
        for (size_t row = 0; row < controls.size(); ++row) {
            QWidget *widget = dialog->control(QString::fromLatin1(controls[row]));
            ASSERT_NE(widget, nullptr) << controls[row];
            const int top = kFirstFieldTop + int(row) * kPitch;
            EXPECT_TRUE(widget->isVisibleTo(panel)) << controls[row];
            EXPECT_EQ(widget->y(), top) << controls[row];
            tops.push_back(top);
        }
        // Every other shown widget stands on one of those rows: fields at the row's top,
        // labels 3 px lower.
        for (QWidget *child :
             panel->body()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!child->isVisibleTo(panel))
                continue;
            const bool onARow = std::any_of(tops.begin(), tops.end(), [child](int top) {
                return child->y() == top || child->y() == top + 3;
            });
            EXPECT_TRUE(onARow) << child->objectName().toStdString() << " at " << child->y();
        }
        const int lastBottom = tops.back() + kFieldHeight;
        EXPECT_EQ(panel->height(), CategoryPanel::kHeaderHeight + lastBottom + kBottomMargin);
    }
};

class ParGenLayout : public DialogFixture
{
};

// Panel rows for the values shown: which rows each panel shows and where.
struct RowsCase
{
    const char *name;
    int panel;
    Edit edit;
    std::vector<const char *> controls;
};

void nothing(ParGenDocument &) {}
void wifiDevice(ParGenDocument &s)
{
    s.Select_Device = 1;
}
void mobileDevice(ParGenDocument &s)
{
    s.Select_Device = 2;
}

const std::vector<const char *> kMqttTop = {"E_MQTT_Server",         "E_MQTT_Server_Port",
                                            "E_MQTT_Client_ID",      "E_MQTT_Keep_Alive",
                                            "CB_MQTT_Clean_Session", "CB_MQTT_WillFlag"};
const std::vector<const char *> kMqttWill = {"E_MQTT_Will_TopicName", "E_MQTT_Will_Message",
                                             "CB_MQTT_Will_Retained", "CB_MQTT_Will_QoS"};
const std::vector<const char *> kMqttConnection = {
    "E_MQTT_Connection_TopicName", "E_MQTT_Connection_Message", "CB_MQTT_Connection_Retained"};
const std::vector<const char *> kMqttEnd = {"E_MQTT_Username", "E_MQTT_Password",
                                            "CB_MQTT_Single_Subsribe_for_Topics",
                                            "E_MQTT_ASync_Send_Time", "Btn_MQTT_Test_Connection"};
const std::vector<const char *> kWiFiAddress = {
    "CB_WiFi2_Type", "E_WiFi2_IP1_IP1", "E_WiFi2_IP1_SM1", "CB_WiFi2_IP1_En_GAT", "E_WiFi2_SSID"};
const std::vector<const char *> kSim1 = {"E_GSM_GPRS_PIN",       "E_GSM_GPRS_APN",
                                         "CB_GSM_GPRS_AuthType", "E_GSM_GPRS_UserName",
                                         "E_GSM_GPRS_Password",  "CB_GSM_GPRS_En_Second_SIM"};

std::vector<const char *> join(std::initializer_list<std::vector<const char *>> parts)
{
    std::vector<const char *> all;
    for (const auto &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

const RowsCase kRowsCases[] = {
    {"SelectDevice", 1, nothing, {"CB_Select_Device_Device"}},
    {"EthernetConnection",
     2,
     nothing,
     {"E_EthConn_Device_Name", "CB_EthConn_En_DHCP_Cable", "CB_EthConn_En_DHCP_WiFi",
      "CB_EthConn_Enable_DNS", "E_EthConn_Pri_DNS_IP1", "E_EthConn_Sec_DNS_IP1"}},
    {"CANopen",
     3,
     nothing,
     {"E_CANopen_IDDevice", "CB_CANopen_Baudrate", "CB_CANopen_SetOpe", "E_CANopen_NetOpe_Delay",
      "E_CANopen_SDO_Timeout"}},
    {"Ethernet", 5, nothing, {"E_Ethernet_IP1", "E_Ethernet_SM1", "CB_Ethernet_En_GAT"}},
    {"NTP", 7, nothing, {"E_NTP_Server_URL", "E_NTP_Poll_Time"}},
    {"MqttPlain", 4, nothing, join({kMqttTop, {"CB_MQTT_PublishTopicConnection"}, kMqttEnd})},
    // Username one row below "Publish Topic on Connection" when only the will is on.
    {"MqttWill", 4, [](ParGenDocument &s) { s.MQTT_WillFlag = true; },
     join({kMqttTop, kMqttWill, {"CB_MQTT_PublishTopicConnection"}, kMqttEnd})},
    {"MqttConnection", 4, [](ParGenDocument &s) { s.MQTT_PublishTopicConnection = true; },
     join({kMqttTop, {"CB_MQTT_PublishTopicConnection"}, kMqttConnection, kMqttEnd})},
    {"MqttWillAndConnection", 4,
     [](ParGenDocument &s) {
         s.MQTT_WillFlag = true;
         s.MQTT_PublishTopicConnection = true;
     },
     join({kMqttTop, kMqttWill, {"CB_MQTT_PublishTopicConnection"}, kMqttConnection, kMqttEnd})},
    // The reprogramming rows are never shown in this product, ticked or not.
    {"MqttReprogramStaysHidden", 4, [](ParGenDocument &s) { s.MQTT_Enable_Reprogram = true; },
     join({kMqttTop, {"CB_MQTT_PublishTopicConnection"}, kMqttEnd})},
    {"TlsOff",
     6,
     [](ParGenDocument &s) {
         s.TLS_En_Server_Auth = true;
         s.TLS_En_Client_Auth = true;
     },
     {"CB_TLS_Enable"}},
    {"TlsOn",
     6,
     [](ParGenDocument &s) { s.TLS_Enable = true; },
     {"CB_TLS_Enable", "CB_TLS_En_Server_Auth", "CB_TLS_En_Client_Auth"}},
    {"TlsServer",
     6,
     [](ParGenDocument &s) {
         s.TLS_Enable = true;
         s.TLS_En_Server_Auth = true;
     },
     {"CB_TLS_Enable", "CB_TLS_En_Server_Auth", "E_TLS_Server_Cert", "L_TLS_Server_Cert_Status",
      "CB_TLS_En_Client_Auth"}},
    // Client Authentication directly below Server Authentication, the client rows below it.
    {"TlsClient",
     6,
     [](ParGenDocument &s) {
         s.TLS_Enable = true;
         s.TLS_En_Client_Auth = true;
     },
     {"CB_TLS_Enable", "CB_TLS_En_Server_Auth", "CB_TLS_En_Client_Auth", "E_TLS_CA_Cert",
      "L_TLS_CA_Cert_Status", "E_TLS_Client_Cert", "L_TLS_Client_Cert_Status",
      "E_TLS_Client_Cert_Key", "L_TLS_Client_Cert_Key_Status", "E_TLS_Client_Cert_Key_Pass"}},
    {"TlsFull",
     6,
     [](ParGenDocument &s) {
         s.TLS_Enable = true;
         s.TLS_En_Server_Auth = true;
         s.TLS_En_Client_Auth = true;
     },
     {"CB_TLS_Enable", "CB_TLS_En_Server_Auth", "E_TLS_Server_Cert", "L_TLS_Server_Cert_Status",
      "CB_TLS_En_Client_Auth", "E_TLS_CA_Cert", "L_TLS_CA_Cert_Status", "E_TLS_Client_Cert",
      "L_TLS_Client_Cert_Status", "E_TLS_Client_Cert_Key", "L_TLS_Client_Cert_Key_Status",
      "E_TLS_Client_Cert_Key_Pass"}},
    {"WiFiAccessPointUnsecured", 8, wifiDevice,
     join({kWiFiAddress,
           {"CB_WiFi2_Secure_Type", "CB_WiFi2_En_DHCP", "CB_WiFi2_Max_Client",
            "CB_WiFi2_Channel"}})},
    // The password row between Secure Type and Enable DHCP.
    {"WiFiAccessPointWpa2", 8,
     [](ParGenDocument &s) {
         s.Select_Device = 1;
         s.WiFi_Secure_Type = 2;
     },
     join({kWiFiAddress,
           {"CB_WiFi2_Secure_Type", "E_WiFi2_Password", "CB_WiFi2_En_DHCP", "CB_WiFi2_Max_Client",
            "CB_WiFi2_Channel"}})},
    {"WiFiAccessPointDhcpServer", 8,
     [](ParGenDocument &s) {
         s.Select_Device = 1;
         s.WiFi_EN_DHCP = true;
     },
     join({kWiFiAddress,
           {"CB_WiFi2_Secure_Type", "CB_WiFi2_En_DHCP", "E_WiFi2_DHCP_First_IP1",
            "E_WiFi2_DHCP_SM1", "E_WiFi2_Lease_Time", "CB_WiFi2_Max_Client", "CB_WiFi2_Channel"}})},
    {"WiFiStation", 8,
     [](ParGenDocument &s) {
         s.Select_Device = 1;
         s.WiFi_Type = 1;
         s.WiFi_EN_DHCP = true;
     },
     join({kWiFiAddress, {"E_WiFi2_Password"}})},
    {"WiFiTypeWithoutSelectionIsStation", 8,
     [](ParGenDocument &s) {
         s.Select_Device = 1;
         s.WiFi_Type = ParGenDocument::kNoSelection;
     },
     join({kWiFiAddress, {"E_WiFi2_Password"}})},
    {"OneSim", 9, mobileDevice, kSim1},
    {"SecondSim", 9,
     [](ParGenDocument &s) {
         s.Select_Device = 2;
         s.GSM_GPRS_ENABLE_SECOND_SIM = true;
     },
     join({kSim1,
           {"E_GSM_GPRS_PIN2", "E_GSM_GPRS_APN2", "CB_GSM_GPRS_AuthType2", "E_GSM_GPRS_UserName2",
            "E_GSM_GPRS_Password2", "CB_GSM_GPRS_Main_SIM"}})},
};

void PrintTo(const RowsCase &c, std::ostream *os)
{
    *os << c.name;
}

class PanelRows : public PanelLayout, public ::testing::WithParamInterface<RowsCase>
{
};

TEST_P(PanelRows, StandTwentyEightPixelsApartWithoutGaps)
{
    ParGenDocument settings;
    GetParam().edit(settings);

    show(settings);

    expectRows(GetParam().panel, GetParam().controls);
}

INSTANTIATE_TEST_SUITE_P(ParGenDialog, PanelRows, ::testing::ValuesIn(kRowsCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The network choice opens the Wi-Fi or the mobile panel and closes the other; a list
// without a selection counts as the mobile connection. "DHCP for Wi-Fi" is editable only
// with Wi-Fi.
struct DeviceCase
{
    const char *name;
    int device;
    bool wifi;
    bool mobile;
};
const DeviceCase kDeviceCases[] = {
    {"OnlyCable", 0, false, false},
    {"CableAndWiFi", 1, true, false},
    {"CableAndMobile", 2, false, true},
    {"NoSelection", ParGenDocument::kNoSelection, false, true},
};

void PrintTo(const DeviceCase &c, std::ostream *os)
{
    *os << c.name;
}

class SelectDevice : public DialogFixture, public ::testing::WithParamInterface<DeviceCase>
{
};

TEST_P(SelectDevice, OpensTheMatchingPanelOnly)
{
    ParGenDocument settings;
    settings.Select_Device = GetParam().device;
    settings.Eth_Conn_DHCP_WiFi = true;

    show(settings);

    CategoryPanel *wifi = dialog->panel(8);
    CategoryPanel *mobile = dialog->panel(9);
    EXPECT_EQ(wifi->isEnabled(), GetParam().wifi);
    EXPECT_EQ(wifi->isExpanded(), GetParam().wifi);
    EXPECT_EQ(mobile->isEnabled(), GetParam().mobile);
    EXPECT_EQ(mobile->isExpanded(), GetParam().mobile);
    EXPECT_EQ(wifi->height() == CategoryPanel::kHeaderHeight, !GetParam().wifi);
    EXPECT_EQ(box("CB_EthConn_En_DHCP_WiFi")->isEnabled(), GetParam().wifi);
    // Greyed or not, the tick stays and is saved.
    EXPECT_TRUE(dialog->currentSettings().Eth_Conn_DHCP_WiFi);
    for (int position = 1; position <= 7; ++position)
        EXPECT_TRUE(dialog->panel(position)->isEnabled()) << position;
}

INSTANTIATE_TEST_SUITE_P(ParGenDialog, SelectDevice, ::testing::ValuesIn(kDeviceCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The enabled one of the two panels opens again on every trigger, even when the user closed
// it; a disabled panel cannot be opened by its header.
TEST_F(ParGenLayout, NetworkPanelOpensAgainOnEveryTrigger)
{
    ParGenDocument settings;
    settings.Select_Device = 1;
    show(settings);
    CategoryPanel *wifi = dialog->panel(8);
    wifi->header()->click();
    ASSERT_FALSE(wifi->isExpanded());

    list("CB_WiFi2_Type")->setCurrentIndex(1);

    EXPECT_TRUE(wifi->isExpanded());

    list("CB_Select_Device_Device")->setCurrentIndex(0);
    ASSERT_FALSE(wifi->isEnabled());
    wifi->header()->click(); // a disabled header takes no click
    EXPECT_FALSE(wifi->isExpanded());
}

// Each trigger lays the panels out at once: a click on a check box or a change of a list
// moves the rows below it.
TEST_F(ParGenLayout, TriggersLayOutAgain)
{
    show(ParGenDocument{});
    const auto top = [this](const char *name) { return dialog->control(QLatin1String(name))->y(); };
    const int username = top("E_MQTT_Username");

    box("CB_MQTT_WillFlag")->click();
    EXPECT_EQ(top("E_MQTT_Username"), username + 4 * kPitch);
    box("CB_MQTT_PublishTopicConnection")->click();
    EXPECT_EQ(top("E_MQTT_Username"), username + 7 * kPitch);
    box("CB_MQTT_WillFlag")->click();
    EXPECT_EQ(top("E_MQTT_Username"), username + 3 * kPitch);

    box("CB_TLS_Enable")->click();
    box("CB_TLS_En_Client_Auth")->click();
    EXPECT_TRUE(edit("E_TLS_CA_Cert")->isVisibleTo(dialog.get()));

    list("CB_Select_Device_Device")->setCurrentIndex(2);
    box("CB_GSM_GPRS_En_Second_SIM")->click();
    EXPECT_TRUE(edit("E_GSM_GPRS_PIN2")->isVisibleTo(dialog.get()));
}

// Expanding the MQTT panel by its header lays it out again.
TEST_F(ParGenLayout, ExpandingMqttLaysItOut)
{
    show(ParGenDocument{});
    CategoryPanel *mqtt = dialog->CP_MQTT();
    mqtt->header()->click();
    ASSERT_FALSE(mqtt->isExpanded());
    const int collapsed = mqtt->height();

    mqtt->header()->click();

    EXPECT_TRUE(mqtt->isExpanded());
    EXPECT_EQ(collapsed, CategoryPanel::kHeaderHeight);
    // eleven rows: the ten of a plain MQTT panel and "Test connection"
    EXPECT_EQ(mqtt->height(), CategoryPanel::kHeaderHeight + kFirstFieldTop + 11 * kPitch +
                                  kFieldHeight + kBottomMargin);
}

// DHCP for the cable greys the Ethernet panel's fields and the Gateway box; they keep their
// values and OK still checks them.
TEST_F(ParGenLayout, CableDhcpGreysTheEthernetAddress)
{
    ParGenDocument settings;
    settings.NTP_Poll_Time = QStringLiteral("60");
    settings.Ethernet_IP1 = QStringLiteral("256");
    show(settings);

    box("CB_EthConn_En_DHCP_Cable")->click();

    for (const char *name : {"E_Ethernet_IP1", "E_Ethernet_IP4", "E_Ethernet_SM2",
                             "E_Ethernet_GAT3", "CB_Ethernet_En_GAT"})
        EXPECT_FALSE(dialog->control(QLatin1String(name))->isEnabled()) << name;
    EXPECT_TRUE(dialog->control(QStringLiteral("L_Ethernet_IP"))->isEnabled());
    EXPECT_EQ(edit("E_Ethernet_IP1")->text(), QStringLiteral("256"));

    dialog->Btn_OKClick();

    // The field cannot take the cursor; the message says what makes it editable.
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral(
                  "Error Ethernet!! IP Address 1 must be between 0 and 255\n"
                  "The field is greyed: to edit it, untick \"Obtain an IP Address Automatically "
                  "(DHCP for Cable Connection)\" in 2. Ethernet Connection.")});

    box("CB_EthConn_En_DHCP_Cable")->click();
    EXPECT_TRUE(edit("E_Ethernet_IP1")->isEnabled());
}

// In station mode DHCP for Wi-Fi greys the address rows. Back in access point mode they are
// the access point's own address, which OK always checks, so they are editable again.
TEST_F(ParGenLayout, WiFiAddressGreyOnlyInStationWithDhcp)
{
    ParGenDocument settings;
    settings.Select_Device = 1;
    settings.WiFi_Type = 1;
    settings.Eth_Conn_DHCP_WiFi = true;
    show(settings);
    const char *const fields[] = {"E_WiFi2_IP1_IP1", "E_WiFi2_IP1_SM4", "E_WiFi2_IP1_GAT2",
                                  "CB_WiFi2_IP1_En_GAT"};
    for (const char *name : fields) {
        EXPECT_TRUE(dialog->control(QLatin1String(name))->isVisibleTo(dialog.get())) << name;
        EXPECT_FALSE(dialog->control(QLatin1String(name))->isEnabled()) << name;
    }

    box("CB_EthConn_En_DHCP_WiFi")->click();
    for (const char *name : fields)
        EXPECT_TRUE(dialog->control(QLatin1String(name))->isEnabled()) << name;

    box("CB_EthConn_En_DHCP_WiFi")->click();
    list("CB_WiFi2_Type")->setCurrentIndex(0);
    for (const char *name : fields)
        EXPECT_TRUE(dialog->control(QLatin1String(name))->isEnabled()) << name;
}

// The client width stays 460 px; a new height stays.
TEST_F(ParGenLayout, WidthSnapsBack)
{
    EXPECT_EQ(dialog->size(), QSize(TFParGen::kClientWidth, TFParGen::kClientHeight));

    dialog->resize(700, 820);

    EXPECT_EQ(dialog->size(), QSize(TFParGen::kClientWidth, 820));
}

// The frame: title panel at the top with the product code and string 401, the panel group,
// and the button panel with OK and Cancel; the nine panels numbered in their order.
TEST_F(ParGenLayout, FrameAndPanelCaptions)
{
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Set Communication"));
    EXPECT_EQ(dialog->P_Title()->L_SW_Desc()->text(), QStringLiteral("Set Communication Setting"));
    EXPECT_EQ(dialog->P_Title()->L_SW_Code()->text(), QStringLiteral("QC52318"));
    EXPECT_EQ(dialog->Btn_OK()->text(), QStringLiteral("OK"));
    EXPECT_EQ(dialog->Btn_OK()->toolTip(),
              QStringLiteral("Confirm and Save the current configuration"));
    EXPECT_EQ(dialog->Btn_Cancel()->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dialog->Btn_Cancel()->size(), QSize(110, 28));
    const char *const captions[] = {"1. Select Device",
                                    "2. Ethernet Connection",
                                    "3. CANopen",
                                    "4. MQTT",
                                    "5. Ethernet",
                                    "6. TLS (Transport Layer Security)",
                                    "7. NTP (Network Time Protocol)",
                                    "8. Wi-Fi",
                                    "9. GSM / GPRS / LTE"};
    dialog->CPG()->widget()->layout()->activate();
    int lastTop = -1;
    for (int position = 1; position <= TFParGen::kPanelCount; ++position) {
        CategoryPanel *panel = dialog->panel(position);
        EXPECT_EQ(panel->caption(), QLatin1String(captions[position - 1]));
        EXPECT_GT(panel->y(), lastTop);
        lastTop = panel->y();
    }
    EXPECT_EQ(list("CB_Select_Device_Device")->itemText(0), QStringLiteral("Only Ethernet Cable "));
    EXPECT_EQ(list("CB_CANopen_Baudrate")->count(), 10);
    EXPECT_EQ(list("CB_WiFi2_Channel")->itemText(0), QStringLiteral("Auto Search"));
    EXPECT_EQ(list("CB_WiFi2_Channel")->itemText(11), QStringLiteral("11"));
    EXPECT_EQ(edit("E_EthConn_Device_Name")->maxLength(), 31);
    EXPECT_EQ(edit("E_GSM_GPRS_PIN2")->maxLength(), 8);
    EXPECT_EQ(edit("E_GSM_GPRS_UserName")->maxLength(), 32);
    EXPECT_EQ(edit("E_GSM_GPRS_Password2")->maxLength(), 32);
    EXPECT_EQ(
        edit("E_MQTT_Server_Port")->toolTip(),
        QStringLiteral("Insert the Port of MQTT server (default 1883, default with TLS 883)"));
}

// What the dialog looks like in each network mode and with TLS fully open: no shown widget
// overlaps another or reaches past the panel, and no caption is cut. Set DIZ_SCREENSHOT_DIR
// to keep a picture of each.
struct ScreenCase
{
    const char *name;
    Edit edit;
};
const ScreenCase kScreenCases[] = {
    {"OnlyCable", nothing},
    {"CableAndWiFi",
     [](ParGenDocument &s) {
         s.Select_Device = 1;
         s.WiFi_Secure_Type = 2;
         s.WiFi_EN_DHCP = true;
     }},
    {"CableAndMobile",
     [](ParGenDocument &s) {
         s.Select_Device = 2;
         s.GSM_GPRS_ENABLE_SECOND_SIM = true;
     }},
    {"TlsFullyOpen",
     [](ParGenDocument &s) {
         s.TLS_Enable = true;
         s.TLS_En_Server_Auth = true;
         s.TLS_En_Client_Auth = true;
         s.MQTT_WillFlag = true;
         s.MQTT_PublishTopicConnection = true;
         s.TLS_Server_Auth_Certificate = QStringLiteral("server_certificate.pem");
     }},
};

void PrintTo(const ScreenCase &c, std::ostream *os)
{
    *os << c.name;
}

class Screens : public DialogFixture, public ::testing::WithParamInterface<ScreenCase>
{
};

TEST_P(Screens, NothingOverlapsOrIsCut)
{
    ParGenDocument settings;
    GetParam().edit(settings);
    show(settings);
    // Tall enough that the group shows every panel at once.
    dialog->resize(TFParGen::kClientWidth, 2600);
    dialog->show();

    for (int position = 1; position <= TFParGen::kPanelCount; ++position) {
        CategoryPanel *panel = dialog->panel(position);
        EXPECT_LE(panel->header()->sizeHint().width(), panel->width()) << position;
        if (!panel->isExpanded())
            continue;
        QList<QWidget *> shown;
        for (QWidget *child :
             panel->body()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (child->isVisible())
                shown.append(child);
        for (QWidget *widget : shown) {
            const std::string name = widget->objectName().toStdString();
            EXPECT_GE(widget->x(), 0) << name;
            EXPECT_LE(widget->geometry().right(), panel->body()->width() - 1) << name;
            EXPECT_LE(widget->geometry().bottom(), panel->body()->height() - 1) << name;
            if (qobject_cast<QLabel *>(widget) || qobject_cast<QCheckBox *>(widget)) {
                EXPECT_GE(widget->width(), widget->sizeHint().width()) << name << " is cut";
            }
            for (QWidget *other : shown) {
                if (other != widget) {
                    EXPECT_FALSE(widget->geometry().intersects(other->geometry()))
                        << name << " overlaps " << other->objectName().toStdString();
                }
            }
        }
    }
    // The fields of every row start in one column, the labels in another.
    for (const char *name : {"E_EthConn_Device_Name", "E_MQTT_Server", "E_Ethernet_IP1",
                             "E_TLS_CA_Cert", "E_NTP_Poll_Time", "CB_CANopen_Baudrate"})
        if (QWidget *field = dialog->control(QLatin1String(name)); field->isVisible()) {
            EXPECT_EQ(field->x(), CategoryPanel::kFieldLeft) << name;
        }

    const QByteArray folder = qgetenv("DIZ_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QWidget *content = dialog->CPG()->widget();
        dialog->resize(TFParGen::kClientWidth,
                       content->sizeHint().height() + TitlePanel::kHeight + 60);
        const QString file = QString::fromLocal8Bit(folder) + QStringLiteral("/par_gen_") +
                             QLatin1String(GetParam().name) + QStringLiteral(".png");
        EXPECT_TRUE(dialog->grab().save(file)) << file.toStdString();
    }
    dialog->hide();
}

INSTANTIATE_TEST_SUITE_P(ParGenDialog, Screens, ::testing::ValuesIn(kScreenCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
