/*
 * Reads and writes the communication settings document as XML, driven by one table of 118 element
 * descriptors, each pairing an element name with a form and a pointer to the `ParGenDocument`
 * member that holds it. `load` walks the table and converts each child of the root into its member
 * according to the form. `buildXml` walks the same table in the same order, turning each member
 * back into text through `parGenValueText`. Because reading and writing share this one table, its
 * order is the written element order, and its forms decide both directions of conversion.
 */
#include "settings/par_gen_document.h"

#include "common/cell_number.h"
#include "common/xml_file.h"

// Qt
#include <QDir>
#include <QFileInfo>

// standard
#include <algorithm>
#include <iterator>
#include <limits>
#include <string_view>

namespace {

using D = ParGenDocument;

// Each helper below fills only the member pointer that its form uses and leaves the other pointers
// null. `readElement` and `parGenValueText` may therefore dereference only the pointer that
// matches `element.form`.
ParGenElement text(const char *name, QString D::*member)
{
    return {name, ParGenForm::Text, member};
}

ParGenElement octet(const char *name, QString D::*member)
{
    return {name, ParGenForm::Octet, member};
}

ParGenElement flag(const char *name, bool D::*member)
{
    return {name, ParGenForm::Flag, nullptr, member};
}

ParGenElement numericFlag(const char *name, bool D::*member)
{
    return {name, ParGenForm::NumericFlag, nullptr, member};
}

// `listSize` is the bound used both when reading and when writing. A position outside 0 to
// `listSize`-1 becomes `kNoSelection` in both directions.
ParGenElement index(const char *name, int D::*member, int listSize)
{
    return {name, ParGenForm::Index, nullptr, nullptr, member, listSize};
}

// The list is kept by address, so it must outlive the static table; the inline global lists do. It
// must also be non-empty, because `readElement` falls back to `entries.first()`.
ParGenElement item(const char *name, QString D::*member, const QStringList &entries)
{
    return {name, ParGenForm::Item, member, nullptr, nullptr, 0, &entries};
}

// An element's text as an integer the way the settings lists and the numeric flags read it;
// nothing for a text that is no integer.
std::optional<int> toInteger(const QString &text)
{
    // Values that parse but fall outside `int` are treated like non-numbers. For example,
    // "3000000000" gives nothing, so a NumericFlag or Index member keeps its default.
    const std::optional<long long> value = tryParseSettingNumber(text);
    if (!value || *value < std::numeric_limits<int>::min() ||
        *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*value);
}

// An element's text; nothing when its bytes are not UTF-8 (a file saved in another
// encoding), which would otherwise be replaced silently and written back changed.
std::optional<QString> strictUtf8Text(const pugi::xml_node &node)
{
    return decodeXmlValue(node.text().get());
}

// Reads one value into document; false when its text cannot be decoded.
bool readElement(const ParGenElement &element, const pugi::xml_node &root, D &document)
{
    // `child` returns the first element with that name, so any later duplicates are ignored.
    const pugi::xml_node node = root.child(element.name);
    if (!node)
        return true; // the member keeps its default
    // A single undecodable value makes `load` fail as a whole. The caller discards the partly
    // filled document.
    const std::optional<QString> text = strictUtf8Text(node);
    if (!text)
        return false;
    const QString &value = *text;
    switch (element.form) {
    case ParGenForm::Text:
    case ParGenForm::Octet:
        document.*element.text = value;
        break;
    case ParGenForm::Flag:
        // Unlike NumericFlag, any text other than exactly "1" clears the flag rather than keeping
        // the default. "01", " 1" and "true" all give false here.
        document.*element.flag = value == QLatin1String("1");
        break;
    case ParGenForm::NumericFlag:
        // A non-integer such as "yes" leaves the member at its default. An integer other than 1,
        // such as "2", clears the flag, while "01" sets it.
        if (const std::optional<int> number = toInteger(value))
            document.*element.flag = *number == 1;
        break;
    case ParGenForm::Index:
        // For example, with `WiFi_Type` (`listSize` 2), "1" gives 1, "5" or "-3" gives -1, and "x"
        // leaves the default 0.
        if (const std::optional<int> number = toInteger(value))
            document.*element.index =
                *number >= 0 && *number < element.listSize ? *number : D::kNoSelection;
        break;
    case ParGenForm::Item: {
        const QStringList &entries = *element.entries;
        // The fallback is the list's first entry, not the member's current value. So "pap" gives
        // "PAP", while "foo" or an empty text gives "None" for the authentication type.
        QString selected = entries.first();
        for (const QString &entry : entries)
            if (entry.compare(value, Qt::CaseInsensitive) == 0) {
                selected = entry;
                break;
            }
        document.*element.text = selected;
        break;
    }
    }
    return true;
}

} // namespace

