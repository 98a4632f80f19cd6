#pragma once

#include "base/result.h"

// Qt
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// standard
#include <array>

// The communication settings of one configuration, `ParGen.xml` in the project folder, as
// the settings dialog holds them: entry-field texts exactly as typed (octets of dotted
// addresses included), check-box states, list positions and list entry texts. Members carry
// the names of the document's elements and start at their defaults.
struct ParGenDocument
{
    // A list position meaning "nothing selected"; it is written as -1.
    static constexpr int kNoSelection = -1;

    // Network equipment: 0 cable only, 1 cable + Wi-Fi, 2 cable + mobile connection.
    int Select_Device = 0;
    QString Eth_Conn_Device_Name;
    bool Eth_Conn_DHCP_Cable = false;
    bool Eth_Conn_DHCP_WiFi = false;
    bool Eth_Conn_Enable_DNS = false;
    QString Eth_Conn_Primary_DNS1 = QStringLiteral("8");
    QString Eth_Conn_Primary_DNS2 = QStringLiteral("8");
    QString Eth_Conn_Primary_DNS3 = QStringLiteral("8");
    QString Eth_Conn_Primary_DNS4 = QStringLiteral("8");
    QString Eth_Conn_Secondary_DNS1 = QStringLiteral("8");
    QString Eth_Conn_Secondary_DNS2 = QStringLiteral("8");
    QString Eth_Conn_Secondary_DNS3 = QStringLiteral("8");
    QString Eth_Conn_Secondary_DNS4 = QStringLiteral("8");
    QString MQTT_Server_URL;
    QString MQTT_Server_Port = QStringLiteral("1883");
    QString MQTT_Client_ID;
    QString MQTT_Keep_Alive;
    bool MQTT_Clean_Session = false;
    bool MQTT_WillFlag = false;
    QString MQTT_Will_Topic_Name;
    QString MQTT_Will_Message;
    bool MQTT_Will_Retained = false;
    int MQTT_Will_QoS = 0; // the position equals the QoS
    bool MQTT_PublishTopicConnection = false;
    QString MQTT_Connection_Topic_Name;
    QString MQTT_Connection_Message;
    bool MQTT_Connection_Retained = false;
    QString MQTT_Username;
    QString MQTT_Password;
    bool MQTT_Enable_Single_Subscribe = false;
    QString MQTT_ASync_Send_Time; // "10" when the document does not exist yet
    QString MQTT_Topic_DALI_Answer;
    bool MQTT_Enable_Reprogram = false;
    QString MQTT_Reprogram_Topic;
    QString MQTT_Reprogram_Value;
    QString Ethernet_IP1 = QStringLiteral("192");
    QString Ethernet_IP2 = QStringLiteral("168");
    QString Ethernet_IP3 = QStringLiteral("0");
    QString Ethernet_IP4 = QStringLiteral("10");
    QString Ethernet_SM1 = QStringLiteral("255");
    QString Ethernet_SM2 = QStringLiteral("255");
    QString Ethernet_SM3 = QStringLiteral("255");
    QString Ethernet_SM4 = QStringLiteral("0");
    QString Ethernet_GAT1 = QStringLiteral("192");
    QString Ethernet_GAT2 = QStringLiteral("168");
    QString Ethernet_GAT3 = QStringLiteral("0");
    QString Ethernet_GAT4 = QStringLiteral("1");
    bool Ethernet_EN_GAT = false;
    // 0 access point, 1 station.
    int WiFi_Type = 0;
    QString WiFi_IP1 = QStringLiteral("192");
    QString WiFi_IP2 = QStringLiteral("168");
    QString WiFi_IP3 = QStringLiteral("0");
    QString WiFi_IP4 = QStringLiteral("100");
    QString WiFi_SM1 = QStringLiteral("255");
    QString WiFi_SM2 = QStringLiteral("255");
    QString WiFi_SM3 = QStringLiteral("255");
    QString WiFi_SM4 = QStringLiteral("0");
    bool WiFi_EN_Gateway = false;
    QString WiFi_GAT1 = QStringLiteral("192");
    QString WiFi_GAT2 = QStringLiteral("168");
    QString WiFi_GAT3 = QStringLiteral("0");
    QString WiFi_GAT4 = QStringLiteral("1");
    // The second Wi-Fi address is kept only: this product never shows it.
    QString WiFi_IP2_IP1 = QStringLiteral("192");
    QString WiFi_IP2_IP2 = QStringLiteral("168");
    QString WiFi_IP2_IP3 = QStringLiteral("0");
    QString WiFi_IP2_IP4 = QStringLiteral("110");
    QString WiFi_IP2_SM1 = QStringLiteral("255");
    QString WiFi_IP2_SM2 = QStringLiteral("255");
    QString WiFi_IP2_SM3 = QStringLiteral("255");
    QString WiFi_IP2_SM4 = QStringLiteral("0");
    bool WiFi_IP2_EN_Gateway = false;
    QString WiFi_IP2_GAT1 = QStringLiteral("192");
    QString WiFi_IP2_GAT2 = QStringLiteral("168");
    QString WiFi_IP2_GAT3 = QStringLiteral("0");
    QString WiFi_IP2_GAT4 = QStringLiteral("1");
    QString WiFi_SSID;
    QString WiFi_PWD;
    // 0 unsecured, 1 WPA, 2 WPA2, 3 WEP.
    int WiFi_Secure_Type = 0;
    bool WiFi_EN_DHCP = false;
    QString WiFi_DHCP_First_IP1 = QStringLiteral("192");
    QString WiFi_DHCP_First_IP2 = QStringLiteral("168");
    QString WiFi_DHCP_First_IP3 = QStringLiteral("0");
    QString WiFi_DHCP_First_IP4 = QStringLiteral("200");
    QString WiFi_DHCP_SM1 = QStringLiteral("255");
    QString WiFi_DHCP_SM2 = QStringLiteral("255");
    QString WiFi_DHCP_SM3 = QStringLiteral("255");
    QString WiFi_DHCP_SM4 = QStringLiteral("0");
    QString WiFi_Lease_Time = QStringLiteral("86400");
    // Admitted clients minus one (entries "1" ... "10").
    int WiFi_Max_Client = 0;
    // 0 automatic search, else the channel number 1 ... 11.
    int WiFi_Channel = 1;
    bool TLS_Enable = false;
    bool TLS_En_Server_Auth = false;
    QString TLS_Server_Auth_Certificate;
    bool TLS_En_Client_Auth = false;
    QString TLS_Client_CA_Certificate;
    QString TLS_Client_Auth_Certificate;
    QString TLS_Client_Auth_Key;
    QString TLS_Client_Auth_Key_Password;
    QString NTP_Server_URL;
    QString NTP_Poll_Time;
    QString CANopen_IDDev = QStringLiteral("1");
    // Position in kBaudrateEntries; 5 is "250K".
    int CANopen_BAUDRATE = 5;
    bool CANopen_Set_Operational = false;
    bool CANopen_Network_Start = false;
    QString CANopen_Delay = QStringLiteral("0");
    QString CANopen_SDO_TimeOut = QStringLiteral("10000");
    QString GSM_GPRS_PIN;
    QString GSM_GPRS_APN;
    QString GSM_GPRS_AUTHTYPE = QStringLiteral("None"); // an entry of kAuthTypeEntries
    QString GSM_GPRS_USERNAME;
    QString GSM_GPRS_PASSWORD;
    bool GSM_GPRS_ENABLE_SECOND_SIM = false;
    QString GSM_GPRS_PIN_2;
    QString GSM_GPRS_APN_2;
    QString GSM_GPRS_AUTHTYPE_2 = QStringLiteral("None"); // an entry of kAuthTypeEntries
    QString GSM_GPRS_USERNAME_2;
    QString GSM_GPRS_PASSWORD_2;
    QString GSM_GPRS_MAIN_SIM = QStringLiteral("SIM 1"); // an entry of kMainSimEntries

