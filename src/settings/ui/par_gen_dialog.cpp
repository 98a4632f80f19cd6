#include "settings/ui/par_gen_dialog.h"

#include "common/app_context.h"
#include "common/message_sink.h"
#include "common/product.h"
#include "common/ui/button_panel.h"
#include "common/ui/common_look.h"
#include "common/ui/discard_question.h"
#include "common/ui/title_panel.h"
#include "settings/certificate_copy.h"
#include "settings/par_gen_check.h"
#include "settings/ui/category_panel.h"
#include "settings/ui/certificate_status_label.h"
#include "settings/ui/connection_tools.h"
#include "settings/ui/secret_field.h"

// Qt
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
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
#include <span>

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

} // namespace

// One row of the table of fields: a control of the dialog, the element of ParGen.xml it
// edits and everything the dialog makes it from. The widgets are made, filled from the
// document and read back into it through these rows alone, so a control cannot show one
// element and save another.
struct ParGenField
{
    enum class Kind
    {
        Entry,       // label and entry field
        Secret,      // label, masked entry field and its show toggle
        Certificate, // label, entry field for a file name and its browse button "..."
        Check,       // check box across the row (up to the next field when one follows it)
        List,        // label and pick list of fixed entries
        Translated,  // label and pick list whose entries come from the string table
        Address,     // label and the four octet fields of a dotted address
        Heading,     // label alone
        Status,      // the pre-flight's status line of a certificate box
        TestButton,  // "Test connection"
    };
    // When the row is shown.
    enum class Shown
    {
        Always,
        Never,
        Will,         // MQTT Will Flag ticked
        Connection,   // "Publish Topic on Connection" ticked
        Tls,          // TLS ticked
        TlsServer,    // TLS and Server Authentication ticked
        TlsClient,    // TLS and Client Authentication ticked
        AccessPoint,  // Wi-Fi type "Access Point"
        WiFiPassword, // station, or an access point that is not unsecured
        DhcpServer,   // access point with Enable DHCP ticked
        SecondSim,    // second SIM ticked
    };

    Kind kind;
    // The object name; of an address, the octets' name without its digit 1 ... 4.
    const char *control;
    // The element it edits; of an address, the octets' element without its digit. Null: none.
    const char *element;
    int caption = -1; // string index of the label's or the check box's text
    int hint = -1;    // string index of the tooltip; of an address, that of its first octet
    // The label's name where it is not "L_" and the control's name without its prefix.
    const char *label = nullptr;
    int maxLength = 0;                    // of an entry field, 0: none
    const QStringList *entries = nullptr; // List
    int firstEntry = 0;                   // Translated: string index of the first entry
    int entryCount = 0;                   // Translated
    Shown shown = Shown::Always;
    bool relayout = false;       // a change lays the panels out again
    bool preflight = false;      // a change runs the certificate pre-flight again
    bool digitsOnly = false;     // an entry field that takes digits only
    bool besidePrevious = false; // on the row of the control before it, under that row's rule
    int left = 0;                // the field's left edge where it is not the field column
    TlsRole role = TlsRole::ServerCertificate; // Status

    // The field with one member set; the named forms below read as the table's words.
    template <typename T, typename V>
    constexpr ParGenField with(T ParGenField::*member, V value) const
    {
        ParGenField f = *this;
        f.*member = value;
        return f;
    }
    constexpr ParGenField when(Shown rule) const { return with(&ParGenField::shown, rule); }
    constexpr ParGenField laysOut() const { return with(&ParGenField::relayout, true); }
    constexpr ParGenField feedsPreflight() const { return with(&ParGenField::preflight, true); }
    constexpr ParGenField limit(int length) const { return with(&ParGenField::maxLength, length); }
    constexpr ParGenField digits() const { return with(&ParGenField::digitsOnly, true); }
    constexpr ParGenField at(int fieldLeft) const { return with(&ParGenField::left, fieldLeft); }
    constexpr ParGenField beside() const { return with(&ParGenField::besidePrevious, true); }
    constexpr ParGenField labelled(const char *name) const
    {
        return with(&ParGenField::label, name);
    }
};