QString parGenValueText(const ParGenElement &element, const ParGenDocument &document)
{
    switch (element.form) {
    case ParGenForm::Text:
    case ParGenForm::Octet:
    case ParGenForm::Item:
        return document.*element.text;
    case ParGenForm::Flag:
    case ParGenForm::NumericFlag:
        return document.*element.flag ? QStringLiteral("1") : QStringLiteral("0");
    case ParGenForm::Index: {
        // A position outside the list is written as -1. For example, `WiFi_Channel` 12 with a
        // count of 12 writes "-1", and reading "-1" back gives -1 again.
        const int position = document.*element.index;
        return QString::number(
            position >= 0 && position < element.listSize ? position : ParGenDocument::kNoSelection);
    }
    }
    // Reached only for a form value outside the enumerators handled above. The element is then
    // written as an empty element.
    return {};
}

bool isSecretParGenElement(const ParGenElement &element)
{
    // Names are compared exactly and case-sensitively against the table's element names. An
    // element renamed in the table would silently stop counting as secret.
    static constexpr std::string_view kSecrets[] = {"MQTT_Password", "WiFi_PWD",
                                                    "TLS_Client_Auth_Key_Password",
                                                    "GSM_GPRS_PASSWORD", "GSM_GPRS_PASSWORD_2"};
    return std::find(std::begin(kSecrets), std::end(kSecrets), element.name) != std::end(kSecrets);
}

