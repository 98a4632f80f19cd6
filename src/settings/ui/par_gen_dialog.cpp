#include "settings/ui/par_gen_dialog.h"

#include "broker/connection_settings.h"
#include "broker/ui/certificate_status_label.h"
#include "broker/ui/connection_test_window.h"
#include "common/app_context.h"
#include "common/message_sink.h"
#include "common/product.h"
#include "common/ui/button_panel.h"
#include "common/ui/common_look.h"
#include "common/ui/title_panel.h"
#include "settings/certificate_copy.h"
#include "settings/par_gen_check.h"
#include "settings/ui/category_panel.h"
#include "settings/ui/secret_field.h"

// Qt
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

// standard
#include <algorithm>

namespace {

constexpr int kFieldLeft = CategoryPanel::kFieldLeft;
constexpr int kLabelLeft = CategoryPanel::kLabelLeft;
constexpr int kFieldWidth = TFParGen::kFieldRight - kFieldLeft;
// A field with a small button at its right: browse "..." or the show toggle.
constexpr int kSmallButtonWidth = 24;
constexpr int kNarrowFieldWidth = kFieldWidth - kSmallButtonWidth - 4;
constexpr int kSmallButtonLeft = TFParGen::kFieldRight - kSmallButtonWidth;
constexpr int kTestButtonWidth = 130;
// A check box that spans its row.
constexpr int kCheckWidth = TFParGen::kFieldRight - kLabelLeft;
// The four octets of a dotted address, each followed by a point except the last.
constexpr int kOctetLefts[4] = {191, 252, 313, 374};
constexpr int kOctetWidth = 50;
// One wheel line scrolls the group by one row.
constexpr int kScrollLine = CategoryPanel::kRowPitch;

const QString kOverwriteQuestion = QStringLiteral(
    "This file is already present in Certificates folder. Do you want to overwrite?");

// The control of each element of the document, in document order.
struct ElementControl
{
    const char *element;
    const char *control;
};
constexpr ElementControl kElementControls[] = {
    {"Select_Device", "CB_Select_Device_Device"},
    {"Eth_Conn_Device_Name", "E_EthConn_Device_Name"},
    {"Eth_Conn_DHCP_Cable", "CB_EthConn_En_DHCP_Cable"},
    {"Eth_Conn_DHCP_WiFi", "CB_EthConn_En_DHCP_WiFi"},
    {"Eth_Conn_Enable_DNS", "CB_EthConn_Enable_DNS"},
    {"Eth_Conn_Primary_DNS1", "E_EthConn_Pri_DNS_IP1"},
    {"Eth_Conn_Primary_DNS2", "E_EthConn_Pri_DNS_IP2"},
    {"Eth_Conn_Primary_DNS3", "E_EthConn_Pri_DNS_IP3"},
    {"Eth_Conn_Primary_DNS4", "E_EthConn_Pri_DNS_IP4"},
    {"Eth_Conn_Secondary_DNS1", "E_EthConn_Sec_DNS_IP1"},
    {"Eth_Conn_Secondary_DNS2", "E_EthConn_Sec_DNS_IP2"},
    {"Eth_Conn_Secondary_DNS3", "E_EthConn_Sec_DNS_IP3"},
    {"Eth_Conn_Secondary_DNS4", "E_EthConn_Sec_DNS_IP4"},
    {"MQTT_Server_URL", "E_MQTT_Server"},
    {"MQTT_Server_Port", "E_MQTT_Server_Port"},
    {"MQTT_Client_ID", "E_MQTT_Client_ID"},
    {"MQTT_Keep_Alive", "E_MQTT_Keep_Alive"},
    {"MQTT_Clean_Session", "CB_MQTT_Clean_Session"},
    {"MQTT_WillFlag", "CB_MQTT_WillFlag"},
    {"MQTT_Will_Topic_Name", "E_MQTT_Will_TopicName"},
    {"MQTT_Will_Message", "E_MQTT_Will_Message"},
    {"MQTT_Will_Retained", "CB_MQTT_Will_Retained"},
    {"MQTT_Will_QoS", "CB_MQTT_Will_QoS"},
    {"MQTT_PublishTopicConnection", "CB_MQTT_PublishTopicConnection"},
    {"MQTT_Connection_Topic_Name", "E_MQTT_Connection_TopicName"},
    {"MQTT_Connection_Message", "E_MQTT_Connection_Message"},
    {"MQTT_Connection_Retained", "CB_MQTT_Connection_Retained"},
    {"MQTT_Username", "E_MQTT_Username"},
    {"MQTT_Password", "E_MQTT_Password"},
    {"MQTT_Enable_Single_Subscribe", "CB_MQTT_Single_Subsribe_for_Topics"},
    {"MQTT_ASync_Send_Time", "E_MQTT_ASync_Send_Time"},
    {"MQTT_Topic_DALI_Answer", "E_MQTT_TopicDALIAns"},
    {"MQTT_Enable_Reprogram", "CB_MQTT_Enable_ReProgram"},
    {"MQTT_Reprogram_Topic", "E_MQTT_Reprogram_Topic"},
    {"MQTT_Reprogram_Value", "E_MQTT_Reproram_Value"},
    {"Ethernet_IP1", "E_Ethernet_IP1"},
    {"Ethernet_IP2", "E_Ethernet_IP2"},
    {"Ethernet_IP3", "E_Ethernet_IP3"},
    {"Ethernet_IP4", "E_Ethernet_IP4"},
    {"Ethernet_SM1", "E_Ethernet_SM1"},
    {"Ethernet_SM2", "E_Ethernet_SM2"},
    {"Ethernet_SM3", "E_Ethernet_SM3"},
    {"Ethernet_SM4", "E_Ethernet_SM4"},
    {"Ethernet_GAT1", "E_Ethernet_GAT1"},
    {"Ethernet_GAT2", "E_Ethernet_GAT2"},
    {"Ethernet_GAT3", "E_Ethernet_GAT3"},
    {"Ethernet_GAT4", "E_Ethernet_GAT4"},
    {"Ethernet_EN_GAT", "CB_Ethernet_En_GAT"},
    {"WiFi_Type", "CB_WiFi2_Type"},
    {"WiFi_IP1", "E_WiFi2_IP1_IP1"},
    {"WiFi_IP2", "E_WiFi2_IP1_IP2"},
    {"WiFi_IP3", "E_WiFi2_IP1_IP3"},
    {"WiFi_IP4", "E_WiFi2_IP1_IP4"},
    {"WiFi_SM1", "E_WiFi2_IP1_SM1"},
    {"WiFi_SM2", "E_WiFi2_IP1_SM2"},
    {"WiFi_SM3", "E_WiFi2_IP1_SM3"},
    {"WiFi_SM4", "E_WiFi2_IP1_SM4"},
    {"WiFi_EN_Gateway", "CB_WiFi2_IP1_En_GAT"},
    {"WiFi_GAT1", "E_WiFi2_IP1_GAT1"},
    {"WiFi_GAT2", "E_WiFi2_IP1_GAT2"},
    {"WiFi_GAT3", "E_WiFi2_IP1_GAT3"},
    {"WiFi_GAT4", "E_WiFi2_IP1_GAT4"},
    {"WiFi_IP2_IP1", "E_WiFi2_IP2_IP1"},
    {"WiFi_IP2_IP2", "E_WiFi2_IP2_IP2"},
    {"WiFi_IP2_IP3", "E_WiFi2_IP2_IP3"},
    {"WiFi_IP2_IP4", "E_WiFi2_IP2_IP4"},
    {"WiFi_IP2_SM1", "E_WiFi2_IP2_SM1"},
    {"WiFi_IP2_SM2", "E_WiFi2_IP2_SM2"},
    {"WiFi_IP2_SM3", "E_WiFi2_IP2_SM3"},
    {"WiFi_IP2_SM4", "E_WiFi2_IP2_SM4"},
    {"WiFi_IP2_EN_Gateway", "CB_WiFi2_IP2_En_GAT"},
    {"WiFi_IP2_GAT1", "E_WiFi2_IP2_GAT1"},
    {"WiFi_IP2_GAT2", "E_WiFi2_IP2_GAT2"},
    {"WiFi_IP2_GAT3", "E_WiFi2_IP2_GAT3"},
    {"WiFi_IP2_GAT4", "E_WiFi2_IP2_GAT4"},
    {"WiFi_SSID", "E_WiFi2_SSID"},
    {"WiFi_PWD", "E_WiFi2_Password"},
    {"WiFi_Secure_Type", "CB_WiFi2_Secure_Type"},
    {"WiFi_EN_DHCP", "CB_WiFi2_En_DHCP"},
    {"WiFi_DHCP_First_IP1", "E_WiFi2_DHCP_First_IP1"},
    {"WiFi_DHCP_First_IP2", "E_WiFi2_DHCP_First_IP2"},
    {"WiFi_DHCP_First_IP3", "E_WiFi2_DHCP_First_IP3"},
    {"WiFi_DHCP_First_IP4", "E_WiFi2_DHCP_First_IP4"},
    {"WiFi_DHCP_SM1", "E_WiFi2_DHCP_SM1"},
    {"WiFi_DHCP_SM2", "E_WiFi2_DHCP_SM2"},
    {"WiFi_DHCP_SM3", "E_WiFi2_DHCP_SM3"},
    {"WiFi_DHCP_SM4", "E_WiFi2_DHCP_SM4"},
    {"WiFi_Lease_Time", "E_WiFi2_Lease_Time"},
    {"WiFi_Max_Client", "CB_WiFi2_Max_Client"},
    {"WiFi_Channel", "CB_WiFi2_Channel"},
    {"TLS_Enable", "CB_TLS_Enable"},
    {"TLS_En_Server_Auth", "CB_TLS_En_Server_Auth"},
    {"TLS_Server_Auth_Certificate", "E_TLS_Server_Cert"},
    {"TLS_En_Client_Auth", "CB_TLS_En_Client_Auth"},
    {"TLS_Client_CA_Certificate", "E_TLS_CA_Cert"},
    {"TLS_Client_Auth_Certificate", "E_TLS_Client_Cert"},
    {"TLS_Client_Auth_Key", "E_TLS_Client_Cert_Key"},
    {"TLS_Client_Auth_Key_Password", "E_TLS_Client_Cert_Key_Pass"},
    {"NTP_Server_URL", "E_NTP_Server_URL"},
    {"NTP_Poll_Time", "E_NTP_Poll_Time"},
    {"CANopen_IDDev", "E_CANopen_IDDevice"},
    {"CANopen_BAUDRATE", "CB_CANopen_Baudrate"},
    {"CANopen_Set_Operational", "CB_CANopen_SetOpe"},
    {"CANopen_Network_Start", "CB_CANopen_NetOpe"},
    {"CANopen_Delay", "E_CANopen_NetOpe_Delay"},
    {"CANopen_SDO_TimeOut", "E_CANopen_SDO_Timeout"},
    {"GSM_GPRS_PIN", "E_GSM_GPRS_PIN"},
    {"GSM_GPRS_APN", "E_GSM_GPRS_APN"},
    {"GSM_GPRS_AUTHTYPE", "CB_GSM_GPRS_AuthType"},
    {"GSM_GPRS_USERNAME", "E_GSM_GPRS_UserName"},
    {"GSM_GPRS_PASSWORD", "E_GSM_GPRS_Password"},
    {"GSM_GPRS_ENABLE_SECOND_SIM", "CB_GSM_GPRS_En_Second_SIM"},
    {"GSM_GPRS_PIN_2", "E_GSM_GPRS_PIN2"},
    {"GSM_GPRS_APN_2", "E_GSM_GPRS_APN2"},
    {"GSM_GPRS_AUTHTYPE_2", "CB_GSM_GPRS_AuthType2"},
    {"GSM_GPRS_USERNAME_2", "E_GSM_GPRS_UserName2"},
    {"GSM_GPRS_PASSWORD_2", "E_GSM_GPRS_Password2"},
    {"GSM_GPRS_MAIN_SIM", "CB_GSM_GPRS_Main_SIM"},
};
static_assert(std::size(kElementControls) == kParGenElementCount);

// The octet chains that "." walks through, each field named once.
const QList<QStringList> &chainNames()
{
    static const QList<QStringList> chains = [] {
        const auto octets = [](const char *prefix) {
            QStringList names;
            for (int i = 1; i <= 4; ++i)
                names.append(QString::fromLatin1(prefix) + QString::number(i));
            return names;
        };
        return QList<QStringList>{
            octets("E_Ethernet_IP") + octets("E_Ethernet_SM") + octets("E_Ethernet_GAT"),
            octets("E_EthConn_Pri_DNS_IP") + octets("E_EthConn_Sec_DNS_IP"),
            octets("E_WiFi2_IP1_IP") + octets("E_WiFi2_IP1_SM") + octets("E_WiFi2_IP1_GAT"),
            octets("E_WiFi2_IP2_IP") + octets("E_WiFi2_IP2_SM") + octets("E_WiFi2_IP2_GAT"),
            octets("E_WiFi2_DHCP_First_IP") + octets("E_WiFi2_DHCP_SM"),
        };
    }();
    return chains;
}

QString systemCertificateChooser(QWidget *parent, const QString &folder)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("OD_Certificate"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Any Files (*)"));
    dialog.setDirectory(folder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

TFParGen::TFParGen(AppContext &context, QWidget *parent)
    : QDialog(parent), m_context(context), m_chooseCertificate(systemCertificateChooser)
{
    FormCreate();
}

TFParGen::~TFParGen() = default;

void TFParGen::setCertificateChooser(CertificateChooser chooser)
{
    m_chooseCertificate = std::move(chooser);
}

// ---------------------------------------------------------------------------------------------
// Creation

void TFParGen::FormCreate()
{
    setObjectName(QStringLiteral("TFParGen"));
    // Only the close icon in the title bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    CommonLook::apply(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_title = new TitlePanel(this);
    m_title->setCode(Product::code());
    layout->addWidget(m_title);

    m_cpg = new QScrollArea(this);
    m_cpg->setObjectName(QStringLiteral("CPG"));
    m_cpg->setWidgetResizable(true);
    m_cpg->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always there, so that the rows do not shift when the panels outgrow the window.
    m_cpg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_cpg->verticalScrollBar()->setSingleStep(kScrollLine);
    m_cpg->setFrameShape(QFrame::NoFrame);
    m_cpgContent = new QWidget;
    m_cpgContent->setObjectName(QStringLiteral("CPG_Content"));
    auto *stack = new QVBoxLayout(m_cpgContent);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(1);
    const char *const names[kPanelCount] = {"CP_Select_Device", "CP_Ethernet_Connection",
                                            "CP_CANopen",       "CP_MQTT",
                                            "CP_Ethernet",      "CP_TLS",
                                            "CP_NTP",           "CP_WiFi2",
                                            "CP_GSM_GPRS"};
    for (int i = 0; i < kPanelCount; ++i) {
        m_panels[i] = new CategoryPanel(QString::fromLatin1(names[i]), m_cpgContent);
        // Every panel hidden until the panels are stacked.
        m_panels[i]->hide();
        CategoryPanel *created = m_panels[i];
        connect(created, &CategoryPanel::expandedByUser, this,
                [this, created](bool expanded) { CP_Expand(created, expanded); });
    }
    stack->addStretch(1);
    m_cpg->setWidget(m_cpgContent);
    layout->addWidget(m_cpg, 1);

    auto *buttons = new ButtonPanel(this);
    m_ok = buttons->addButton("Btn_OK");
    m_cancel = buttons->addButton("Btn_Cancel");
    // Enter confirms, Escape cancels.
    m_ok->setDefault(true);
    layout->addWidget(buttons);
    connect(m_ok, &QPushButton::clicked, this, &TFParGen::Btn_OKClick);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    createSelectDevice();
    createEthernetConnection();
    createCANopen();
    createMQTT();
    createEthernet();
    createTLS();
    createNTP();
    createWiFi();
    createGSM();

    for (const ElementControl &pair : kElementControls) {
        QWidget *widget = control(QString::fromLatin1(pair.control));
        Q_ASSERT(widget);
        m_elementControls.append(widget);
    }
    for (const QStringList &names : chainNames()) {
        QList<QLineEdit *> chain;
        for (const QString &name : names) {
            auto *field = qobject_cast<QLineEdit *>(control(name));
            Q_ASSERT(field);
            field->installEventFilter(this);
            chain.append(field);
        }
        m_chains.append(chain);
    }

    // The client area: 460 px wide for good, 700 px high to begin with.
    setMinimumSize(kClientWidth, 300);
    setMaximumWidth(kClientWidth);
    resize(kClientWidth, kClientHeight);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    Order_TAB_Panels();
    Set_Lang();
    Move_GroupBoxs();
    watchWheel(m_cpg->viewport());
}

void TFParGen::Order_TAB_Panels()
{
    const int captions[kPanelCount] = {4247, 4250, 1827, 428, 455, 554, 569, 478, 4150};
    auto *stack = static_cast<QVBoxLayout *>(m_cpgContent->layout());
    for (int i = 0; i < kPanelCount; ++i) {
        CategoryPanel *panel = m_panels[i];
        stack->insertWidget(i, panel);
        // The captions keep the language of the dialog's creation.
        panel->setCaption(QString::number(i + 1) + QStringLiteral(". ") +
                          m_context.strings[captions[i]]);
        panel->show();
        if (i > 0)
            setTabOrder(m_panels[i - 1], panel);
    }
}

void TFParGen::registerControl(QWidget *widget, const QString &name)
{
    widget->setObjectName(name);
    m_controls.insert(name, widget);
}

QLabel *TFParGen::makeLabel(CategoryPanel *panel, const QString &name, int caption)
{
    auto *label = new QLabel(panel->body());
    label->setTextFormat(Qt::PlainText);
    registerControl(label, name);
    if (caption >= 0)
        m_captions.append({label, caption});
    return label;
}

QLineEdit *TFParGen::makeEdit(CategoryPanel *panel, const QString &name, int hint, int maxLength)
{
    auto *edit = new QLineEdit(panel->body());
    registerControl(edit, name);
    if (maxLength > 0) {
        edit->setMaxLength(maxLength);
        m_limits.insert(edit, maxLength);
    }
    if (hint >= 0)
        m_hints.append({edit, hint});
    return edit;
}

QCheckBox *TFParGen::makeCheck(CategoryPanel *panel, const QString &name, int caption, int hint)
{
    auto *box = new QCheckBox(panel->body());
    registerControl(box, name);
    m_captions.append({box, caption});
    if (hint >= 0)
        m_hints.append({box, hint});
    return box;
}

QComboBox *TFParGen::makeList(CategoryPanel *panel, const QString &name, int hint,
                              const QStringList &entries)
{
    auto *list = new QComboBox(panel->body());
    list->setEditable(false);
    registerControl(list, name);
    list->addItems(entries);
    if (hint >= 0)
        m_hints.append({list, hint});
    return list;
}

void TFParGen::labelRow(CategoryPanel *panel, const QString &name, QLabel *label, QWidget *field,
                        int left, int width, std::function<bool()> shown)
{
    panel->addRow({name,
                   {{label, RowItemKind::Label, kLabelLeft, 0},
                    {field, RowItemKind::Field, left > 0 ? left : kFieldLeft,
                     width > 0 ? width : kFieldRight - (left > 0 ? left : kFieldLeft)}},
                   std::move(shown)});
}

void TFParGen::checkRow(CategoryPanel *panel, const QString &name, QCheckBox *box,
                        std::function<bool()> shown)
{
    panel->addRow({name, {{box, RowItemKind::Field, kLabelLeft, kCheckWidth}}, std::move(shown)});
}

QList<QLineEdit *> TFParGen::addressRow(CategoryPanel *panel, const QString &name, QWidget *lead,
                                        const QString &prefix, int firstHint,
                                        std::function<bool()> shown)
{
    PanelRow row{name, {}, std::move(shown)};
    const bool leadIsLabel = qobject_cast<QLabel *>(lead) != nullptr;
    row.items.append({lead, leadIsLabel ? RowItemKind::Label : RowItemKind::Field, kLabelLeft,
                      leadIsLabel ? 0 : kFieldLeft - kLabelLeft - 6});
    QList<QLineEdit *> fields;
    for (int i = 0; i < 4; ++i) {
        QLineEdit *octet = makeEdit(panel, prefix + QString::number(i + 1), firstHint + i);
        octet->setAlignment(Qt::AlignRight);
        fields.append(octet);
        row.items.append({octet, RowItemKind::Field, kOctetLefts[i], kOctetWidth});
        if (i < 3) {
            auto *point = new QLabel(QStringLiteral("."), panel->body());
            point->setObjectName(prefix + QStringLiteral("_Point") + QString::number(i + 1));
            QFont bold = point->font();
            bold.setBold(true);
            point->setFont(bold);
            row.items.append({point, RowItemKind::Label, kOctetLefts[i] + kOctetWidth + 3, 6});
        }
    }
    panel->addRow(std::move(row));
    return fields;
}

void TFParGen::certificateRow(CategoryPanel *panel, const QString &name, int caption, int hint,
                              std::function<bool()> shown)
{
    QLabel *label = makeLabel(panel, QStringLiteral("L_") + name, caption);
    QLineEdit *box = makeEdit(panel, QStringLiteral("E_") + name, hint);
    auto *browse = new QPushButton(QStringLiteral("..."), panel->body());
    registerControl(browse, QStringLiteral("Btn_") + name);
    browse->setAutoDefault(false);
    m_hints.append({browse, hint});
    m_certificateBoxes.insert(browse, box);
    connect(browse, &QPushButton::clicked, this, [this, browse] { Btn_OnCertificate(browse); });
    panel->addRow({name,
                   {{label, RowItemKind::Label, kLabelLeft, 0},
                    {box, RowItemKind::Field, kFieldLeft, kNarrowFieldWidth},
                    {browse, RowItemKind::Field, kSmallButtonLeft, kSmallButtonWidth}},
                   std::move(shown)});
}

void TFParGen::certificateStatusRow(CategoryPanel *panel, const QString &name, TlsRole role,
                                    std::function<bool()> shown)
{
    auto *status = new CertificateStatusLabel(panel->body());
    registerControl(status, QStringLiteral("L_") + name + QStringLiteral("_Status"));
    m_certificateStatus[size_t(role)] = status;
    panel->addRow({name + QStringLiteral("_Status"),
                   {{status, RowItemKind::Field, kFieldLeft, kFieldWidth}},
                   std::move(shown)});
}

void TFParGen::secretRow(CategoryPanel *panel, const QString &name, QLabel *label, QLineEdit *field,
                         std::function<bool()> shown)
{
    const QByteArray toggleName = field->objectName().toLatin1() + "_Show";
    QToolButton *toggle = makeShowToggle(field, ("Btn_" + toggleName.mid(2)).constData());
    registerControl(toggle, toggle->objectName());
    m_showToggles.append(toggle);
    panel->addRow({name,
                   {{label, RowItemKind::Label, kLabelLeft, 0},
                    {field, RowItemKind::Field, kFieldLeft, kNarrowFieldWidth},
                    {toggle, RowItemKind::Field, kSmallButtonLeft, kSmallButtonWidth}},
                   std::move(shown)});
}

void TFParGen::createSelectDevice()
{
    CategoryPanel *p = panel(1);
    QComboBox *device =
        makeList(p, QStringLiteral("CB_Select_Device_Device"), 4249, kSelectDeviceEntries);
    labelRow(p, QStringLiteral("Select_Device"),
             makeLabel(p, QStringLiteral("L_Select_Device_Device"), 4248), device);
    connect(device, &QComboBox::currentIndexChanged, this, &TFParGen::On_Trigger);
}

void TFParGen::createEthernetConnection()
{
    CategoryPanel *p = panel(2);
    labelRow(p, QStringLiteral("EthConn_Device_Name"),
             makeLabel(p, QStringLiteral("L_EthConn_Device_Name"), 4251),
             makeEdit(p, QStringLiteral("E_EthConn_Device_Name"), 4252, 31));
    QCheckBox *cable = makeCheck(p, QStringLiteral("CB_EthConn_En_DHCP_Cable"), 4253, 4254);
    checkRow(p, QStringLiteral("EthConn_En_DHCP_Cable"), cable);
    QCheckBox *wifi = makeCheck(p, QStringLiteral("CB_EthConn_En_DHCP_WiFi"), 4255, 4256);
    checkRow(p, QStringLiteral("EthConn_En_DHCP_WiFi"), wifi);
    checkRow(p, QStringLiteral("EthConn_Enable_DNS"),
             makeCheck(p, QStringLiteral("CB_EthConn_Enable_DNS"), 4257, 4258));
    addressRow(p, QStringLiteral("EthConn_Primary_DNS"),
               makeLabel(p, QStringLiteral("L_EthConn_Primary_DNS"), 4263),
               QStringLiteral("E_EthConn_Pri_DNS_IP"), 4259);
    addressRow(p, QStringLiteral("EthConn_Secondary_DNS"),
               makeLabel(p, QStringLiteral("L_EthConn_Secondary_DNS"), 4264),
               QStringLiteral("E_EthConn_Sec_DNS_IP"), 4265);
    connect(cable, &QCheckBox::toggled, this, &TFParGen::On_Trigger);
    connect(wifi, &QCheckBox::toggled, this, &TFParGen::On_Trigger);
}

void TFParGen::createCANopen()
{
    CategoryPanel *p = panel(3);
    labelRow(p, QStringLiteral("CANopen_IDDevice"),
             makeLabel(p, QStringLiteral("L_CANopen_IDDevice"), 1828),
             makeEdit(p, QStringLiteral("E_CANopen_IDDevice"), 1829));
    labelRow(p, QStringLiteral("CANopen_Baudrate"),
             makeLabel(p, QStringLiteral("L_CANopen_Baudrate"), 1830),
             makeList(p, QStringLiteral("CB_CANopen_Baudrate"), 1831, kBaudrateEntries));
    checkRow(p, QStringLiteral("CANopen_SetOpe"),
             makeCheck(p, QStringLiteral("CB_CANopen_SetOpe"), 1832, 1833));
    constexpr int kDelayLeft = 313;
    QCheckBox *netOpe = makeCheck(p, QStringLiteral("CB_CANopen_NetOpe"), 1834, 1835);
    QLineEdit *delay = makeEdit(p, QStringLiteral("E_CANopen_NetOpe_Delay"), 1836);
    p->addRow({QStringLiteral("CANopen_NetOpe"),
               {{netOpe, RowItemKind::Field, kLabelLeft, kDelayLeft - kLabelLeft - 6},
                {delay, RowItemKind::Field, kDelayLeft, kFieldRight - kDelayLeft}},
               {}});
    labelRow(p, QStringLiteral("CANopen_SDO_Timeout"),
             makeLabel(p, QStringLiteral("L_CANopen_SDO_Timeout"), 1837),
             makeEdit(p, QStringLiteral("E_CANopen_SDO_Timeout"), 1838), kOctetLefts[1]);
}

void TFParGen::createMQTT()
{
    CategoryPanel *p = CP_MQTT();
    const auto will = [this] { return checked("CB_MQTT_WillFlag"); };
    const auto connection = [this] { return checked("CB_MQTT_PublishTopicConnection"); };
    const auto never = [] { return false; };
    const auto entry = [&](const char *name, int caption, int hint,
                           std::function<bool()> shown = {}) {
        const QString row = QString::fromLatin1(name);
        labelRow(p, row, makeLabel(p, QStringLiteral("L_") + row, caption),
                 makeEdit(p, QStringLiteral("E_") + row, hint), 0, 0, std::move(shown));
    };
    const auto box = [&](const char *name, int caption, int hint,
                         std::function<bool()> shown = {}) {
        const QString row = QString::fromLatin1(name);
        QCheckBox *check = makeCheck(p, QStringLiteral("CB_") + row, caption, hint);
        checkRow(p, row, check, std::move(shown));
        return check;
    };

    entry("MQTT_Server", 429, 430);
    entry("MQTT_Server_Port", 431, 432);
    entry("MQTT_Client_ID", 433, 434);
    entry("MQTT_Keep_Alive", 435, 436);
    box("MQTT_Clean_Session", 437, 438);
    QCheckBox *willFlag = box("MQTT_WillFlag", 439, 440);
    entry("MQTT_Will_TopicName", 441, 442, will);
    entry("MQTT_Will_Message", 443, 444, will);
    box("MQTT_Will_Retained", 445, 446, will);
    labelRow(p, QStringLiteral("MQTT_Will_QoS"),
             makeLabel(p, QStringLiteral("L_MQTT_Will_QoS"), 447),
             makeList(p, QStringLiteral("CB_MQTT_Will_QoS"), 448, kWillQoSEntries), 0, 0, will);
    QCheckBox *publish = box("MQTT_PublishTopicConnection", 4226, 4227);
    entry("MQTT_Connection_TopicName", 4228, 4229, connection);
    entry("MQTT_Connection_Message", 4230, 4231, connection);
    box("MQTT_Connection_Retained", 4232, 4233, connection);
    entry("MQTT_Username", 449, 450);
    secretRow(p, QStringLiteral("MQTT_Password"),
              makeLabel(p, QStringLiteral("L_MQTT_Password"), 451),
              makeEdit(p, QStringLiteral("E_MQTT_Password"), 452));
    box("MQTT_Single_Subsribe_for_Topics", 4269, 4270);
    entry("MQTT_ASync_Send_Time", 453, 454);
    auto *test = new QPushButton(QStringLiteral("Test connection"), p->body());
    registerControl(test, QStringLiteral("Btn_MQTT_Test_Connection"));
    test->setAutoDefault(false);
    test->setToolTip(QStringLiteral("Connects to the broker as the gateway will, with the values "
                                    "shown here, and subscribes to the subscribe topics; "
                                    "nothing is published"));
    connect(test, &QPushButton::clicked, this, &TFParGen::Btn_TestConnectionClick);
    p->addRow({QStringLiteral("MQTT_Test_Connection"),
               {{test, RowItemKind::Field, kFieldLeft, kTestButtonWidth}},
               {}});
    // Kept through load and save, never shown in this product.
    entry("MQTT_TopicDALIAns", 4234, 4235, never);
    QCheckBox *reprogram = box("MQTT_Enable_ReProgram", 4236, 4237, never);
    entry("MQTT_Reprogram_Topic", 4238, 4239, never);
    entry("MQTT_Reproram_Value", 4240, 4241, never);

    for (QCheckBox *trigger : {willFlag, publish, reprogram})
        connect(trigger, &QCheckBox::toggled, this, &TFParGen::On_Trigger);
}

void TFParGen::createEthernet()
{
    CategoryPanel *p = panel(5);
    addressRow(p, QStringLiteral("Ethernet_IP"), makeLabel(p, QStringLiteral("L_Ethernet_IP"), 456),
               QStringLiteral("E_Ethernet_IP"), 457);
    addressRow(p, QStringLiteral("Ethernet_SM"), makeLabel(p, QStringLiteral("L_Ethernet_SM"), 461),
               QStringLiteral("E_Ethernet_SM"), 462);
    addressRow(p, QStringLiteral("Ethernet_GAT"),
               makeCheck(p, QStringLiteral("CB_Ethernet_En_GAT"), 466, 467),
               QStringLiteral("E_Ethernet_GAT"), 468);
}

void TFParGen::createTLS()
{
    CategoryPanel *p = CP_TLS();
    const auto tls = [this] { return checked("CB_TLS_Enable"); };
    const auto server = [this] {
        return checked("CB_TLS_Enable") && checked("CB_TLS_En_Server_Auth");
    };
    const auto client = [this] {
        return checked("CB_TLS_Enable") && checked("CB_TLS_En_Client_Auth");
    };
    QCheckBox *enable = makeCheck(p, QStringLiteral("CB_TLS_Enable"), 555, 556);
    checkRow(p, QStringLiteral("TLS_Enable"), enable);
    QCheckBox *serverAuth = makeCheck(p, QStringLiteral("CB_TLS_En_Server_Auth"), 557, 558);
    checkRow(p, QStringLiteral("TLS_En_Server_Auth"), serverAuth, tls);
    certificateRow(p, QStringLiteral("TLS_Server_Cert"), 559, 560, server);
    certificateStatusRow(p, QStringLiteral("TLS_Server_Cert"), TlsRole::ServerCertificate, server);
    QCheckBox *clientAuth = makeCheck(p, QStringLiteral("CB_TLS_En_Client_Auth"), 561, 562);
    checkRow(p, QStringLiteral("TLS_En_Client_Auth"), clientAuth, tls);
    certificateRow(p, QStringLiteral("TLS_CA_Cert"), 5246, 5247, client);
    certificateStatusRow(p, QStringLiteral("TLS_CA_Cert"), TlsRole::CaCertificate, client);
    certificateRow(p, QStringLiteral("TLS_Client_Cert"), 563, 564, client);
    certificateStatusRow(p, QStringLiteral("TLS_Client_Cert"), TlsRole::ClientCertificate, client);
    certificateRow(p, QStringLiteral("TLS_Client_Cert_Key"), 565, 566, client);
    certificateStatusRow(p, QStringLiteral("TLS_Client_Cert_Key"), TlsRole::ClientKey, client);
    secretRow(p, QStringLiteral("TLS_Client_Cert_Key_Pass"),
              makeLabel(p, QStringLiteral("L_TLS_Client_Cert_Key_Pass"), 567),
              makeEdit(p, QStringLiteral("E_TLS_Client_Cert_Key_Pass"), 568), client);
    for (QCheckBox *trigger : {enable, serverAuth, clientAuth})
        connect(trigger, &QCheckBox::toggled, this, &TFParGen::On_Trigger);
    // What the pre-flight looks at: the four files, the key's password, the broker's name.
    for (const char *name :
         {"E_TLS_Server_Cert", "E_TLS_CA_Cert", "E_TLS_Client_Cert", "E_TLS_Client_Cert_Key",
          "E_TLS_Client_Cert_Key_Pass", "E_MQTT_Server"})
        connect(static_cast<QLineEdit *>(control(QString::fromLatin1(name))),
                &QLineEdit::textChanged, this, [this] {
                    if (!m_loading)
                        refreshCertificateStatus();
                });
}

void TFParGen::createNTP()
{
    CategoryPanel *p = panel(7);
    labelRow(p, QStringLiteral("NTP_Server_URL"),
             makeLabel(p, QStringLiteral("L_NTP_Server_URL"), 570),
             makeEdit(p, QStringLiteral("E_NTP_Server_URL"), 571));
    labelRow(p, QStringLiteral("NTP_Poll_Time"),
             makeLabel(p, QStringLiteral("L_NTP_Poll_Time"), 572),
             makeEdit(p, QStringLiteral("E_NTP_Poll_Time"), 573));
}

void TFParGen::createWiFi()
{
    CategoryPanel *p = panel(8);
    const auto accessPoint = [this] { return listIndex("CB_WiFi2_Type") == 0; };
    const auto password = [this] {
        return listIndex("CB_WiFi2_Type") != 0 || listIndex("CB_WiFi2_Secure_Type") != 0;
    };
    const auto dhcpServer = [this] {
        return listIndex("CB_WiFi2_Type") == 0 && checked("CB_WiFi2_En_DHCP");
    };
    const auto never = [] { return false; };

    QComboBox *type = makeList(p, QStringLiteral("CB_WiFi2_Type"), 5102);
    labelRow(p, QStringLiteral("WiFi2_Type"), makeLabel(p, QStringLiteral("L_WiFi2_Type"), 5101),
             type);
    addressRow(p, QStringLiteral("WiFi2_IP1_IP"),
               makeLabel(p, QStringLiteral("L_WiFi2_IP1_IP"), 5106),
               QStringLiteral("E_WiFi2_IP1_IP"), 5107);
    addressRow(p, QStringLiteral("WiFi2_IP1_SM"),
               makeLabel(p, QStringLiteral("L_WiFi2_IP1_SM"), 5111),
               QStringLiteral("E_WiFi2_IP1_SM"), 5112);
    addressRow(p, QStringLiteral("WiFi2_IP1_GAT"),
               makeCheck(p, QStringLiteral("CB_WiFi2_IP1_En_GAT"), 5116, 5117),
               QStringLiteral("E_WiFi2_IP1_GAT"), 5118);
    labelRow(p, QStringLiteral("WiFi2_SSID"), makeLabel(p, QStringLiteral("L_WiFi2_SSID"), 5139),
             makeEdit(p, QStringLiteral("E_WiFi2_SSID"), 5140));
    QComboBox *secure = makeList(p, QStringLiteral("CB_WiFi2_Secure_Type"), 5144);
    labelRow(p, QStringLiteral("WiFi2_Secure_Type"),
             makeLabel(p, QStringLiteral("L_WiFi2_Secure_Type"), 5143), secure, 0, 0, accessPoint);
    secretRow(p, QStringLiteral("WiFi2_Password"),
              makeLabel(p, QStringLiteral("L_WiFi2_Password"), 5141),
              makeEdit(p, QStringLiteral("E_WiFi2_Password"), 5142), password);
    QCheckBox *dhcp = makeCheck(p, QStringLiteral("CB_WiFi2_En_DHCP"), 5149, 5150);
    checkRow(p, QStringLiteral("WiFi2_En_DHCP"), dhcp, accessPoint);
    addressRow(p, QStringLiteral("WiFi2_DHCP_First_IP"),
               makeLabel(p, QStringLiteral("L_WiFi2_DHCP_First_IP"), 5151),
               QStringLiteral("E_WiFi2_DHCP_First_IP"), 5152, dhcpServer);
    addressRow(p, QStringLiteral("WiFi2_DHCP_SM"),
               makeLabel(p, QStringLiteral("L_WiFi2_DHCP_SM"), 5156),
               QStringLiteral("E_WiFi2_DHCP_SM"), 5157, dhcpServer);
    labelRow(p, QStringLiteral("WiFi2_Lease_Time"),
             makeLabel(p, QStringLiteral("L_WiFi2_Lease_Time"), 5161),
             makeEdit(p, QStringLiteral("E_WiFi2_Lease_Time"), 5162), 0, 0, dhcpServer);
    labelRow(p, QStringLiteral("WiFi2_Max_Client"),
             makeLabel(p, QStringLiteral("L_WiFi2_Max_Client"), 5163),
             makeList(p, QStringLiteral("CB_WiFi2_Max_Client"), 5164, kMaxClientEntries), 0, 0,
             accessPoint);
    labelRow(p, QStringLiteral("WiFi2_Channel"),
             makeLabel(p, QStringLiteral("L_WiFi2_Channel"), 5165),
             makeList(p, QStringLiteral("CB_WiFi2_Channel"), 5166), 0, 0, accessPoint);

    // The second address, kept through load and save and never shown in this product.
    p->addRow({QStringLiteral("WiFi2_IP1_Title"),
               {{makeLabel(p, QStringLiteral("L_WiFi2_IP1_Title"), 5105), RowItemKind::Label,
                 kLabelLeft, 0}},
               never});
    p->addRow({QStringLiteral("WiFi2_IP2_Title"),
               {{makeLabel(p, QStringLiteral("L_WiFi2_IP2_Title"), 5122), RowItemKind::Label,
                 kLabelLeft, 0}},
               never});
    addressRow(p, QStringLiteral("WiFi2_IP2_IP"),
               makeLabel(p, QStringLiteral("L_WiFi2_IP2_IP"), 5123),
               QStringLiteral("E_WiFi2_IP2_IP"), 5124, never);
    addressRow(p, QStringLiteral("WiFi2_IP2_SM"),
               makeLabel(p, QStringLiteral("L_WiFi2_IP2_SM"), 5128),
               QStringLiteral("E_WiFi2_IP2_SM"), 5129, never);
    addressRow(p, QStringLiteral("WiFi2_IP2_GAT"),
               makeCheck(p, QStringLiteral("CB_WiFi2_IP2_En_GAT"), 5133, 5134),
               QStringLiteral("E_WiFi2_IP2_GAT"), 5135, never);

    connect(type, &QComboBox::currentIndexChanged, this, &TFParGen::On_Trigger);
    connect(secure, &QComboBox::currentIndexChanged, this, &TFParGen::On_Trigger);
    connect(dhcp, &QCheckBox::toggled, this, &TFParGen::On_Trigger);
}

void TFParGen::createGSM()
{
    CategoryPanel *p = panel(9);
    const auto second = [this] { return checked("CB_GSM_GPRS_En_Second_SIM"); };
    const auto digits = [](QLineEdit *pin) {
        pin->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), pin));
        return pin;
    };

