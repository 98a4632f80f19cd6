/*
 * Runs a virtual MQTT gateway on its own thread. The loop in Engine::run drains a command queue,
 * makes connection attempts with doubling back-off, publishes timer rows, ticks the CANopen node,
 * and then waits in serviceBroker on the broker's socket and a loopback wake socket until the next
 * due time. Other threads reach the engine only through post(), which queues a closure and wakes
 * the loop, or through the IN and OUT areas, guarded by m_areaMutex. Each outcome becomes a
 * GatewayEvent handed to the observer, which gatewayEventLine and gatewayEventJson turn into text
 * or compact JSON.
 */
#include "virtual_gateway/virtual_gateway.h"

#include "broker/openssl_support.h"
#include "virtual_gateway/canopen_node.h"

// Qt
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>

// standard
#include <chrono>
#include <deque>
#include <map>
#include <mosquitto.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The reconnect delay starts at one second and doubles after each loss, up to 30 seconds: 1, 2, 4,
// 8, 16, 30, 30 s.
constexpr auto kFirstBackOff = 1s;
constexpr auto kLastBackOff = 30s;
// The longest the thread sleeps when nothing is due: the broker connection's keep-alive is
// looked after at least this often.
constexpr auto kLongestSleep = 100ms;
// The wait for the DISCONNECT to leave at the end.
constexpr int kLoopSliceMs = 5;

#ifdef _WIN32
using NativeSocket = SOCKET;
// The value the socket call gives on failure, and the mark for "no socket" in waitForSockets.
constexpr NativeSocket kNoSocket = INVALID_SOCKET;
void closeSocket(NativeSocket s)
{
    closesocket(s);
}
#else
using NativeSocket = int;
constexpr NativeSocket kNoSocket = -1;
void closeSocket(NativeSocket s)
{
    ::close(s);
}
#endif

// What wakes the gateway's thread out of its wait: a UDP socket on loopback connected to
// itself, so that the thread waits on it and on the broker's socket alike, on every system.
class WakeSocket
{
public:
    WakeSocket()
    {
        // Datagram socket, so each wake is one byte and a burst of wakes is read back by drain in
        // a few recv calls.
        m_socket = ::socket(AF_INET, SOCK_DGRAM, 0);
        if (m_socket == kNoSocket)
            return;
        // Zero-initialised, so the port is 0 and the system picks a free loopback port at bind
        // time.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // getsockname writes the chosen port back into address, and connect then aims the socket
        // at itself, so send delivers to its own receive queue.
        socklen_t length = sizeof address;
        if (::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) != 0 ||
            ::connect(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            // Any failed step leaves the object with no socket; start checks valid() and refuses
            // to run in that case.
            closeSocket(m_socket);
            m_socket = kNoSocket;
            return;
        }
#ifdef _WIN32
        // Non-blocking, so drain's recv loop ends when the queue is empty and wake's send cannot
        // stall the posting thread when the queue is full.
        u_long nonBlocking = 1;
        ioctlsocket(m_socket, FIONBIO, &nonBlocking);
#else
        fcntl(m_socket, F_SETFL, fcntl(m_socket, F_GETFL) | O_NONBLOCK);
#endif
    }
    ~WakeSocket()
    {
        if (m_socket != kNoSocket)
            closeSocket(m_socket);
    }
    WakeSocket(const WakeSocket &) = delete;
    WakeSocket &operator=(const WakeSocket &) = delete;

    bool valid() const
    {
        return m_socket != kNoSocket;
    }
    NativeSocket socket() const
    {
        return m_socket;
    }
    // The send result is ignored: if the queue is full, an earlier wake byte is already waiting,
    // and that is enough to end the poll.
    void wake()
    {
        const char byte = 1;
        (void)::send(m_socket, &byte, 1, 0);
    }
    // Reads until recv gives 0 or an error; with the socket non-blocking, an empty queue returns
    // at once.
    void drain()
    {
        char bytes[64];
        while (::recv(m_socket, bytes, sizeof bytes, 0) > 0) {
        }
    }

private:
    NativeSocket m_socket = kNoSocket;
};

