#include "image/parameter_block.h"

#include "common/cell_number.h"
#include "common/value_helpers.h"
#include "common/xml_file.h"

// Qt
#include <QCoreApplication>

// standard
#include <optional>

namespace BL = BlockLayout;

namespace {

// Reads the settings document the way the compiler does: each value is the text of the
// root's child element of that name; a missing element or a text that is not a number gives
// the field's default, and a flag holds only for the exact text "1".
class SettingsReader
{
public:
    explicit SettingsReader(const pugi::xml_node &root) : m_root(root) {}

    std::optional<QString> text(const char *name) const
    {
        const pugi::xml_node node = m_root.child(name);
        if (!node)
            return std::nullopt;
        // A text saved in another encoding would reach the device changed: it stops the
        // compile (undecodableElement) instead.
        // A text that begins with U+FEFF keeps it.
        std::optional<QString> text = decodeXmlValue(node.text().get());
        if (!text && m_undecodable.isEmpty())
            m_undecodable = QLatin1String(name);
        return text;
    }

    // The first element read whose text is not UTF-8; empty when there was none.
    const QString &undecodableElement() const { return m_undecodable; }

    QString textOrEmpty(const char *name) const { return text(name).value_or(QString()); }

    long long number(const char *name, long long fallback) const
    {
        const std::optional<QString> value = text(name);
        if (!value)
            return fallback;
        return tryParseSettingNumber(*value).value_or(fallback);
    }

    bool flag(const char *name) const { return text(name) == QLatin1String("1"); }