    labelRow(p, QStringLiteral("GSM_GPRS_PIN"),
             makeLabel(p, QStringLiteral("L_GSM_GPRS_PIN"), 4151),
             digits(makeEdit(p, QStringLiteral("E_GSM_GPRS_PIN"), 4152, 8)));
    labelRow(p, QStringLiteral("GSM_GPRS_APN"),
             makeLabel(p, QStringLiteral("L_GSM_GPRS_APN"), 4153),
             makeEdit(p, QStringLiteral("E_GSM_GPRS_APN"), 4154));
    labelRow(p, QStringLiteral("GSM_GPRS_AuthType"),
             makeLabel(p, QStringLiteral("L_GSM_GPRS_AuthType"), 4220),
             makeList(p, QStringLiteral("CB_GSM_GPRS_AuthType"), 4221, kAuthTypeEntries));
    labelRow(p, QStringLiteral("GSM_GPRS_UserName"),
             makeLabel(p, QStringLiteral("L_GSM_GPRS_UserName"), 4222),
             makeEdit(p, QStringLiteral("E_GSM_GPRS_UserName"), 4223, 32));
    secretRow(p, QStringLiteral("GSM_GPRS_Password"),
              makeLabel(p, QStringLiteral("L_GSM_GPRS_Password"), 4224),
              makeEdit(p, QStringLiteral("E_GSM_GPRS_Password"), 4225, 32));
    QCheckBox *secondSim = makeCheck(p, QStringLiteral("CB_GSM_GPRS_En_Second_SIM"), 5232, 5233);
    checkRow(p, QStringLiteral("GSM_GPRS_En_Second_SIM"), secondSim);
    labelRow(p, QStringLiteral("GSM_GPRS_PIN2"),
             makeLabel(p, QStringLiteral("L_GSM_GPRS_PIN2"), 5234),
             digits(makeEdit(p, QStringLiteral("E_GSM_GPRS_PIN2"), 5235, 8)), 0, 0, second);
    labelRow(p, QStringLiteral("GSM_GPRS_APN2"),
             makeLabel(p, QStringLiteral("L_GSM_GPRS_APN2"), 5236),
             makeEdit(p, QStringLiteral("E_GSM_GPRS_APN2"), 5237), 0, 0, second);
    labelRow(p, QStringLiteral("GSM_GPRS_AuthType2"),
             makeLabel(p, QStringLiteral("L_GSM_GPRS_AuthType2"), 5238),
             makeList(p, QStringLiteral("CB_GSM_GPRS_AuthType2"), 5239, kAuthTypeEntries), 0, 0,
             second);
    labelRow(p, QStringLiteral("GSM_GPRS_UserName2"),
             makeLabel(p, QStringLiteral("L_GSM_GPRS_UserName2"), 5240),
             makeEdit(p, QStringLiteral("E_GSM_GPRS_UserName2"), 5241, 32), 0, 0, second);
    secretRow(p, QStringLiteral("GSM_GPRS_Password2"),
              makeLabel(p, QStringLiteral("L_GSM_GPRS_Password2"), 5242),
              makeEdit(p, QStringLiteral("E_GSM_GPRS_Password2"), 5243, 32), second);
    labelRow(p, QStringLiteral("GSM_GPRS_Main_SIM"),
             makeLabel(p, QStringLiteral("L_GSM_GPRS_Main_SIM"), 5244),
             makeList(p, QStringLiteral("CB_GSM_GPRS_Main_SIM"), 5245, kMainSimEntries), 0, 0,
             second);
    connect(secondSim, &QCheckBox::toggled, this, &TFParGen::On_Trigger);
}