// Waits until the wake socket or the broker's socket (kNoSocket: none) has something, or the
// time has passed. Gives whether the broker's socket can be read and written.
struct Readiness
{
    bool read = false;
    bool write = false;
};
// Polls one or two sockets with a timeout in milliseconds. Only the broker socket's readiness is
// reported; the wake socket just ends the wait and is drained by the caller.
Readiness waitForSockets(const WakeSocket &wake, NativeSocket broker, bool wantWrite,
                         std::chrono::milliseconds timeout)
{
#ifdef _WIN32
    WSAPOLLFD fds[2] = {};
#else
    pollfd fds[2] = {};
#endif
    fds[0].fd = wake.socket();
    fds[0].events = POLLIN;
    int count = 1;
    if (broker != kNoSocket) {
        fds[1].fd = broker;
        // POLLOUT is only asked for when the client has data to send; otherwise a writable socket
        // would end every poll at once.
        fds[1].events = short(POLLIN | (wantWrite ? POLLOUT : 0));
        count = 2;
    }
#ifdef _WIN32
    const int rc = WSAPoll(fds, ULONG(count), int(timeout.count()));
#else
    const int rc = ::poll(fds, nfds_t(count), int(timeout.count()));
#endif
    Readiness ready;
    // On a timeout (0) or an error (negative) both flags stay false, and the caller goes on to its
    // housekeeping.
    if (rc > 0 && count == 2) {
        // Hang-up and error count as readable, so that mosquitto_loop_read runs, meets the failure
        // and returns the error that ends the connection.
        ready.read = (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
        ready.write = (fds[1].revents & POLLOUT) != 0;
    }
    return ready;
}

void initialiseLibrary()
{
    // call_once makes library initialisation happen once per process, however many engines are
    // built, and from whichever thread gets there first.
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

QString text(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes);
}

QString hexBytes(const QByteArray &bytes)
{
    // Space-separated upper-case hex; for example the two bytes 0x0a and 0xff give "0A FF".
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

QString mosquittoError(int rc)
{
    // The library reports system call failures by this code alone, so the text comes from errno.
    // attempt clears errno before connecting so a stale value is not reported.
    if (rc == MOSQ_ERR_ERRNO)
        return QString::fromLocal8Bit(std::strerror(errno));
    return QString::fromUtf8(mosquitto_strerror(rc));
}

} // namespace

// The short name of each kind, used in both the log line and the JSON "event" field; an unlisted
// value gives an empty string.
QString gatewayEventKindName(GatewayEvent::Kind kind)
{
    switch (kind) {
    case GatewayEvent::Kind::Info:
        return QStringLiteral("info");
    case GatewayEvent::Kind::Connecting:
        return QStringLiteral("connecting");
    case GatewayEvent::Kind::Connected:
        return QStringLiteral("connected");
    case GatewayEvent::Kind::Disconnected:
        return QStringLiteral("disconnected");
    case GatewayEvent::Kind::Published:
        return QStringLiteral("publish");
    case GatewayEvent::Kind::Received:
        return QStringLiteral("receive");
    case GatewayEvent::Kind::Refused:
        return QStringLiteral("refused");
    case GatewayEvent::Kind::CanSent:
        return QStringLiteral("can-send");
    case GatewayEvent::Kind::CanReceived:
        return QStringLiteral("can-receive");
    case GatewayEvent::Kind::NmtState:
        return QStringLiteral("nmt");
    case GatewayEvent::Kind::CanWarning:
        return QStringLiteral("can-warning");
    }
    return QString();
}

// One log line: local time with milliseconds, the kind name, then the event's own text.
QString gatewayEventLine(const GatewayEvent &event)
{
    return event.time.toString(QStringLiteral("HH:mm:ss.zzz")) + QLatin1Char(' ') +
           gatewayEventKindName(event.kind) + QLatin1Char(' ') + event.text;
}

// Fields beyond time, event and text are only written when the event carries them: row above 0,
// the topic group for MQTT traffic or any event with a topic, position 0 or more for area writes,
// and canId 0 or more for CAN frames.
QByteArray gatewayEventJson(const GatewayEvent &event)
{
    QJsonObject o;
    o.insert(QStringLiteral("time"), event.time.toString(Qt::ISODateWithMs));
    o.insert(QStringLiteral("event"), gatewayEventKindName(event.kind));
    o.insert(QStringLiteral("text"), event.text);
    // Rows are numbered from 1, so 0 means the event belongs to no row.
    if (event.row > 0)
        o.insert(QStringLiteral("row"), event.row);
    if (event.kind == GatewayEvent::Kind::Published || event.kind == GatewayEvent::Kind::Received ||
        !event.topic.isEmpty()) {
        o.insert(QStringLiteral("topic"), text(event.topic));
        o.insert(QStringLiteral("payload"), text(event.payload));
        o.insert(QStringLiteral("qos"), event.qos);
        o.insert(QStringLiteral("retained"), event.retained);
    }
    if (!event.trigger.isEmpty())
        o.insert(QStringLiteral("trigger"), event.trigger);
    if (event.position >= 0) {
        o.insert(QStringLiteral("position"), event.position);
        o.insert(QStringLiteral("written"), QString::fromLatin1(event.written.toHex()));
    }
    if (event.canId >= 0) {
        o.insert(QStringLiteral("can_id"), event.canId);
        o.insert(QStringLiteral("data"), QString::fromLatin1(event.canData.toHex()));
    }
    if (!event.table.isEmpty())
        o.insert(QStringLiteral("table"), event.table);
    if (!event.nmtState.isEmpty())
        o.insert(QStringLiteral("nmt_state"), event.nmtState);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Everything of the running gateway that only its thread touches, but the command queue.
struct VirtualGateway::Engine
{
    // The gateway that owns the engine; the engine reads its configuration, areas and overrides,
    // and writes its connection state and counters.
    VirtualGateway &owner;
    mosquitto *mosq = nullptr;
    openssl::Context tls;

    std::mutex commandMutex;
    // the MQTT library starts the system's sockets (WSAStartup on Windows) before the wake-up
    // socket is made
    bool libraryReady = (initialiseLibrary(), true);
    // Members are built in declaration order, so libraryReady's initialisation runs before this
    // socket is created.
    WakeSocket wake;
    // Closures run on the engine's thread; filled by post() from any thread under commandMutex.
    std::deque<std::function<void()>> commands;
    // Set under commandMutex by VirtualGateway::stop; the loop checks it under the same lock.
    bool stopping = false;
    std::unique_ptr<CanBus> bus;
    // The gateway's CANopen node, on this thread; there when the bus is.
    std::unique_ptr<CanopenNode> node;

    bool linked = false; // a connection is being made or is up
    // The first attempt is due at once, on the loop's first pass.
    Clock::time_point nextAttempt = Clock::now();
    Clock::duration backOff = kFirstBackOff;
    // The next time each timer row publishes; time_point::max() for rows without a period.
    std::vector<Clock::time_point> due;
    // The subscribe row of each SUBSCRIBE awaiting its SUBACK, by message ID.
    std::map<int, int> subscribing;

    // Only binds the owner; TLS, the client, the bus and the node are set up by start() before the
    // thread runs.
    explicit Engine(VirtualGateway &gateway) : owner(gateway) {}

    ~Engine()
    {
        if (mosq)
            mosquitto_destroy(mosq);
    }

    // Stamps the time here, so events carry the moment they are logged; the observer is called on
    // whatever thread logs, which is the caller's thread before start() launches the engine
    // thread.
    void log(GatewayEvent event)
    {
        event.time = QDateTime::currentDateTime();
        if (owner.m_observer)
            owner.m_observer(event);
    }

    void info(GatewayEvent::Kind kind, const QString &line)
    {
        GatewayEvent event;
        event.kind = kind;
        event.text = line;
        log(event);
    }

    // Only the push onto an empty queue wakes the thread. A non-empty queue already has a wake
    // pending, or the loop will see the entries when it checks the queue before waiting again.
    void post(std::function<void()> command)
    {
        bool first = false;
        {
            std::lock_guard lock(commandMutex);
            first = commands.empty();
            commands.push_back(std::move(command));
        }
        if (first)
            wake.wake();
    }

    Status buildTls();
    bool create();
    void run();
    void attempt();
    void lost(const QString &reason);
    void onConnect(int rc);
    void onMessage(const mosquitto_message *message);
    void publish(const GatewayPublishRow &row, const QString &trigger);
    void publishTimers();
    void changed(const std::array<bool, kGatewayAreaSize> &bytes);
    void writeIn(int position, const QByteArray &bytes);
    void writeOut(int position, const QByteArray &bytes);
    void noteNodeState();
    void createNode();
    void canFrame(const CanFrame &frame, CanClock::time_point at);
    Clock::time_point nextDue() const;
    void serviceBroker(Clock::time_point until);
};

// Builds the client TLS context from the image. Both the server certificate and the CA certificate
// become trust anchors, the broker's name or address is checked by the context, and an optional
// client certificate chain and key are loaded. Returns the first problem found as an Error.
Status VirtualGateway::Engine::buildTls()
{
    const GatewayConfig &c = owner.m_config;
    tls.reset(SSL_CTX_new(TLS_client_method()));
    SSL_CTX *ctx = tls.get();
    if (c.serverAuthentication) {
        std::vector<openssl::Certificate> anchors;
        for (const QByteArray *pem : {&c.serverCertificate, &c.caCertificate})
            for (openssl::Certificate &certificate :
                 openssl::readPemCertificates(*pem).certificates)
                anchors.push_back(std::move(certificate));
        if (anchors.empty())
            return Error{QStringLiteral("Server Authentication is on, but the image holds no "
                                        "certificate to verify the broker with (the server and "
                                        "CA certificate texts hold no PEM certificate)")};
        X509_STORE *store = SSL_CTX_get_cert_store(ctx);
        for (const openssl::Certificate &certificate : anchors)
            X509_STORE_add_cert(store, certificate.get());
        // Partial-chain lets a certificate that is not self-signed, such as the broker's own,
        // serve as the anchor that ends verification.
        X509_STORE_set_flags(store, X509_V_FLAG_PARTIAL_CHAIN);
        X509_VERIFY_PARAM *param = SSL_CTX_get0_param(ctx);
        // A host that does not parse as an address is checked as a DNS name; an address is checked
        // against the certificate's IP entries instead.
        if (QHostAddress(text(owner.m_host)).isNull())
            X509_VERIFY_PARAM_set1_host(param, owner.m_host.constData(),
                                        size_t(owner.m_host.size()));
        else
            X509_VERIFY_PARAM_set1_ip_asc(param, owner.m_host.constData());
        SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    } else {
        SSL_CTX_set_verify(ctx, SSL_VERIFY_NONE, nullptr);
    }
    if (c.clientAuthentication) {
        std::vector<openssl::Certificate> client =
            openssl::readPemCertificates(c.clientCertificate).certificates;
        if (client.empty())
            return Error{QStringLiteral("Client Authentication is on, but the client certificate "
                                        "text of the image holds no PEM certificate")};
        const openssl::KeyReading key = openssl::readPemKey(c.clientKey, c.keyPassword);
        if (!key.key) {
            switch (key.problem) {
            case openssl::KeyProblem::NeedsPassword:
                return Error{QStringLiteral("the client key of the image is encrypted and the "
                                            "image holds no key password")};
            case openssl::KeyProblem::WrongPassword:
                return Error{QStringLiteral("the client key of the image does not open with the "
                                            "key password of the image")};
            default:
                return Error{QStringLiteral("the client key text of the image holds no PEM "
                                            "private key")};
            }
        }
        // The first PEM certificate is the client's own; any further ones are sent as its chain.
        SSL_CTX_use_certificate(ctx, client.front().get());
        for (size_t i = 1; i < client.size(); ++i)
            SSL_CTX_add1_chain_cert(ctx, client[i].get());
        SSL_CTX_use_PrivateKey(ctx, key.key.get());
        if (SSL_CTX_check_private_key(ctx) != 1) {
            ERR_clear_error();
            return Error{QStringLiteral("the client key of the image does not belong to its "
                                        "client certificate")};
        }
    }
    // Clears OpenSSL's per-thread error queue, so errors left by parsing do not show up in a later
    // unrelated report.
    ERR_clear_error();
    return Status::success();
}

// Creates the libmosquitto client and installs its callbacks, each of which finds this engine
// through the user-data pointer. Returns false only when the client cannot be made; a will that
// the library rejects is logged and left out.
bool VirtualGateway::Engine::create()
{
    initialiseLibrary();
    const GatewayConfig &c = owner.m_config;
    const bool emptyId = owner.m_clientId.isEmpty();
    // With no client ID the library makes one up and accepts it only with a clean session, so an
    // empty ID forces clean session on whatever the image says.
    mosq = mosquitto_new(emptyId ? nullptr : owner.m_clientId.constData(),
                         c.cleanSession || emptyId, this);
    if (!mosq)
        return false;
    mosquitto_int_option(mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_int_option(mosq, MOSQ_OPT_TCP_NODELAY, 1);
    // An empty username or password is passed as null rather than as an empty string.
    if (!c.username.isEmpty() || !c.password.isEmpty())
        mosquitto_username_pw_set(mosq, c.username.isEmpty() ? nullptr : c.username.constData(),
                                  c.password.isEmpty() ? nullptr : c.password.constData());
    if (c.will) {
        const int rc = mosquitto_will_set(mosq, c.willTopic.constData(), int(c.willMessage.size()),
                                          c.willMessage.constData(), c.willQos, c.willRetained);
        if (rc != MOSQ_ERR_SUCCESS)
            info(GatewayEvent::Kind::Refused,
                 QStringLiteral("the will (topic \"%1\", QoS %2) cannot be sent: %3; connecting "
                                "without it")
                     .arg(text(c.willTopic))
                     .arg(c.willQos)
                     .arg(mosquittoError(rc)));
    }
    // The context from buildTls is used as it is, without the library's own defaults added to it.
    if (tls) {
        mosquitto_int_option(mosq, MOSQ_OPT_SSL_CTX_WITH_DEFAULTS, 0);
        mosquitto_void_option(mosq, MOSQ_OPT_SSL_CTX, tls.get());
        // the host name is checked by the context itself (buildTls)
        mosquitto_tls_insecure_set(mosq, true);
    }
    mosquitto_connect_callback_set(
        mosq, [](mosquitto *, void *data, int rc) { static_cast<Engine *>(data)->onConnect(rc); });
    mosquitto_disconnect_callback_set(mosq, [](mosquitto *, void *data, int rc) {
        auto *engine = static_cast<Engine *>(data);
        // rc 0 is a disconnect the client asked for (stop, or a refused CONNACK, which reports the
        // loss itself); only other codes count as a loss here.
        if (rc != 0)
            engine->lost(QStringLiteral("the connection was lost (%1)").arg(mosquittoError(rc)));
    });
    mosquitto_subscribe_callback_set(mosq, [](mosquitto *, void *data, int mid, int count,
                                              const int *granted) {
        auto *engine = static_cast<Engine *>(data);
        // Only SUBACKs for SUBSCRIBEs sent by onConnect are reported; unknown message IDs are
        // ignored.
        const auto row = engine->subscribing.find(mid);
        if (row == engine->subscribing.end() || count < 1)
            return;
        const GatewaySubscribeRow &s = engine->owner.m_config.subscribes[row->second - 1];
        // A granted value above 2 is the broker's failure code (0x80); 0 to 2 is the QoS granted.
        engine->info(granted[0] > 2 ? GatewayEvent::Kind::Refused : GatewayEvent::Kind::Info,
                     granted[0] > 2 ? QStringLiteral("subscribe row %1 %2: the broker refused it")
                                          .arg(s.row)
                                          .arg(text(s.filter))
                                    : QStringLiteral("subscribed row %1 %2 QoS %3 (granted %4)")
                                          .arg(s.row)
                                          .arg(text(s.filter))
                                          .arg(s.qos)
                                          .arg(granted[0]));
        // Each message ID is answered once, so its entry is removed after the report.
        engine->subscribing.erase(row);
    });
    mosquitto_message_callback_set(mosq, [](mosquitto *, void *data, const mosquitto_message *m) {
        static_cast<Engine *>(data)->onMessage(m);
    });
    return true;
}

// Starts a non-blocking connect. The outcome arrives later through onConnect, or through lost when
// the library gives an error at once.
void VirtualGateway::Engine::attempt()
{
    const GatewayConfig &c = owner.m_config;
    // the library takes no keep alive under 5 s
    const int keepAlive = c.keepAlive > 0 && c.keepAlive < 5 ? 5 : c.keepAlive;
    info(GatewayEvent::Kind::Connecting, QStringLiteral("to %1:%2%3 as \"%4\"")
                                             .arg(text(owner.m_host))
                                             .arg(owner.m_port)
                                             .arg(tls ? QStringLiteral(" with TLS") : QString())
                                             .arg(text(owner.m_clientId)));
    errno = 0;
    const int rc = mosquitto_connect_async(mosq, owner.m_host.constData(), owner.m_port, keepAlive);
    // Set before the result check so that lost(), which returns early when not linked, schedules
    // the retry.
    linked = true;
    if (rc != MOSQ_ERR_SUCCESS)
        lost(QStringLiteral("cannot connect to %1:%2: %3")
                 .arg(text(owner.m_host))
                 .arg(owner.m_port)
                 .arg(mosquittoError(rc)));
}

// Ends the current connection attempt or connection and schedules the next one, unless the gateway
// is stopping. Calls while not linked are ignored, so one failure reported by several paths is
// logged once.
void VirtualGateway::Engine::lost(const QString &reason)
{
    if (!linked)
        return;
    linked = false;
    owner.m_connected = false;
    if (stopping)
        return;
    // The retry waits the current back-off, which is then doubled; onConnect resets it to one
    // second.
    nextAttempt = Clock::now() + backOff;
    info(GatewayEvent::Kind::Disconnected,
         reason + QStringLiteral("; next attempt in %1 s")
                      .arg(std::chrono::duration_cast<std::chrono::seconds>(backOff).count()));
    backOff = std::min<Clock::duration>(backOff * 2, kLastBackOff);
}

// Handles the CONNACK. When accepted: subscribes every subscribe row, sends the connection
// message, and starts the timer rows.
void VirtualGateway::Engine::onConnect(int rc)
{
    if (rc != 0) {
        const QString reason = QStringLiteral("the broker refused the connection: %1")
                                   .arg(QString::fromUtf8(mosquitto_connack_string(rc)));
        // The refused connection is dropped explicitly, so the socket is closed before the
        // back-off retry.
        mosquitto_disconnect(mosq);
        lost(reason);
        return;
    }
    owner.m_connected = true;
    backOff = kFirstBackOff;
    info(GatewayEvent::Kind::Connected,
         QStringLiteral("to %1:%2").arg(text(owner.m_host)).arg(owner.m_port));
    const GatewayConfig &c = owner.m_config;
    // Rows that are not simulated are subscribed too, so what they would receive is logged.
    for (const GatewaySubscribeRow &row : c.subscribes) {
        // Rows with no filter or a QoS outside 0 to 2 cannot be subscribed and are skipped without
        // a log line.
        if (row.filter.isEmpty() || row.qos < 0 || row.qos > 2)
            continue;
        int mid = 0;
        const int sub = mosquitto_subscribe(mosq, &mid, row.filter.constData(), row.qos);
        if (sub == MOSQ_ERR_SUCCESS)
            subscribing[mid] = row.row;
        else
            info(GatewayEvent::Kind::Refused, QStringLiteral("subscribe row %1 \"%2\": %3")
                                                  .arg(row.row)
                                                  .arg(text(row.filter), mosquittoError(sub)));
    }
    // Published at every successful connect, not just the first.
    if (c.connectionMessage) {
        const int pub = mosquitto_publish(
            mosq, nullptr, c.connectionTopic.constData(), int(c.connectionText.size()),
            c.connectionText.constData(), c.connectionQos, c.connectionRetained);
        GatewayEvent event;
        event.kind =
            pub == MOSQ_ERR_SUCCESS ? GatewayEvent::Kind::Published : GatewayEvent::Kind::Refused;
        event.topic = c.connectionTopic;
        event.payload = c.connectionText;
        event.qos = c.connectionQos;
        event.retained = c.connectionRetained;
        event.trigger = QStringLiteral("connect");
        event.text = QStringLiteral("connection message %1 QoS %2%3: %4")
                         .arg(text(c.connectionTopic))
                         .arg(c.connectionQos)
                         .arg(c.connectionRetained ? QStringLiteral(" retained") : QString(),
                              text(c.connectionText));
        if (pub != MOSQ_ERR_SUCCESS)
            event.text += QStringLiteral(" (%1)").arg(mosquittoError(pub));
        log(event);
    }
    const Clock::time_point now = Clock::now();
    for (qsizetype i = 0; i < c.publishes.size(); ++i) {
        const GatewayPublishRow &row = c.publishes[i];
        if (!row.usable() || !row.onTimer)
            continue;
        // A timer row with period 0 publishes once per connect and never again until the next
        // connect.
        if (row.timerMs == 0)
            publish(row, QStringLiteral("connect"));
        else if (due[size_t(i)] == Clock::time_point::max())
            due[size_t(i)] = now + std::chrono::milliseconds(row.timerMs);
    }
}

// Publishes one row with the current IN bytes. An unusable row or a lost connection produces a
// refused event instead; each path logs exactly one event.
void VirtualGateway::Engine::publish(const GatewayPublishRow &row, const QString &trigger)
{
    GatewayEvent event;
    event.row = row.row;
    event.topic = row.topic;
    event.qos = row.qos;
    event.retained = row.retained;
    event.trigger = trigger;
    if (!row.usable()) {
        event.kind = GatewayEvent::Kind::Refused;
        event.text =
            QStringLiteral("publish row %1 (%2): %3").arg(row.row).arg(trigger, row.refusal);
        log(event);
        return;
    }
    QByteArray value;
    {
        // The bytes are copied under the area lock, so a concurrent setInitial or area() cannot
        // see them half written.
        std::lock_guard lock(owner.m_areaMutex);
        value = QByteArray(reinterpret_cast<const char *>(owner.m_in.data()) + row.position,
                           qsizetype(row.length));
    }
    // The payload is built before the connection check, so a refused event still shows what would
    // have gone out.
    event.payload = payload::fillTemplate(row.templ, payload::formatValue(*row.type, value));
    if (!owner.m_connected) {
        event.kind = GatewayEvent::Kind::Refused;
        event.text = QStringLiteral("publish row %1 (%2) %3: not connected")
                         .arg(row.row)
                         .arg(trigger, text(row.topic));
        log(event);
        return;
    }
    const int rc =
        mosquitto_publish(mosq, nullptr, row.topic.constData(), int(event.payload.size()),
                          event.payload.constData(), row.qos, row.retained);
    const QString head = QStringLiteral("row %1 (%2) %3 QoS %4%5")
                             .arg(row.row)
                             .arg(trigger, text(row.topic))
                             .arg(row.qos)
                             .arg(row.retained ? QStringLiteral(" retained") : QString());
    if (rc != MOSQ_ERR_SUCCESS) {
        event.kind = GatewayEvent::Kind::Refused;
        event.text = QStringLiteral("publish ") + head +
                     QStringLiteral(": %1 (%2)").arg(text(event.payload), mosquittoError(rc));
    } else {
        // Counts only publishes the library accepted, not deliveries confirmed by the broker.
        ++owner.m_published;
        event.kind = GatewayEvent::Kind::Published;
        event.text = head + QStringLiteral(": ") + text(event.payload);
    }
    log(event);
}

// Publishes every timer row whose due time has passed, then moves its due time on by one period.
void VirtualGateway::Engine::publishTimers()
{
    if (!owner.m_connected)
        return;
    const Clock::time_point now = Clock::now();
    const QList<GatewayPublishRow> &rows = owner.m_config.publishes;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        Clock::time_point &next = due[size_t(i)];
        // Rows without a period keep time_point::max() and are skipped here.
        if (next > now)
            continue;
        const auto period = std::chrono::milliseconds(rows[i].timerMs);
        next += period;
        // Example with a 100 ms period: due at 1000 ms and now at 1050 ms gives a next due of 1100
        // ms; now at 1250 ms gives 1100, which is already past, so the next due becomes 1350 and
        // only one publish is made for the missed periods.
        if (next <= now) // fallen behind (a stall): start the period again from now
            next = now + period;
        publish(rows[i], QStringLiteral("timer"));
    }
}

// For each on-change row, one publish if any byte inside its range is flagged. Example: a row at
// position 4 with length 2 publishes when byte 5 changed, and only once even if bytes 4 and 5 both
// changed.
void VirtualGateway::Engine::changed(const std::array<bool, kGatewayAreaSize> &bytes)
{
    for (const GatewayPublishRow &row : owner.m_config.publishes) {
        if (!row.onChange || !row.usable())
            continue;
        for (quint32 b = row.position; b < row.position + row.length; ++b)
            if (bytes[b]) {
                publish(row, QStringLiteral("change"));
                break;
            }
    }
}

void VirtualGateway::Engine::onMessage(const mosquitto_message *message)
{
    // The payload is copied by length, so it may hold zero bytes and need not end in a terminator.
    const QByteArray topic(message->topic);
    const QByteArray body(static_cast<const char *>(message->payload), message->payloadlen);
    bool matched = false;
    // Every matching row is served, so one message can write several ranges of OUT and log one
    // event per row.
    for (const GatewaySubscribeRow &row : owner.m_config.subscribes) {
        if (!payload::topicMatches(row.filter, topic))
            continue;
        matched = true;
        GatewayEvent event;
        event.row = row.row;
        event.topic = topic;
        event.payload = body;
        event.qos = message->qos;
        event.retained = message->retain;
        const QString head =
            QStringLiteral("row %1 %2 QoS %3%4: %5")
                .arg(row.row)
                .arg(text(topic))
                .arg(message->qos)
                .arg(message->retain ? QStringLiteral(" retained") : QString(), text(body));
        QString reason = row.refusal;
        QByteArray bytes;
        // A row that was refused when the image was read keeps its refusal; otherwise the payload
        // is decoded to the row's bytes, and a decoding error becomes the refusal.
        if (reason.isEmpty()) {
            const Result<QByteArray> value =
                payload::receivedValue(row.input, *row.type, row.length, body);
            if (!value)
                reason = value.error().message;
            else
                bytes = *value;
        }
        if (!reason.isEmpty()) {
            event.kind = GatewayEvent::Kind::Refused;
            event.text = QStringLiteral("receive ") + head + QStringLiteral(" -> ") + reason +
                         QStringLiteral("; OUT unchanged");
            log(event);
            continue;
        }
        writeOut(int(row.position), bytes);
        event.kind = GatewayEvent::Kind::Received;
        event.position = int(row.position);
        event.written = bytes;
        // The log names the inclusive byte range; for example position 10 with length 2 reads "OUT
        // 10 ... 11".
        event.text = head + QStringLiteral(" -> OUT %1 ... %2: %3")
                                .arg(row.position)
                                .arg(row.position + row.length - 1)
                                .arg(hexBytes(bytes));
        log(event);
    }
    if (!matched) {
        GatewayEvent event;
        event.kind = GatewayEvent::Kind::Refused;
        event.topic = topic;
        event.payload = body;
        event.qos = message->qos;
        event.retained = message->retain;
        event.text = QStringLiteral("receive %1: %2 -> no subscribe row matches the topic")
                         .arg(text(topic), text(body));
        log(event);
    }
}

// Writes bytes into IN starting at position and flags each byte whose value changes; rewriting
// equal values triggers nothing. Callers must keep position and size inside the area.
void VirtualGateway::Engine::writeIn(int position, const QByteArray &bytes)
{
    std::array<bool, kGatewayAreaSize> changedBytes{};
    bool any = false;
    {
        std::lock_guard lock(owner.m_areaMutex);
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            quint8 &byte = owner.m_in[size_t(position + i)];
            if (byte != quint8(bytes[i])) {
                byte = quint8(bytes[i]);
                changedBytes[size_t(position + i)] = any = true;
            }
        }
    }
    // Called after the lock is released: publish takes m_areaMutex again, and std::mutex cannot be
    // locked twice by one thread.
    if (any)
        changed(changedBytes);
}

// Bytes of OUT from a subscribe row: the node hears of those that changed (PDOs and SDO client
// rows on change).
void VirtualGateway::Engine::writeOut(int position, const QByteArray &bytes)
{
    std::array<bool, kGatewayAreaSize> changedBytes{};
    bool any = false;
    {
        std::lock_guard lock(owner.m_areaMutex);
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            quint8 &byte = owner.m_out[size_t(position + i)];
            if (byte != quint8(bytes[i])) {
                byte = quint8(bytes[i]);
                changedBytes[size_t(position + i)] = any = true;
            }
        }
    }
    // The node is told outside the lock, since it may read the areas back through io.read, which
    // locks m_areaMutex.
    if (any && node) {
        node->outChanged(changedBytes, CanClock::now());
        noteNodeState();
    }
}

