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
