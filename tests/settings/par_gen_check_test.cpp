#include "lang/string_table.h"
#include "settings/par_gen_check.h"
#include "support/fake_message_sink.h"

// standard
#include <gtest/gtest.h>

namespace {

// Settings that pass every check: the defaults with a poll time, since a new configuration
// has none.
ParGenDocument validSettings()
{
    ParGenDocument settings;
    settings.NTP_Poll_Time = QStringLiteral("3600");
    return settings;
}

struct CheckCase
{
    const char *name;
    void (*edit)(ParGenDocument &); // applied to validSettings()
    int expectedString;             // 0: the settings pass
    const char *expectedElement;
};

class ParGenCheck : public ::testing::TestWithParam<CheckCase>
{
};

// Each rule with its condition and its bounds; the first failing check decides the message.
TEST_P(ParGenCheck, RefusesTheFirstValueOutOfRange)
{
    ParGenDocument settings = validSettings();
    GetParam().edit(settings);

    const std::optional<ParGenCheckFailure> failure = Controllo_Dati(settings);

    if (GetParam().expectedString == 0) {
        EXPECT_FALSE(failure.has_value()) << "refused with string " << failure->stringIndex;
    } else {
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->stringIndex, GetParam().expectedString);
        EXPECT_EQ(failure->element, QString::fromLatin1(GetParam().expectedElement));
    }
}

using D = ParGenDocument;
const QString k256 = QStringLiteral("256");