void VirtualGateway::Engine::noteNodeState()
{
    // Copies the node's state for other threads to read; stop() sets it back to -1.
    if (node)
        owner.m_nmtState = int(node->state());
}

// Connects the CANopen node to the engine: its frames go to the bus, its events to the log, and
// its area reads and writes go to the gateway's IN and OUT. All of these run on the engine's
// thread.
void VirtualGateway::Engine::createNode()
{
    CanopenNode::Io io;
    io.send = [this](const CanFrame &frame) { bus->send(frame); };
    io.log = [this](GatewayEvent event) {
        if (event.kind == GatewayEvent::Kind::NmtState)
            noteNodeState(); // before what the node sends in its new state is seen
        log(std::move(event));
    };
    io.read = [this](GatewayArea area, int position, int length) {
        return owner.area(area, position, length);
    };
    io.write = [this](GatewayArea area, int position, const QByteArray &bytes) {
        // Writes that would reach outside the area are dropped without an error.
        if (position < 0 || qint64(position) + bytes.size() > kGatewayAreaSize)
            return;
        if (area == GatewayArea::In) {
            writeIn(position, bytes); // publish rows on change, as a change by the user
        } else {
            // the node's own downloads: it triggers its rows on change itself
            std::lock_guard lock(owner.m_areaMutex);
            std::copy(bytes.begin(), bytes.end(), owner.m_out.begin() + position);
        }
    };
    // Built on the calling thread during start(), before the engine thread exists; from then on it
    // is used on the engine's thread.
    node = std::make_unique<CanopenNode>(owner.m_config, std::move(io));
}