    // Reads the document at path. A file that does not exist gives the defaults, with a send
    // time of "10"; a missing element or a value that does not convert keeps that value's
    // default. A file that cannot be read or parsed, or holds no element, gives an error
    // naming the file (and the line, where the parser can tell it); the file is not changed.
    static Result<ParGenDocument> load(const QString &path);

    // The whole document as stored: root `Par_Gen` with the 118 elements in their fixed
    // order, then the comment "SW_VERSION = 1.001"; UTF-8, no declaration, no indentation.
    QByteArray serialize() const;

    // Replaces the file at path by serialize() in one step; on failure the old file stays
    // and the error names the file and the cause.
    Status save(const QString &path) const;

    friend bool operator==(const ParGenDocument &, const ParGenDocument &) = default;
};

// The fixed entries of the settings dialog's lists whose texts are not translated.
inline const QStringList kSelectDeviceEntries{QStringLiteral("Only Ethernet Cable "),
                                              QStringLiteral("Ethernet Cable + Wi-Fi"),
                                              QStringLiteral("Ethernet Cable + Mobile Connection")};
inline const QStringList kWillQoSEntries{QStringLiteral("0"), QStringLiteral("1"),
                                         QStringLiteral("2")};
inline const QStringList kMaxClientEntries{
    QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
    QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
    QStringLiteral("9"), QStringLiteral("10")};