const std::array<ParGenElement, kParGenElementCount> &parGenElements()
{
    // The table is built once, on the first call, and shared afterwards. The order of its entries
    // is the order of the written elements, so reordering it changes the saved file. The number of
    // initializers must match `kParGenElementCount`.
    static const std::array<ParGenElement, kParGenElementCount> elements{
        index("Select_Device", &D::Select_Device, 3),
        text("Eth_Conn_Device_Name", &D::Eth_Conn_Device_Name),
        flag("Eth_Conn_DHCP_Cable", &D::Eth_Conn_DHCP_Cable),
        flag("Eth_Conn_DHCP_WiFi", &D::Eth_Conn_DHCP_WiFi),
        flag("Eth_Conn_Enable_DNS", &D::Eth_Conn_Enable_DNS),
        octet("Eth_Conn_Primary_DNS1", &D::Eth_Conn_Primary_DNS1),
        octet("Eth_Conn_Primary_DNS2", &D::Eth_Conn_Primary_DNS2),
        octet("Eth_Conn_Primary_DNS3", &D::Eth_Conn_Primary_DNS3),
        octet("Eth_Conn_Primary_DNS4", &D::Eth_Conn_Primary_DNS4),
        octet("Eth_Conn_Secondary_DNS1", &D::Eth_Conn_Secondary_DNS1),
        octet("Eth_Conn_Secondary_DNS2", &D::Eth_Conn_Secondary_DNS2),
        octet("Eth_Conn_Secondary_DNS3", &D::Eth_Conn_Secondary_DNS3),
        octet("Eth_Conn_Secondary_DNS4", &D::Eth_Conn_Secondary_DNS4),
        text("MQTT_Server_URL", &D::MQTT_Server_URL),
        text("MQTT_Server_Port", &D::MQTT_Server_Port),
        text("MQTT_Client_ID", &D::MQTT_Client_ID),
        text("MQTT_Keep_Alive", &D::MQTT_Keep_Alive),
        flag("MQTT_Clean_Session", &D::MQTT_Clean_Session),
        flag("MQTT_WillFlag", &D::MQTT_WillFlag),
        text("MQTT_Will_Topic_Name", &D::MQTT_Will_Topic_Name),
        text("MQTT_Will_Message", &D::MQTT_Will_Message),
        flag("MQTT_Will_Retained", &D::MQTT_Will_Retained),
        index("MQTT_Will_QoS", &D::MQTT_Will_QoS, int(kWillQoSEntries.size())),
        flag("MQTT_PublishTopicConnection", &D::MQTT_PublishTopicConnection),
        text("MQTT_Connection_Topic_Name", &D::MQTT_Connection_Topic_Name),
        text("MQTT_Connection_Message", &D::MQTT_Connection_Message),
        flag("MQTT_Connection_Retained", &D::MQTT_Connection_Retained),
        text("MQTT_Username", &D::MQTT_Username),
        text("MQTT_Password", &D::MQTT_Password),
        flag("MQTT_Enable_Single_Subscribe", &D::MQTT_Enable_Single_Subscribe),
        text("MQTT_ASync_Send_Time", &D::MQTT_ASync_Send_Time),
        text("MQTT_Topic_DALI_Answer", &D::MQTT_Topic_DALI_Answer),
        flag("MQTT_Enable_Reprogram", &D::MQTT_Enable_Reprogram),
        text("MQTT_Reprogram_Topic", &D::MQTT_Reprogram_Topic),
        text("MQTT_Reprogram_Value", &D::MQTT_Reprogram_Value),
        octet("Ethernet_IP1", &D::Ethernet_IP1),
        octet("Ethernet_IP2", &D::Ethernet_IP2),
        octet("Ethernet_IP3", &D::Ethernet_IP3),
        octet("Ethernet_IP4", &D::Ethernet_IP4),
        octet("Ethernet_SM1", &D::Ethernet_SM1),
        octet("Ethernet_SM2", &D::Ethernet_SM2),
        octet("Ethernet_SM3", &D::Ethernet_SM3),
        octet("Ethernet_SM4", &D::Ethernet_SM4),
        octet("Ethernet_GAT1", &D::Ethernet_GAT1),
        octet("Ethernet_GAT2", &D::Ethernet_GAT2),
        octet("Ethernet_GAT3", &D::Ethernet_GAT3),
        octet("Ethernet_GAT4", &D::Ethernet_GAT4),
        flag("Ethernet_EN_GAT", &D::Ethernet_EN_GAT),
        index("WiFi_Type", &D::WiFi_Type, kWiFiTypeCount),
        octet("WiFi_IP1", &D::WiFi_IP1),
        octet("WiFi_IP2", &D::WiFi_IP2),
        octet("WiFi_IP3", &D::WiFi_IP3),
        octet("WiFi_IP4", &D::WiFi_IP4),
        octet("WiFi_SM1", &D::WiFi_SM1),
        octet("WiFi_SM2", &D::WiFi_SM2),
        octet("WiFi_SM3", &D::WiFi_SM3),
        octet("WiFi_SM4", &D::WiFi_SM4),
        numericFlag("WiFi_EN_Gateway", &D::WiFi_EN_Gateway),
        octet("WiFi_GAT1", &D::WiFi_GAT1),
        octet("WiFi_GAT2", &D::WiFi_GAT2),
        octet("WiFi_GAT3", &D::WiFi_GAT3),
        octet("WiFi_GAT4", &D::WiFi_GAT4),
        octet("WiFi_IP2_IP1", &D::WiFi_IP2_IP1),
        octet("WiFi_IP2_IP2", &D::WiFi_IP2_IP2),
        octet("WiFi_IP2_IP3", &D::WiFi_IP2_IP3),
        octet("WiFi_IP2_IP4", &D::WiFi_IP2_IP4),
        octet("WiFi_IP2_SM1", &D::WiFi_IP2_SM1),
        octet("WiFi_IP2_SM2", &D::WiFi_IP2_SM2),
        octet("WiFi_IP2_SM3", &D::WiFi_IP2_SM3),
        octet("WiFi_IP2_SM4", &D::WiFi_IP2_SM4),
        numericFlag("WiFi_IP2_EN_Gateway", &D::WiFi_IP2_EN_Gateway),
        octet("WiFi_IP2_GAT1", &D::WiFi_IP2_GAT1),
        octet("WiFi_IP2_GAT2", &D::WiFi_IP2_GAT2),
        octet("WiFi_IP2_GAT3", &D::WiFi_IP2_GAT3),
        octet("WiFi_IP2_GAT4", &D::WiFi_IP2_GAT4),
        text("WiFi_SSID", &D::WiFi_SSID),
        text("WiFi_PWD", &D::WiFi_PWD),
        index("WiFi_Secure_Type", &D::WiFi_Secure_Type, kWiFiSecureTypeCount),
        numericFlag("WiFi_EN_DHCP", &D::WiFi_EN_DHCP),
        octet("WiFi_DHCP_First_IP1", &D::WiFi_DHCP_First_IP1),
        octet("WiFi_DHCP_First_IP2", &D::WiFi_DHCP_First_IP2),
        octet("WiFi_DHCP_First_IP3", &D::WiFi_DHCP_First_IP3),
        octet("WiFi_DHCP_First_IP4", &D::WiFi_DHCP_First_IP4),
        octet("WiFi_DHCP_SM1", &D::WiFi_DHCP_SM1),
        octet("WiFi_DHCP_SM2", &D::WiFi_DHCP_SM2),
        octet("WiFi_DHCP_SM3", &D::WiFi_DHCP_SM3),
        octet("WiFi_DHCP_SM4", &D::WiFi_DHCP_SM4),
        text("WiFi_Lease_Time", &D::WiFi_Lease_Time),
        index("WiFi_Max_Client", &D::WiFi_Max_Client, int(kMaxClientEntries.size())),
        index("WiFi_Channel", &D::WiFi_Channel, kWiFiChannelCount),
        numericFlag("TLS_Enable", &D::TLS_Enable),
        numericFlag("TLS_En_Server_Auth", &D::TLS_En_Server_Auth),
        text("TLS_Server_Auth_Certificate", &D::TLS_Server_Auth_Certificate),
        numericFlag("TLS_En_Client_Auth", &D::TLS_En_Client_Auth),
        text("TLS_Client_CA_Certificate", &D::TLS_Client_CA_Certificate),
        text("TLS_Client_Auth_Certificate", &D::TLS_Client_Auth_Certificate),
        text("TLS_Client_Auth_Key", &D::TLS_Client_Auth_Key),
        text("TLS_Client_Auth_Key_Password", &D::TLS_Client_Auth_Key_Password),
        text("NTP_Server_URL", &D::NTP_Server_URL),
        text("NTP_Poll_Time", &D::NTP_Poll_Time),
        text("CANopen_IDDev", &D::CANopen_IDDev),
        index("CANopen_BAUDRATE", &D::CANopen_BAUDRATE, int(kBaudrateEntries.size())),
        flag("CANopen_Set_Operational", &D::CANopen_Set_Operational),
        flag("CANopen_Network_Start", &D::CANopen_Network_Start),
        text("CANopen_Delay", &D::CANopen_Delay),
        text("CANopen_SDO_TimeOut", &D::CANopen_SDO_TimeOut),
        text("GSM_GPRS_PIN", &D::GSM_GPRS_PIN),
        text("GSM_GPRS_APN", &D::GSM_GPRS_APN),
        item("GSM_GPRS_AUTHTYPE", &D::GSM_GPRS_AUTHTYPE, kAuthTypeEntries),
        text("GSM_GPRS_USERNAME", &D::GSM_GPRS_USERNAME),
        text("GSM_GPRS_PASSWORD", &D::GSM_GPRS_PASSWORD),
        flag("GSM_GPRS_ENABLE_SECOND_SIM", &D::GSM_GPRS_ENABLE_SECOND_SIM),
        text("GSM_GPRS_PIN_2", &D::GSM_GPRS_PIN_2),
        text("GSM_GPRS_APN_2", &D::GSM_GPRS_APN_2),
        item("GSM_GPRS_AUTHTYPE_2", &D::GSM_GPRS_AUTHTYPE_2, kAuthTypeEntries),
        text("GSM_GPRS_USERNAME_2", &D::GSM_GPRS_USERNAME_2),
        text("GSM_GPRS_PASSWORD_2", &D::GSM_GPRS_PASSWORD_2),
        item("GSM_GPRS_MAIN_SIM", &D::GSM_GPRS_MAIN_SIM, kMainSimEntries),
    };
    return elements;
}