// Feeds one frame from the bus to the node; without a node, frames are ignored.
void VirtualGateway::Engine::canFrame(const CanFrame &frame, CanClock::time_point at)
{
    if (!node)
        return;
    node->receive(frame, at);
    noteNodeState();
}

// The earliest time anything is due: timer rows while connected, the next attempt while unlinked,
// and the node's own schedule. time_point::max() if nothing is due.
Clock::time_point VirtualGateway::Engine::nextDue() const
{
    Clock::time_point next = Clock::time_point::max();
    if (owner.m_connected)
        for (const Clock::time_point &at : due)
            next = std::min(next, at);
    if (!linked)
        next = std::min(next, nextAttempt);
    if (node)
        next = std::min(next, node->nextDue());
    return next;
}

// Waits for the broker's socket, a command or the next due time, whichever comes first, and
// reads and writes what the broker's socket has.
void VirtualGateway::Engine::serviceBroker(Clock::time_point until)
{
    // The wait is clamped to between 0 and 100 ms, then rounded up to whole milliseconds; for
    // example 2.3 ms left gives a 3 ms wait, so the loop does not wake just before the due time.
    const Clock::time_point now = Clock::now();
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(
        std::clamp<Clock::duration>(until - now, Clock::duration::zero(), kLongestSleep));
    NativeSocket socket = kNoSocket;
    if (linked) {
        socket = NativeSocket(mosquitto_socket(mosq));
        // A linked client without a socket has lost its connection; it is reported at once so the
        // back-off applies.
        if (socket == kNoSocket) {
            lost(QStringLiteral("the connection was lost (%1)")
                     .arg(mosquittoError(MOSQ_ERR_NO_CONN)));
            return;
        }
    }
    const Readiness ready =
        waitForSockets(wake, socket, socket != kNoSocket && mosquitto_want_write(mosq), wait);
    // Drained whatever ended the wait, so a stale wake byte cannot cut the next wait short.
    wake.drain();
    // Without a connection there is nothing to read; the wait only served as the sleep until the
    // next attempt or due time.
    if (!linked)
        return;
    int rc = MOSQ_ERR_SUCCESS;
    if (ready.read) {
        rc = mosquitto_loop_read(mosq, 1);
        // TLS records already read from the socket wake no poll: read them now
        for (int i = 0; i < 1000 && rc == MOSQ_ERR_SUCCESS && linked; ++i) {
            auto *ssl = static_cast<SSL *>(mosquitto_ssl_get(mosq));
            if (!ssl || SSL_pending(ssl) <= 0)
                break;
            rc = mosquitto_loop_read(mosq, 1);
        }
    }
    if (rc == MOSQ_ERR_SUCCESS && ready.write && linked)
        rc = mosquitto_loop_write(mosq, 1);
    // Keep-alive pings and retries of unacknowledged messages; it runs on every pass, and the pass
    // is at most 100 ms apart.
    if (rc == MOSQ_ERR_SUCCESS && linked)
        rc = mosquitto_loop_misc(mosq);
    if (rc != MOSQ_ERR_SUCCESS)
        lost(QStringLiteral("the connection was lost (%1)").arg(mosquittoError(rc)));
}

