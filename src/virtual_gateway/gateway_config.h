#pragma once

#include "base/result.h"
#include "image/image_compiler.h"
#include "image/image_reader.h"
#include "virtual_gateway/payload.h"

// Qt
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// standard
#include <optional>
#include <utility>

// The size of each of the two data areas, IN and OUT.
inline constexpr int kGatewayAreaSize = 1440;

// One publish record of the image as the virtual gateway runs it.
struct GatewayPublishRow
{
    int row = 0; // from 1, in image order
    QByteArray description;
    QByteArray topic;
    int qos = 0;
    bool retained = false;
    QByteArray templ; // Output_Template
    quint32 position = 0;
    quint32 length = 0;
    quint32 typeCode = 0;
    std::optional<payload::DataType> type;
    quint32 timerMs = 0;
    bool onChange = false;
    bool onCommand = false;
    bool onTimer = false;
    // Why the row never publishes (a size its type cannot have, bytes outside IN, a bit-field
    // template, no topic); empty when it does.
    QString refusal;
    // Something the user should know about how it publishes (timer 0: once at connect).
    QString note;

    bool usable() const { return refusal.isEmpty(); }
};

// One subscribe record: its topic filter and QoS from the lists, the rest from its record.
struct GatewaySubscribeRow
{
    int row = 0;
    QByteArray filter;
    int qos = 0;
    QByteArray templ; // Input_Template
    quint32 position = 0;
    quint32 length = 0;
    quint32 typeCode = 0;
    std::optional<payload::DataType> type;
    payload::InputTemplate input;
    // Why a received payload is never written (empty when it is).
    QString refusal;

    bool usable() const { return refusal.isEmpty(); }
};

// The bytes of one CANopen value in a data area: byte 1 (the least significant, CANopen
// being little-endian) at positions[0], and so on.
using GatewayPositions = QList<int>;

// One record of the SDO server tables: an object of the gateway that remote clients read
// (read row: gathered from IN) or write (write row: scattered into OUT, and read back from it).
struct GatewaySdoServerRow
{
    int row = 0; // from 1, in its table
    bool write = false;
    quint16 index = 0;
    quint8 subIndex = 0;
    int size = 0; // bytes: 1, 2 or 4
    GatewayPositions positions;
    // Why the object is not answered from this row (empty when it is).
    QString refusal;
    QString note;

    bool usable() const { return refusal.isEmpty(); }
};

// One record of the SDO client tables: an object of a remote node that the gateway reads
// every Poll Time into IN (read row) or writes from OUT (write row: every Poll Time, 0 for
// never, and on change when the row says so).
struct GatewaySdoClientRow
{
    int row = 0;
    bool write = false;
    int node = 0; // the remote node, 1 ... 127
    quint16 index = 0;
    quint8 subIndex = 0;
    int size = 0;
    GatewayPositions positions;
    quint32 pollMs = 0;
    bool onChange = false;
    QString refusal;
    QString note;

    bool usable() const { return refusal.isEmpty(); }
};

// One PDO record: a receive PDO scatters its bytes into IN (time-out 0: not supervised), a
// transmit PDO gathers them from OUT every Send Time ms (0: only on change) and on change.
struct GatewayPdoRow
{
    int row = 0;
    bool transmit = false;
    quint32 cobId = 0;
    int size = 0; // the dimension, 1 ... 8
    GatewayPositions positions;
    quint32 timeMs = 0; // receive: the time-out; transmit: the send time
    bool onChange = false;
    QString refusal;
    QString note;

    bool usable() const { return refusal.isEmpty(); }
};

// The CANopen side of the images: the parameter block's node settings and the six tables.
struct GatewayCanopenConfig
{
    int nodeId = 0;
    bool operationalAtStart = false; // start flag bit 0
    bool startNetwork = false;       // start flag bit 1: NMT "start all" after the delay
    quint32 startDelayMs = 0;
    quint32 sdoTimeoutMs = 0;
    // Why the node cannot run at all (a node ID outside 1 ... 127); empty when it can.
    QString refusal;

    QList<GatewaySdoServerRow> sdoServer; // the read rows, then the write rows
    QList<GatewaySdoClientRow> sdoClient; // the read rows, then the write rows
    QList<GatewayPdoRow> pdos;            // the receive rows, then the transmit rows

    bool usable() const { return refusal.isEmpty(); }
};

// Everything the virtual gateway takes from the two images.
struct GatewayConfig
{
    QByteArray host;
    quint16 port = 1883;
    QByteArray clientId; // as in the image
    int keepAlive = 0;
    bool cleanSession = false;
    int mqttVersion = 4;

    bool will = false;
    QByteArray willTopic;
    QByteArray willMessage;
    int willQos = 0;
    bool willRetained = false;

    QByteArray username;
    QByteArray password;

    bool connectionMessage = false;
    QByteArray connectionTopic;
    QByteArray connectionText;
    bool connectionRetained = false;
    int connectionQos = 0;

    bool tls = false;
    bool serverAuthentication = false;
    bool clientAuthentication = false;
    QByteArray serverCertificate; // as embedded: PEM text, or a bare file name
    QByteArray caCertificate;
    QByteArray clientCertificate;
    QByteArray clientKey;
    QByteArray keyPassword;

    QList<GatewayPublishRow> publishes;
    QList<GatewaySubscribeRow> subscribes;
    GatewayCanopenConfig canopen;
    // What the image holds that the virtual gateway cannot use, one line each.
    QStringList imageProblems;
};

// The configuration the images hold, read through the image reader.
GatewayConfig gatewayConfigOf(const DeviceImageContent &images);

// The two images of a project compiled in memory, as compile makes them; nothing is written.
// Fails with the compile's message.
Result<DeviceImages> compileProjectImages(const QString &projectFolder);

// bank1.bin and bank2.bin of folder. When images.sha256 is there, the pair must be the one
// it records: a file that disagrees is refused, named. Fails naming a file that is missing or
// cannot be read.
Result<DeviceImages> readImageFolder(const QString &folder);

// "HOST" or "HOST:PORT" ("[ADDRESS]:PORT" for an IPv6 address with a port) as the user
// names a broker: the host and the port, 0 when none is given. Fails for an empty host or a
// port outside 1 ... 65535, the text quoted in the message.
Result<std::pair<QByteArray, int>> parseBrokerAddress(const QString &text);