    // The four elements prefix1 ... prefix4, each an octet with its own default.
    std::array<quint8, 4> octets(const char *prefix, const std::array<quint8, 4> &fallback) const
    {
        std::array<quint8, 4> result{};
        for (int i = 0; i < 4; ++i) {
            const QByteArray name = QByteArray(prefix) + QByteArray::number(i + 1);
            result[i] = quint8(number(name.constData(), fallback[i]));
        }
        return result;
    }

private:
    pugi::xml_node m_root;
    mutable QString m_undecodable;
};

constexpr std::array<quint8, 4> kAllOnes{255, 255, 255, 255};

quint32 bitRateOf(long long listIndex)
{
    static constexpr quint32 kRates[] = {10000,  20000,  50000,  100000, 125000,
                                         250000, 500000, 800000, 1000000};
    if (listIndex >= 0 && listIndex < qsizetype(std::size(kRates)))
        return kRates[listIndex];
    return 1000000;
}

// The lines for the mobile modem, each ended by CR LF, and a closing NUL.
QString modemText(const SettingsReader &settings)
{
    const auto authCode = [&](const char *name) {
        const std::optional<QString> value = settings.text(name);
        return value ? PPP_Auth_Code(*value) : QStringLiteral("0");
    };
    const QString crlf = QStringLiteral("\r\n");
    QString text;
    text += QStringLiteral("PIN=") + settings.textOrEmpty("GSM_GPRS_PIN") + crlf;
    text += QStringLiteral("APN=") + settings.textOrEmpty("GSM_GPRS_APN") + crlf;
    text += QStringLiteral("AUTHTYPE=") + authCode("GSM_GPRS_AUTHTYPE") + crlf;
    text += QStringLiteral("USERNAME=") + settings.textOrEmpty("GSM_GPRS_USERNAME") + crlf;
    text += QStringLiteral("PASSWORD=") + settings.textOrEmpty("GSM_GPRS_PASSWORD") + crlf;
    if (settings.flag("GSM_GPRS_ENABLE_SECOND_SIM")) {
        text += QStringLiteral("PIN2=") + settings.textOrEmpty("GSM_GPRS_PIN_2") + crlf;
        text += QStringLiteral("APN2=") + settings.textOrEmpty("GSM_GPRS_APN_2") + crlf;
        text += QStringLiteral("AUTHTYPE2=") + authCode("GSM_GPRS_AUTHTYPE_2") + crlf;
        text += QStringLiteral("USERNAME2=") + settings.textOrEmpty("GSM_GPRS_USERNAME_2") + crlf;
        text += QStringLiteral("PASSWORD2=") + settings.textOrEmpty("GSM_GPRS_PASSWORD_2") + crlf;
        const bool second = settings.text("GSM_GPRS_MAIN_SIM") == QLatin1String("SIM 2");
        text += (second ? QStringLiteral("SIM=2") : QStringLiteral("SIM=1")) + crlf;
    }
    text += QChar(0);
    // The closing NUL counts among the characters kept.
    return text.left(qsizetype(BL::ModemText.size));
}

// A text that would not fit its field is refused rather than cut.
Status checkFits(const SettingsReader &settings, const char *element, const ImageField &field,
                 const QString &documentName)
{
    const QString value = settings.textOrEmpty(element);
    if (value.size() <= qsizetype(field.size))
        return Status::success();
    return Error{
        QCoreApplication::translate("ParameterBlock",
                                    "%1: %2 \"%3\" is too long: %4 characters, %5 more than the %6 "
                                    "the device holds")
            .arg(documentName, QLatin1String(element), value)
            .arg(value.size())
            .arg(value.size() - qsizetype(field.size))
            .arg(field.size),
        ErrorPlace{ProjectFile::ParGen, -1, 0, QLatin1String(element)}};
}

// Reads the settings into block, in this order: the Wi-Fi mode steers which Wi-Fi fields
// are read after it.
Status readSettings(const SettingsReader &settings, QByteArray &block, const QString &documentName)
{
    if (Status fits = checkFits(settings, "WiFi_SSID", BL::WifiSsid, documentName); !fits)
        return fits;
    if (Status fits = checkFits(settings, "WiFi_PWD", BL::WifiPassword, documentName); !fits)
        return fits;

    const qsizetype nameLength = qsizetype(BL::DeviceName.size) - 1; // byte 0x533 stays 0
    storeText(block, BL::DeviceName, settings.textOrEmpty("Eth_Conn_Device_Name").left(nameLength));

    quint64 dhcp = 0;
    if (settings.flag("Eth_Conn_DHCP_Cable"))
        dhcp |= 1;
    if (settings.flag("Eth_Conn_DHCP_WiFi"))
        dhcp |= 2;
    storeNumber(block, BL::DhcpFlags, dhcp);

    if (settings.flag("Eth_Conn_Enable_DNS")) {
        storeOctets(block, BL::PrimaryDns, settings.octets("Eth_Conn_Primary_DNS", {8, 8, 8, 8}));
        storeOctets(block, BL::SecondaryDns,
                    settings.octets("Eth_Conn_Secondary_DNS", {8, 8, 4, 4}));
    }

    storeNumber(block, BL::NodeId, quint64(settings.number("CANopen_IDDev", 1)));
    storeNumber(block, BL::CanBitRate, bitRateOf(settings.number("CANopen_BAUDRATE", 8)));
    quint64 start = 0;
    if (settings.flag("CANopen_Set_Operational"))
        start |= 1;
    if (settings.flag("CANopen_Network_Start"))
        start |= 2;
    storeNumber(block, BL::StartFlags, start);
    // Seconds in the document, milliseconds in the device; the low 32 bits are kept.
    storeNumber(block, BL::StartDelay, quint64(settings.number("CANopen_Delay", 10)) * 1000u);
    storeNumber(block, BL::SdoTimeout, quint64(settings.number("CANopen_SDO_TimeOut", 10000)));

    storeText(block, BL::ModemText, modemText(settings));

    storeOctets(block, BL::EthernetAddress, settings.octets("Ethernet_IP", {192, 168, 0, 10}));
    storeOctets(block, BL::EthernetMask, settings.octets("Ethernet_SM", {255, 255, 255, 0}));
    const std::array<quint8, 4> ethernetGateway = settings.octets("Ethernet_GAT", {192, 168, 0, 1});
    storeOctets(block, BL::EthernetGateway,
                settings.flag("Ethernet_EN_GAT") ? ethernetGateway : kAllOnes);

    storeNumber(block, BL::WifiMode, quint64(settings.number("WiFi_Type", 0)));
    storeOctets(block, BL::WifiAddress, settings.octets("WiFi_IP", {192, 168, 0, 100}));
    storeOctets(block, BL::WifiMask, settings.octets("WiFi_SM", {255, 255, 255, 0}));
    const std::array<quint8, 4> wifiGateway = settings.octets("WiFi_GAT", {192, 168, 0, 1});
    storeOctets(block, BL::WifiGateway, settings.flag("WiFi_EN_Gateway") ? wifiGateway : kAllOnes);
    // This product has no second Wi-Fi address: its twelve bytes stay zero.

    storeText(block, BL::WifiSsid, settings.textOrEmpty("WiFi_SSID"));
    storeText(block, BL::WifiPassword, settings.textOrEmpty("WiFi_PWD"));

    // The access-point fields only for the access point, as the device reads its mode byte.
    if (loadNumber(block, BL::WifiMode) == 0) {
        storeNumber(block, BL::WifiSecurity, quint64(settings.number("WiFi_Secure_Type", 0)));
        storeNumber(block, BL::WifiDhcpServer, quint64(settings.number("WiFi_EN_DHCP", 0)));
        storeOctets(block, BL::DhcpPoolFirst,
                    settings.octets("WiFi_DHCP_First_IP", {192, 168, 0, 200}));
        storeOctets(block, BL::DhcpPoolMask, settings.octets("WiFi_DHCP_SM", {255, 255, 255, 0}));
        storeNumber(block, BL::DhcpLeaseTime, quint64(settings.number("WiFi_Lease_Time", 86400)));
        // The document holds the number of clients minus one.
        storeNumber(block, BL::WifiMaxClients, quint64(settings.number("WiFi_Max_Client", 9)) + 1);
        storeNumber(block, BL::WifiChannel, quint64(settings.number("WiFi_Channel", 1)));
        storeNumber(block, BL::WifiAutoChannel, loadNumber(block, BL::WifiChannel) == 0 ? 1 : 0);
    }
    return Status::success();
}

} // namespace

