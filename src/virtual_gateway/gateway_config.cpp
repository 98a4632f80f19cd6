/*
 * Builds the virtual gateway's GatewayConfig from the decoded device images, and gives the helpers
 * that load images and read a broker address. gatewayConfigOf copies the MQTT record's connection
 * settings and turns each publish and subscribe record into a row. It then calls readCanopen for
 * the node settings and the six CANopen tables. Each row gets a refusal that stays empty only when
 * every check passes, with the first failing check kept, and an optional note that does not stop
 * the row. The helpers in the anonymous namespace return an empty QString for "no problem", so the
 * checks chain through else-if.
 */
#include "virtual_gateway/gateway_config.h"

#include "base/atomic_file.h"
#include "common/document_paths.h"
#include "image/parameter_block_layout.h"
#include "project/project.h"

// Qt
#include <QDir>
#include <QFileInfo>

namespace {

// Bits of a publish record's Options, tested one by one, so a row may have any mix of on change,
// on command and on timer.
constexpr quint32 kOnChange = 1;
constexpr quint32 kOnCommand = 2;
constexpr quint32 kOnTimer = 4;

// Why the bytes position ... position + length - 1 do not lie in an area; empty when they do.
QString rangeProblem(const char *area, quint32 position, quint32 length)
{
    // Summing in 64 bits keeps a large position plus length from wrapping; position 1436 with
    // length 8 reaches 1444, above 1440, and is reported as bytes 1436 ... 1443.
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
    // An unknown code is reported before any size check, since payload::sizeProblem needs a type.
    if (!type)
        return QStringLiteral("data type code %1 is none of Int, SInt, Float, String, Base64")
            .arg(code);
    return payload::sizeProblem(*type, length);
}

// The number a field of the parameter block holds.
quint64 blockNumber(const ParameterBlockImage &block, const ImageField &field)
{
    // Fields are matched by offset; a field the block does not hold reads as 0, which for the node
    // ID the range check then refuses.
    for (const BlockFieldValue &value : block.fields)
        if (value.field.offset == field.offset)
            return value.number;
    return 0;
}

quint64 recordValue(const CanopenRecordImage &record, const ImageField &field)
{
    // The record's values line up with RecordLayout::kFields, so a field's place in that list is
    // its place in values; an offset not listed gives 0.
    for (std::size_t f = 0; f < std::size(RecordLayout::kFields); ++f)
        if (RecordLayout::kFields[f].offset == field.offset)
            return record.values[f];
    return 0;
}

// The data positions of a record: an SDO value's bytes stand in data positions 5 to 8, a
// PDO's in 1 to 8; only the first size of them count.
GatewayPositions recordPositions(const CanopenRecordImage &record, int first, int size)
{
    // The loop stops at slot 8 whatever size asks for, so an SDO row starting at slot 4 gives at
    // most 4 positions and a PDO of dimension 9 gives 8, which the dimension check refuses later.
    GatewayPositions positions;
    for (int k = 0; k < size && first + k < 8; ++k)
        positions.append(int(recordValue(record, RecordLayout::DataPositions[first + k])));
    return positions;
}

QString positionsProblem(const char *area, const GatewayPositions &positions)
{
    // Only the first position outside the area is reported, counting bytes from 1; with
    // kGatewayAreaSize 1440, position 1440 is already outside.
    for (int k = 0; k < positions.size(); ++k)
        if (positions[k] >= kGatewayAreaSize)
            return QStringLiteral("byte %1 at position %2 lies outside %3 (0 ... %4)")
                .arg(k + 1)
                .arg(positions[k])
                .arg(QLatin1String(area))
                .arg(kGatewayAreaSize - 1);
    return QString();
}

QString sdoSizeProblem(int size)
{
    // SDO server and client rows accept only these three sizes.
    if (size == 1 || size == 2 || size == 4)
        return QString();
    return QStringLiteral("the size %1 is none of 1, 2, 4 bytes").arg(size);
}

QString hex(quint64 value, int digits)
{
    // digits is a minimum width padded with zeros, and letters are upper case: hex(0x2a, 4) gives
    // "0x002A".
    return QStringLiteral("0x") +
           QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

void readCanopen(const DeviceImageContent &images, GatewayCanopenConfig &c)
{
    namespace BL = BlockLayout;
    namespace RL = RecordLayout;
    // Node settings come from the parameter block; bit 0 of the start flags sets operational at
    // start and bit 1 the network start, and other bits are ignored.
    c.nodeId = int(blockNumber(images.block, BL::NodeId));
    const quint64 flags = blockNumber(images.block, BL::StartFlags);
    c.operationalAtStart = flags & 1;
    c.startNetwork = flags & 2;
    c.startDelayMs = quint32(blockNumber(images.block, BL::StartDelay));
    c.sdoTimeoutMs = quint32(blockNumber(images.block, BL::SdoTimeout));
    // Only the refusal is set here; the tables below are still read, so their rows stay in the
    // config even when the node cannot run.
    if (c.nodeId < 1 || c.nodeId > 127)
        c.refusal = QStringLiteral("the node ID %1 is not from 1 to 127").arg(c.nodeId);

    // SDO server: tables 0 (read) and 1 (write).
    for (int t = 0; t < 2; ++t) {
        // Only the table's filled records are visited, and each row keeps the record's own number
        // rather than a count.
        for (const CanopenRecordImage &record : images.canopen[t].filled) {
            GatewaySdoServerRow row;
            row.row = int(record.number);
            row.write = t == 1;
            row.index = quint16(recordValue(record, RL::ObjectIndex));
            row.subIndex = quint8(recordValue(record, RL::SubIndex));
            row.size = int(recordValue(record, RL::Size));
            row.positions = recordPositions(record, 4, row.size);
            // The index range is checked first, then the size, then the positions, and only the
            // first problem found is kept.
            if (row.index < 0x2000 || row.index > 0x5FFF)
                row.refusal = QStringLiteral("the index %1 lies outside 0x2000 ... 0x5FFF, "
                                             "where the gateway's own objects are not")
                                  .arg(hex(row.index, 4));
            else if (QString size = sdoSizeProblem(row.size); !size.isEmpty())
                row.refusal = size;
            else
                row.refusal = positionsProblem(row.write ? "OUT" : "IN", row.positions);
            // A duplicate is looked for only among usable rows of the same table; the later row is
            // refused, naming the earlier one, so the first row of an object answers for it.
            if (row.usable()) {
                for (const GatewaySdoServerRow &earlier : c.sdoServer)
                    if (earlier.usable() && earlier.write == row.write &&
                        earlier.index == row.index && earlier.subIndex == row.subIndex) {
                        row.refusal = QStringLiteral("row %1 has the same object").arg(earlier.row);
                        break;
                    }
            }
            c.sdoServer.append(row);
        }
    }

    // SDO client: tables 2 (read) and 3 (write).
    for (int t = 2; t < 4; ++t) {
        for (const CanopenRecordImage &record : images.canopen[t].filled) {
            GatewaySdoClientRow row;
            row.row = int(record.number);
            row.write = t == 3;
            row.node = int(recordValue(record, RL::RemoteNode));
            row.index = quint16(recordValue(record, RL::ObjectIndex));
            row.subIndex = quint8(recordValue(record, RL::SubIndex));
            row.size = int(recordValue(record, RL::Size));
            row.positions = recordPositions(record, 4, row.size);
            row.pollMs = quint32(recordValue(record, RL::Time));
            // Only a write row whose Direction field holds 3 is on change; a read row ignores
            // Direction.
            row.onChange = row.write && recordValue(record, RL::Direction) == 3;
            // A client row is refused for a remote node outside 1 ... 127 or equal to the
            // gateway's own ID, a bad size, a byte outside its area, or, for a read row, Poll Time
            // 0.
            if (row.node < 1 || row.node > 127)
                row.refusal = QStringLiteral("the node %1 is not from 1 to 127").arg(row.node);
            else if (row.node == c.nodeId)
                row.refusal = QStringLiteral("the node %1 is the gateway itself").arg(row.node);
            else if (QString size = sdoSizeProblem(row.size); !size.isEmpty())
                row.refusal = size;
            else if (QString place = positionsProblem(row.write ? "OUT" : "IN", row.positions);
                     !place.isEmpty())
                row.refusal = place;
            else if (!row.write && row.pollMs == 0)
                row.refusal = QStringLiteral("Poll Time 0: never read");
            // The note is set whether or not the row was refused.
            if (row.write && row.pollMs == 0 && !row.onChange)
                row.note = QStringLiteral("Poll Time 0 without on change: never written");
            c.sdoClient.append(row);
        }
    }

    // PDOs: tables 4 (receive) and 5 (transmit).
    for (int t = 4; t < 6; ++t) {
        for (const CanopenRecordImage &record : images.canopen[t].filled) {
            GatewayPdoRow row;
            row.row = int(record.number);
            row.transmit = t == 5;
            row.cobId = quint32(recordValue(record, RL::Identifier));
            row.size = int(recordValue(record, RL::Size));
            row.positions = recordPositions(record, 0, row.size);
            row.timeMs = quint32(recordValue(record, RL::Time));
            row.onChange = row.transmit && recordValue(record, RL::Direction) == 3;
            // Identifier 0 is refused in every case, but the gateway's own identifiers only when
            // its node ID is usable: with node 5, COB-IDs 0x585, 0x605 and 0x705 are refused.
            const quint32 own = quint32(c.nodeId);
            if (row.cobId > 0x7FF)
                row.refusal =
                    QStringLiteral("the COB-ID %1 is no 11-bit identifier").arg(hex(row.cobId, 3));
            else if (row.cobId == 0 ||
                     (c.usable() && (row.cobId == 0x580 + own || row.cobId == 0x600 + own ||
                                     row.cobId == 0x700 + own)))
                row.refusal = QStringLiteral("the COB-ID %1 is taken by NMT, SDO or heartbeat of "
                                             "the gateway")
                                  .arg(hex(row.cobId, 3));
            else if (row.size < 1 || row.size > 8)
                row.refusal = QStringLiteral("the dimension %1 is not from 1 to 8").arg(row.size);
            else
                row.refusal = positionsProblem(row.transmit ? "OUT" : "IN", row.positions);
            // A note rather than a refusal: the row stays usable.
            if (row.transmit && row.timeMs == 0 && !row.onChange)
                row.note = QStringLiteral(
                    "Send Time 0 without on change: sent only on entering operational");
            c.pdos.append(row);
        }
    }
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
    // The record's flags are numbers; any nonzero value counts as true.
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
    // The MQTT record's problems come first; a CANopen line is appended after them.
    g.imageProblems = images.mqtt.problems;

    // Publish rows are numbered from 1 in record order, and checks run in the order topic, QoS,
    // template, type and size, range in IN.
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
        // The note is set independently of the refusal.
        if (row.onTimer && row.timerMs == 0)
            row.note = QStringLiteral("on timer with Timer 0: published once at each connect");
        g.publishes.append(row);
    }

    // Filters, their QoS values and the subscribe records are parallel lists; only as many rows
    // are made as the shortest list holds, and extra entries in the longer lists are dropped.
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
        // The template is split once per row; a split error becomes the refusal, and a successful
        // split is kept in row.input even when a later check refuses the row.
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

    // The CANopen part is read last; a node that cannot run adds one line to imageProblems, while
    // row refusals stay on their rows.
    readCanopen(images, g.canopen);
    if (!g.canopen.usable())
        g.imageProblems.append(QStringLiteral("CANopen: ") + g.canopen.refusal +
                               QStringLiteral(", so the gateway's CANopen node stays silent"));
    return g;
}

Result<DeviceImages> compileProjectImages(const QString &projectFolder)
{
    // The folder is made absolute before the project files are gathered, and Compile_Image's
    // result, errors included, is returned unchanged.
    const Project project = Project::readFiles(Set_Files(QDir(projectFolder).absolutePath()));
    ImageCompiler compiler;
    return compiler.Compile_Image(project);
}

Result<DeviceImages> readImageFolder(const QString &folder)
{
    // When the pair's record file is in the folder, the whole read goes to
    // ImageCompiler::readImagePair; otherwise bank1.bin and then bank2.bin are read, and the first
    // that fails ends the read with its error.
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
    // The last colon splits host from port, except in bracketed and bare IPv6 forms: "broker:8883"
    // gives ("broker", 8883), "::1" has more than one colon and is taken whole with port 0,
    // "[::1]:1883" gives ("::1", 1883), and "[::1]" gives ("::1", 0).
    qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close < 0)
            return Error{QStringLiteral("'%1' has no closing ]").arg(text)};
        host = text.mid(1, close - 1);
        // After the bracket, only a colon right after ] starts a port; other text there is
        // ignored, so "[::1]x" gives ("::1", 0).
        colon = close + 1 < text.size() && text[close + 1] == QLatin1Char(':') ? close + 1 : -1;
    } else if (colon >= 0 && text.indexOf(QLatin1Char(':')) != colon) {
        colon = -1; // a bare IPv6 address
    } else if (colon >= 0) {
        host = text.left(colon);
    }
    if (colon >= 0) {
        bool ok = false;
        // toInt fails on an empty or non-digit rest, so "broker:" is refused just like a port
        // outside 1 ... 65535.
        port = text.mid(colon + 1).toInt(&ok, 10);
        if (!ok || port < 1 || port > 65535)
            return Error{QStringLiteral("'%1': the port must be from 1 to 65535").arg(text)};
    }
    // Text such as ":1883" or "[]" leaves the host empty and is refused.
    if (host.isEmpty())
        return Error{QStringLiteral("'%1' names no host").arg(text)};
    return std::pair{host.toUtf8(), port};
}