// The engine thread's body. It runs until stop() sets stopping, then sends DISCONNECT when
// connected.
void VirtualGateway::Engine::run()
{
    if (node) {
        // what the bus said at its start comes first in the log
        std::deque<std::function<void()>> pending;
        {
            std::lock_guard lock(commandMutex);
            pending.swap(commands);
        }
        for (const std::function<void()> &command : pending)
            command();
        // The node starts only after the queued startup messages have run, so its first frames and
        // state follow them in the log.
        node->start(CanClock::now());
        noteNodeState();
    }
    while (true) {
        std::deque<std::function<void()>> pending;
        {
            std::lock_guard lock(commandMutex);
            pending.swap(commands);
            // Checked under the same lock as the swap, so a stop request cannot slip in between
            // the check and the swap.
            if (stopping)
                break;
        }
        for (const std::function<void()> &command : pending)
            command();
        if (!linked && Clock::now() >= nextAttempt)
            attempt();
        publishTimers();
        if (node && node->nextDue() <= CanClock::now()) {
            node->tick(CanClock::now());
            noteNodeState();
        }
        {
            std::lock_guard lock(commandMutex);
            if (stopping)
                break;
            // Commands that arrived while this pass ran are handled before waiting; their wake
            // byte may already have been consumed.
            if (!commands.empty())
                continue;
        }
        serviceBroker(nextDue());
    }
    // a clean end: DISCONNECT, so the broker keeps the will back
    if (linked && owner.m_connected) {
        mosquitto_disconnect(mosq);
        // At most 20 slices of 5 ms, about 100 ms, to let the DISCONNECT out; the stop is not held
        // up by a broker that does not read.
        for (int i = 0; i < 20 && mosquitto_want_write(mosq); ++i)
            mosquitto_loop(mosq, kLoopSliceMs, 1);
        owner.m_connected = false;
        info(GatewayEvent::Kind::Disconnected, QStringLiteral("stopped by the user"));
    }
}