ParameterBlock::ParameterBlock()
{
    Init_Parameter_Block();
}

void ParameterBlock::Init_Parameter_Block()
{
    m_block = QByteArray(qsizetype(BL::kSize), '\0');
    storeNumber(m_block, BL::CanBitRate, 250000);
    storeNumber(m_block, BL::FixedRate, 250000);
    storeNumber(m_block, BL::FixedBaud, 9600);
    storeOctets(m_block, BL::EthernetAddress, {192, 168, 2, 205});
    storeOctets(m_block, BL::EthernetMask, {255, 255, 255, 0});
    storeOctets(m_block, BL::EthernetGateway, kAllOnes);
    storeNumber(m_block, BL::FixedPort1, 10000);
    storeNumber(m_block, BL::FixedPort2, 10001);
    storeNumber(m_block, BL::FixedPort3, 10001);
    for (quint32 i = 0; i < BL::FixedEights.size; ++i)
        storeNumber(m_block, ImageField{"fixed", BL::FixedEights.offset + i, 1, FieldKind::Number},
                    8);
}

Status ParameterBlock::loadSettings(const pugi::xml_node &root, const QString &documentName)
{
    const SettingsReader settings(root);
    QByteArray block = m_block;
    if (Status status = readSettings(settings, block, documentName); !status)
        return status;
    if (!settings.undecodableElement().isEmpty())
        return Error{
            QCoreApplication::translate("ParameterBlock", "%1: the text of %2 is not UTF-8")
                .arg(documentName, settings.undecodableElement()),
            ErrorPlace{ProjectFile::ParGen, -1, 0, settings.undecodableElement()}};
    m_block = block;
    return Status::success();
}

void ParameterBlock::setRecordCount(int table, quint32 count)
{
    Q_ASSERT(table >= 0 && table < 6);
    if (table >= 0 && table < 6)
        storeNumber(m_block, BL::RecordCounts[table], count);
}

void ParameterBlock::setTableAddress(int table, quint32 address)
{
    Q_ASSERT(table >= 0 && table < 6);
    if (table >= 0 && table < 6)
        storeNumber(m_block, BL::TableAddresses[table], address);
}

void ParameterBlock::setMqttAddress(quint32 address)
{
    storeNumber(m_block, BL::MqttAddress, address);
}

Result<quint32> ParameterBlock::Store_Parameter_Block(QByteArray &image, quint32 position)
{
    if (quint64(position) + BL::kSize > quint64(image.size()))
        return Error{
            QCoreApplication::translate("ParameterBlock",
                                        "The parameter block does not fit into its image at 0x%1")
                .arg(position, 0, 16)};
    storeNumber(m_block, BL::Checksum, checksumOf(m_block));
    std::copy(m_block.cbegin(), m_block.cend(), image.begin() + position);
    return position + BL::kSize;
}

quint32 ParameterBlock::checksumOf(const QByteArray &block)
{
    quint32 sum = 0;
    const qsizetype end = qMin<qsizetype>(block.size(), BL::kChecksummedBytes);
    for (qsizetype i = 0; i < end; ++i)
        sum += quint8(block[i]);
    return sum;
}
