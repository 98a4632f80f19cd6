#include "broker/connection_settings.h"

#include "image/mqtt_config.h"
#include "settings/par_gen_document.h"

// Qt
#include <QDir>
#include <QFileInfo>

namespace {

TlsFile tlsFile(const QString &fileName, const QString &certificatesFolder, const QByteArray &text)
{
    TlsFile file;
    file.fileName = fileName;
    file.text = text;
    if (fileName.isEmpty())
        return file;
    file.path = QDir(certificatesFolder).filePath(fileName);
    // The compiler hands over the bare name when no such file lies in the folder.
    file.found = QFileInfo(file.path).isFile() && text != fileName.toUtf8();
    return file;
}

} // namespace

Result<ConnectionSettings> readConnectionSettings(const ParGenDocument &settings,
                                                  const QString &certificatesFolder,
                                                  const QString &topicDocumentPath)
{
    // The compiler's own reading of the document, so that every value (port, keep alive,
    // flags, certificate texts) means here what it will mean in the gateway.
    const QByteArray xml = settings.serialize();
    pugi::xml_document document;
    if (!document.load_buffer(xml.constData(), size_t(xml.size())))
        return Error{QStringLiteral("The settings could not be read back")};
    MqttConfig config;
    config.Init_MQTT_Config();
    if (Status loaded = config.loadSettings(document.first_child(), certificatesFolder); !loaded)
        return loaded.error();
    if (Status topics = config.Load_MQTT_Topics(topicDocumentPath); !topics)
        return topics.error();
    const MqttConfig::TMQTT &m = config.record();
    const MqttConfig::TMQTTPacket_ConnectData &c = m.Connect_Data;

    ConnectionSettings s;
    s.host = m.Server_Address;
    s.port = m.Server_Port;
    s.clientId = c.ClientID.CString;
    s.keepAlive = c.KeepAliveInterval;
    s.cleanSession = c.CleanSession != 0;
    s.will = c.WillFlag != 0;
    s.willTopic = c.Will.TopicName.CString;
    s.willMessage = c.Will.WillMessage.CString;
    s.willQos = c.Will.QoS;
    s.willRetained = c.Will.Retained != 0;
    s.username = c.Username.CString;
    s.password = c.Password.CString;
    s.publishOnConnect = m.onconnectFlag != 0;
    s.connectionTopic = m.onconnect.topicName.CString;
    s.tls = m.TLS_Flag != 0;
    s.serverAuthentication = m.TLS_Server_Authentication != 0;
    s.clientAuthentication = m.TLS_Client_Authentication != 0;
    s.serverCertificate =
        tlsFile(settings.TLS_Server_Auth_Certificate, certificatesFolder, m.TLS_Server_Cert);
    s.caCertificate =
        tlsFile(settings.TLS_Client_CA_Certificate, certificatesFolder, m.TLS_CA_Cert);
    s.clientCertificate =
        tlsFile(settings.TLS_Client_Auth_Certificate, certificatesFolder, m.TLS_Client_Cert);
    s.clientKey = tlsFile(settings.TLS_Client_Auth_Key, certificatesFolder, m.TLS_Client_Key);
    s.keyPassword = m.TLS_Client_Key_Pass;
    for (int i = 0; i < m.Topic_Filters.size(); ++i)
        s.subscriptions.append({m.Topic_Filters[i].CString, m.Topic_Filter_QoS.value(i)});
    return s;
}