namespace {

using Field = ParGenField;
using Kind = ParGenField::Kind;
using Shown = ParGenField::Shown;

constexpr Field entry(const char *control, const char *element, int caption, int hint)
{
    return {Kind::Entry, control, element, caption, hint};
}
constexpr Field secret(const char *control, const char *element, int caption, int hint)
{
    return {Kind::Secret, control, element, caption, hint};
}
constexpr Field certificate(const char *control, const char *element, int caption, int hint)
{
    return {Kind::Certificate, control, element, caption, hint};
}
constexpr Field check(const char *control, const char *element, int caption, int hint)
{
    return {Kind::Check, control, element, caption, hint};
}
constexpr Field list(const char *control, const char *element, int caption, int hint,
                     const QStringList &entries)
{
    Field f{Kind::List, control, element, caption, hint};
    f.entries = &entries;
    return f;
}
constexpr Field translated(const char *control, const char *element, int caption, int hint,
                           int firstEntry, int entryCount)
{
    Field f{Kind::Translated, control, element, caption, hint};
    f.firstEntry = firstEntry;
    f.entryCount = entryCount;
    return f;
}
// A dotted address; caption -1 when it stands beside a check box instead of a label.
constexpr Field address(const char *control, const char *element, int caption, int firstHint)
{
    return {Kind::Address, control, element, caption, firstHint};
}
constexpr Field heading(const char *control, int caption)
{
    return {Kind::Heading, control, nullptr, caption};
}
constexpr Field status(const char *control, TlsRole role)
{
    Field f{Kind::Status, control, nullptr};
    f.role = role;
    return f;
}
constexpr Field testButton(const char *control)
{
    return {Kind::TestButton, control, nullptr};
}

// The panels' controls in display order, panel by panel. The octet fields of consecutive
// address rows of a panel form one chain for the "." key.
constexpr Field kSelectDeviceFields[] = {
    list("CB_Select_Device_Device", "Select_Device", 4248, 4249, kSelectDeviceEntries).laysOut(),
};

constexpr Field kEthernetConnectionFields[] = {
    entry("E_EthConn_Device_Name", "Eth_Conn_Device_Name", 4251, 4252).limit(31),
    check("CB_EthConn_En_DHCP_Cable", "Eth_Conn_DHCP_Cable", 4253, 4254).laysOut(),
    check("CB_EthConn_En_DHCP_WiFi", "Eth_Conn_DHCP_WiFi", 4255, 4256).laysOut(),
    check("CB_EthConn_Enable_DNS", "Eth_Conn_Enable_DNS", 4257, 4258),
    address("E_EthConn_Pri_DNS_IP", "Eth_Conn_Primary_DNS", 4263, 4259)
        .labelled("L_EthConn_Primary_DNS"),
    address("E_EthConn_Sec_DNS_IP", "Eth_Conn_Secondary_DNS", 4264, 4265)
        .labelled("L_EthConn_Secondary_DNS"),
};

constexpr Field kCANopenFields[] = {
    entry("E_CANopen_IDDevice", "CANopen_IDDev", 1828, 1829),
    list("CB_CANopen_Baudrate", "CANopen_BAUDRATE", 1830, 1831, kBaudrateEntries),
    check("CB_CANopen_SetOpe", "CANopen_Set_Operational", 1832, 1833),
    check("CB_CANopen_NetOpe", "CANopen_Network_Start", 1834, 1835),
    entry("E_CANopen_NetOpe_Delay", "CANopen_Delay", -1, 1836).beside().at(kOctetLefts[2]),
    entry("E_CANopen_SDO_Timeout", "CANopen_SDO_TimeOut", 1837, 1838).at(kOctetLefts[1]),
};

constexpr Field kMQTTFields[] = {
    entry("E_MQTT_Server", "MQTT_Server_URL", 429, 430).feedsPreflight(),
    entry("E_MQTT_Server_Port", "MQTT_Server_Port", 431, 432),
    entry("E_MQTT_Client_ID", "MQTT_Client_ID", 433, 434),
    entry("E_MQTT_Keep_Alive", "MQTT_Keep_Alive", 435, 436),
    check("CB_MQTT_Clean_Session", "MQTT_Clean_Session", 437, 438),
    check("CB_MQTT_WillFlag", "MQTT_WillFlag", 439, 440).laysOut(),
    entry("E_MQTT_Will_TopicName", "MQTT_Will_Topic_Name", 441, 442).when(Shown::Will),
    entry("E_MQTT_Will_Message", "MQTT_Will_Message", 443, 444).when(Shown::Will),
    check("CB_MQTT_Will_Retained", "MQTT_Will_Retained", 445, 446).when(Shown::Will),
    list("CB_MQTT_Will_QoS", "MQTT_Will_QoS", 447, 448, kWillQoSEntries).when(Shown::Will),
    check("CB_MQTT_PublishTopicConnection", "MQTT_PublishTopicConnection", 4226, 4227).laysOut(),
    entry("E_MQTT_Connection_TopicName", "MQTT_Connection_Topic_Name", 4228, 4229)
        .when(Shown::Connection),
    entry("E_MQTT_Connection_Message", "MQTT_Connection_Message", 4230, 4231)
        .when(Shown::Connection),
    check("CB_MQTT_Connection_Retained", "MQTT_Connection_Retained", 4232, 4233)
        .when(Shown::Connection),
    entry("E_MQTT_Username", "MQTT_Username", 449, 450),
    secret("E_MQTT_Password", "MQTT_Password", 451, 452),
    check("CB_MQTT_Single_Subsribe_for_Topics", "MQTT_Enable_Single_Subscribe", 4269, 4270),
    entry("E_MQTT_ASync_Send_Time", "MQTT_ASync_Send_Time", 453, 454),
    testButton("Btn_MQTT_Test_Connection"),
    // Kept through load and save, never shown in this product.
    entry("E_MQTT_TopicDALIAns", "MQTT_Topic_DALI_Answer", 4234, 4235).when(Shown::Never),
    check("CB_MQTT_Enable_ReProgram", "MQTT_Enable_Reprogram", 4236, 4237)
        .when(Shown::Never)
        .laysOut(),
    entry("E_MQTT_Reprogram_Topic", "MQTT_Reprogram_Topic", 4238, 4239).when(Shown::Never),
    entry("E_MQTT_Reproram_Value", "MQTT_Reprogram_Value", 4240, 4241).when(Shown::Never),
};

constexpr Field kEthernetFields[] = {
    address("E_Ethernet_IP", "Ethernet_IP", 456, 457),
    address("E_Ethernet_SM", "Ethernet_SM", 461, 462),
    check("CB_Ethernet_En_GAT", "Ethernet_EN_GAT", 466, 467),
    address("E_Ethernet_GAT", "Ethernet_GAT", -1, 468).beside(),
};

constexpr Field kTLSFields[] = {
    check("CB_TLS_Enable", "TLS_Enable", 555, 556).laysOut(),
    check("CB_TLS_En_Server_Auth", "TLS_En_Server_Auth", 557, 558).when(Shown::Tls).laysOut(),
    certificate("E_TLS_Server_Cert", "TLS_Server_Auth_Certificate", 559, 560)
        .when(Shown::TlsServer)
        .feedsPreflight(),
    status("L_TLS_Server_Cert_Status", TlsRole::ServerCertificate).when(Shown::TlsServer),
    check("CB_TLS_En_Client_Auth", "TLS_En_Client_Auth", 561, 562).when(Shown::Tls).laysOut(),
    certificate("E_TLS_CA_Cert", "TLS_Client_CA_Certificate", 5246, 5247)
        .when(Shown::TlsClient)
        .feedsPreflight(),
    status("L_TLS_CA_Cert_Status", TlsRole::CaCertificate).when(Shown::TlsClient),
    certificate("E_TLS_Client_Cert", "TLS_Client_Auth_Certificate", 563, 564)
        .when(Shown::TlsClient)
        .feedsPreflight(),
    status("L_TLS_Client_Cert_Status", TlsRole::ClientCertificate).when(Shown::TlsClient),
    certificate("E_TLS_Client_Cert_Key", "TLS_Client_Auth_Key", 565, 566)
        .when(Shown::TlsClient)
        .feedsPreflight(),
    status("L_TLS_Client_Cert_Key_Status", TlsRole::ClientKey).when(Shown::TlsClient),
    secret("E_TLS_Client_Cert_Key_Pass", "TLS_Client_Auth_Key_Password", 567, 568)
        .when(Shown::TlsClient)
        .feedsPreflight(),
};

constexpr Field kNTPFields[] = {
    entry("E_NTP_Server_URL", "NTP_Server_URL", 570, 571),
    entry("E_NTP_Poll_Time", "NTP_Poll_Time", 572, 573),
};

constexpr Field kWiFiFields[] = {
    translated("CB_WiFi2_Type", "WiFi_Type", 5101, 5102, 5103, kWiFiTypeCount).laysOut(),
    address("E_WiFi2_IP1_IP", "WiFi_IP", 5106, 5107),
    address("E_WiFi2_IP1_SM", "WiFi_SM", 5111, 5112),
    check("CB_WiFi2_IP1_En_GAT", "WiFi_EN_Gateway", 5116, 5117),
    address("E_WiFi2_IP1_GAT", "WiFi_GAT", -1, 5118).beside(),
    entry("E_WiFi2_SSID", "WiFi_SSID", 5139, 5140),
    translated("CB_WiFi2_Secure_Type", "WiFi_Secure_Type", 5143, 5144, 5145, kWiFiSecureTypeCount)
        .when(Shown::AccessPoint)
        .laysOut(),
    secret("E_WiFi2_Password", "WiFi_PWD", 5141, 5142).when(Shown::WiFiPassword),
    check("CB_WiFi2_En_DHCP", "WiFi_EN_DHCP", 5149, 5150).when(Shown::AccessPoint).laysOut(),
    address("E_WiFi2_DHCP_First_IP", "WiFi_DHCP_First_IP", 5151, 5152).when(Shown::DhcpServer),
    address("E_WiFi2_DHCP_SM", "WiFi_DHCP_SM", 5156, 5157).when(Shown::DhcpServer),
    entry("E_WiFi2_Lease_Time", "WiFi_Lease_Time", 5161, 5162).when(Shown::DhcpServer),
    list("CB_WiFi2_Max_Client", "WiFi_Max_Client", 5163, 5164, kMaxClientEntries)
        .when(Shown::AccessPoint),
    translated("CB_WiFi2_Channel", "WiFi_Channel", 5165, 5166, 5167, kWiFiChannelCount)
        .when(Shown::AccessPoint),
    // The second address, kept through load and save and never shown in this product.
    heading("L_WiFi2_IP1_Title", 5105).when(Shown::Never),
    heading("L_WiFi2_IP2_Title", 5122).when(Shown::Never),
    address("E_WiFi2_IP2_IP", "WiFi_IP2_IP", 5123, 5124).when(Shown::Never),
    address("E_WiFi2_IP2_SM", "WiFi_IP2_SM", 5128, 5129).when(Shown::Never),
    check("CB_WiFi2_IP2_En_GAT", "WiFi_IP2_EN_Gateway", 5133, 5134).when(Shown::Never),
    address("E_WiFi2_IP2_GAT", "WiFi_IP2_GAT", -1, 5135).beside(),
};

constexpr Field kGSMFields[] = {
    entry("E_GSM_GPRS_PIN", "GSM_GPRS_PIN", 4151, 4152).limit(8).digits(),
    entry("E_GSM_GPRS_APN", "GSM_GPRS_APN", 4153, 4154),
    list("CB_GSM_GPRS_AuthType", "GSM_GPRS_AUTHTYPE", 4220, 4221, kAuthTypeEntries),
    entry("E_GSM_GPRS_UserName", "GSM_GPRS_USERNAME", 4222, 4223).limit(32),
    secret("E_GSM_GPRS_Password", "GSM_GPRS_PASSWORD", 4224, 4225).limit(32),
    check("CB_GSM_GPRS_En_Second_SIM", "GSM_GPRS_ENABLE_SECOND_SIM", 5232, 5233).laysOut(),
    entry("E_GSM_GPRS_PIN2", "GSM_GPRS_PIN_2", 5234, 5235).limit(8).digits().when(Shown::SecondSim),
    entry("E_GSM_GPRS_APN2", "GSM_GPRS_APN_2", 5236, 5237).when(Shown::SecondSim),
    list("CB_GSM_GPRS_AuthType2", "GSM_GPRS_AUTHTYPE_2", 5238, 5239, kAuthTypeEntries)
        .when(Shown::SecondSim),
    entry("E_GSM_GPRS_UserName2", "GSM_GPRS_USERNAME_2", 5240, 5241)
        .limit(32)
        .when(Shown::SecondSim),
    secret("E_GSM_GPRS_Password2", "GSM_GPRS_PASSWORD_2", 5242, 5243)
        .limit(32)
        .when(Shown::SecondSim),
    list("CB_GSM_GPRS_Main_SIM", "GSM_GPRS_MAIN_SIM", 5244, 5245, kMainSimEntries)
        .when(Shown::SecondSim),
};

const std::span<const Field> kPanelFields[TFParGen::kPanelCount] = {
    kSelectDeviceFields, kEthernetConnectionFields,
    kCANopenFields,      kMQTTFields,
    kEthernetFields,     kTLSFields,
    kNTPFields,          kWiFiFields,
    kGSMFields,
};

// A control's name without its kind prefix ("E_", "CB_", "L_", "Btn_").
QString withoutPrefix(const char *name)
{
    const QString text = QString::fromLatin1(name);
    return text.mid(text.indexOf(QLatin1Char('_')) + 1);
}

QString systemCertificateChooser(QWidget *parent, const QString &folder)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("OD_Certificate"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QCoreApplication::translate("TFParGen", "Any Files (*)"));
    dialog.setDirectory(folder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

TFParGen::TFParGen(AppContext &context, QWidget *parent)
    : DeferredDialog(parent), m_context(context), m_chooseCertificate(systemCertificateChooser)
{
    // The window itself; the panels come with its first showing.
    setObjectName(QStringLiteral("TFParGen"));
    // Only the close icon in the title bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    CommonLook::apply(this);

    // The client area: 460 px wide for good, 700 px high to begin with.
    setMinimumSize(kClientWidth, 300);
    setMaximumWidth(kClientWidth);
    resize(kClientWidth, kClientHeight);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    // The panel captions keep the language of this moment, even when the panels are built
    // after a language change.
    for (const int caption : {4247, 4250, 1827, 428, 455, 554, 569, 478, 4150})
        m_panelCaptions.append(m_context.strings[caption]);
    Set_Lang();
}

TFParGen::~TFParGen() = default;

void TFParGen::setCertificateChooser(CertificateChooser chooser)
{
    m_chooseCertificate = std::move(chooser);
}

// ---------------------------------------------------------------------------------------------
// Creation

void TFParGen::buildWidgets()
{
    FormCreate();
    // The status lines as the tools see the controls' values.
    if (m_tools)
        refreshCertificateStatus();
}

void TFParGen::FormCreate()
{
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

    createFields();

    Order_TAB_Panels();
    Set_Lang();
    Move_GroupBoxs();
    watchWheel(m_cpg->viewport());
}

void TFParGen::Order_TAB_Panels()
{
    auto *stack = static_cast<QVBoxLayout *>(m_cpgContent->layout());
    // Tab walks the panels in display order: each header, then the controls of its rows.
    QWidget *previous = nullptr;
    const auto next = [&](QWidget *widget) {
        if (previous)
            setTabOrder(previous, widget);
        previous = widget;
    };
    for (int i = 0; i < kPanelCount; ++i) {
        CategoryPanel *panel = m_panels[i];
        stack->insertWidget(i, panel);
        // The captions keep the language of the dialog's creation.
        panel->setCaption(QString::number(i + 1) + QStringLiteral(". ") + m_panelCaptions.at(i));
        panel->show();
        next(panel->header());
        for (const PanelRow &row : panel->rows())
            for (const RowItem &item : row.items)
                if (item.widget->focusPolicy() & Qt::TabFocus)
                    next(item.widget);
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
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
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

void TFParGen::bind(const QString &element, QWidget *widget, int maxLength)
{
    for (const ParGenElement &candidate : parGenElements())
        if (element == QLatin1String(candidate.name)) {
            m_bindings.append({&candidate, widget, maxLength});
            return;
        }
    qWarning("TFParGen: %s is no element of ParGen.xml", qUtf8Printable(element));
}

void TFParGen::createFields()
{
    for (int position = 1; position <= kPanelCount; ++position) {
        CategoryPanel *p = panel(position);
        for (const ParGenField &field : kPanelFields[position - 1])
            createField(p, field);
    }
}

void TFParGen::createField(CategoryPanel *p, const ParGenField &f)
{
    const QString name = QString::fromLatin1(f.control);
    const QString element = f.element ? QString::fromLatin1(f.element) : QString();
    const int left = f.left > 0 ? f.left : kFieldLeft;
    QList<RowItem> items;
    // A field beside another has no label of its own.
    if (!f.besidePrevious &&
        (f.kind == Kind::Entry || f.kind == Kind::Secret || f.kind == Kind::Certificate ||
         f.kind == Kind::List || f.kind == Kind::Translated || f.kind == Kind::Address)) {
        const QString label = f.label ? QString::fromLatin1(f.label)
                                      : QStringLiteral("L_") + withoutPrefix(f.control);
        items.append({makeLabel(p, label, f.caption), RowItemKind::Label, kLabelLeft, 0});
    }

    switch (f.kind) {
    case Kind::Entry:
    case Kind::Secret:
    case Kind::Certificate: {
        QLineEdit *edit = makeEdit(p, name, f.hint, f.maxLength);
        bind(element, edit, f.maxLength);
        if (f.digitsOnly)
            edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[0-9]*")), edit));
        if (f.preflight)
            connect(edit, &QLineEdit::textChanged, this, [this] {
                if (!m_loading)
                    refreshCertificateStatus();
            });
        if (f.kind == Kind::Entry) {
            items.append({edit, RowItemKind::Field, left, kFieldRight - left});
            break;
        }
        items.append({edit, RowItemKind::Field, kFieldLeft, kNarrowFieldWidth});
        QAbstractButton *button = nullptr;
        if (f.kind == Kind::Secret) {
            QToolButton *toggle = makeShowToggle(
                edit, (QStringLiteral("Btn_") + withoutPrefix(f.control) + QStringLiteral("_Show"))
                          .toLatin1()
                          .constData());
            registerControl(toggle, toggle->objectName());
            m_showToggles.append(toggle);
            button = toggle;
        } else {
            auto *browse = new QPushButton(QStringLiteral("..."), p->body());
            registerControl(browse, QStringLiteral("Btn_") + withoutPrefix(f.control));
            browse->setAutoDefault(false);
            m_hints.append({browse, f.hint});
            m_certificateBoxes.insert(browse, edit);
            connect(browse, &QPushButton::clicked, this,
                    [this, browse] { Btn_OnCertificate(browse); });
            button = browse;
        }
        items.append({button, RowItemKind::Field, kSmallButtonLeft, kSmallButtonWidth});
        break;
    }
    case Kind::Check: {
        QCheckBox *box = makeCheck(p, name, f.caption, f.hint);
        bind(element, box);
        if (f.relayout)
            connect(box, &QCheckBox::toggled, this, &TFParGen::On_Trigger);
        items.append({box, RowItemKind::Field, kLabelLeft, kCheckWidth});
        break;
    }
    case Kind::List:
    case Kind::Translated: {
        QComboBox *list =
            makeList(p, name, f.hint, f.kind == Kind::List ? *f.entries : QStringList());
        bind(element, list);
        if (f.kind == Kind::Translated)
            m_translatedLists.append({list, f.firstEntry, f.entryCount});
        if (f.relayout)
            connect(list, &QComboBox::currentIndexChanged, this, &TFParGen::On_Trigger);
        items.append({list, RowItemKind::Field, left, kFieldRight - left});
        break;
    }
    case Kind::Address: {
        // Consecutive address rows form one chain; a check box before the octets on their
        // row does not break it.
        const qsizetype rows = p->rows().size();
        const qsizetype before = f.besidePrevious ? rows - 2 : rows - 1;
        const auto holdsOctets = [&](qsizetype at) {
            if (at < 0 || m_chains.isEmpty())
                return false;
            for (const RowItem &item : p->rows().at(at).items)
                if (m_chains.last().contains(item.widget))
                    return true;
            return false;
        };
        if (!holdsOctets(before))
            m_chains.append(QList<QLineEdit *>());
        for (int i = 0; i < 4; ++i) {
            const QString digit = QString::number(i + 1);
            QLineEdit *octet = makeEdit(p, name + digit, f.hint + i);
            bind(element + digit, octet);
            octet->setAlignment(Qt::AlignRight);
            octet->installEventFilter(this);
            m_chains.last().append(octet);
            items.append({octet, RowItemKind::Field, kOctetLefts[i], kOctetWidth});
            if (i < 3) {
                auto *point = new QLabel(QStringLiteral("."), p->body());
                point->setObjectName(name + QStringLiteral("_Point") + digit);
                QFont bold = point->font();
                bold.setBold(true);
                point->setFont(bold);
                items.append({point, RowItemKind::Label, kOctetLefts[i] + kOctetWidth + 3, 6});
            }
        }
        break;
    }
    case Kind::Heading:
        items.append({makeLabel(p, name, f.caption), RowItemKind::Label, kLabelLeft, 0});
        break;
    case Kind::Status: {
        auto *status = new CertificateStatusLabel(p->body());
        registerControl(status, name);
        m_certificateStatus[size_t(f.role)] = status;
        items.append({status, RowItemKind::Field, kFieldLeft, kFieldWidth});
        break;
    }
    case Kind::TestButton: {
        auto *test = new QPushButton(tr("Test connection"), p->body());
        registerControl(test, name);
        test->setAutoDefault(false);
        test->setToolTip(QStringLiteral(
            "Connects to the broker as the gateway will, with the values shown here, and "
            "subscribes to the subscribe topics; nothing is published"));
        connect(test, &QPushButton::clicked, this, &TFParGen::Btn_TestConnectionClick);
        items.append({test, RowItemKind::Field, kFieldLeft, kTestButtonWidth});
        break;
    }
    }

    if (f.besidePrevious && !p->rows().isEmpty()) {
        // The control before it ends short of this one; the row keeps its rule.
        PanelRow *row = p->row(p->rows().last().name);
        RowItem &lead = row->items.last();
        lead.width = items.first().left - lead.left - 6;
        row->items.append(items);
        return;
    }
    std::function<bool()> shown;
    switch (f.shown) {
    case Shown::Always:
        break;
    case Shown::Never:
        shown = [] { return false; };
        break;
    case Shown::Will:
        shown = [this] { return checked("CB_MQTT_WillFlag"); };
        break;
    case Shown::Connection:
        shown = [this] { return checked("CB_MQTT_PublishTopicConnection"); };
        break;
    case Shown::Tls:
        shown = [this] { return checked("CB_TLS_Enable"); };
        break;
    case Shown::TlsServer:
        shown = [this] { return checked("CB_TLS_Enable") && checked("CB_TLS_En_Server_Auth"); };
        break;
    case Shown::TlsClient:
        shown = [this] { return checked("CB_TLS_Enable") && checked("CB_TLS_En_Client_Auth"); };
        break;
    case Shown::AccessPoint:
        shown = [this] { return listIndex("CB_WiFi2_Type") == 0; };
        break;
    case Shown::WiFiPassword:
        shown = [this] {
            return listIndex("CB_WiFi2_Type") != 0 || listIndex("CB_WiFi2_Secure_Type") != 0;
        };
        break;
    case Shown::DhcpServer:
        shown = [this] { return listIndex("CB_WiFi2_Type") == 0 && checked("CB_WiFi2_En_DHCP"); };
        break;
    case Shown::SecondSim:
        shown = [this] { return checked("CB_GSM_GPRS_En_Second_SIM"); };
        break;
    }
    p->addRow({withoutPrefix(f.control), items, std::move(shown)});
}

// ---------------------------------------------------------------------------------------------
// Texts

void TFParGen::Set_Lang()
{
    const StringTable &s = m_context.strings;
    setWindowTitle(s[400]);
    // Controls not built yet take the texts of the string table when they are.
    if (!isBuilt())
        return;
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
    const bool wasLoading = m_loading;
    m_loading = true;
    for (const TranslatedList &translated : std::as_const(m_translatedLists)) {
        QStringList entries;
        for (int i = 0; i < translated.count; ++i)
            entries.append(s[translated.firstEntry + i]);
        translated.list->clear();
        translated.list->addItems(entries);
        translated.list->setCurrentIndex(0);
    }
    m_loading = wasLoading;
    Move_GroupBoxs();
}

// ---------------------------------------------------------------------------------------------
// Values

ParGenDocument TFParGen::currentSettings() const
{
    ensureBuilt();
    ParGenDocument settings;
    for (const Binding &binding : m_bindings) {
        const ParGenElement &element = *binding.element;
        switch (element.form) {
        case ParGenForm::Text:
        case ParGenForm::Octet:
            if (auto *field = qobject_cast<QLineEdit *>(binding.control))
                settings.*element.text = field->text();
            break;
        case ParGenForm::Flag:
        case ParGenForm::NumericFlag:
            if (auto *box = qobject_cast<QCheckBox *>(binding.control))
                settings.*element.flag = box->isChecked();
            break;
        case ParGenForm::Index:
            if (auto *list = qobject_cast<QComboBox *>(binding.control))
                settings.*element.index = list->currentIndex();
            break;
        case ParGenForm::Item:
            if (auto *list = qobject_cast<QComboBox *>(binding.control))
                settings.*element.text = list->currentText();
            break;
        }
    }
    return settings;
}

void TFParGen::setSettings(const ParGenDocument &settings)
{
    ensureBuilt();
    m_loading = true;
    for (const Binding &binding : std::as_const(m_bindings)) {
        const ParGenElement &element = *binding.element;
        switch (element.form) {
        case ParGenForm::Text:
        case ParGenForm::Octet:
            if (auto *field = qobject_cast<QLineEdit *>(binding.control)) {
                const QString &text = settings.*element.text;
                // A longer value from the document is shown whole, so that OK does not cut
                // it; typing stays within the field's limit.
                if (binding.maxLength > 0)
                    field->setMaxLength(std::max(binding.maxLength, int(text.size())));
                field->setText(text);
            }
            break;
        case ParGenForm::Flag:
        case ParGenForm::NumericFlag:
            if (auto *box = qobject_cast<QCheckBox *>(binding.control))
                box->setChecked(settings.*element.flag);
            break;
        case ParGenForm::Index:
            if (auto *list = qobject_cast<QComboBox *>(binding.control)) {
                const int position = settings.*element.index;
                // A position outside the list leaves it without a selection.
                list->setCurrentIndex(position >= 0 && position < list->count() ? position : -1);
            }
            break;
        case ParGenForm::Item:
            if (auto *list = qobject_cast<QComboBox *>(binding.control)) {
                const int found = list->findText(settings.*element.text, Qt::MatchFixedString);
                list->setCurrentIndex(found >= 0 ? found : 0);
            }
            break;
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
    ensureBuilt();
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
    // As the controls show it: a value a list cannot show is not an edit.
    m_shownSettings = currentSettings();
    return true;
}

bool TFParGen::isEdited() const
{
    return isBuilt() && m_shownSettings && currentSettings() != *m_shownSettings;
}

void TFParGen::reject()
{
    if (m_context.messages && !DiscardQuestion::allowsClosing(*m_context.messages, isEdited()))
        return;
    DeferredDialog::reject();
}

void TFParGen::done(int result)
{
    // The test window tests values of this dialog: it goes with it.
    if (m_testWindow)
        m_testWindow->close();
    DeferredDialog::done(result);
}

QWidget *TFParGen::elementControl(const QString &element) const
{
    ensureBuilt();
    for (const Binding &binding : m_bindings)
        if (element == QLatin1String(binding.element->name))
            return binding.control;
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
    ensureBuilt();
    const ParGenDocument settings = currentSettings();
    if (const std::optional<ParGenCheckFailure> failure = Controllo_Dati(settings)) {
        QString text = parGenFailureText(*failure, m_context.strings);
        if (QWidget *field = elementControl(failure->element)) {
            if (const QString line = ungreyingLine(field); !line.isEmpty())
                text += QLatin1Char('\n') + line;
            // The field comes to the front before the message, so that the focus comes back
            // to it when the message box closes.
            showRefusedField(field);
        }
        m_context.messages->error(text);
        return;
    }
    if (const Status saved = settings.save(m_context.settings.documents.parGen); !saved) {
        m_context.messages->error(saved.error().message);
        return;
    }
    accept();
}

CategoryPanel *TFParGen::panelOf(const QWidget *widget) const
{
    for (CategoryPanel *candidate : m_panels)
        if (candidate->isAncestorOf(widget))
            return candidate;
    return nullptr;
}

void TFParGen::showRefusedField(QWidget *field)
{
    // A panel collapsed by the user (or by the network choice) opens for it.
    if (CategoryPanel *p = panelOf(field); p && !p->isExpanded())
        p->setExpanded(true);
    // The group takes the new panel heights before it scrolls.
    m_cpgContent->layout()->activate();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    m_cpg->ensureWidgetVisible(field, 0, CategoryPanel::kRowPitch);
    if (field->isEnabled())
        field->setFocus(Qt::OtherFocusReason);
}

QString TFParGen::ungreyingLine(QWidget *field)
{
    if (field->isEnabled())
        return {};
    const auto choose = [this](int device) {
        auto *list = static_cast<QComboBox *>(control(QStringLiteral("CB_Select_Device_Device")));
        auto *label = static_cast<QLabel *>(control(QStringLiteral("L_Select_Device_Device")));
        return tr("The field is greyed: to edit it, choose \"%1\" as %2 in %3.")
            .arg(list->itemText(device).trimmed(), label->text().trimmed(), panel(1)->caption());
    };
    const auto untick = [this](const char *name) {
        auto *box = static_cast<QCheckBox *>(control(QString::fromLatin1(name)));
        return tr("The field is greyed: to edit it, untick \"%1\" in %2.")
            .arg(box->text().trimmed(), panelOf(box)->caption());
    };
    CategoryPanel *p = panelOf(field);
    // The network choice greys a whole panel; DHCP greys the address fields.
    if (p == panel(8) && !p->isEnabled())
        return choose(1);
    if (p == panel(9) && !p->isEnabled())
        return choose(2);
    if (p == panel(5) && checked("CB_EthConn_En_DHCP_Cable"))
        return untick("CB_EthConn_En_DHCP_Cable");
    if (p == panel(8) && checked("CB_EthConn_En_DHCP_WiFi"))
        return untick("CB_EthConn_En_DHCP_WiFi");
    return {};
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
    ensureBuilt();
    fitFieldColumn();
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
    for (const char *rowName : {"WiFi2_IP1_IP", "WiFi2_IP1_SM", "WiFi2_IP1_En_GAT"})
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
    ensureBuilt();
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
    return DeferredDialog::eventFilter(watched, event);
}

void TFParGen::FormResize()
{
    if (width() != clientWidth())
        resize(clientWidth(), height());
}

int TFParGen::clientWidth() const
{
    return kClientWidth + (m_panels[0] ? m_panels[0]->fieldShift() : 0);
}

// The field column moves right as far as the longest caption needs, never left of
// CategoryPanel::kFieldLeft; the window widens by as much, so that the fields keep their width.
void TFParGen::fitFieldColumn()
{
    constexpr int kCaptionGap = 6;
    int shift = 0;
    for (const CategoryPanel *p : m_panels)
        shift = std::max(shift, p->neededFieldShift(kCaptionGap));
    for (CategoryPanel *p : m_panels)
        p->setFieldShift(shift);
    setMinimumWidth(clientWidth());
    setMaximumWidth(clientWidth());
    FormResize();
}

void TFParGen::resizeEvent(QResizeEvent *event)
{
    DeferredDialog::resizeEvent(event);
    FormResize();
}

// ---------------------------------------------------------------------------------------------
// Certificates

void TFParGen::Btn_OnCertificate(QAbstractButton *sender)
{
    ensureBuilt();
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

void TFParGen::setConnectionTools(std::unique_ptr<ConnectionTools> tools)
{
    m_tools = std::move(tools);
    // Status lines not built yet are filled when they are.
    if (isBuilt())
        refreshCertificateStatus();
}

void TFParGen::refreshCertificateStatus()
{
    ensureBuilt();
    ConnectionTools::CertificateStatuses statuses;
    if (m_tools) {
        statuses = m_tools->checkCertificates(currentSettings(), m_context.settings.documents);
    } else {
        for (int i = 0; i < kTlsRoleCount; ++i)
            statuses[size_t(i)].role = TlsRole(i);
    }
    for (int i = 0; i < kTlsRoleCount; ++i)
        m_certificateStatus[size_t(i)]->setStatus(statuses[size_t(i)]);
}

QWidget *TFParGen::testWindow() const
{
    return m_testWindow;
}

void TFParGen::Btn_TestConnectionClick()
{
    ensureBuilt();
    if (!m_tools) {
        m_context.messages->error(tr("The connection test is not available here."));
        return;
    }
    // One test at a time: two clients of one ID would push each other off the broker.
    if (m_testWindow)
        m_testWindow->close();
    // The window is modal to this dialog (the tools open it so), and done() closes it.
    const Result<QWidget *> opened =
        m_tools->openConnectionTest(currentSettings(), m_context.settings.documents, this);
    if (!opened) {
        m_context.messages->error(opened.error().message);
        return;
    }
    m_testWindow = *opened;
}