// Applies overrides: an empty host and a port of 0 or less keep the image's values, and a client
// ID override may be any string, including an empty one.
VirtualGateway::VirtualGateway(GatewayConfig config, GatewayOverrides overrides, Observer observer)
    : m_config(std::move(config)), m_canOptions(overrides.canBus), m_observer(std::move(observer))
{
    m_host = overrides.host.isEmpty() ? m_config.host : overrides.host;
    m_port = overrides.port > 0 ? quint16(overrides.port) : m_config.port;
    // Without an override the ID gets "-virtual" appended, so for example "plant-gw" connects as
    // "plant-gw-virtual".
    m_clientId = overrides.clientId ? *overrides.clientId : m_config.clientId + "-virtual";
}

VirtualGateway::~VirtualGateway()
{
    stop();
}

// Sets IN bytes directly, with no publishing or change tracking. The sum is taken in 64 bits so a
// large position plus size cannot overflow; a negative position is refused as well.
Status VirtualGateway::setInitial(int position, const QByteArray &bytes)
{
    if (position < 0 || qint64(position) + bytes.size() > kGatewayAreaSize)
        return Error{QStringLiteral("bytes %1 ... %2 lie outside IN (0 ... %3)")
                         .arg(position)
                         .arg(qint64(position) + bytes.size() - 1)
                         .arg(kGatewayAreaSize - 1)};
    std::lock_guard lock(m_areaMutex);
    std::copy(bytes.begin(), bytes.end(), m_in.begin() + position);
    return Status::success();
}