// ---------------------------------------------------------------------------------------------
// Texts

void TFParGen::Set_Lang()
{
    const StringTable &s = m_context.strings;
    setWindowTitle(s[400]);
    m_title->setDescription(s[401]);
    m_ok->setText(s[402]);
    m_ok->setToolTip(s[404]);
    m_cancel->setText(s[403]);
    m_cancel->setToolTip(s[405]);
    for (const auto &[widget, index] : std::as_const(m_captions)) {
        if (auto *label = qobject_cast<QLabel *>(widget))
            label->setText(s[index]);
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            button->setText(s[index]);
    }
    for (const auto &[widget, index] : std::as_const(m_hints))
        widget->setToolTip(s[index]);

    // The lists whose entries come from the string table start again at their first entry;
    // the next showing loads the real selections.
    const auto refill = [&s](QWidget *widget, int first, int count) {
        auto *list = static_cast<QComboBox *>(widget);
        QStringList entries;
        for (int i = 0; i < count; ++i)
            entries.append(s[first + i]);
        list->clear();
        list->addItems(entries);
        list->setCurrentIndex(0);
    };
    const bool wasLoading = m_loading;
    m_loading = true;
    refill(control(QStringLiteral("CB_WiFi2_Type")), 5103, kWiFiTypeCount);
    refill(control(QStringLiteral("CB_WiFi2_Secure_Type")), 5145, kWiFiSecureTypeCount);
    refill(control(QStringLiteral("CB_WiFi2_Channel")), 5167, kWiFiChannelCount);
    m_loading = wasLoading;
    Move_GroupBoxs();
}

