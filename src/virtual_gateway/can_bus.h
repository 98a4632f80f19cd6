#pragma once

#include "base/result.h"
#include "virtual_gateway/can_frame.h"

// Qt
#include <QByteArray>
#include <QHostAddress>
#include <QString>

// standard
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QThread;

// The port socketcand listens on, and so the bus by default.
constexpr quint16 kCanBusDefaultPort = 29536;
// A client whose queue of unsent frames reaches this many is dropped.
constexpr int kCanBusQueueLimit = 10000;
// The longest message (from "<" to ">") a client may send; a longer one is refused whole.
constexpr int kCanBusMessageLimit = 256;

// One message a client sent, read: what the bus does with it. Parsed apart from the sockets so
// that every rule of the protocol is tested on its own.
struct CanBusCommand
{
    enum class Kind
    {
        Open,    // "open CHANNEL"
        RawMode, // "rawmode"
        Send,    // "send ID LEN B0 ..." or "send ID LEN R"
        Error,   // anything else: text says why, for "< error ... >"
    };
    Kind kind = Kind::Error;
    QByteArray channel; // Open
    CanFrame frame;     // Send
    QString text;       // Error
};
// The words between "<" and ">" of one message.
CanBusCommand parseCanBusCommand(QByteArrayView body);
// "< frame 123 1718000000.250000 11223344 >" for a data frame, "< rtr 123 1718000000.250000 4 >"
// for a remote frame of 4 bytes, each with its line break; 11-bit identifiers in 3 hex digits,
// 29-bit ones in 8.
QByteArray canBusFrameMessage(const CanFrame &frame, qint64 microsecondsSinceEpoch);

// The virtual CAN bus: a TCP server speaking the raw mode of the socketcand protocol. A client
// is greeted with "< hi >", opens channel can0 ("< open can0 >", answered "< ok >") and
// switches to raw mode ("< rawmode >", "< ok >"); from then on it is a node of the bus: every
// "< send ... >" of it reaches every other raw client and the gateway, and every frame of the
// gateway reaches every raw client, as "< frame ... >" each followed by a line break.
// Malformed messages are answered with "< error ... >"; a client whose queue of unsent frames
// reaches kCanBusQueueLimit is dropped. The bus works on a thread of its own with non-blocking
// sockets, so no client holds up the others or the gateway. Every public function may be
// called from any thread; the handlers are called on the bus's thread.
class CanBus
{
public:
    // A frame a client sent, with the time it arrived.
    using FrameHandler = std::function<void(const CanFrame &, CanClock::time_point)>;
    // A line for the gateway's log (a client came, left, was dropped or sent a bad message).
    using LogHandler = std::function<void(const QString &)>;

    struct Options
    {
        QHostAddress address = QHostAddress(QHostAddress::LocalHost);
        quint16 port = kCanBusDefaultPort; // 0: a free port, see port()
    };

    CanBus(Options options, FrameHandler onFrame, LogHandler onLog);
    ~CanBus();
    CanBus(const CanBus &) = delete;
    CanBus &operator=(const CanBus &) = delete;

    // Starts the thread and listens. Fails, and leaves nothing running, when the address
    // cannot be listened on (a port in use, an address not of this machine).
    Status start();
    // Closes every connection and ends the thread. Called by the destructor.
    void stop();

    // Sends a frame of the gateway to every raw client.
    void send(const CanFrame &frame);

    // The port listened on (the one chosen when the options said 0); 0 before the start.
    quint16 port() const { return m_port; }
    QHostAddress address() const { return m_options.address; }
    // Clients connected now, in any state.
    int clientCount() const { return m_clients; }
    // Frames taken from clients since the start.
    quint64 receivedCount() const { return m_received; }

private:
    class Worker;

    Options m_options;
    FrameHandler m_onFrame;
    LogHandler m_onLog;
    std::atomic<quint16> m_port{0};
    std::atomic<int> m_clients{0};
    std::atomic<quint64> m_received{0};
    QThread *m_thread = nullptr;
    Worker *m_worker = nullptr;
};