const CheckCase kCheckCases[] = {
    {"ValidSettingsPass", [](D &) {}, 0, nullptr},
    {"NewConfigurationNeedsPollTime", [](D &d) { d = ParGenDocument(); }, 618, "NTP_Poll_Time"},
    {"EthernetBeforePollTime",
     [](D &d) {
         d.Ethernet_IP1 = k256;
         d.NTP_Poll_Time.clear();
     },
     576, "Ethernet_IP1"},
    {"OctetBoundsPass",
     [](D &d) {
         d.Ethernet_IP1 = QStringLiteral("0");
         d.Ethernet_IP2 = QStringLiteral("255");
         d.Ethernet_IP3 = QStringLiteral("010");
     },
     0, nullptr},
    {"OctetDigitsThenLetter", [](D &d) { d.Ethernet_SM2 = QStringLiteral("25a"); }, 581,
     "Ethernet_SM2"},
    {"OctetMinusZero", [](D &d) { d.Ethernet_SM3 = QStringLiteral("-0"); }, 582, "Ethernet_SM3"},
    {"OctetPlusSign", [](D &d) { d.Ethernet_IP4 = QStringLiteral("+1"); }, 579, "Ethernet_IP4"},
    {"OctetLeadingBlank", [](D &d) { d.Ethernet_IP2 = QStringLiteral(" 1"); }, 577, "Ethernet_IP2"},
    {"OctetHex", [](D &d) { d.Ethernet_IP3 = QStringLiteral("$10"); }, 578, "Ethernet_IP3"},
    {"OctetEmpty", [](D &d) { d.Ethernet_SM4.clear(); }, 583, "Ethernet_SM4"},
    {"OctetBeyond64Bits", [](D &d) { d.Ethernet_SM1 = QStringLiteral("99999999999999999999999"); },
     580, "Ethernet_SM1"},
    {"EthernetCheckedUnderCableDhcp",
     [](D &d) {
         d.Eth_Conn_DHCP_Cable = true;
         d.Ethernet_IP3 = k256;
     },
     578, "Ethernet_IP3"},
    {"DnsUncheckedWhileDisabled",
     [](D &d) {
         d.Eth_Conn_Primary_DNS1 = k256;
         d.Eth_Conn_Secondary_DNS4 = QStringLiteral("x");
     },
     0, nullptr},
    {"PrimaryDnsWhileEnabled",
     [](D &d) {
         d.Eth_Conn_Enable_DNS = true;
         d.Eth_Conn_Primary_DNS3 = k256;
     },
     5181, "Eth_Conn_Primary_DNS3"},
    {"SecondaryDnsWhileEnabled",
     [](D &d) {
         d.Eth_Conn_Enable_DNS = true;
         d.Eth_Conn_Secondary_DNS1 = k256;
     },
     5183, "Eth_Conn_Secondary_DNS1"},
    {"EthernetGatewayUncheckedWhileOff", [](D &d) { d.Ethernet_GAT2 = k256; }, 0, nullptr},
    {"EthernetGatewayWhileOn",
     [](D &d) {
         d.Ethernet_EN_GAT = true;
         d.Ethernet_GAT2 = k256;
     },
     585, "Ethernet_GAT2"},
    {"AccessPointMaskWithPanelDisabled",
     [](D &d) {
         d.Select_Device = 0;
         d.WiFi_SM3 = k256;
     },
     5193, "WiFi_SM3"},
    {"AccessPointIgnoresWiFiDhcpBox",
     [](D &d) {
         d.Eth_Conn_DHCP_WiFi = true;
         d.WiFi_IP1 = k256;
     },
     5187, "WiFi_IP1"},
    {"AccessPointGatewayUncheckedWhileOff", [](D &d) { d.WiFi_GAT1 = k256; }, 0, nullptr},
    {"AccessPointGatewayWhileOn",
     [](D &d) {
         d.WiFi_EN_Gateway = true;
         d.WiFi_GAT1 = k256;
     },
     5195, "WiFi_GAT1"},
    {"LeaseTimeZeroWithoutDhcpPasses", [](D &d) { d.WiFi_Lease_Time = QStringLiteral("0"); }, 0,
     nullptr},
    {"LeaseTimeZeroWithDhcp",
     [](D &d) {
         d.WiFi_EN_DHCP = true;
         d.WiFi_Lease_Time = QStringLiteral("0");
     },
     5207, "WiFi_Lease_Time"},
    {"LeaseTimeBoundsPass",
     [](D &d) {
         d.WiFi_EN_DHCP = true;
         d.WiFi_Lease_Time = QStringLiteral("99999999");
     },
     0, nullptr},
    {"LeaseTimeAboveMax",
     [](D &d) {
         d.WiFi_EN_DHCP = true;
         d.WiFi_Lease_Time = QStringLiteral("100000000");
     },
     5207, "WiFi_Lease_Time"},
    {"DhcpPoolBeforeLeaseTime",
     [](D &d) {
         d.WiFi_EN_DHCP = true;
         d.WiFi_DHCP_First_IP4 = k256;
         d.WiFi_Lease_Time.clear();
     },
     5202, "WiFi_DHCP_First_IP4"},
    {"StationWithWiFiDhcpSkipsAddress",
     [](D &d) {
         d.WiFi_Type = 1;
         d.Eth_Conn_DHCP_WiFi = true;
         d.WiFi_EN_Gateway = true;
         d.WiFi_IP1 = k256;
         d.WiFi_GAT4 = k256;
     },
     0, nullptr},
    {"StationAddress",
     [](D &d) {
         d.WiFi_Type = 1;
         d.WiFi_IP1 = k256;
     },
     5208, "WiFi_IP1"},
    {"StationSkipsAccessPointDhcp",
     [](D &d) {
         d.WiFi_Type = 1;
         d.WiFi_EN_DHCP = true;
         d.WiFi_Lease_Time = QStringLiteral("0");
     },
     0, nullptr},
    {"StationGatewayWhileOn",
     [](D &d) {
         d.WiFi_Type = 1;
         d.WiFi_EN_Gateway = true;
         d.WiFi_GAT4 = QStringLiteral("-1");
     },
     5219, "WiFi_GAT4"},
    {"NoWiFiTypeChecksAsStation",
     [](D &d) {
         d.WiFi_Type = ParGenDocument::kNoSelection;
         d.WiFi_SM2 = k256;
     },
     5213, "WiFi_SM2"},
    {"PollTimeBoundsPass", [](D &d) { d.NTP_Poll_Time = QStringLiteral("10000000"); }, 0, nullptr},
    {"PollTimeZeroPasses", [](D &d) { d.NTP_Poll_Time = QStringLiteral("0"); }, 0, nullptr},
    {"PollTimeAboveMax", [](D &d) { d.NTP_Poll_Time = QStringLiteral("10000001"); }, 618,
     "NTP_Poll_Time"},
    {"NodeIdZero", [](D &d) { d.CANopen_IDDev = QStringLiteral("0"); }, 1839, "CANopen_IDDev"},
    {"NodeId128", [](D &d) { d.CANopen_IDDev = QStringLiteral("128"); }, 1839, "CANopen_IDDev"},
    {"NodeId127Passes", [](D &d) { d.CANopen_IDDev = QStringLiteral("127"); }, 0, nullptr},
    {"DelayUncheckedWithoutNetworkStart", [](D &d) { d.CANopen_Delay = k256; }, 0, nullptr},
    {"DelayWithNetworkStart",
     [](D &d) {
         d.CANopen_Network_Start = true;
         d.CANopen_Delay = k256;
     },
     1840, "CANopen_Delay"},
    {"DelayMaxPasses",
     [](D &d) {
         d.CANopen_Network_Start = true;
         d.CANopen_Delay = QStringLiteral("255");
     },
     0, nullptr},
    {"SdoTimeoutMaxPasses", [](D &d) { d.CANopen_SDO_TimeOut = QStringLiteral("100000"); }, 0,
     nullptr},
    {"SdoTimeoutAboveMax", [](D &d) { d.CANopen_SDO_TimeOut = QStringLiteral("100001"); }, 1841,
     "CANopen_SDO_TimeOut"},
    {"UncheckedValuesIgnored",
     [](D &d) {
         d.MQTT_Server_Port = QStringLiteral("x");
         d.MQTT_Keep_Alive = QStringLiteral("-5");
         d.GSM_GPRS_PIN = QStringLiteral("abc");
         d.WiFi_IP2_IP1 = k256;
         d.Select_Device = ParGenDocument::kNoSelection;
     },
     0, nullptr},
};
INSTANTIATE_TEST_SUITE_P(ParGenCheck, ParGenCheck, ::testing::ValuesIn(kCheckCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Every checked field made invalid with every condition on: the failures come in the order
// of the checks, each with its own message, and the Wi-Fi mode picks one of the two Wi-Fi
// groups.
class ParGenCheckOrder : public ::testing::Test
{
protected:
    static ParGenDocument everythingInvalid()
    {
        ParGenDocument d;
        d.Eth_Conn_Enable_DNS = d.Ethernet_EN_GAT = d.WiFi_EN_Gateway = d.WiFi_EN_DHCP = true;
        d.CANopen_Network_Start = true;
        for (QString *field : {&d.Eth_Conn_Primary_DNS1,
                               &d.Eth_Conn_Primary_DNS2,
                               &d.Eth_Conn_Primary_DNS3,
                               &d.Eth_Conn_Primary_DNS4,
                               &d.Eth_Conn_Secondary_DNS1,
                               &d.Eth_Conn_Secondary_DNS2,
                               &d.Eth_Conn_Secondary_DNS3,
                               &d.Eth_Conn_Secondary_DNS4,
                               &d.Ethernet_IP1,
                               &d.Ethernet_IP2,
                               &d.Ethernet_IP3,
                               &d.Ethernet_IP4,
                               &d.Ethernet_SM1,
                               &d.Ethernet_SM2,
                               &d.Ethernet_SM3,
                               &d.Ethernet_SM4,
                               &d.Ethernet_GAT1,
                               &d.Ethernet_GAT2,
                               &d.Ethernet_GAT3,
                               &d.Ethernet_GAT4,
                               &d.WiFi_IP1,
                               &d.WiFi_IP2,
                               &d.WiFi_IP3,
                               &d.WiFi_IP4,
                               &d.WiFi_SM1,
                               &d.WiFi_SM2,
                               &d.WiFi_SM3,
                               &d.WiFi_SM4,
                               &d.WiFi_GAT1,
                               &d.WiFi_GAT2,
                               &d.WiFi_GAT3,
                               &d.WiFi_GAT4,
                               &d.WiFi_DHCP_First_IP1,
                               &d.WiFi_DHCP_First_IP2,
                               &d.WiFi_DHCP_First_IP3,
                               &d.WiFi_DHCP_First_IP4,
                               &d.WiFi_DHCP_SM1,
                               &d.WiFi_DHCP_SM2,
                               &d.WiFi_DHCP_SM3,
                               &d.WiFi_DHCP_SM4,
                               &d.WiFi_Lease_Time,
                               &d.NTP_Poll_Time,
                               &d.CANopen_IDDev,
                               &d.CANopen_Delay,
                               &d.CANopen_SDO_TimeOut})
            *field = QStringLiteral("x");
        return d;
    }

    static QList<int> range(int first, int last)
    {
        QList<int> indices;
        for (int index = first; index <= last; ++index)
            indices.append(index);
        return indices;
    }

    static QList<int> strings(const QList<ParGenCheckFailure> &failures)
    {
        QList<int> indices;
        for (const ParGenCheckFailure &failure : failures)
            indices.append(failure.stringIndex);
        return indices;
    }

    static QList<int> steps(const QList<ParGenCheckFailure> &failures)
    {
        QList<int> numbers;
        for (const ParGenCheckFailure &failure : failures)
            numbers.append(failure.step);
        return numbers;
    }
};

TEST_F(ParGenCheckOrder, AccessPointRunsStepsOneToFortyOneAndTheLastFour)
{
    const QList<ParGenCheckFailure> failures = allParGenFailures(everythingInvalid());

    EXPECT_EQ(strings(failures), range(5179, 5186) + range(576, 587) + range(5187, 5207) +
                                     (QList<int>{618, 1839, 1840, 1841}));
    EXPECT_EQ(steps(failures), range(1, 41) + range(54, 57));
    ASSERT_FALSE(failures.isEmpty());
    EXPECT_EQ(Controllo_Dati(everythingInvalid()), failures.first());
}

TEST_F(ParGenCheckOrder, StationRunsStepsFortyTwoToFiftyThreeInstead)
{
    ParGenDocument settings = everythingInvalid();
    settings.WiFi_Type = 1;

    const QList<ParGenCheckFailure> failures = allParGenFailures(settings);

    EXPECT_EQ(strings(failures), range(5179, 5186) + range(576, 587) + range(5208, 5219) +
                                     (QList<int>{618, 1839, 1840, 1841}));
    EXPECT_EQ(steps(failures), range(1, 20) + range(42, 57));
}

TEST_F(ParGenCheckOrder, ValidSettingsHaveNoFailures)
{
    EXPECT_TRUE(allParGenFailures(validSettings()).isEmpty());
    EXPECT_FALSE(Controllo_Dati(validSettings()).has_value());
}

// OK shows the first failure as an error in the current language and keeps the dialog open;
// valid settings show nothing.
TEST(ParGenCheckReport, ShowsTheFirstFailureInTheCurrentLanguage)
{
    StringTable strings;
    FakeMessageSink messages;
    ParGenDocument settings = validSettings();
    settings.CANopen_IDDev = QStringLiteral("0");
    settings.CANopen_SDO_TimeOut = QStringLiteral("100001");

    EXPECT_FALSE(checkParGenAndReport(settings, strings, messages));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.first().kind, FakeMessageSink::Kind::Error);
    EXPECT_EQ(messages.shown.first().text,
              QStringLiteral("Error CANopen!! ID Device must be between 1 and 127"));

    strings.setText(1841, QStringLiteral("Errore CANopen!! Timeout SDO fuori campo"));
    const QList<ParGenCheckFailure> failures = allParGenFailures(settings);
    ASSERT_EQ(failures.size(), 2);
    EXPECT_EQ(parGenFailureText(failures.at(1), strings),
              QStringLiteral("Errore CANopen!! Timeout SDO fuori campo"));

    messages.shown.clear();
    EXPECT_TRUE(checkParGenAndReport(validSettings(), strings, messages));
    EXPECT_TRUE(messages.shown.isEmpty());
}

} // namespace