// ---------------------------------------------------------------------------------------------
// Values

ParGenDocument TFParGen::currentSettings() const
{
    ParGenDocument settings;
    const auto &elements = parGenElements();
    for (size_t i = 0; i < elements.size(); ++i) {
        const ParGenElement &element = elements[i];
        QWidget *widget = m_elementControls.at(qsizetype(i));
        switch (element.form) {
        case ParGenForm::Text:
        case ParGenForm::Octet:
            settings.*element.text = static_cast<QLineEdit *>(widget)->text();
            break;
        case ParGenForm::Flag:
        case ParGenForm::NumericFlag:
            settings.*element.flag = static_cast<QCheckBox *>(widget)->isChecked();
            break;
        case ParGenForm::Index:
            settings.*element.index = static_cast<QComboBox *>(widget)->currentIndex();
            break;
        case ParGenForm::Item:
            settings.*element.text = static_cast<QComboBox *>(widget)->currentText();
            break;
        }
    }
    return settings;
}

void TFParGen::setSettings(const ParGenDocument &settings)
{
    m_loading = true;
    const auto &elements = parGenElements();
    for (size_t i = 0; i < elements.size(); ++i) {
        const ParGenElement &element = elements[i];
        QWidget *widget = m_elementControls.at(qsizetype(i));
        switch (element.form) {
        case ParGenForm::Text:
        case ParGenForm::Octet: {
            auto *field = static_cast<QLineEdit *>(widget);
            const QString &text = settings.*element.text;
            // A longer value from the document is shown whole, so that OK does not cut it;
            // typing stays within the field's limit.
            if (const int limit = m_limits.value(field); limit > 0)
                field->setMaxLength(std::max(limit, int(text.size())));
            field->setText(text);
            break;
        }
        case ParGenForm::Flag:
        case ParGenForm::NumericFlag:
            static_cast<QCheckBox *>(widget)->setChecked(settings.*element.flag);
            break;
        case ParGenForm::Index: {
            auto *list = static_cast<QComboBox *>(widget);
            const int position = settings.*element.index;
            // A position outside the list leaves it without a selection.
            list->setCurrentIndex(position >= 0 && position < list->count() ? position : -1);
            break;
        }
        case ParGenForm::Item: {
            auto *list = static_cast<QComboBox *>(widget);
            const int found = list->findText(settings.*element.text, Qt::MatchFixedString);
            list->setCurrentIndex(found >= 0 ? found : 0);
            break;
        }
        }
    }
    m_loading = false;
    refreshCertificateStatus();
    Move_GroupBoxs();
}

