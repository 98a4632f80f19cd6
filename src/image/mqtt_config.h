#pragma once

#include "base/result.h"
#include "common/project_xml.h"

// Qt
#include <QByteArray>
#include <QList>
#include <QString>

// standard
#include <pugixml.hpp>

// The MQTT configuration of the table area: the broker connection, will and connection
// messages, TLS material, NTP and the publish and subscribe topic lists, laid out as a graph
// of records and texts that refer to each other by absolute device address.
//
// Use, once per compile: Init_MQTT_Config, loadSettings (only when the settings document
// exists), Load_MQTT_Topics (always; it also gives every text and list its place), then
// Store_MQTT_Config.
class MqttConfig
{
public:
    // The sizes of the fixed part and of the records follow from their fields
    // (mqtt_config_layout.h).
    // One past the last device address of the table area (0xFFFFF).
    static constexpr quint64 kTableAreaEnd = 0x100000;

    // A text with the place and the length the layout pass gives it. Texts are UTF-8.
    struct TMQTTString
    {
        QByteArray CString;
        quint32 Address = 0;
        qint32 Len = 0;

        friend bool operator==(const TMQTTString &, const TMQTTString &) = default;
    };

    struct TMQTTPacket_WillOption
    {
        TMQTTString TopicName;
        TMQTTString WillMessage;
        quint8 Retained = 0;
        quint8 QoS = 0;

        friend bool operator==(const TMQTTPacket_WillOption &,
                               const TMQTTPacket_WillOption &) = default;
    };

    struct TMQTTPacket_ConnectData
    {
        quint8 MQTTVersion = 4;
        TMQTTString ClientID;
        quint16 KeepAliveInterval = 0;
        quint8 CleanSession = 0;
        quint8 WillFlag = 0;
        TMQTTPacket_WillOption Will;
        TMQTTString Username;
        TMQTTString Password;

        friend bool operator==(const TMQTTPacket_ConnectData &,
                               const TMQTTPacket_ConnectData &) = default;
    };

    struct TMQTTPacket_OnConnectOptions
    {
        TMQTTString topicName;
        TMQTTString conn_message;
        quint8 reteined = 0;
        quint8 qos = 0;

        friend bool operator==(const TMQTTPacket_OnConnectOptions &,
                               const TMQTTPacket_OnConnectOptions &) = default;
    };

    struct TMQTT_Subscribe_Data
    {
        quint32 Position = 0;
        quint32 Length = 0;
        quint32 Type_SubData = 0;
        QByteArray Input_Template;
        quint32 Input_Template_Add = 0;
        QByteArray Output_Template;
        quint32 Output_Template_Add = 0;
        quint32 IP_Address = 0;
        quint16 Port = 0;
        quint8 Proto = 0;

        friend bool operator==(const TMQTT_Subscribe_Data &,
                               const TMQTT_Subscribe_Data &) = default;
    };

    struct TMQTT_Publish_Data
    {
        QByteArray Description;
        quint32 Desc_Add = 0;
        TMQTTString Publish_Topic;
        quint8 Retained = 0;
        qint32 QoS = 0;
        QByteArray Input_Template;
        quint32 Input_Template_Add = 0;
        QByteArray Output_Template;
        quint32 Output_Template_Add = 0;
        quint32 Source_IP_Address = 0;
        quint32 Position = 0;
        quint16 Length = 0;
        quint16 Type_Data = 0;
        quint32 Timer = 0;
        quint32 Options = 0;

        friend bool operator==(const TMQTT_Publish_Data &, const TMQTT_Publish_Data &) = default;
    };

