#pragma once

#include "virtual_gateway/can_frame.h"
#include "virtual_gateway/gateway_config.h"
#include "virtual_gateway/virtual_gateway.h"

// Qt
#include <QByteArray>
#include <QString>

// standard
#include <array>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// The NMT states of a CANopen node.
enum class NmtState
{
    Initialising,
    PreOperational,
    Operational,
    Stopped,
};
// "initialising", "pre-operational", "operational", "stopped"
QString nmtStateName(NmtState state);

// The NMT commands a master sends on identifier 0 (byte 0 the command, byte 1 the node, 0 for
// every node).
enum class NmtCommand : quint8
{
    Start = 0x01,
    Stop = 0x02,
    PreOperational = 0x80,
    ResetNode = 0x81,
    ResetCommunication = 0x82,
};
// The frame of an NMT command to node (0: every node).
CanFrame nmtFrame(NmtCommand command, int node);

// The gateway's CANopen node as its images describe it, as pure logic: no socket, no thread,
// no clock of its own. The owner hands it every frame of the bus and the time, calls tick()
// when nextDue() has come, and gets frames to send, log entries and data-area reads and writes
// back through Io. Every call runs to its end before it returns; Io's functions must not call
// back into the node.
//
// NMT (boot-up, the start-up state, the five commands to the node or to all), heartbeat as
// object 0x1017 says, the SDO server on 0x600 + node (expedited and segmented, the table
// objects and the fixed objects of the data sheet), the SDO client rows (one request per
// remote node at a time), receive PDOs into IN with their time-out and transmit PDOs from OUT
// every Send Time and on change, PDOs only while operational. Every number little-endian.
class CanopenNode
{
public:
    struct Io
    {
        std::function<void(const CanFrame &)> send; // a frame onto the bus
        std::function<void(GatewayEvent)> log;      // an entry of the event log (time unset)
        std::function<QByteArray(GatewayArea, int position, int length)> read;
        // IN from receive PDOs and SDO client uploads, OUT from SDO server downloads; one call
        // per run of consecutive positions of a value.
        std::function<void(GatewayArea, int position, const QByteArray &)> write;
    };

    CanopenNode(const GatewayConfig &config, Io io);

    // Initialises the node: the boot-up frame (0x700 + node, 00) and the start-up state
    // (operational when the image says so, else pre-operational). A node whose image cannot
    // run (node ID outside 1 ... 127) logs why and stays silent.
    void start(CanClock::time_point now);
    // One frame of the bus. Frames with 29-bit identifiers and remote frames are ignored.
    void receive(const CanFrame &frame, CanClock::time_point now);
    // Bytes of OUT that changed outside the node (a subscribe row): transmit PDOs and SDO
    // client write rows on change whose range holds one of them. The node's own SDO downloads
    // into OUT trigger these by themselves.
    void outChanged(const std::array<bool, kGatewayAreaSize> &changed, CanClock::time_point now);
    // Send times, poll times, heartbeat and time-outs that are due at now.
    void tick(CanClock::time_point now);
    // When tick must run next; time_point::max() when nothing waits.
    CanClock::time_point nextDue() const;
    NmtState state() const { return m_state; }
    int nodeId() const { return m_config.nodeId; }

private:
    struct ObjectEntry;
    struct ServerTransfer
    {
        bool upload = false;
        quint16 index = 0;
        quint8 subIndex = 0;
        QByteArray data;  // upload: the whole value; download: the bytes so far
        int expected = 0; // download: the size the client announced (-1 none)
        bool toggle = false;
        CanClock::time_point deadline = CanClock::time_point::max();
    };
    struct ClientQueue
    {
        std::deque<int> waiting; // rows (indexes into m_config.sdoClient)
        std::optional<int> pending;
        CanClock::time_point deadline = CanClock::time_point::max();
    };

    void initialise(CanClock::time_point now);
    void enter(NmtState state, CanClock::time_point now);
    void send(const CanFrame &frame);
    void log(GatewayEvent::Kind kind, const QString &text, const CanFrame *frame = nullptr,
             const QString &table = QString(), int row = 0);
    void logReceived(const CanFrame &frame, const QString &what = QString());

    // NMT and heartbeat
    void nmt(const CanFrame &frame, CanClock::time_point now);
    quint16 heartbeatMs() const;

    // SDO server
    void serverRequest(const CanFrame &frame, CanClock::time_point now);
    std::optional<ObjectEntry> entry(quint16 index, quint8 subIndex, quint32 &abortCode) const;
    void serverUpload(quint16 index, quint8 subIndex, CanClock::time_point now);
    void serverDownload(const CanFrame &frame, CanClock::time_point now);
    void serverSegment(const CanFrame &frame, CanClock::time_point now);
    quint32 store(quint16 index, quint8 subIndex, const QByteArray &value,
                  CanClock::time_point now);
    void serverAbort(quint16 index, quint8 subIndex, quint32 code);

    // SDO client
    void queueClientRow(int row, CanClock::time_point now);
    void sendNextClientRequest(int node, CanClock::time_point now);
    void clientResponse(int node, const CanFrame &frame, CanClock::time_point now);
    void finishClientRequest(int node, CanClock::time_point now);

    // PDOs
    void receivePdo(const CanFrame &frame, CanClock::time_point now);
    void sendPdo(int pdo, const QString &trigger);
    void writeOut(const GatewayPositions &positions, const QByteArray &bytes,
                  CanClock::time_point now);
    void triggerOnChange(const std::array<bool, kGatewayAreaSize> &changed,
                         CanClock::time_point now);

    QByteArray gather(GatewayArea area, const GatewayPositions &positions) const;
    void scatter(GatewayArea area, const GatewayPositions &positions, const QByteArray &bytes);

    GatewayCanopenConfig m_config;
    Io m_io;
    bool m_started = false;
    NmtState m_state = NmtState::Initialising;

    // Values written into the writable communication objects, by index << 8 | sub-index.
    std::map<quint32, QByteArray> m_stored;
    CanClock::time_point m_heartbeatDue = CanClock::time_point::max();
    CanClock::time_point m_networkStartDue = CanClock::time_point::max();

    std::optional<ServerTransfer> m_transfer;

    std::map<int, ClientQueue> m_clients; // by remote node
    std::vector<CanClock::time_point> m_pollDue;
    std::vector<bool> m_clientQueued;

    std::vector<CanClock::time_point> m_pdoDue; // transmit: next send; receive: time-out
    std::vector<bool> m_pdoOverdue;             // receive: the time-out was logged
};

// The frame decoded for the log: NMT command, boot-up and heartbeat, SDO request and response
// with index and sub-index (and the abort code), PDO with its row; "0x181 [2] 01 02 PDO
// transmit row 1". Frames the configuration does not know are given as identifier and bytes.
QString describeCanFrame(const CanFrame &frame, const GatewayConfig &config);
