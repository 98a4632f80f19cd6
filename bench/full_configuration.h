#pragma once

// A full configuration for the benchmarks: every table at the capacity of its editor (500 SDO
// server rows per table, 256 SDO client rows, 30 PDO rows, 1024 publish and 1024 subscribe
// topics) and the TLS certificates present.

// Qt
#include <QDir>
#include <QFile>
#include <QString>

// standard
#include <string>
#include <utility>

namespace bench {

inline bool writeText(const QString &path, const std::string &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(text.data(), qint64(text.size())) == qint64(text.size());
}

inline std::string element(const char *name, const std::string &value)
{
    return std::string("<") + name + ">" + value + "</" + name + ">";
}

inline std::string parGen()
{
    std::string xml = "<Par_Gen>";
    const std::pair<const char *, const char *> values[] = {
        {"Select_Device", "2"},
        {"Eth_Conn_Device_Name", "gateway-hall-3-line-7"},
        {"Eth_Conn_DHCP_Cable", "0"},
        {"Eth_Conn_DHCP_WiFi", "0"},
        {"Eth_Conn_Enable_DNS", "1"},
        {"Eth_Conn_Primary_DNS1", "10"},
        {"Eth_Conn_Primary_DNS2", "0"},
        {"Eth_Conn_Primary_DNS3", "0"},
        {"Eth_Conn_Primary_DNS4", "53"},
        {"Eth_Conn_Secondary_DNS1", "10"},
        {"Eth_Conn_Secondary_DNS2", "0"},
        {"Eth_Conn_Secondary_DNS3", "0"},
        {"Eth_Conn_Secondary_DNS4", "54"},
        {"MQTT_Server_URL", "broker.plant.example.com"},
        {"MQTT_Server_Port", "8883"},
        {"MQTT_Client_ID", "gateway-hall-3-line-7"},
        {"MQTT_Keep_Alive", "60"},
        {"MQTT_Clean_Session", "1"},
        {"MQTT_WillFlag", "1"},
        {"MQTT_Will_Topic_Name", "plant/hall3/line7/status"},
        {"MQTT_Will_Message", "offline"},
        {"MQTT_Will_Retained", "1"},
        {"MQTT_Will_QoS", "1"},
        {"MQTT_PublishTopicConnection", "1"},
        {"MQTT_Connection_Topic_Name", "plant/hall3/line7/status"},
        {"MQTT_Connection_Message", "online"},
        {"MQTT_Connection_Retained", "1"},
        {"MQTT_Username", "line7"},
        {"MQTT_Password", "s3cret-passw0rd"},
        {"MQTT_Enable_Single_Subscribe", "1"},
        {"MQTT_ASync_Send_Time", "10"},
        {"Ethernet_IP1", "192"},
        {"Ethernet_IP2", "168"},
        {"Ethernet_IP3", "2"},
        {"Ethernet_IP4", "205"},
        {"Ethernet_SM1", "255"},
        {"Ethernet_SM2", "255"},
        {"Ethernet_SM3", "255"},
        {"Ethernet_SM4", "0"},
        {"Ethernet_GAT1", "192"},
        {"Ethernet_GAT2", "168"},
        {"Ethernet_GAT3", "2"},
        {"Ethernet_GAT4", "1"},
        {"Ethernet_EN_GAT", "1"},
        {"WiFi_Type", "0"},
        {"WiFi_SSID", "plant-hall-3"},
        {"WiFi_PWD", "wifi-passphrase-0123456789"},
        {"WiFi_Secure_Type", "2"},
        {"WiFi_EN_DHCP", "1"},
        {"WiFi_Lease_Time", "86400"},
        {"WiFi_Max_Client", "9"},
        {"WiFi_Channel", "6"},
        {"TLS_Enable", "1"},
        {"TLS_En_Server_Auth", "1"},
        {"TLS_Server_Auth_Certificate", "server.pem"},
        {"TLS_En_Client_Auth", "1"},
        {"TLS_Client_CA_Certificate", "ca.pem"},
        {"TLS_Client_Auth_Certificate", "client.pem"},
        {"TLS_Client_Auth_Key", "client.key"},
        {"TLS_Client_Auth_Key_Password", "key-password"},
        {"NTP_Server_URL", "pool.ntp.org"},
        {"NTP_Poll_Time", "3600"},
        {"CANopen_IDDev", "5"},
        {"CANopen_BAUDRATE", "4"},
        {"CANopen_Set_Operational", "1"},
        {"CANopen_Network_Start", "1"},
        {"CANopen_Delay", "3"},
        {"CANopen_SDO_TimeOut", "10000"},
        {"GSM_GPRS_PIN", "1234"},
        {"GSM_GPRS_APN", "internet.provider.example"},
        {"GSM_GPRS_AUTHTYPE", "PAP or CHAP"},
        {"GSM_GPRS_USERNAME", "user"},
        {"GSM_GPRS_PASSWORD", "pass"},
        {"GSM_GPRS_ENABLE_SECOND_SIM", "1"},
        {"GSM_GPRS_PIN_2", "4321"},
        {"GSM_GPRS_APN_2", "backup.provider.example"},
        {"GSM_GPRS_AUTHTYPE_2", "CHAP"},
        {"GSM_GPRS_USERNAME_2", "user2"},
        {"GSM_GPRS_PASSWORD_2", "pass2"},
        {"GSM_GPRS_MAIN_SIM", "SIM 1"},
    };
    for (const auto &[name, value] : values)
        xml += element(name, value);
    return xml + "</Par_Gen><!--SW_VERSION = 1.001-->";
}

inline std::string sdoServer()
{
    std::string xml = "<SDO_Server_CANopen>";
    for (const char *section : {"SDO_Read", "SDO_Write"}) {
        xml += std::string("<") + section + ">";
        for (int i = 0; i < 500; ++i)
            xml += "<row Index=\"0x" + std::to_string(2000 + i / 250) + "\" SubIndex=\"" +
                   std::to_string(i % 250 + 1) + "\" NByte=\"4\" Address_B1=\"" +
                   std::to_string(i % 360 * 4) + "\" Address_B2=\"" +
                   std::to_string(i % 360 * 4 + 1) + "\" Address_B3=\"" +
                   std::to_string(i % 360 * 4 + 2) + "\" Address_B4=\"" +
                   std::to_string(i % 360 * 4 + 3) + "\" Mnemonic=\"value " + std::to_string(i) +
                   "\"/>";
        xml += std::string("</") + section + ">";
    }
    return xml + "</SDO_Server_CANopen><!--SW_VERSION = 1.001-->";
}

inline std::string sdoClient()
{
    std::string xml = "<SDO_Client_CANopen>";
    for (const char *section : {"SDO_Read", "SDO_Write"}) {
        xml += std::string("<") + section + ">";
        for (int i = 0; i < 256; ++i) {
            xml += "<row Device_ID=\"" + std::to_string(i % 127 + 1) +
                   "\" Index=\"0x6000\" SubIndex=\"" + std::to_string(i % 254 + 1) +
                   "\" NByte=\"2\" Poll_Time=\"100\"";
            if (section[4] == 'W')
                xml += " On_Change=\"Y\"";
            xml += " Address_B1=\"" + std::to_string(i * 2) + "\" Address_B2=\"" +
                   std::to_string(i * 2 + 1) +
                   "\" Address_B3=\"\" Address_B4=\"\" Mnemonic=\"node " + std::to_string(i) +
                   "\"/>";
        }
        xml += std::string("</") + section + ">";
    }
    return xml + "</SDO_Client_CANopen><!--SW_VERSION = 1.001-->";
}

inline std::string pdo()
{
    std::string xml = "<PDO_CANopen>";
    for (const char *section : {"Receive_PDO", "Transmit_PDO"}) {
        xml += std::string("<") + section + ">";
        for (int i = 0; i < 30; ++i) {
            xml += "<row COB-ID=\"0x" + std::to_string(181 + i) + "\" Dimension=\"8\"";
            for (int k = 1; k <= 8; ++k)
                xml +=
                    " Address_B" + std::to_string(k) + "=\"" + std::to_string(i * 8 + k - 1) + "\"";
            xml += section[0] == 'R' ? " TimeOut=\"1000\"" : " Send_Time=\"100\" On_Change=\"Y\"";
            xml += " Mnemonic=\"pdo " + std::to_string(i) + "\"/>";
        }
        xml += std::string("</") + section + ">";
    }
    return xml + "</PDO_CANopen><!--SW_VERSION = 1.001-->";
}

inline std::string topics()
{
    std::string xml = "<MQTT_Set_Topic><MQTT_Options><Option_Allow_CR_LF>N</Option_Allow_CR_LF>"
                      "</MQTT_Options><MQTT_Publish>";
    for (int i = 0; i < 1024; ++i)
        xml += "<row Topic=\"plant/hall3/line7/out/" + std::to_string(i) +
               "\" Retained=\"N\" QoS=\"1\" DataType=\"Int\" Dimension=\"1\" Position=\"" +
               std::to_string(i % 1440) +
               "\" IPAddress=\"\" FormatHex=\"N\" InputTemplate=\"\" Template=\"$VALUE$\" "
               "OnChange=\"Y\" OnCMD=\"N\" OnTimer=\"Y\" Time=\"1000\" Mnemonic=\"out " +
               std::to_string(i) + "\"/>";
    xml += "</MQTT_Publish><MQTT_Subscribe>";
    for (int i = 0; i < 1024; ++i)
        xml += "<row Topic=\"plant/hall3/line7/in/" + std::to_string(i) +
               "\" Retained=\"N\" QoS=\"0\" DataType=\"Int\" Dimension=\"1\" Position=\"" +
               std::to_string(i % 1440) +
               "\" IPAddress=\"\" Port=\"\" EthType=\"\" InputTemplate=\"\" FormatHex=\"N\" "
               "Template=\"$VALUE$\" Mnemonic=\"in " +
               std::to_string(i) + "\"/>";
    return xml + "</MQTT_Subscribe></MQTT_Set_Topic><!--SW_VERSION = 1.001-->";
}

// A PEM-shaped text of about two kilobytes.
inline std::string certificate(const char *kind)
{
    std::string text = std::string("-----BEGIN ") + kind + "-----\n";
    for (int line = 0; line < 32; ++line)
        text += std::string(64, char('A' + line % 26)) + "\n";
    return text + "-----END " + kind + "-----\n";
}

inline bool writeFullConfiguration(const QString &folder)
{
    const QDir dir(folder);
    return QDir().mkpath(dir.filePath(QStringLiteral("bin"))) &&
           QDir().mkpath(dir.filePath(QStringLiteral("Certificates"))) &&
           writeText(dir.filePath(QStringLiteral("ParGen.xml")), parGen()) &&
           writeText(dir.filePath(QStringLiteral("SDO_Server_CANopen.xml")), sdoServer()) &&
           writeText(dir.filePath(QStringLiteral("SDO_Client_CANopen.xml")), sdoClient()) &&
           writeText(dir.filePath(QStringLiteral("PDO_CANopen.xml")), pdo()) &&
           writeText(dir.filePath(QStringLiteral("MQTT_Set_Topic.xml")), topics()) &&
           writeText(dir.filePath(QStringLiteral("Certificates/server.pem")),
                     certificate("CERTIFICATE")) &&
           writeText(dir.filePath(QStringLiteral("Certificates/ca.pem")),
                     certificate("CERTIFICATE")) &&
           writeText(dir.filePath(QStringLiteral("Certificates/client.pem")),
                     certificate("CERTIFICATE")) &&
           writeText(dir.filePath(QStringLiteral("Certificates/client.key")),
                     certificate("PRIVATE KEY"));
}

} // namespace bench