// Nine rates and a tenth, empty entry.
inline const QStringList kBaudrateEntries{QStringLiteral("10K"),   QStringLiteral("20K"),
                                          QStringLiteral("50K"),   QStringLiteral("100K"),
                                          QStringLiteral("125K"),  QStringLiteral("250K"),
                                          QStringLiteral("500K"),  QStringLiteral("800K"),
                                          QStringLiteral("1000K"), QString()};
inline const QStringList kAuthTypeEntries{QStringLiteral("None"), QStringLiteral("PAP"),
                                          QStringLiteral("CHAP"), QStringLiteral("PAP or CHAP")};
inline const QStringList kMainSimEntries{QStringLiteral("SIM 1"), QStringLiteral("SIM 2")};
// The number of entries of the translated lists (type, security, channel).
inline constexpr int kWiFiTypeCount = 2;
inline constexpr int kWiFiSecureTypeCount = 4;
inline constexpr int kWiFiChannelCount = 12;

// How an element's text becomes a value.
enum class ParGenForm
{
    Text,        // entry field, verbatim
    Octet,       // one field of a dotted address, verbatim
    Flag,        // ticked when the text is exactly "1"
    NumericFlag, // ticked when the text is an integer equal to 1 ("01" ticks)
    Index,       // list position; not an integer gives the default, outside the list none
    Item,        // list entry text, matched without regard to case, else the first entry
};

// One element of the document, in document order, with the member that holds it.
struct ParGenElement
{
    const char *name;
    ParGenForm form;
    QString ParGenDocument::*text = nullptr; // Text, Octet, Item
    bool ParGenDocument::*flag = nullptr;    // Flag, NumericFlag
    int ParGenDocument::*index = nullptr;    // Index
    int listSize = 0;                        // Index
    const QStringList *entries = nullptr;    // Item
};

inline constexpr int kParGenElementCount = 118;

// The 118 elements in the order they are written.
const std::array<ParGenElement, kParGenElementCount> &parGenElements();

// The text element is written with in the document: text, octet and item forms as they are,
// flags "1" or "0", list positions as a number (-1 for no selection).
QString parGenValueText(const ParGenElement &element, const ParGenDocument &document);

// Whether element holds a password or a key password: its value is never shown outside the
// settings dialog's own field.
bool isSecretParGenElement(const ParGenElement &element);