bool TFParGen::checked(const char *name) const
{
    return static_cast<QCheckBox *>(control(QString::fromLatin1(name)))->isChecked();
}

int TFParGen::listIndex(const char *name) const
{
    return static_cast<QComboBox *>(control(QString::fromLatin1(name)))->currentIndex();
}

// ---------------------------------------------------------------------------------------------
// Showing, OK, Cancel

bool TFParGen::FormShow()
{
    const QString &path = m_context.settings.documents.parGen;
    const Result<ParGenDocument> loaded = ParGenDocument::load(path);
    if (!loaded) {
        m_context.messages->error(loaded.error().message);
        return false;
    }
    // Secrets start masked on every showing.
    for (QToolButton *toggle : std::as_const(m_showToggles))
        toggle->setChecked(false);
    setSettings(*loaded);
    m_cpg->verticalScrollBar()->setValue(0);
    return true;
}

QWidget *TFParGen::elementControl(const QString &element) const
{
    for (const ElementControl &pair : kElementControls)
        if (element == QLatin1String(pair.element))
            return control(QLatin1String(pair.control));
    return nullptr;
}

int TFParGen::execute()
{
    if (!FormShow())
        return QDialog::Rejected;
    return exec();
}

void TFParGen::Btn_OKClick()
{
    const ParGenDocument settings = currentSettings();
    if (!checkParGenAndReport(settings, m_context.strings, *m_context.messages))
        return;
    if (const Status saved = settings.save(m_context.settings.documents.parGen); !saved) {
        m_context.messages->error(saved.error().message);
        return;
    }
    accept();
}