// Prepares everything on the calling thread: TLS, the client, the timer slots, the opening log
// lines, the wake socket and the optional CAN bus and node. Any failure returns an Error, and the
// partly built engine is destroyed with it. The thread starts only when every step succeeded.
Status VirtualGateway::start()
{
    if (m_engine)
        return Status::success();
    auto engine = std::make_unique<Engine>(*this);
    if (m_config.tls)
        if (Status tls = engine->buildTls(); !tls)
            return tls;
    if (!engine->create())
        return Error{QStringLiteral("the MQTT library could not start a client")};
    // One slot per publish row, indexed like m_config.publishes; every slot starts unscheduled
    // until onConnect.
    engine->due.assign(size_t(m_config.publishes.size()), Clock::time_point::max());

    GatewayEvent first;
    first.kind = GatewayEvent::Kind::Info;
    first.text = QStringLiteral("client ID \"%1\"").arg(text(m_clientId));
    if (m_clientId == m_config.clientId + "-virtual")
        first.text += QStringLiteral(": the image's client ID \"%1\" with \"-virtual\" added, so "
                                     "that a gateway running with the same image keeps its "
                                     "connection (--client-id sets another)")
                          .arg(text(m_config.clientId));
    engine->log(first);
    for (const QString &problem : m_config.imageProblems)
        engine->info(GatewayEvent::Kind::Info, QStringLiteral("the image: ") + problem);
    for (const GatewayPublishRow &row : m_config.publishes) {
        if (!row.usable())
            engine->info(GatewayEvent::Kind::Info,
                         QStringLiteral("publish row %1 is not simulated: %2")
                             .arg(row.row)
                             .arg(row.refusal));
        else if (!row.note.isEmpty())
            engine->info(GatewayEvent::Kind::Info,
                         QStringLiteral("publish row %1: %2").arg(row.row).arg(row.note));
    }
    for (const GatewaySubscribeRow &row : m_config.subscribes)
        if (!row.usable())
            engine->info(GatewayEvent::Kind::Info,
                         QStringLiteral("subscribe row %1 is not simulated: %2")
                             .arg(row.row)
                             .arg(row.refusal));
    if (!engine->wake.valid())
        return Error{QStringLiteral("the virtual gateway cannot open its loopback wake-up socket")};
    if (m_canOptions) {
        Engine *e = engine.get();
        engine->bus = std::make_unique<CanBus>(
            *m_canOptions,
            [e](const CanFrame &frame, CanClock::time_point at) {
                // The bus's callbacks do no work themselves; they post closures, so frames and
                // lines are handled on the engine thread in arrival order.
                e->post([e, frame, at] { e->canFrame(frame, at); });
            },
            [e](const QString &line) {
                e->post([e, line] { e->info(GatewayEvent::Kind::Info, line); });
            });
        if (Status listening = engine->bus->start(); !listening)
            return listening;
        engine->createNode();
    }
    // m_engine is set before the thread starts, because the thread's body reads it.
    m_engine = std::move(engine);
    m_thread = std::thread([this] { m_engine->run(); });
    return Status::success();
}

