#pragma once

#include "base/result.h"
#include "virtual_gateway/can_bus.h"
#include "virtual_gateway/gateway_config.h"

// Qt
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// standard
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// Of the CANopen node (canopen_node.h).
enum class NmtState;
enum class NmtCommand : quint8;

// The two data areas of the virtual gateway.
enum class GatewayArea
{
    In,  // publish rows read it; the user sets it
    Out, // subscribe rows write it
};

// One entry of the event log.
struct GatewayEvent
{
    enum class Kind
    {
        Info,         // a note (the client ID used, a row that is not simulated, ...)
        Connecting,   // an attempt to reach the broker
        Connected,    // CONNACK accepted
        Disconnected, // the connection ended or an attempt failed, with the reason
        Published,    // a message sent
        Received,     // a message received and what it changed
        Refused,      // a publish or a received payload refused, with the reason
        CanSent,      // a frame the gateway's CANopen node sent, decoded
        CanReceived,  // a frame the node took from the bus and what it did with it
        NmtState,     // the node's NMT state changed
        CanWarning,   // an SDO abort or time-out, a PDO of the wrong length or overdue
    };
    QDateTime time;
    Kind kind = Kind::Info;
    QString text; // the whole entry as one line of words (without the time)

    // Publish and receive entries.
    int row = 0; // the publish or subscribe row, from 1; 0 when none
    QByteArray topic;
    QByteArray payload;
    int qos = 0;
    bool retained = false;
    QString trigger; // publish: "change", "timer", "command", "connect"
    // Receive: where in OUT the value went and the bytes written.
    int position = -1;
    QByteArray written;

    // CAN entries: the frame (identifier -1 when there is none), the table of the row
    // ("SDO server read", "PDO transmit", ..., as the dump names the tables) and the NMT state.
    int canId = -1;
    QByteArray canData;
    QString table;
    QString nmtState;
};
// "info", "connecting", "connected", "disconnected", "publish", "receive", "refused",
// "can-send", "can-receive", "nmt", "can-warning"
QString gatewayEventKindName(GatewayEvent::Kind kind);
// "12:00:01.250 publish row 2 (change) plant/temp QoS 1: 21.5"
QString gatewayEventLine(const GatewayEvent &event);
// One line of compact JSON with every field that the entry has.
QByteArray gatewayEventJson(const GatewayEvent &event);

// What the user changes of the image's connection.
struct GatewayOverrides
{
    QByteArray host;                    // empty: the image's broker
    int port = 0;                       // 0: the image's port
    std::optional<QByteArray> clientId; // none: the image's ID plus "-virtual"
    // The CAN bus the gateway hosts; none: no bus.
    std::optional<CanBus::Options> canBus;
};

// The MQTT side of a gateway, run from its images against a real broker with libmosquitto
// (MQTT 3.1.1): connect data, will, connection message and TLS material as the image holds
// them; publish rows on change, on timer and on command from the IN area; subscribe rows
// written into the OUT area; reconnection after a lost connection with a back-off from 1 s
// doubling to 30 s, the areas kept. It hosts the virtual CAN bus when the overrides ask for it;
// the bus works without a broker. It works on a thread of its own (the bus on another); every
// public function may be called from any thread. The observer hears of every log entry on the
// gateway's thread.
class VirtualGateway
{
public:
    using Observer = std::function<void(const GatewayEvent &)>;

    VirtualGateway(GatewayConfig config, GatewayOverrides overrides, Observer observer);
    ~VirtualGateway();
    VirtualGateway(const VirtualGateway &) = delete;
    VirtualGateway &operator=(const VirtualGateway &) = delete;

    // The client ID and broker the gateway uses.
    QByteArray clientId() const { return m_clientId; }
    QByteArray host() const { return m_host; }
    quint16 port() const { return m_port; }
    const GatewayConfig &config() const { return m_config; }

    // Sets bytes of IN before the start: they are the starting values, not a change.
    Status setInitial(int position, const QByteArray &bytes);

    // Starts the thread, which connects at once, and the CAN bus. Fails, and starts nothing,
    // when the TLS material of the image cannot be used (a certificate that is no PEM, a key
    // that does not open with its password) or the bus cannot listen.
    Status start();
    // Disconnects cleanly (no will) and ends the thread. Called by the destructor.
    void stop();

    // Sets bytes of IN; every publish row on change whose bytes changed publishes once.
    // Fails for bytes outside IN.
    Status setIn(int position, const QByteArray &bytes);
    // Publishes a row now, as a command would. Fails for a row that does not exist.
    Status publishNow(int row);

    // Sends a frame onto the CAN bus, to every client. Fails when the gateway hosts no bus.
    Status sendCan(const CanFrame &frame);
    // Sends an NMT command onto the bus as a master would, to node (0: every node); the
    // gateway's own node obeys it too when it is addressed. Fails when the gateway hosts no bus.
    Status sendNmt(NmtCommand command, int node);
    // The NMT state of the gateway's CANopen node; none without a bus.
    std::optional<NmtState> nmtState() const
    {
        const int state = m_nmtState;
        return state < 0 ? std::nullopt : std::optional<NmtState>(NmtState(state));
    }
    // The bus's port (0: no bus) and clients connected now.
    quint16 canPort() const;
    int canClients() const;

    // Bytes of an area (bytes outside it are left out).
    QByteArray area(GatewayArea area, int position, int length) const;
    bool connected() const { return m_connected; }
    // Messages published since the start.
    quint64 publishedCount() const { return m_published; }

private:
    struct Engine;

    GatewayConfig m_config;
    std::optional<CanBus::Options> m_canOptions;
    QByteArray m_clientId;
    QByteArray m_host;
    quint16 m_port = 0;
    Observer m_observer;

    mutable std::mutex m_areaMutex;
    std::array<quint8, kGatewayAreaSize> m_in{};
    std::array<quint8, kGatewayAreaSize> m_out{};

    std::atomic<bool> m_connected{false};
    std::atomic<int> m_nmtState{-1};
    std::atomic<quint64> m_published{0};
    std::unique_ptr<Engine> m_engine;
    std::thread m_thread;
};