// ---------------------------------------------------------------------------------------------
// Re-layout

void TFParGen::On_Trigger()
{
    // Load sets many triggers at once; it lays the panels out once at its end.
    if (!m_loading)
        Move_GroupBoxs();
}

void TFParGen::CP_Expand(CategoryPanel *panel, bool expanded)
{
    if (panel == CP_MQTT() && expanded)
        Move_GroupBoxs();
}

void TFParGen::Move_GroupBoxs()
{
    const int device = listIndex("CB_Select_Device_Device");
    const bool wifiDevice = device == 1;
    // A list without a selection counts as the mobile connection.
    const bool mobileDevice = device != 0 && device != 1;

    // 1. Select Device, CANopen, NTP: fixed rows.
    panel(1)->layOutRows();

    // 2. Ethernet Connection: DHCP for Wi-Fi only with Wi-Fi; the tick stays.
    control(QStringLiteral("CB_EthConn_En_DHCP_WiFi"))->setEnabled(wifiDevice);
    panel(2)->layOutRows();

    panel(3)->layOutRows();
    layOutMQTT();

    // 5. Ethernet: the addresses come from DHCP while it is ticked; they keep their values.
    const bool cableDhcp = checked("CB_EthConn_En_DHCP_Cable");
    for (const PanelRow &row : panel(5)->rows())
        for (const RowItem &item : row.items)
            if (item.kind == RowItemKind::Field)
                item.widget->setEnabled(!cableDhcp);
    panel(5)->layOutRows();

    layOutTLS();
    panel(7)->layOutRows();
    layOutWiFi();
    layOutGSM();

    // The network choice opens one of the Wi-Fi and mobile panels, again on every re-layout.
    const auto open = [](CategoryPanel *p, bool on) {
        p->setEnabled(on);
        p->setExpanded(on);
    };
    open(panel(8), wifiDevice);
    open(panel(9), mobileDevice);
}

