#include "expected_bytes.h"
#include "image/parameter_block.h"

// standard
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

// The block of a settings document: its root's children are `children`.
Result<QByteArray> blockOf(const std::string &children)
{
    pugi::xml_document document;
    const std::string xml = "<Par_Gen>" + children + "</Par_Gen>";
    EXPECT_TRUE(document.load_string(xml.c_str())) << "test document is not well-formed";
    ParameterBlock block;
    block.Init_Parameter_Block();
    if (Status status = block.loadSettings(document.first_child(), QStringLiteral("ParGen.xml"));
        !status)
        return status.error();
    QByteArray image(2048, '\0');
    Result<quint32> end = block.Store_Parameter_Block(image, 0);
    EXPECT_TRUE(end.ok());
    EXPECT_EQ(end.ok() ? *end : 0u, 2048u);
    return image;
}

// What an empty settings document gives: every element takes the compiler's default.
const std::vector<Region> kEmptyDocumentBlock = {
    bytesAt(0x000, {0x40, 0x42, 0x0F, 0x00}), // 1000000 bit/s
    bytesAt(0x004, {0x90, 0xD0, 0x03, 0x00}), // fixed 250000
    bytesAt(0x00C, {0x80, 0x25, 0x00, 0x00}), // fixed 9600
    bytesAt(0x028, {192, 168, 0, 10}),
    bytesAt(0x02C, {255, 255, 255, 0}),
    bytesAt(0x030, {255, 255, 255, 255}),                 // gateway not enabled
    bytesAt(0x034, {0x10, 0x27, 0x11, 0x27, 0x11, 0x27}), // 10000, 10001, 10001
    bytesAt(0x09C, {1, 0, 0, 0}),                         // node 1
    bytesAt(0x0A4, {0x10, 0x27, 0, 0}),                   // 10 s = 10000 ms
    bytesAt(0x0A8, {0x10, 0x27, 0, 0}),                   // SDO timeout 10000
    bytesAt(0x1B4, {8, 8, 8, 8, 8, 8, 8, 8}),
    textAt(0x214, "PIN=\r\nAPN=\r\nAUTHTYPE=0\r\nUSERNAME=\r\nPASSWORD=\r\n\0"),
    bytesAt(0x4EC, {192, 168, 0, 200}),
    bytesAt(0x4F0, {255, 255, 255, 0}),
    bytesAt(0x4F4, {0x80, 0x51, 0x01, 0x00}), // lease 86400 s
    bytesAt(0x4F8, {10, 0, 1, 0}),            // 10 clients, access point, channel 1, no search
    bytesAt(0x4FC, {192, 168, 0, 100}),
    bytesAt(0x500, {255, 255, 255, 0}),
    bytesAt(0x504, {255, 255, 255, 255}),
};

struct BlockCase
{
    const char *name;
    std::string children;
    std::vector<Region> changes; // written over kEmptyDocumentBlock
};

// Cases print as their name in test listings and failures.
void PrintTo(const BlockCase &c, std::ostream *os)
{
    *os << c.name;
}

const std::string kFortyCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";

// An APN that makes the modem text 512 characters before its NUL.
const std::string kLongApn(466, 'a');

