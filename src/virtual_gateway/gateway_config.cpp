#include "virtual_gateway/gateway_config.h"

#include "base/atomic_file.h"
#include "common/document_paths.h"
#include "project/project.h"

// Qt
#include <QDir>
#include <QFileInfo>

namespace {

constexpr quint32 kOnChange = 1;
constexpr quint32 kOnCommand = 2;
constexpr quint32 kOnTimer = 4;

// Why the bytes position ... position + length - 1 do not lie in an area; empty when they do.
QString rangeProblem(const char *area, quint32 position, quint32 length)
{
    if (quint64(position) + length <= quint64(kGatewayAreaSize))
        return QString();
    return QStringLiteral("bytes %1 ... %2 run past the end of %3 (0 ... %4)")
        .arg(position)
        .arg(quint64(position) + length - 1)
        .arg(QLatin1String(area))
        .arg(kGatewayAreaSize - 1);
}

QString typeProblem(quint32 code, const std::optional<payload::DataType> &type, quint32 length)
{
    if (!type)
        return QStringLiteral("data type code %1 is none of Int, SInt, Float, String, Base64")
            .arg(code);
    return payload::sizeProblem(*type, length);
}

} // namespace

GatewayConfig gatewayConfigOf(const DeviceImageContent &images)
{
    const MqttConfig::TMQTT &m = images.mqtt.record;
    GatewayConfig g;
    g.host = m.Server_Address;
    g.port = m.Server_Port;
    g.clientId = m.Connect_Data.ClientID.CString;
    g.keepAlive = m.Connect_Data.KeepAliveInterval;
    g.cleanSession = m.Connect_Data.CleanSession != 0;
    g.mqttVersion = m.Connect_Data.MQTTVersion;
    g.will = m.Connect_Data.WillFlag != 0;
    g.willTopic = m.Connect_Data.Will.TopicName.CString;
    g.willMessage = m.Connect_Data.Will.WillMessage.CString;
    g.willQos = m.Connect_Data.Will.QoS;
    g.willRetained = m.Connect_Data.Will.Retained != 0;
    g.username = m.Connect_Data.Username.CString;
    g.password = m.Connect_Data.Password.CString;
    g.connectionMessage = m.onconnectFlag != 0;
    g.connectionTopic = m.onconnect.topicName.CString;
    g.connectionText = m.onconnect.conn_message.CString;
    g.connectionRetained = m.onconnect.reteined != 0;
    g.connectionQos = m.onconnect.qos;
    g.tls = m.TLS_Flag != 0;
    g.serverAuthentication = m.TLS_Server_Authentication != 0;
    g.clientAuthentication = m.TLS_Client_Authentication != 0;
    g.serverCertificate = m.TLS_Server_Cert;
    g.caCertificate = m.TLS_CA_Cert;
    g.clientCertificate = m.TLS_Client_Cert;
    g.clientKey = m.TLS_Client_Key;
    g.keyPassword = m.TLS_Client_Key_Pass;
    g.imageProblems = images.mqtt.problems;

    for (qsizetype i = 0; i < m.Publish_Data.size(); ++i) {
        const MqttConfig::TMQTT_Publish_Data &p = m.Publish_Data[i];
        GatewayPublishRow row;
        row.row = int(i + 1);
        row.description = p.Description;
        row.topic = p.Publish_Topic.CString;
        row.qos = p.QoS;
        row.retained = p.Retained != 0;
        row.templ = p.Output_Template;
        row.position = p.Position;
        row.length = p.Length;
        row.typeCode = p.Type_Data;
        row.type = payload::dataTypeOf(p.Type_Data);
        row.timerMs = p.Timer;
        row.onChange = p.Options & kOnChange;
        row.onCommand = p.Options & kOnCommand;
        row.onTimer = p.Options & kOnTimer;
        if (row.topic.isEmpty())
            row.refusal = QStringLiteral("the row has no topic");
        else if (row.qos < 0 || row.qos > 2)
            row.refusal = QStringLiteral("QoS %1 is none of 0, 1, 2").arg(row.qos);
        else if (payload::hasBitFields(row.templ))
            row.refusal = QStringLiteral("the template holds bit fields (@...@), which are not "
                                         "simulated");
        else if (QString t = typeProblem(row.typeCode, row.type, row.length); !t.isEmpty())
            row.refusal = t;
        else
            row.refusal = rangeProblem("IN", row.position, row.length);
        if (row.onTimer && row.timerMs == 0)
            row.note = QStringLiteral("on timer with Timer 0: published once at each connect");
        g.publishes.append(row);
    }

    const qsizetype subscribes =
        std::min({m.Topic_Filters.size(), m.Topic_Filter_QoS.size(), m.Subscribe_Data.size()});
    for (qsizetype i = 0; i < subscribes; ++i) {
        const MqttConfig::TMQTT_Subscribe_Data &s = m.Subscribe_Data[i];
        GatewaySubscribeRow row;
        row.row = int(i + 1);
        row.filter = m.Topic_Filters[i].CString;
        row.qos = m.Topic_Filter_QoS[i];
        row.templ = s.Input_Template;
        row.position = s.Position;
        row.length = s.Length;
        row.typeCode = s.Type_SubData;
        row.type = payload::dataTypeOf(s.Type_SubData);
        const Result<payload::InputTemplate> input = payload::splitInputTemplate(row.templ);
        if (row.filter.isEmpty())
            row.refusal = QStringLiteral("the row has no topic filter");
        else if (row.qos < 0 || row.qos > 2)
            row.refusal = QStringLiteral("QoS %1 is none of 0, 1, 2").arg(row.qos);
        else if (!input)
            row.refusal = input.error().message;
        else if (QString t = typeProblem(row.typeCode, row.type, row.length); !t.isEmpty())
            row.refusal = t;
        else
            row.refusal = rangeProblem("OUT", row.position, row.length);
        if (input)
            row.input = *input;
        g.subscribes.append(row);
    }
    return g;
}