void TFParGen::layOutMQTT()
{
    CP_MQTT()->layOutRows();
}

void TFParGen::layOutTLS()
{
    CP_TLS()->layOutRows();
}

void TFParGen::layOutWiFi()
{
    // In station mode the interface takes its address by DHCP while "DHCP for Wi-Fi" is
    // ticked; the fields keep their values. As an access point the address is the gateway's
    // own and always checked, so it is always editable there.
    const bool station = listIndex("CB_WiFi2_Type") != 0;
    const bool editable = !station || !checked("CB_EthConn_En_DHCP_WiFi");
    CategoryPanel *p = panel(8);
    for (const char *rowName : {"WiFi2_IP1_IP", "WiFi2_IP1_SM", "WiFi2_IP1_GAT"})
        for (const RowItem &item : p->row(QString::fromLatin1(rowName))->items)
            if (item.kind == RowItemKind::Field)
                item.widget->setEnabled(editable);
    p->layOutRows();
}

void TFParGen::layOutGSM()
{
    panel(9)->layOutRows();
}

// ---------------------------------------------------------------------------------------------
// Keys, wheel, size

bool TFParGen::KeyPress(QLineEdit *field)
{
    for (const QList<QLineEdit *> &chain : std::as_const(m_chains)) {
        const qsizetype at = chain.indexOf(field);
        if (at < 0)
            continue;
        // The point is never typed; it moves on when the next field can take the focus.
        if (at + 1 < chain.size()) {
            QLineEdit *next = chain.at(at + 1);
            if (next->isVisibleTo(this) && next->isEnabled())
                next->setFocus(Qt::TabFocusReason);
        }
        return true;
    }
    return false;
}