    // The configuration record. Places (the _Add and Address fields) are offsets from the
    // start of the configuration; the image holds the base device address plus the place.
    struct TMQTT
    {
        quint32 Mode = 0;
        quint32 Time_Poll = 0;
        QByteArray Server_Address;
        quint32 Server_Address_Add = 0;
        quint16 Server_Port = 0;
        TMQTTPacket_ConnectData Connect_Data;
        qint32 Topic_Filter_Count = 0;
        QList<TMQTTString> Topic_Filters;
        quint32 Topic_Filters_Add = 0;
        QList<qint32> Topic_Filter_QoS;
        quint32 Topic_Filter_QoS_Add = 0;
        QList<TMQTT_Subscribe_Data> Subscribe_Data;
        quint32 Subscribe_Data_Add = 0;
        qint32 Publish_Topic_Count = 0;
        QList<TMQTT_Publish_Data> Publish_Data;
        quint32 Publish_Data_Add = 0;
        quint32 TLS_Flag = 0;
        quint32 TLS_Server_Authentication = 0;
        QByteArray TLS_Server_Cert;
        quint32 TLS_Server_Cert_Len = 0;
        quint32 TLS_Server_Cert_Add = 0;
        quint32 TLS_Client_Authentication = 0;
        QByteArray TLS_Client_Cert;
        quint32 TLS_Client_Cert_Len = 0;
        quint32 TLS_Client_Cert_Add = 0;
        QByteArray TLS_Client_Key;
        quint32 TLS_Client_Key_Len = 0;
        quint32 TLS_Client_Key_Add = 0;
        quint32 TLS_Client_Key_Password = 0;
        QByteArray TLS_Client_Key_Pass;
        quint32 TLS_Client_Key_Add_Pass = 0;
        QByteArray NTP_Server_Address;
        quint32 NTP_Server_Address_Add = 0;
        quint32 NTP_Server_Poll = 0;
        quint8 onconnectFlag = 0;
        TMQTTPacket_OnConnectOptions onconnect;
        TMQTTString topic_answer_dali;
        QByteArray TLS_CA_Cert;
        quint32 TLS_CA_Cert_Len = 0;
        quint32 TLS_CA_Cert_Add = 0;

        friend bool operator==(const TMQTT &, const TMQTT &) = default;
    };

    // Back to the initial state: mode 0, no settings, no topics, nothing laid out.
    void Init_MQTT_Config();

    // The MQTT part of reading the settings document; root is its first top-level element.
    // Call it only when the document exists. Missing elements and texts that are not numbers
    // take their defaults. Certificate and key files are read from certificatesFolder. Fails
    // on an element whose text is not UTF-8 (documentName names the document in the message)
    // and on a certificate file that exists but cannot be read or could never fit.
    Status loadSettings(const pugi::xml_node &root, const QString &certificatesFolder,
                        const QString &documentName = QString());

    // Reads the topic document (when it exists) into the topic lists, then gives every text
    // and list its place. Fails, naming the document, section, row, attribute and text, on a
    // document that cannot be parsed, a missing section or a QoS that is not a whole number.
    Status Load_MQTT_Topics(const QString &topicDocumentPath);
    // The same from the topic document already read.
    Status Load_MQTT_Topics(const ProjectXml &topicDocument);

    // Writes the configuration into tableImage from image offset position, where that offset
    // stands for device address baseAddress; returns the position after the last byte
    // written. tableImage is the whole table image and is never resized. A configuration
    // that would not fit into it, or would pass device address 0xFFFFF, is refused with a
    // message saying by how much, and nothing is written. The bytes are written in place; a
    // write that disagrees with the layout (a fault of this program) is refused too, and the
    // bytes it took are left zero.
    Result<quint32> Store_MQTT_Config(QByteArray &tableImage, quint32 position,
                                      quint32 baseAddress) const;

    // The text of a certificate or key: the content of the file fileName in
    // certificatesFolder, its lines ended by CR LF, when such a file exists there; otherwise
    // fileName itself. Only a plain file name is looked up in the folder.
    static Result<QString> Load_Certificate(const QString &certificatesFolder,
                                            const QString &fileName);

    const TMQTT &record() const { return m_mqtt; }
    // The bytes Store_MQTT_Config writes, once Load_MQTT_Topics has laid the record out.
    qint64 size() const { return m_size; }

private:
    void layOut();
    // Writes the m_size bytes of the configuration at out, where they stand for device
    // address baseAddress; false when the writing disagrees with the layout pass.
    bool writeInto(char *out, quint32 baseAddress) const;

    TMQTT m_mqtt;
    bool m_laidOut = false;
    qint64 m_size = 0;
};
