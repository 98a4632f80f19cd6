#pragma once

#include "image/image_field.h"

// The parameter block (bank1.bin): 2048 bytes of fixed layout, every number unsigned
// little-endian, every byte that no field names is 0.
namespace BlockLayout {

inline constexpr quint32 kSize = 2048;
// Device address of the parameter block.
inline constexpr quint32 kDeviceAddress = 0x07000;

using K = FieldKind;
inline constexpr ImageField CanBitRate{"CAN bit rate, bit/s", 0x000, 4, K::Number};
inline constexpr ImageField FixedRate{"fixed", 0x004, 4, K::Number};
inline constexpr ImageField FixedBaud{"fixed", 0x00C, 4, K::Number};
inline constexpr ImageField EthernetAddress{"Ethernet address", 0x028, 4, K::Octets};
inline constexpr ImageField EthernetMask{"Ethernet subnet mask", 0x02C, 4, K::Octets};
inline constexpr ImageField EthernetGateway{"Ethernet gateway", 0x030, 4, K::Octets};
inline constexpr ImageField FixedPort1{"fixed port number", 0x034, 2, K::Number};
inline constexpr ImageField FixedPort2{"fixed port number", 0x036, 2, K::Number};
inline constexpr ImageField FixedPort3{"fixed port number", 0x038, 2, K::Number};
inline constexpr ImageField NodeId{"CANopen node ID", 0x09C, 4, K::Number};
inline constexpr ImageField StartFlags{
    "CANopen start flags (bit 0 set operational, bit 1 start the network)", 0x0A0, 4, K::Number};
inline constexpr ImageField StartDelay{"CANopen network start delay, ms", 0x0A4, 4, K::Number};
inline constexpr ImageField SdoTimeout{"SDO timeout", 0x0A8, 4, K::Number};

// The six CANopen tables, in this order everywhere: SDO server read, SDO server write, SDO
// client read, SDO client write, PDO receive, PDO transmit.
inline constexpr ImageField RecordCounts[6] = {
    {"record count, SDO server read", 0x0AC, 4, K::Number},
    {"record count, SDO server write", 0x0B0, 4, K::Number},
    {"record count, SDO client read", 0x0B4, 4, K::Number},
    {"record count, SDO client write", 0x0B8, 4, K::Number},
    {"record count, PDO receive", 0x0BC, 4, K::Number},
    {"record count, PDO transmit", 0x0C0, 4, K::Number},
};
inline constexpr ImageField TableAddresses[6] = {
    {"table address, SDO server read", 0x0E0, 4, K::Number},
    {"table address, SDO server write", 0x0E4, 4, K::Number},
    {"table address, SDO client read", 0x0E8, 4, K::Number},
    {"table address, SDO client write", 0x0EC, 4, K::Number},
    {"table address, PDO receive", 0x0F0, 4, K::Number},
    {"table address, PDO transmit", 0x0F4, 4, K::Number},
};

inline constexpr ImageField FixedEights{"fixed (eight bytes of 8)", 0x1B4, 8, K::Octets};
inline constexpr ImageField ModemText{"modem text", 0x214, 512, K::Text};
inline constexpr ImageField WifiSsid{"Wi-Fi network name (SSID)", 0x47C, 32, K::Text};
inline constexpr ImageField WifiPassword{"Wi-Fi password", 0x49C, 64, K::Text};
inline constexpr ImageField DhcpFlags{"DHCP flags (bit 0 cable, bit 1 Wi-Fi)", 0x4E8, 2, K::Number};
inline constexpr ImageField WifiDhcpServer{"Wi-Fi DHCP server enabled", 0x4EA, 1, K::Number};
inline constexpr ImageField WifiSecurity{"Wi-Fi security type (0 none, 1 WPA, 2 WPA2, 3 WEP)",
                                         0x4EB, 1, K::Number};
inline constexpr ImageField DhcpPoolFirst{"first address of the DHCP pool", 0x4EC, 4, K::Octets};
inline constexpr ImageField DhcpPoolMask{"subnet mask given by the DHCP server", 0x4F0, 4,
                                         K::Octets};
inline constexpr ImageField DhcpLeaseTime{"DHCP lease time, s", 0x4F4, 4, K::Number};
inline constexpr ImageField WifiMaxClients{"maximum number of Wi-Fi clients", 0x4F8, 1, K::Number};
inline constexpr ImageField WifiMode{"Wi-Fi mode (0 access point, 1 station)", 0x4F9, 1, K::Number};
inline constexpr ImageField WifiChannel{"Wi-Fi channel (0 automatic)", 0x4FA, 1, K::Number};
inline constexpr ImageField WifiAutoChannel{"automatic channel search", 0x4FB, 1, K::Number};
inline constexpr ImageField WifiAddress{"Wi-Fi address", 0x4FC, 4, K::Octets};
inline constexpr ImageField WifiMask{"Wi-Fi subnet mask", 0x500, 4, K::Octets};
inline constexpr ImageField WifiGateway{"Wi-Fi gateway", 0x504, 4, K::Octets};
inline constexpr ImageField Wifi2Address{"second Wi-Fi address", 0x508, 4, K::Octets};
inline constexpr ImageField Wifi2Mask{"second Wi-Fi subnet mask", 0x50C, 4, K::Octets};
inline constexpr ImageField Wifi2Gateway{"second Wi-Fi gateway", 0x510, 4, K::Octets};
inline constexpr ImageField DeviceName{"device name", 0x514, 32, K::Text};
inline constexpr ImageField SecondaryDns{"secondary DNS server", 0x53C, 4, K::Octets};
inline constexpr ImageField PrimaryDns{"primary DNS server", 0x58C, 4, K::Octets};
inline constexpr ImageField MqttAddress{"MQTT configuration address", 0x590, 4, K::Number};
inline constexpr ImageField Checksum{"checksum", 0x7FC, 4, K::Number};

// The bytes the checksum covers.
inline constexpr quint32 kChecksummedBytes = 0x7FC;

// Every field, in offset order.
inline constexpr ImageField kFields[] = {
    CanBitRate,        FixedRate,         FixedBaud,         EthernetAddress,   EthernetMask,
    EthernetGateway,   FixedPort1,        FixedPort2,        FixedPort3,        NodeId,
    StartFlags,        StartDelay,        SdoTimeout,        RecordCounts[0],   RecordCounts[1],
    RecordCounts[2],   RecordCounts[3],   RecordCounts[4],   RecordCounts[5],   TableAddresses[0],
    TableAddresses[1], TableAddresses[2], TableAddresses[3], TableAddresses[4], TableAddresses[5],
    FixedEights,       ModemText,         WifiSsid,          WifiPassword,      DhcpFlags,
    WifiDhcpServer,    WifiSecurity,      DhcpPoolFirst,     DhcpPoolMask,      DhcpLeaseTime,
    WifiMaxClients,    WifiMode,          WifiChannel,       WifiAutoChannel,   WifiAddress,
    WifiMask,          WifiGateway,       Wifi2Address,      Wifi2Mask,         Wifi2Gateway,
    DeviceName,        SecondaryDns,      PrimaryDns,        MqttAddress,       Checksum};

} // namespace BlockLayout