Result<DeviceImages> compileProjectImages(const QString &projectFolder)
{
    const Project project = Project::readFiles(Set_Files(QDir(projectFolder).absolutePath()));
    ImageCompiler compiler;
    return compiler.Compile_Image(project);
}

Result<DeviceImages> readImageFolder(const QString &folder)
{
    if (QFileInfo::exists(QDir(folder).filePath(ImageCompiler::pairRecordName())))
        return ImageCompiler::readImagePair(folder);
    DeviceImages images;
    const struct
    {
        const char *name;
        QByteArray *bytes;
    } files[] = {{"bank1.bin", &images.bank1}, {"bank2.bin", &images.bank2}};
    for (const auto &file : files) {
        const QString path = QDir(folder).filePath(QLatin1String(file.name));
        Result<QByteArray> bytes = readRegularFile(path, qint64(ImageCompiler::kTableImageSize));
        if (!bytes)
            return bytes.error();
        *file.bytes = std::move(*bytes);
    }
    return images;
}

Result<std::pair<QByteArray, int>> parseBrokerAddress(const QString &text)
{
    QString host = text;
    int port = 0;
    qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close < 0)
            return Error{QStringLiteral("'%1' has no closing ]").arg(text)};
        host = text.mid(1, close - 1);
        colon = close + 1 < text.size() && text[close + 1] == QLatin1Char(':') ? close + 1 : -1;
    } else if (colon >= 0 && text.indexOf(QLatin1Char(':')) != colon) {
        colon = -1; // a bare IPv6 address
    } else if (colon >= 0) {
        host = text.left(colon);
    }
    if (colon >= 0) {
        bool ok = false;
        port = text.mid(colon + 1).toInt(&ok, 10);
        if (!ok || port < 1 || port > 65535)
            return Error{QStringLiteral("'%1': the port must be from 1 to 65535").arg(text)};
    }
    if (host.isEmpty())
        return Error{QStringLiteral("'%1' names no host").arg(text)};
    return std::pair{host.toUtf8(), port};
}