bool TFParGen::FormMouseWheel(const QPoint &globalPosition, int angleDelta)
{
    QWidget *viewport = m_cpg->viewport();
    if (!viewport->rect().contains(viewport->mapFromGlobal(globalPosition)))
        return false;
    const int lines = QApplication::wheelScrollLines();
    if (lines < 1 || angleDelta == 0)
        return true;
    QScrollBar *bar = m_cpg->verticalScrollBar();
    for (int line = 0; line < lines; ++line)
        bar->triggerAction(angleDelta > 0 ? QAbstractSlider::SliderSingleStepSub
                                          : QAbstractSlider::SliderSingleStepAdd);
    return true;
}

void TFParGen::watchWheel(QWidget *widget)
{
    widget->installEventFilter(this);
    for (QObject *child : widget->children())
        if (child->isWidgetType())
            watchWheel(static_cast<QWidget *>(child));
}

bool TFParGen::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->text() == QStringLiteral("."))
            if (auto *field = qobject_cast<QLineEdit *>(watched); field && KeyPress(field))
                return true;
        break;
    case QEvent::Wheel: {
        // Over the panel group the wheel scrolls the group, never a list under the pointer.
        const auto *wheel = static_cast<QWheelEvent *>(event);
        if (FormMouseWheel(wheel->globalPosition().toPoint(), wheel->angleDelta().y()))
            return true;
        break;
    }
    case QEvent::ChildAdded: {
        // Widgets added to the group later scroll it as well.
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType())
            watchWheel(static_cast<QWidget *>(child));
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TFParGen::FormResize()
{
    if (width() != kClientWidth)
        resize(kClientWidth, height());
}

void TFParGen::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

// ---------------------------------------------------------------------------------------------
// Certificates

void TFParGen::Btn_OnCertificate(QAbstractButton *sender)
{
    QLineEdit *box = m_certificateBoxes.value(sender);
    // The configuration open now, which may differ from the one open at start.
    const QString folder = m_context.settings.documents.certificates;
    if (!box || folder.isEmpty())
        return;
    if (const Status made = makeCertificatesFolder(folder); !made) {
        m_context.messages->error(made.error().message);
        return;
    }
    const QString chosen = m_chooseCertificate(this, folder);
    if (chosen.isEmpty() || !QFileInfo(chosen).isFile())
        return;
    const CertificatePlacement placement = placeCertificate(folder, chosen);
    if (!placement.inPlace) {
        if (placement.targetExists &&
            m_context.messages->questionYesNoCancel(kOverwriteQuestion) != MessageSink::Answer::Yes)
            return;
        // A copy that failed would leave the compile an old or missing file under that name.
        if (const Status copied = copyCertificate(chosen, placement.target); !copied) {
            m_context.messages->error(copied.error().message);
            return;
        }
    }
    box->setText(placement.name);
    refreshCertificateStatus();
}

// ---------------------------------------------------------------------------------------------
// Connection test and certificate pre-flight

void TFParGen::refreshCertificateStatus()
{
    // The topics play no part in the files' check.
    const Result<ConnectionSettings> settings =
        readConnectionSettings(currentSettings(), m_context.settings.documents.certificates, {});
    if (!settings) {
        for (CertificateStatusLabel *status : m_certificateStatus) {
            CertificateStatus unreadable;
            unreadable.level = CertificateLevel::Error;
            unreadable.summary = QStringLiteral("cannot be read");
            unreadable.details = {settings.error().message};
            status->setStatus(unreadable);
        }
        return;
    }
    const CertificateReport report = checkCertificates(*settings, QDateTime::currentDateTimeUtc());
    for (int i = 0; i < kTlsRoleCount; ++i)
        m_certificateStatus[size_t(i)]->setStatus(report.files[size_t(i)]);
}

ConnectionTestWindow *TFParGen::testWindow() const
{
    return m_testWindow;
}

void TFParGen::Btn_TestConnectionClick()
{
    const DocumentPaths &paths = m_context.settings.documents;
    Result<ConnectionSettings> settings =
        readConnectionSettings(currentSettings(), paths.certificates, paths.mqttSetTopic);
    if (!settings) {
        m_context.messages->error(settings.error().message);
        return;
    }
    if (m_testWindow)
        m_testWindow->close();
    m_testWindow = new ConnectionTestWindow(std::move(*settings), this);
    m_testWindow->setAttribute(Qt::WA_DeleteOnClose);
    m_testWindow->show();
    m_testWindow->start();
}
