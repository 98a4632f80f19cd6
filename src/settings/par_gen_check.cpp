#include "settings/par_gen_check.h"

#include "common/message_sink.h"
#include "lang/string_table.h"

namespace {

using D = ParGenDocument;

// When a check runs.
enum class When
{
    Always,
    DnsEnabled,
    EthernetGateway,
    AccessPoint,
    AccessPointGateway,
    AccessPointDhcp,
    // Station mode (or no type selected) with the Wi-Fi address fields editable: they are
    // greyed while the Wi-Fi interface takes its address by DHCP.
    StationAddress,
    StationGateway,
    NetworkStart,
};

struct Step
{
    When when;
    const char *element;
    QString D::*field;
    long long min;
    long long max;
    int stringIndex;
};

constexpr long long kOctetMax = 255;

// The checks in the order they run; a step's number is its position plus one.
constexpr Step kSteps[] = {
    {When::DnsEnabled, "Eth_Conn_Primary_DNS1", &D::Eth_Conn_Primary_DNS1, 0, kOctetMax, 5179},
    {When::DnsEnabled, "Eth_Conn_Primary_DNS2", &D::Eth_Conn_Primary_DNS2, 0, kOctetMax, 5180},
    {When::DnsEnabled, "Eth_Conn_Primary_DNS3", &D::Eth_Conn_Primary_DNS3, 0, kOctetMax, 5181},
    {When::DnsEnabled, "Eth_Conn_Primary_DNS4", &D::Eth_Conn_Primary_DNS4, 0, kOctetMax, 5182},
    {When::DnsEnabled, "Eth_Conn_Secondary_DNS1", &D::Eth_Conn_Secondary_DNS1, 0, kOctetMax, 5183},
    {When::DnsEnabled, "Eth_Conn_Secondary_DNS2", &D::Eth_Conn_Secondary_DNS2, 0, kOctetMax, 5184},
    {When::DnsEnabled, "Eth_Conn_Secondary_DNS3", &D::Eth_Conn_Secondary_DNS3, 0, kOctetMax, 5185},
    {When::DnsEnabled, "Eth_Conn_Secondary_DNS4", &D::Eth_Conn_Secondary_DNS4, 0, kOctetMax, 5186},
    {When::Always, "Ethernet_IP1", &D::Ethernet_IP1, 0, kOctetMax, 576},
    {When::Always, "Ethernet_IP2", &D::Ethernet_IP2, 0, kOctetMax, 577},
    {When::Always, "Ethernet_IP3", &D::Ethernet_IP3, 0, kOctetMax, 578},
    {When::Always, "Ethernet_IP4", &D::Ethernet_IP4, 0, kOctetMax, 579},
    {When::Always, "Ethernet_SM1", &D::Ethernet_SM1, 0, kOctetMax, 580},
    {When::Always, "Ethernet_SM2", &D::Ethernet_SM2, 0, kOctetMax, 581},
    {When::Always, "Ethernet_SM3", &D::Ethernet_SM3, 0, kOctetMax, 582},
    {When::Always, "Ethernet_SM4", &D::Ethernet_SM4, 0, kOctetMax, 583},
    {When::EthernetGateway, "Ethernet_GAT1", &D::Ethernet_GAT1, 0, kOctetMax, 584},
    {When::EthernetGateway, "Ethernet_GAT2", &D::Ethernet_GAT2, 0, kOctetMax, 585},
    {When::EthernetGateway, "Ethernet_GAT3", &D::Ethernet_GAT3, 0, kOctetMax, 586},
    {When::EthernetGateway, "Ethernet_GAT4", &D::Ethernet_GAT4, 0, kOctetMax, 587},
    {When::AccessPoint, "WiFi_IP1", &D::WiFi_IP1, 0, kOctetMax, 5187},
    {When::AccessPoint, "WiFi_IP2", &D::WiFi_IP2, 0, kOctetMax, 5188},
    {When::AccessPoint, "WiFi_IP3", &D::WiFi_IP3, 0, kOctetMax, 5189},
    {When::AccessPoint, "WiFi_IP4", &D::WiFi_IP4, 0, kOctetMax, 5190},
    {When::AccessPoint, "WiFi_SM1", &D::WiFi_SM1, 0, kOctetMax, 5191},
    {When::AccessPoint, "WiFi_SM2", &D::WiFi_SM2, 0, kOctetMax, 5192},
    {When::AccessPoint, "WiFi_SM3", &D::WiFi_SM3, 0, kOctetMax, 5193},
    {When::AccessPoint, "WiFi_SM4", &D::WiFi_SM4, 0, kOctetMax, 5194},
    {When::AccessPointGateway, "WiFi_GAT1", &D::WiFi_GAT1, 0, kOctetMax, 5195},
    {When::AccessPointGateway, "WiFi_GAT2", &D::WiFi_GAT2, 0, kOctetMax, 5196},
    {When::AccessPointGateway, "WiFi_GAT3", &D::WiFi_GAT3, 0, kOctetMax, 5197},
    {When::AccessPointGateway, "WiFi_GAT4", &D::WiFi_GAT4, 0, kOctetMax, 5198},
    {When::AccessPointDhcp, "WiFi_DHCP_First_IP1", &D::WiFi_DHCP_First_IP1, 0, kOctetMax, 5199},
    {When::AccessPointDhcp, "WiFi_DHCP_First_IP2", &D::WiFi_DHCP_First_IP2, 0, kOctetMax, 5200},
    {When::AccessPointDhcp, "WiFi_DHCP_First_IP3", &D::WiFi_DHCP_First_IP3, 0, kOctetMax, 5201},
    {When::AccessPointDhcp, "WiFi_DHCP_First_IP4", &D::WiFi_DHCP_First_IP4, 0, kOctetMax, 5202},
    {When::AccessPointDhcp, "WiFi_DHCP_SM1", &D::WiFi_DHCP_SM1, 0, kOctetMax, 5203},
    {When::AccessPointDhcp, "WiFi_DHCP_SM2", &D::WiFi_DHCP_SM2, 0, kOctetMax, 5204},
    {When::AccessPointDhcp, "WiFi_DHCP_SM3", &D::WiFi_DHCP_SM3, 0, kOctetMax, 5205},
    {When::AccessPointDhcp, "WiFi_DHCP_SM4", &D::WiFi_DHCP_SM4, 0, kOctetMax, 5206},
    {When::AccessPointDhcp, "WiFi_Lease_Time", &D::WiFi_Lease_Time, 1, 99999999, 5207},
    {When::StationAddress, "WiFi_IP1", &D::WiFi_IP1, 0, kOctetMax, 5208},
    {When::StationAddress, "WiFi_IP2", &D::WiFi_IP2, 0, kOctetMax, 5209},
    {When::StationAddress, "WiFi_IP3", &D::WiFi_IP3, 0, kOctetMax, 5210},
    {When::StationAddress, "WiFi_IP4", &D::WiFi_IP4, 0, kOctetMax, 5211},
    {When::StationAddress, "WiFi_SM1", &D::WiFi_SM1, 0, kOctetMax, 5212},
    {When::StationAddress, "WiFi_SM2", &D::WiFi_SM2, 0, kOctetMax, 5213},
    {When::StationAddress, "WiFi_SM3", &D::WiFi_SM3, 0, kOctetMax, 5214},
    {When::StationAddress, "WiFi_SM4", &D::WiFi_SM4, 0, kOctetMax, 5215},
    {When::StationGateway, "WiFi_GAT1", &D::WiFi_GAT1, 0, kOctetMax, 5216},
    {When::StationGateway, "WiFi_GAT2", &D::WiFi_GAT2, 0, kOctetMax, 5217},
    {When::StationGateway, "WiFi_GAT3", &D::WiFi_GAT3, 0, kOctetMax, 5218},
    {When::StationGateway, "WiFi_GAT4", &D::WiFi_GAT4, 0, kOctetMax, 5219},
    {When::Always, "NTP_Poll_Time", &D::NTP_Poll_Time, 0, 10000000, 618},
    {When::Always, "CANopen_IDDev", &D::CANopen_IDDev, 1, 127, 1839},
    {When::NetworkStart, "CANopen_Delay", &D::CANopen_Delay, 0, 255, 1840},
    {When::Always, "CANopen_SDO_TimeOut", &D::CANopen_SDO_TimeOut, 0, 100000, 1841},
};
static_assert(std::size(kSteps) == 57);

bool applies(When when, const D &settings)
{
    const bool accessPoint = settings.WiFi_Type == 0;
    // In station mode the address fields are greyed while DHCP for Wi-Fi is ticked; a list
    // without a selection is laid out as station mode.
    const bool stationAddress = !accessPoint && !settings.Eth_Conn_DHCP_WiFi;
    switch (when) {
    case When::Always:
        return true;
    case When::DnsEnabled:
        return settings.Eth_Conn_Enable_DNS;
    case When::EthernetGateway:
        return settings.Ethernet_EN_GAT;
    case When::AccessPoint:
        return accessPoint;
    case When::AccessPointGateway:
        return accessPoint && settings.WiFi_EN_Gateway;
    case When::AccessPointDhcp:
        return accessPoint && settings.WiFi_EN_DHCP;
    case When::StationAddress:
        return stationAddress;
    case When::StationGateway:
        return stationAddress && settings.WiFi_EN_Gateway;
    case When::NetworkStart:
        return settings.CANopen_Network_Start;
    }
    return true;
}

// A field as a whole decimal number: digits only (no sign, no blanks); -1 for anything
// else, an empty field and a number beyond 64 bits included.
long long wholeNumber(const QString &text)
{
    if (text.isEmpty())
        return -1;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    bool ok = false;
    const long long value = text.toLongLong(&ok, 10);
    return ok ? value : -1;
}

template <typename OnFailure> void runSteps(const D &settings, OnFailure &&onFailure)
{
    for (size_t position = 0; position < std::size(kSteps); ++position) {
        const Step &step = kSteps[position];
        if (!applies(step.when, settings))
            continue;
        const QString &text = settings.*step.field;
        const long long value = wholeNumber(text);
        if (value >= step.min && value <= step.max)
            continue;
        if (!onFailure(ParGenCheckFailure{int(position) + 1, step.stringIndex,
                                          QString::fromLatin1(step.element), text}))
            return;
    }
}

} // namespace

std::optional<ParGenCheckFailure> Controllo_Dati(const ParGenDocument &settings)
{
    std::optional<ParGenCheckFailure> first;
    runSteps(settings, [&first](ParGenCheckFailure failure) {
        first = std::move(failure);
        return false; // stop at the first failure
    });
    return first;
}

QList<ParGenCheckFailure> allParGenFailures(const ParGenDocument &settings)
{
    QList<ParGenCheckFailure> failures;
    runSteps(settings, [&failures](ParGenCheckFailure failure) {
        failures.append(std::move(failure));
        return true;
    });
    return failures;
}

QString parGenFailureText(const ParGenCheckFailure &failure, const StringTable &strings)
{
    return strings.text(failure.stringIndex);
}

bool checkParGenAndReport(const ParGenDocument &settings, const StringTable &strings,
                          MessageSink &messages)
{
    const std::optional<ParGenCheckFailure> failure = Controllo_Dati(settings);
    if (!failure)
        return true;
    messages.error(parGenFailureText(*failure, strings));
    return false;
}