const BlockCase kBlockCases[] = {
    {"EmptyDocument", "", {}},
    {"BaudRateNine",
     "<CANopen_BAUDRATE>9</CANopen_BAUDRATE>",
     {bytesAt(0x000, {0x40, 0x42, 0x0F, 0x00})}},
    {"BaudRateNotANumber",
     "<CANopen_BAUDRATE>abc</CANopen_BAUDRATE>",
     {bytesAt(0x000, {0x40, 0x42, 0x0F, 0x00})}},
    {"BaudRateNegative",
     "<CANopen_BAUDRATE>-1</CANopen_BAUDRATE>",
     {bytesAt(0x000, {0x40, 0x42, 0x0F, 0x00})}},
    {"BaudRateZero",
     "<CANopen_BAUDRATE>0</CANopen_BAUDRATE>",
     {bytesAt(0x000, {0x10, 0x27, 0x00, 0x00})}},
    {"BaudRateSeven",
     "<CANopen_BAUDRATE>7</CANopen_BAUDRATE>",
     {bytesAt(0x000, {0x00, 0x35, 0x0C, 0x00})}},
    {"GatewayDisabledIgnoresOctets",
     "<Ethernet_GAT1>10</Ethernet_GAT1><Ethernet_GAT2>0</Ethernet_GAT2>"
     "<Ethernet_GAT3>0</Ethernet_GAT3><Ethernet_GAT4>1</Ethernet_GAT4>"
     "<Ethernet_EN_GAT>0</Ethernet_EN_GAT>",
     {bytesAt(0x030, {255, 255, 255, 255})}},
    {"GatewayFlagMustBeExactlyOne",
     "<Ethernet_EN_GAT>01</Ethernet_EN_GAT>",
     {bytesAt(0x030, {255, 255, 255, 255})}},
    {"GatewayEnabledWithMissingOctets",
     "<Ethernet_EN_GAT>1</Ethernet_EN_GAT>",
     {bytesAt(0x030, {192, 168, 0, 1})}},
    {"GatewayEnabledWithOctets",
     "<Ethernet_GAT1>10</Ethernet_GAT1><Ethernet_GAT2>0</Ethernet_GAT2>"
     "<Ethernet_GAT3>0</Ethernet_GAT3><Ethernet_GAT4>254</Ethernet_GAT4>"
     "<Ethernet_EN_GAT>1</Ethernet_EN_GAT>",
     {bytesAt(0x030, {10, 0, 0, 254})}},
    {"DnsOffIgnoresAddresses",
     "<Eth_Conn_Enable_DNS>0</Eth_Conn_Enable_DNS>"
     "<Eth_Conn_Primary_DNS1>1</Eth_Conn_Primary_DNS1><Eth_Conn_Primary_DNS2>1</"
     "Eth_Conn_Primary_DNS2>"
     "<Eth_Conn_Primary_DNS3>1</Eth_Conn_Primary_DNS3><Eth_Conn_Primary_DNS4>1</"
     "Eth_Conn_Primary_DNS4>"
     "<Eth_Conn_Secondary_DNS1>9</Eth_Conn_Secondary_DNS1>",
     {}},
    {"DnsOnWithMissingAddresses",
     "<Eth_Conn_Enable_DNS>1</Eth_Conn_Enable_DNS>",
     {bytesAt(0x53C, {8, 8, 4, 4}), bytesAt(0x58C, {8, 8, 8, 8})}},
    {"DnsOnWithAddresses",
     "<Eth_Conn_Enable_DNS>1</Eth_Conn_Enable_DNS>"
     "<Eth_Conn_Primary_DNS1>1</Eth_Conn_Primary_DNS1><Eth_Conn_Primary_DNS2>1</"
     "Eth_Conn_Primary_DNS2>"
     "<Eth_Conn_Primary_DNS3>1</Eth_Conn_Primary_DNS3><Eth_Conn_Primary_DNS4>1</"
     "Eth_Conn_Primary_DNS4>"
     "<Eth_Conn_Secondary_DNS1>9</Eth_Conn_Secondary_DNS1><Eth_Conn_Secondary_DNS2>9</"
     "Eth_Conn_Secondary_DNS2>"
     "<Eth_Conn_Secondary_DNS3>9</Eth_Conn_Secondary_DNS3><Eth_Conn_Secondary_DNS4>10</"
     "Eth_Conn_Secondary_DNS4>",
     {bytesAt(0x53C, {9, 9, 9, 10}), bytesAt(0x58C, {1, 1, 1, 1})}},
    {"CanopenNodeSettings",
     "<CANopen_IDDev>127</CANopen_IDDev><CANopen_Set_Operational>1</CANopen_Set_Operational>"
     "<CANopen_Network_Start>1</CANopen_Network_Start><CANopen_Delay>3</CANopen_Delay>"
     "<CANopen_SDO_TimeOut>2500</CANopen_SDO_TimeOut>",
     {bytesAt(0x09C, {127, 0, 0, 0}), bytesAt(0x0A0, {3, 0, 0, 0}),
      bytesAt(0x0A4, {0xB8, 0x0B, 0, 0}), bytesAt(0x0A8, {0xC4, 0x09, 0, 0})}},
    {"OnlyNetworkStart",
     "<CANopen_Network_Start>1</CANopen_Network_Start>",
     {bytesAt(0x0A0, {2, 0, 0, 0})}},
    {"NumbersKeepTheirLowBits",
     "<Ethernet_IP1>300</Ethernet_IP1><Ethernet_IP2>-1</Ethernet_IP2>"
     "<Ethernet_IP3>x</Ethernet_IP3><Ethernet_IP4>010</Ethernet_IP4><CANopen_IDDev>0x120</"
     "CANopen_IDDev>",
     {bytesAt(0x028, {0x2C, 0xFF, 0, 10}), bytesAt(0x09C, {0x20, 0x01, 0, 0})}},
    {"Station",
     "<WiFi_Type>1</WiFi_Type><WiFi_Secure_Type>2</WiFi_Secure_Type><WiFi_EN_DHCP>1</WiFi_EN_DHCP>"
     "<WiFi_DHCP_First_IP4>50</WiFi_DHCP_First_IP4><WiFi_Lease_Time>100</WiFi_Lease_Time>"
     "<WiFi_Max_Client>3</WiFi_Max_Client><WiFi_Channel>6</WiFi_Channel>"
     "<WiFi_IP1>10</WiFi_IP1><WiFi_IP2>0</WiFi_IP2><WiFi_IP3>0</WiFi_IP3><WiFi_IP4>5</WiFi_IP4>"
     "<WiFi_SM3>0</WiFi_SM3><WiFi_EN_Gateway>1</WiFi_EN_Gateway><WiFi_GAT1>10</WiFi_GAT1>"
     "<WiFi_GAT2>0</WiFi_GAT2><WiFi_GAT3>0</WiFi_GAT3><WiFi_SSID>plant</WiFi_SSID>"
     "<WiFi_PWD>secret</WiFi_PWD>",
     {// 0x4EA ... 0x4FB: only the mode byte 0x4F9 is set
      bytesAt(0x4EA, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}),
      bytesAt(0x4FC, {10, 0, 0, 5}), bytesAt(0x500, {255, 255, 0, 0}),
      bytesAt(0x504, {10, 0, 0, 1}), textAt(0x47C, "plant"), textAt(0x49C, "secret")}},
    {"AccessPoint",
     "<Eth_Conn_DHCP_Cable>1</Eth_Conn_DHCP_Cable><Eth_Conn_DHCP_WiFi>1</Eth_Conn_DHCP_WiFi>"
     "<WiFi_Type>0</WiFi_Type><WiFi_Secure_Type>2</WiFi_Secure_Type><WiFi_EN_DHCP>1</WiFi_EN_DHCP>"
     "<WiFi_DHCP_First_IP1>10</WiFi_DHCP_First_IP1><WiFi_DHCP_First_IP2>0</WiFi_DHCP_First_IP2>"
     "<WiFi_DHCP_First_IP3>0</WiFi_DHCP_First_IP3><WiFi_DHCP_First_IP4>50</WiFi_DHCP_First_IP4>"
     "<WiFi_DHCP_SM4>128</WiFi_DHCP_SM4><WiFi_Lease_Time>100</WiFi_Lease_Time>"
     "<WiFi_Max_Client>3</WiFi_Max_Client><WiFi_Channel>6</WiFi_Channel>",
     {bytesAt(0x4E8, {3, 0, 1, 2, 10, 0, 0, 50, 255, 255, 255, 128, 100, 0, 0, 0, 4, 0, 6, 0})}},
    {"ChannelZeroSearches",
     "<WiFi_Channel>0</WiFi_Channel><WiFi_Max_Client>9</WiFi_Max_Client>",
     {bytesAt(0x4F8, {10, 0, 0, 1})}},
    {"DhcpFlagsNeedExactlyOne",
     "<Eth_Conn_DHCP_Cable>01</Eth_Conn_DHCP_Cable><Eth_Conn_DHCP_WiFi>1</Eth_Conn_DHCP_WiFi>",
     {bytesAt(0x4E8, {2, 0})}},
    {"DeviceNameOfFortyCharacters",
     "<Eth_Conn_Device_Name>" + kFortyCharacters + "</Eth_Conn_Device_Name>",
     {textAt(0x514, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234")}},
    {"CharactersKeepTheirLowByte",
     "<Eth_Conn_Device_Name>\xC5\x81\xC3\xB3\x64\xC5\xBA</Eth_Conn_Device_Name>", // "Łódź"
     {bytesAt(0x514, {0x41, 0xF3, 0x64, 0x7A})}},
    // U+FEFF at the start of a text is a character like any other: its low byte is 0xFF.
    {"LeadingZeroWidthNoBreakSpaceIsKept",
     "<Eth_Conn_Device_Name>\xEF\xBB\xBFgw</Eth_Conn_Device_Name>",
     {bytesAt(0x514, {0xFF, 0x67, 0x77})}},
    {"SsidOfThirtyTwoCharacters",
     "<WiFi_SSID>ABCDEFGHIJKLMNOPQRSTUVWXYZ012345</WiFi_SSID><WiFi_PWD>pw</WiFi_PWD>",
     {textAt(0x47C, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345pw")}},
    {"ModemOneSim",
     "<GSM_GPRS_PIN>1234</GSM_GPRS_PIN><GSM_GPRS_APN>internet.example</GSM_GPRS_APN>"
     "<GSM_GPRS_AUTHTYPE>pap or chap</GSM_GPRS_AUTHTYPE><GSM_GPRS_USERNAME>user</GSM_GPRS_USERNAME>"
     "<GSM_GPRS_PASSWORD>pass</GSM_GPRS_PASSWORD><GSM_GPRS_ENABLE_SECOND_SIM>0</"
     "GSM_GPRS_ENABLE_SECOND_SIM>"
     "<GSM_GPRS_PIN_2>9999</GSM_GPRS_PIN_2><GSM_GPRS_MAIN_SIM>SIM 2</GSM_GPRS_MAIN_SIM>",
     {textAt(0x214, "PIN=1234\r\nAPN=internet.example\r\nAUTHTYPE=3\r\nUSERNAME=user\r\n"
                    "PASSWORD=pass\r\n\0")}},
    {"ModemTwoSimsFirstIsMain",
     "<GSM_GPRS_AUTHTYPE>PAP</GSM_GPRS_AUTHTYPE><GSM_GPRS_ENABLE_SECOND_SIM>1</"
     "GSM_GPRS_ENABLE_SECOND_SIM>"
     "<GSM_GPRS_PIN_2>9999</GSM_GPRS_PIN_2><GSM_GPRS_APN_2>apn2</GSM_GPRS_APN_2>"
     "<GSM_GPRS_AUTHTYPE_2>CHAP</GSM_GPRS_AUTHTYPE_2><GSM_GPRS_USERNAME_2></GSM_GPRS_USERNAME_2>"
     "<GSM_GPRS_MAIN_SIM>SIM 1</GSM_GPRS_MAIN_SIM>",
     {textAt(0x214, "PIN=\r\nAPN=\r\nAUTHTYPE=1\r\nUSERNAME=\r\nPASSWORD=\r\nPIN2=9999\r\n"
                    "APN2=apn2\r\nAUTHTYPE2=2\r\nUSERNAME2=\r\nPASSWORD2=\r\nSIM=1\r\n\0")}},
    {"ModemTwoSimsSecondIsMain",
     "<GSM_GPRS_ENABLE_SECOND_SIM>1</GSM_GPRS_ENABLE_SECOND_SIM><GSM_GPRS_MAIN_SIM>SIM "
     "2</GSM_GPRS_MAIN_SIM>",
     {textAt(0x214, "PIN=\r\nAPN=\r\nAUTHTYPE=0\r\nUSERNAME=\r\nPASSWORD=\r\nPIN2=\r\n"
                    "APN2=\r\nAUTHTYPE2=0\r\nUSERNAME2=\r\nPASSWORD2=\r\nSIM=2\r\n\0")}},
    {"ModemMainSimMustMatchExactly",
     "<GSM_GPRS_ENABLE_SECOND_SIM>1</GSM_GPRS_ENABLE_SECOND_SIM><GSM_GPRS_MAIN_SIM>sim "
     "2</GSM_GPRS_MAIN_SIM>",
     {textAt(0x214, "PIN=\r\nAPN=\r\nAUTHTYPE=0\r\nUSERNAME=\r\nPASSWORD=\r\nPIN2=\r\n"
                    "APN2=\r\nAUTHTYPE2=0\r\nUSERNAME2=\r\nPASSWORD2=\r\nSIM=1\r\n\0")}},
    // 10 + 466 + 36 characters fill the 512 kept; the closing NUL is the one dropped.
    {"ModemTextKeepsFiveHundredTwelveCharacters",
     "<GSM_GPRS_APN>" + kLongApn + "</GSM_GPRS_APN>",
     {Region{0x214, QByteArray("PIN=\r\nAPN=") + QByteArray(466, 'a') +
                        QByteArray("\r\nAUTHTYPE=0\r\nUSERNAME=\r\nPASSWORD=\r\n")}}},
};

class ParameterBlockSettings : public ::testing::TestWithParam<BlockCase>
{
};

// Each case sets a few elements of the settings document; the whole block must equal the
// block of an empty document with the case's regions written over it, checksum included.
TEST_P(ParameterBlockSettings, StoresEveryFieldAsTheDeviceReadsIt)
{
    std::vector<Region> regions = kEmptyDocumentBlock;
    regions.insert(regions.end(), GetParam().changes.begin(), GetParam().changes.end());
    QByteArray expected = imageOf(2048, regions);
    putBlockChecksum(expected);

    const Result<QByteArray> block = blockOf(GetParam().children);

    ASSERT_TRUE(block.ok()) << block.error().message.toStdString();
    EXPECT_TRUE(sameBytes(*block, expected));
}

INSTANTIATE_TEST_SUITE_P(Settings, ParameterBlockSettings, ::testing::ValuesIn(kBlockCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Without a settings document the block keeps its reset values; the checksum here is the sum
// of the listed bytes: 2 x 355 + 165 + 567 + 765 + 1020 + 55 + 56 + 56 + 64 = 3458 = 0xD82.
TEST(ParameterBlock, ResetBlockWithChecksum)
{
    const QByteArray expected = imageOf(
        2048, {bytesAt(0x000, {0x90, 0xD0, 0x03, 0x00}), bytesAt(0x004, {0x90, 0xD0, 0x03, 0x00}),
               bytesAt(0x00C, {0x80, 0x25, 0x00, 0x00}), bytesAt(0x028, {0xC0, 0xA8, 0x02, 0xCD}),
               bytesAt(0x02C, {0xFF, 0xFF, 0xFF, 0x00}), bytesAt(0x030, {0xFF, 0xFF, 0xFF, 0xFF}),
               bytesAt(0x034, {0x10, 0x27, 0x11, 0x27, 0x11, 0x27}),
               bytesAt(0x1B4, {8, 8, 8, 8, 8, 8, 8, 8}), bytesAt(0x7FC, {0x82, 0x0D, 0x00, 0x00})});
    ParameterBlock block;
    block.Init_Parameter_Block();
    QByteArray image(0x20000, '\x55');

    const Result<quint32> end = block.Store_Parameter_Block(image, 0);

    ASSERT_TRUE(end.ok());
    EXPECT_EQ(*end, 2048u);
    EXPECT_TRUE(sameBytes(image.left(2048), expected));
    EXPECT_EQ(image.mid(2048), QByteArray(0x20000 - 2048, '\x55')) << "wrote past the block";
}

struct TooLongCase
{
    const char *name;
    std::string children;
    std::string message;
};

// Cases print as their name in test listings and failures.
void PrintTo(const TooLongCase &c, std::ostream *os)
{
    *os << c.name;
}

const TooLongCase kTooLongCases[] = {
    {"SsidOfThirtyThree", "<WiFi_SSID>" + std::string(33, 's') + "</WiFi_SSID>",
     "ParGen.xml: WiFi_SSID \"sssssssssssssssssssssssssssssssss\" is too long: 33 characters, 1 "
     "more than the 32 the device holds"},
    {"PasswordOfSeventy", "<WiFi_PWD>" + std::string(70, 'p') + "</WiFi_PWD>",
     "ParGen.xml: WiFi_PWD \"" + std::string(70, 'p') +
         "\" is too long: 70 characters, 6 more than the 64 the device holds"},
    // U+FEFF and 32 letters are 33 characters
    {"SsidOfThirtyThreeStartingWithFeff",
     "<WiFi_SSID>\xEF\xBB\xBF" + std::string(32, 's') + "</WiFi_SSID>",
     "ParGen.xml: WiFi_SSID \"\xEF\xBB\xBF" + std::string(32, 's') +
         "\" is too long: 33 characters, 1 more than the 32 the device holds"},
    // "Caffè" saved in Latin-1: its last byte is not UTF-8
    {"TextNotUtf8", "<Eth_Conn_Device_Name>Caff\xE8</Eth_Conn_Device_Name>",
     "ParGen.xml: the text of Eth_Conn_Device_Name is not UTF-8"},
};

class ParameterBlockRefusal : public ::testing::TestWithParam<TooLongCase>
{
};

// A text longer than its field is refused with what is too long and by how much, and a text
// that is not UTF-8 as well, in either Wi-Fi mode.
TEST_P(ParameterBlockRefusal, SaysWhatIsTooLongAndByHowMuch)
{
    for (const char *mode : {"<WiFi_Type>0</WiFi_Type>", "<WiFi_Type>1</WiFi_Type>"}) {
        const Result<QByteArray> block = blockOf(mode + GetParam().children);

        ASSERT_FALSE(block.ok());
        EXPECT_EQ(block.error().message.toStdString(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, ParameterBlockRefusal, ::testing::ValuesIn(kTooLongCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