// Stops the thread, then the bus, then destroys the engine. Does nothing when not running, so the
// destructor can always call it.
void VirtualGateway::stop()
{
    if (!m_engine)
        return;
    {
        std::lock_guard lock(m_engine->commandMutex);
        // Set under the command lock, so the loop's checks at the start and end of each pass see
        // it.
        m_engine->stopping = true;
    }
    m_engine->wake.wake();
    if (m_thread.joinable())
        m_thread.join();
    // the bus after the thread: no frame is posted to an engine that is gone
    if (m_engine->bus)
        m_engine->bus->stop();
    m_engine.reset();
    m_nmtState = -1;
}

// While running, the write is posted so that change detection and on-change publishes happen on
// the engine thread; otherwise it only sets the initial IN value.
Status VirtualGateway::setIn(int position, const QByteArray &bytes)
{
    if (Status outside =
            position < 0 || qint64(position) + bytes.size() > kGatewayAreaSize
                ? Status(Error{QStringLiteral("bytes %1 ... %2 lie outside IN (0 ... %3)")
                                   .arg(position)
                                   .arg(qint64(position) + bytes.size() - 1)
                                   .arg(kGatewayAreaSize - 1)})
                : Status::success();
        !outside)
        return outside;
    if (!m_engine)
        return setInitial(position, bytes);
    m_engine->post([this, position, bytes] { m_engine->writeIn(position, bytes); });
    return Status::success();
}

// Rows are numbered from 1: row 1 is publishes[0]. The publish happens on the engine thread and is
// logged there, even when it is refused.
Status VirtualGateway::publishNow(int row)
{
    if (row < 1 || row > m_config.publishes.size())
        return Error{QStringLiteral("there is no publish row %1 (the image has %2)")
                         .arg(row)
                         .arg(m_config.publishes.size())};
    if (!m_engine)
        return Error{QStringLiteral("the virtual gateway is not running")};
    m_engine->post(
        [this, row] { m_engine->publish(m_config.publishes[row - 1], QStringLiteral("command")); });
    return Status::success();
}

Status VirtualGateway::sendCan(const CanFrame &frame)
{
    if (!m_engine || !m_engine->bus)
        return Error{QStringLiteral("the virtual gateway hosts no CAN bus")};
    // Sent on the calling thread, not posted, and not passed to the gateway's own node.
    m_engine->bus->send(frame);
    return Status::success();
}

quint16 VirtualGateway::canPort() const
{
    return m_engine && m_engine->bus ? m_engine->bus->port() : 0;
}

// Node 0 addresses all nodes. The frame goes out on the bus and is also fed to the gateway's node,
// so that its own NMT state follows the command.
Status VirtualGateway::sendNmt(NmtCommand command, int node)
{
    if (!m_engine || !m_engine->bus)
        return Error{QStringLiteral("the virtual gateway hosts no CAN bus")};
    if (node < 0 || node > 127)
        return Error{QStringLiteral("node %1 is not 0 (all) or 1 to 127").arg(node)};
    const CanFrame frame = nmtFrame(command, node);
    Engine *engine = m_engine.get();
    engine->post([engine, frame] {
        engine->bus->send(frame);
        engine->canFrame(frame, CanClock::now());
    });
    return Status::success();
}

int VirtualGateway::canClients() const
{
    return m_engine && m_engine->bus ? m_engine->bus->clientCount() : 0;
}

// Returns the clamped overlap of the request with the area. Example: position -5 with length 10
// gives bytes 0 to 4; a position past the end or a negative length gives an empty array.
QByteArray VirtualGateway::area(GatewayArea area, int position, int length) const
{
    const int from = std::clamp(position, 0, kGatewayAreaSize);
    const int to = std::clamp(position + std::max(length, 0), from, kGatewayAreaSize);
    std::lock_guard lock(m_areaMutex);
    const auto &bytes = area == GatewayArea::In ? m_in : m_out;
    return QByteArray(reinterpret_cast<const char *>(bytes.data()) + from, to - from);
}