Result<ParGenDocument> ParGenDocument::load(const QString &path)
{
    ParGenDocument document;
    // A missing file is not an error. It yields the member defaults, changed only in the send
    // time.
    if (!QFileInfo::exists(path)) {
        // A new configuration: the dialog proposes a send time.
        document.MQTT_ASync_Send_Time = QStringLiteral("10");
        return document;
    }

    // `parse_ws_pcdata_single` keeps a text node made only of blanks when it is the element's sole
    // child. Without it, such a value would be read as absent and replaced by the default.
    pugi::xml_document xml;
    // A text of blanks only is a value as typed, not layout to drop.
    if (Status status =
            loadXmlFile(path, xml, kDocumentParseOptions | pugi::parse_ws_pcdata_single);
        !status)
        return status.error();
    // The root is taken whatever its name; unknown elements are ignored.
    const pugi::xml_node root = firstRootElement(xml);
    // Elements are read in table order, and the first one whose text fails to decode ends the
    // load. The error reports the path with native separators, plus the element name.
    for (const ParGenElement &element : parGenElements())
        if (!readElement(element, root, document))
            return Error{QStringLiteral("%1: the text of %2 is not UTF-8")
                             .arg(QDir::toNativeSeparators(path), QLatin1String(element.name))};
    return document;
}

namespace {

void buildXml(const ParGenDocument &document, pugi::xml_document &xml)
{
    pugi::xml_node root = xml.append_child("Par_Gen");
    // The comment is appended to the document rather than to the root, so it follows the closing
    // root tag.
    xml.append_child(pugi::node_comment).set_value("SW_VERSION = 1.001");
    for (const ParGenElement &element : parGenElements()) {
        // Every element is written, even an empty one, so the root always gets all 118 children in
        // table order.
        pugi::xml_node node = root.append_child(element.name);
        const QString value = parGenValueText(element, document);
        if (!value.isEmpty()) // an empty value is an empty element, <name/>
            node.text().set(toXmlUtf8(value).constData());
    }
}

} // namespace

// `serialize` and `save` build the tree through the same `buildXml`, so they start from an
// identical document.
QByteArray ParGenDocument::serialize() const
{
    pugi::xml_document xml;
    buildXml(*this, xml);
    return serializeXml(xml);
}

Status ParGenDocument::save(const QString &path) const
{
    pugi::xml_document xml;
    buildXml(*this, xml);
    return saveXmlFile(xml, path);
}
