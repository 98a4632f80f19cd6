#include "broker/connection_test.h"

#include "broker/openssl_support.h"

// Qt
#include <QCoreApplication>
#include <QHostAddress>

// standard
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mosquitto.h>
#include <mutex>
#include <netdb.h>
#include <openssl/err.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kSlice{50};
// After a failure once connected, DISCONNECT is still sent within this grace, so that the
// broker does not publish the will of an interrupted test.
constexpr std::chrono::milliseconds kDisconnectGrace{500};

void initialiseLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

QString fromUtf8(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes);
}

QString seconds(std::chrono::milliseconds limit)
{
    return QString::number(double(limit.count()) / 1000.0, 'g', 3);
}

QString mosquittoError(int rc)
{
    if (rc == MOSQ_ERR_ERRNO)
        return QString::fromLocal8Bit(std::strerror(errno));
    return QString::fromUtf8(mosquitto_strerror(rc));
}

// --- name lookup ---------------------------------------------------------------------------

// getaddrinfo cannot be interrupted, so it runs on its own thread, which may outlive a
// cancelled or timed-out test; the state it writes is shared.
struct Lookup
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    int rc = 0;
    QByteArray address;
};

std::shared_ptr<Lookup> startLookup(const QByteArray &host)
{
    auto lookup = std::make_shared<Lookup>();
    std::thread([lookup, host] {
        addrinfo hints = {};
        hints.ai_family = AF_INET; // the gateway speaks IPv4
        hints.ai_socktype = SOCK_STREAM;
        addrinfo *found = nullptr;
        const int rc = getaddrinfo(host.constData(), nullptr, &hints, &found);
        QByteArray address;
        if (rc == 0 && found) {
            char text[INET_ADDRSTRLEN] = {};
            const auto *ipv4 = reinterpret_cast<const sockaddr_in *>(found->ai_addr);
            inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text);
            address = text;
        }
        if (found)
            freeaddrinfo(found);
        const std::lock_guard lock(lookup->mutex);
        lookup->rc = rc;
        lookup->address = address;
        lookup->finished = true;
        lookup->done.notify_all();
    }).detach();
    return lookup;
}

QString lookupCause(int rc, const QString &host)
{
    switch (rc) {
    case EAI_NONAME:
#ifdef EAI_NODATA
    case EAI_NODATA:
#endif
        return QCoreApplication::translate(
                   "ConnectionTest", "The name %1 is not known (or has no IPv4 address): check the "
                                     "Server URL and the DNS servers.")
            .arg(host);
    case EAI_AGAIN:
        return QCoreApplication::translate(
                   "ConnectionTest",
                   "No name server could answer for %1: check the network and the "
                   "DNS servers.")
            .arg(host);
    default:
        return QCoreApplication::translate("ConnectionTest", "The name %1 could not be looked up.")
            .arg(host);
    }
}

QString socketCause(int error, const QByteArray &address, quint16 port)
{
    const QString where = QCoreApplication::translate("ConnectionTest", "%1 port %2")
                              .arg(fromUtf8(address))
                              .arg(port);
    switch (error) {
    case ECONNREFUSED:
        return QCoreApplication::translate(
                   "ConnectionTest", "Nothing accepts connections on %1: the broker is not running "
                                     "there, or the Server Port is wrong.")
            .arg(where);
    case ENETUNREACH:
    case EHOSTUNREACH:
        return QCoreApplication::translate(
                   "ConnectionTest",
                   "%1 cannot be reached from this computer: check the address and "
                   "the network route.")
            .arg(where);
    case ETIMEDOUT:
        return QCoreApplication::translate("ConnectionTest",
                                           "%1 did not answer: a firewall may drop the connection.")
            .arg(where);
    default:
        return QCoreApplication::translate("ConnectionTest", "The connection to %1 failed.")
            .arg(where);
    }
}

QString connackCause(int code)
{
    switch (code) {
    case 1:
        return QCoreApplication::translate(
            "ConnectionTest", "The broker does not accept MQTT 3.1.1, the version the gateway "
                              "speaks.");
    case 2:
        return QCoreApplication::translate(
            "ConnectionTest", "The broker refused the Client ID (identifier rejected): it may be "
                              "too long, hold characters the broker refuses, or be empty "
                              "without Clean Session.");
    case 3:
        return QCoreApplication::translate(
            "ConnectionTest", "The broker is up but its MQTT service is unavailable (server "
                              "unavailable).");
    case 4:
        return QCoreApplication::translate(
            "ConnectionTest", "The broker refused the Username or Password (bad user name or "
                              "password).");
    case 5:
        // Brokers answer a wrong password with this code too (mosquitto does), so the
        // password is named first.
        return QCoreApplication::translate(
            "ConnectionTest", "The broker does not authorise this client (not authorised): "
                              "check the Username and Password, the client certificate and the "
                              "broker's access rules.");
    default:
        return QCoreApplication::translate(
                   "ConnectionTest", "The broker refused the connection with the unknown code %1.")
            .arg(code);
    }
}

// --- TLS -----------------------------------------------------------------------------------

// What OpenSSL tells during the handshake, reached from its callbacks through the context.
struct TlsProbe
{
    QByteArray serverName; // sent as SNI; empty for an IP address
    long verifyError = X509_V_OK;
    int verifyDepth = 0;
    QString verifySubject;
    QString verifyIssuer;
    QString verifyDates;
    int alert = -1; // the last fatal alert the broker sent (its TLS code)
    bool handshakeDone = false;
    QString protocol; // version and cipher, once the handshake is done
};

int verifyCallback(int ok, X509_STORE_CTX *store)
{
    SSL *ssl =
        static_cast<SSL *>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    auto *probe = static_cast<TlsProbe *>(SSL_CTX_get_app_data(SSL_get_SSL_CTX(ssl)));
    if (!ok && probe && probe->verifyError == X509_V_OK) {
        probe->verifyError = X509_STORE_CTX_get_error(store);
        probe->verifyDepth = X509_STORE_CTX_get_error_depth(store);
        if (X509 *certificate = X509_STORE_CTX_get_current_cert(store)) {
            // for messages: a name of kilobytes is cut
            probe->verifySubject = openssl::shortened(openssl::subjectText(certificate));
            probe->verifyIssuer = openssl::shortened(openssl::issuerText(certificate));
            probe->verifyDates =
                QCoreApplication::translate("ConnectionTest", "valid from %1 until %2")
                    .arg(openssl::notBefore(certificate).toString(QStringLiteral("yyyy-MM-dd")),
                         openssl::notAfter(certificate).toString(QStringLiteral("yyyy-MM-dd")));
        }
    }
    return ok;
}

void infoCallback(const SSL *constSsl, int where, int value)
{
    auto *probe = static_cast<TlsProbe *>(SSL_CTX_get_app_data(SSL_get_SSL_CTX(constSsl)));
    if (!probe)
        return;
    // The library names the server by the address it was given; the gateway names it by the
    // Server URL, and brokers behind one address may choose their certificate by that name.
    if ((where & SSL_CB_HANDSHAKE_START) && !probe->serverName.isEmpty())
        SSL_set_tlsext_host_name(const_cast<SSL *>(constSsl), probe->serverName.constData());
    if ((where & SSL_CB_READ_ALERT) && (value >> 8) == SSL3_AL_FATAL)
        probe->alert = value & 0xFF;
    if (where & SSL_CB_HANDSHAKE_DONE) {
        probe->handshakeDone = true;
        probe->protocol = QString::fromUtf8(SSL_get_version(constSsl)) + QStringLiteral(", ") +
                          QString::fromUtf8(SSL_get_cipher_name(constSsl));
    }
}

struct TlsSetup
{
    openssl::Context context;
    QString cause; // why no context could be built
    QString rawError;
};

enum class TlsFileKind
{
    ServerCertificate,
    ClientCertificate,
    ClientKey,
};

// Per kind of file: none chosen, not in the folder, no readable PEM text.
constexpr const char *kFileProblems[3][3] = {
    {QT_TRANSLATE_NOOP("ConnectionTest", "No server certificate is chosen."),
     QT_TRANSLATE_NOOP("ConnectionTest",
                       "The server certificate %1 is not in the Certificates folder."),
     QT_TRANSLATE_NOOP("ConnectionTest", "The server certificate %1 holds no readable PEM text "
                                         "(see the certificate check).")},
    {QT_TRANSLATE_NOOP("ConnectionTest", "No client certificate is chosen."),
     QT_TRANSLATE_NOOP("ConnectionTest",
                       "The client certificate %1 is not in the Certificates folder."),
     QT_TRANSLATE_NOOP("ConnectionTest", "The client certificate %1 holds no readable PEM text "
                                         "(see the certificate check).")},
    {QT_TRANSLATE_NOOP("ConnectionTest", "No client key is chosen."),
     QT_TRANSLATE_NOOP("ConnectionTest", "The client key %1 is not in the Certificates folder."),
     QT_TRANSLATE_NOOP("ConnectionTest", "The client key %1 holds no readable PEM text (see the "
                                         "certificate check).")},
};

QString fileProblem(const TlsFile &file, TlsFileKind kind)
{
    const char *const *problems = kFileProblems[int(kind)];
    if (file.fileName.isEmpty())
        return QCoreApplication::translate("ConnectionTest", problems[0]);
    return QCoreApplication::translate("ConnectionTest", problems[file.found ? 2 : 1])
        .arg(file.fileName);
}

TlsSetup buildTls(const ConnectionSettings &s, TlsProbe &probe)
{
    TlsSetup setup;
    setup.context.reset(SSL_CTX_new(TLS_client_method()));
    SSL_CTX *ctx = setup.context.get();
    SSL_CTX_set_app_data(ctx, &probe);
    SSL_CTX_set_info_callback(ctx, infoCallback);

    std::vector<openssl::Certificate> anchors =
        openssl::readPemCertificates(s.serverCertificate.text).certificates;
    std::vector<openssl::Certificate> authority =
        openssl::readPemCertificates(s.caCertificate.text).certificates;
    if (s.serverAuthentication) {
        if (anchors.empty() && authority.empty()) {
            setup.cause =
                QCoreApplication::translate("ConnectionTest",
                                            "Server Authentication is on, but there is nothing to "
                                            "verify the broker with. ") +
                fileProblem(s.serverCertificate, TlsFileKind::ServerCertificate);
            setup.context.reset();
            return setup;
        }
        // The configured certificate is trusted as it stands, whether the broker's own or
        // the authority that issued it.
        X509_STORE *store = SSL_CTX_get_cert_store(ctx);
        for (const auto *list : {&anchors, &authority})
            for (const openssl::Certificate &certificate : *list)
                X509_STORE_add_cert(store, certificate.get());
        X509_STORE_set_flags(store, X509_V_FLAG_PARTIAL_CHAIN);
        SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, verifyCallback);
    } else {
        SSL_CTX_set_verify(ctx, SSL_VERIFY_NONE, nullptr);
    }

    if (s.clientAuthentication) {
        std::vector<openssl::Certificate> client =
            openssl::readPemCertificates(s.clientCertificate.text).certificates;
        if (client.empty()) {
            setup.cause = fileProblem(s.clientCertificate, TlsFileKind::ClientCertificate);
            setup.context.reset();
            return setup;
        }
        openssl::KeyReading key = openssl::readPemKey(s.clientKey.text, s.keyPassword);
        if (!key.key) {
            switch (key.problem) {
            case openssl::KeyProblem::NeedsPassword:
                setup.cause =
                    QCoreApplication::translate("ConnectionTest",
                                                "The client key %1 is encrypted and no Client Key "
                                                "Password is set.")
                        .arg(s.clientKey.fileName);
                break;
            case openssl::KeyProblem::WrongPassword:
                setup.cause =
                    QCoreApplication::translate("ConnectionTest",
                                                "The client key %1 does not open with the Client "
                                                "Key Password.")
                        .arg(s.clientKey.fileName);
                break;
            default:
                setup.cause = fileProblem(s.clientKey, TlsFileKind::ClientKey);
            }
            setup.rawError = key.rawError;
            setup.context.reset();
            return setup;
        }
        SSL_CTX_use_certificate(ctx, client.front().get());
        for (size_t i = 1; i < client.size(); ++i)
            SSL_CTX_add1_chain_cert(ctx, client[i].get());
        SSL_CTX_use_PrivateKey(ctx, key.key.get());
        if (SSL_CTX_check_private_key(ctx) != 1) {
            setup.cause = QCoreApplication::translate(
                              "ConnectionTest", "The client key %1 does not belong to the client "
                                                "certificate %2.")
                              .arg(s.clientKey.fileName, s.clientCertificate.fileName);
            setup.rawError = openssl::takeErrors();
            setup.context.reset();
            return setup;
        }
    }
    ERR_clear_error();
    return setup;
}

QString verifyCause(const TlsProbe &probe)
{
    const QString which =
        probe.verifyDepth == 0
            ? QCoreApplication::translate("ConnectionTest", "The broker's certificate (%1)")
                  .arg(probe.verifySubject)
            : QCoreApplication::translate("ConnectionTest",
                                          "A certificate of the broker's chain (%1)")
                  .arg(probe.verifySubject);
    switch (probe.verifyError) {
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return QCoreApplication::translate("ConnectionTest",
                                           "%1 has expired (%2): the broker must renew it.")
            .arg(which, probe.verifyDates);
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return QCoreApplication::translate("ConnectionTest",
                                           "%1 is not valid yet (%2): check the clocks.")
            .arg(which, probe.verifyDates);
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        return QCoreApplication::translate(
                   "ConnectionTest",
                   "The broker's certificate chain ends in the authority %1, which "
                   "is neither the configured server certificate nor the CA: the "
                   "project has the wrong certificate for this broker.")
            .arg(probe.verifySubject);
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_CERT_SIGNATURE_FAILURE:
        return QCoreApplication::translate(
                   "ConnectionTest", "%1, issued by %2, is not signed by the configured server "
                                     "certificate or CA: the project has the wrong certificate for "
                                     "this broker.")
            .arg(which, probe.verifyIssuer);
    default:
        return QCoreApplication::translate("ConnectionTest", "%1 does not verify: %2.")
            .arg(which, openssl::verifyErrorText(probe.verifyError));
    }
}

// The TLS alerts a broker sends about the client's certificate or the protocol, by code.
QString alertCause(int alert)
{
    switch (alert) {
    case 116: // certificate required (TLS 1.3)
    case 40:  // handshake failure
        return QCoreApplication::translate(
                   "ConnectionTest", "The broker wants a client certificate that was not offered: "
                                     "tick Client Authentication and choose the client certificate "
                                     "and key (TLS alert %1).")
            .arg(alert);
    case 42: // bad certificate
    case 46: // certificate unknown
    case 48: // unknown CA
    case 51: // decrypt error
        return QCoreApplication::translate(
                   "ConnectionTest",
                   "The broker refused the client certificate: it was not issued by "
                   "an authority the broker trusts (TLS alert %1).")
            .arg(alert);
    case 45: // certificate expired
        return QCoreApplication::translate(
                   "ConnectionTest",
                   "The broker refused the client certificate as expired (TLS alert "
                   "%1).")
            .arg(alert);
    case 70: // protocol version
        return QCoreApplication::translate(
                   "ConnectionTest",
                   "The broker and this client share no TLS version (TLS alert %1).")
            .arg(alert);
    default:
        return QCoreApplication::translate("ConnectionTest",
                                           "The broker ended the TLS session (TLS alert %1).")
            .arg(alert);
    }
}

// --- what comes before CONNACK -------------------------------------------------------------

// A broker's first packet is a CONNACK of four bytes: 0x20, remaining length 2, flags and
// return code. Before it, at most this many bytes are looked at, so that a server that is no
// broker is named by what it sent and cannot make the test take memory for a packet it only
// announces.
constexpr int kFirstLook = 8;

// The MQTT 3.1.1 packet types by the high half of the first byte; 0 and 15 are reserved.
const char *packetName(int type)
{
    static const char *const kNames[16] = {nullptr,     "CONNECT",  "CONNACK",     "PUBLISH",
                                           "PUBACK",    "PUBREC",   "PUBREL",      "PUBCOMP",
                                           "SUBSCRIBE", "SUBACK",   "UNSUBSCRIBE", "UNSUBACK",
                                           "PINGREQ",   "PINGRESP", "DISCONNECT",  nullptr};
    return kNames[type & 0x0F];
}

// The fixed header at the start of some received bytes.
struct FixedHeader
{
    enum class State
    {
        Incomplete, // the bytes end inside the header
        Invalid,    // no MQTT 3.1.1 packet starts so
        Complete,
    };
    State state = State::Incomplete;
    int type = 0;
    quint32 remaining = 0; // the remaining length: the bytes of the packet after the header
};

FixedHeader readFixedHeader(const QByteArray &bytes)
{
    FixedHeader header;
    if (bytes.isEmpty())
        return header;
    const auto first = quint8(bytes.at(0));
    header.type = first >> 4;
    const int flags = first & 0x0F;
    bool flagsValid = false;
    switch (header.type) {
    case 0:
    case 15:
        break;
    case 3: // PUBLISH: DUP, QoS and RETAIN; there is no QoS 3
        flagsValid = (flags & 0x06) != 0x06;
        break;
    case 6: // PUBREL, SUBSCRIBE and UNSUBSCRIBE have the flags 0010
    case 8:
    case 10:
        flagsValid = flags == 0x02;
        break;
    default:
        flagsValid = flags == 0;
    }
    if (!flagsValid) {
        header.state = FixedHeader::State::Invalid;
        return header;
    }
    // the remaining length: seven bits a byte, lowest first, in at most four bytes
    for (int i = 1; i <= 4; ++i) {
        if (i >= bytes.size())
            return header;
        const auto digit = quint8(bytes.at(i));
        header.remaining |= quint32(digit & 0x7F) << (7 * (i - 1));
        if (!(digit & 0x80)) {
            header.state = FixedHeader::State::Complete;
            return header;
        }
    }
    header.state = FixedHeader::State::Invalid;
    return header;
}

// "30 FF FF FF 7F", and the text when every byte is printable ASCII: 48 54 54 50 ("HTTP").
QString bytesText(const QByteArray &bytes)
{
    QString text = QString::fromLatin1(bytes.toHex(' ').toUpper());
    const bool printable =
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
    if (printable)
        text += QStringLiteral(" (\"%1\")").arg(QString::fromLatin1(bytes));
    return text;
}

QString aPacket(int type)
{
    const QString name = QString::fromLatin1(packetName(type));
    return (QStringLiteral("AEIOU").contains(name.at(0))
                ? QCoreApplication::translate("ConnectionTest", "an %1")
                : QCoreApplication::translate("ConnectionTest", "a %1"))
        .arg(name);
}

QString byteCount(quint32 count)
{
    return count == 1 ? QCoreApplication::translate("ConnectionTest", "1 byte")
                      : QCoreApplication::translate("ConnectionTest", "%1 bytes").arg(count);
}

} // namespace

// --- report and formatting -----------------------------------------------------------------

bool ConnectionTestReport::passed() const
{
    for (const ConnectionStep &step : steps)
        if (step.outcome == StepOutcome::Failed || step.outcome == StepOutcome::Cancelled ||
            step.outcome == StepOutcome::Skipped)
            return false;
    return !steps.isEmpty();
}

QString connectionStepName(ConnectionStepKind kind)
{
    switch (kind) {
    case ConnectionStepKind::NameLookup:
        return QCoreApplication::translate("ConnectionTest", "Name lookup");
    case ConnectionStepKind::TcpConnect:
        return QCoreApplication::translate("ConnectionTest", "TCP connect");
    case ConnectionStepKind::TlsHandshake:
        return QCoreApplication::translate("ConnectionTest", "TLS handshake");
    case ConnectionStepKind::MqttConnect:
        return QStringLiteral("MQTT CONNECT");
    case ConnectionStepKind::Subscribe:
        return QStringLiteral("SUBSCRIBE");
    case ConnectionStepKind::Disconnect:
        break;
    }
    return QStringLiteral("DISCONNECT");
}

QStringList formatConnectionStep(const ConnectionStep &step)
{
    static const char *const kMarks[] = {"OK", "WARN", "FAIL", "--", "--", "STOP"};
    QString mark = QLatin1String(kMarks[int(step.outcome)]);
    if (step.timedOut)
        mark = QStringLiteral("TIME");
    const bool ran = step.outcome != StepOutcome::NotUsed && step.outcome != StepOutcome::Skipped;
    QString line = QStringLiteral("[%1] %2").arg(mark, -4).arg(connectionStepName(step.kind), -14);
    line += ran ? QStringLiteral("%1 ms").arg(step.milliseconds, 6) : QString(9, QLatin1Char(' '));
    if (!step.summary.isEmpty())
        line += QStringLiteral("  ") + step.summary;
    QStringList lines{line};
    if (!step.cause.isEmpty())
        lines.append(QStringLiteral("       ") + step.cause);
    for (const QString &note : step.notes)
        lines.append(QStringLiteral("       ") + note);
    if (!step.rawError.isEmpty())
        lines.append(QCoreApplication::translate("ConnectionTest", "       (library: %1)")
                         .arg(step.rawError));
    return lines;
}

// --- the run -------------------------------------------------------------------------------

struct ConnectionTest::Run
{
    Run(const ConnectionSettings &settings, const Observer &watcher, std::atomic<bool> &cancel,
        std::chrono::milliseconds timeLimit)
        : s(settings), observer(watcher), cancelled(cancel), limit(timeLimit),
          deadline(Clock::now() + timeLimit)
    {
    }

    const ConnectionSettings &s;
    const Observer &observer;
    std::atomic<bool> &cancelled;
    std::chrono::milliseconds limit;
    Clock::time_point deadline;
    ConnectionTestReport report;

    mosquitto *mosq = nullptr;
    TlsProbe probe;
    TlsSetup tls;
    QStringList log;
    // The library may run the start of the TLS handshake, and even send CONNECT, before
    // mosquitto_connect_async returns; a TLS failure there belongs to the later steps.
    int earlyRc = MOSQ_ERR_SUCCESS;
    bool connackSeen = false;
    int connackCode = -1;
    bool sessionPresent = false;
    bool connected = false;
    bool disconnectSeen = false;
    int disconnectCode = 0;
    std::map<int, int> pendingSubscriptions; // message id -> subscription index
    std::map<int, int> granted;              // subscription index -> granted QoS
    // Before CONNACK the library reads only once the first two bytes are a CONNACK's; the
    // bytes of anything else are taken here instead, no more than its fixed header.
    bool connackComing = false;
    bool peerClosed = false; // the server ended its side after the bytes already there
    QByteArray taken;

    ~Run()
    {
        if (mosq)
            mosquitto_destroy(mosq);
    }

    // --- step bookkeeping ---

    ConnectionStep current;
    Clock::time_point stepStart;

    void begin(ConnectionStepKind kind)
    {
        current = ConnectionStep{};
        current.kind = kind;
        stepStart = Clock::now();
        if (observer.started)
            observer.started(kind);
    }

    void end(StepOutcome outcome, const QString &summary = {}, const QString &cause = {},
             const QString &raw = {})
    {
        current.outcome = outcome;
        current.milliseconds =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - stepStart).count();
        if (!summary.isEmpty())
            current.summary = summary;
        if (!cause.isEmpty())
            current.cause = cause;
        if (!raw.isEmpty())
            current.rawError = raw;
        report.steps.append(current);
        if (observer.finished)
            observer.finished(current);
    }

    void notRun(ConnectionStepKind kind, StepOutcome outcome, const QString &summary)
    {
        begin(kind);
        end(outcome, summary);
        report.steps.last().milliseconds = 0;
    }

    void skipFrom(ConnectionStepKind first)
    {
        for (int k = int(first); k < kConnectionStepCount; ++k)
            notRun(ConnectionStepKind(k), StepOutcome::Skipped,
                   QCoreApplication::translate("ConnectionTest", "not run"));
    }

    // Why a wait stopped: the thing waited for, a cancel or the time limit.
    enum class Wait
    {
        Done,
        Cancelled,
        TimedOut
    };

    Wait interrupted() const
    {
        if (cancelled)
            return Wait::Cancelled;
        if (Clock::now() >= deadline)
            return Wait::TimedOut;
        return Wait::Done;
    }

    int sliceMs() const
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        return int(std::max<long long>(0, std::min(left, kSlice).count()));
    }

    // Ends the current step as cancelled or timed out; true when it did.
    bool endIfInterrupted(Wait wait, const QString &waitingFor)
    {
        if (wait == Wait::Cancelled) {
            end(StepOutcome::Cancelled, QCoreApplication::translate("ConnectionTest", "cancelled"));
            return true;
        }
        if (wait == Wait::TimedOut) {
            current.timedOut = true;
            end(StepOutcome::Failed, QCoreApplication::translate("ConnectionTest", "timed out"),
                QCoreApplication::translate("ConnectionTest", "%1 within the time limit of %2 s.")
                    .arg(waitingFor, seconds(limit)));
            return true;
        }
        return false;
    }

    // One round of the library's network loop; its result code.
    int pump()
    {
        if (earlyRc != MOSQ_ERR_SUCCESS)
            return earlyRc;
        return mosquitto_loop(mosq, std::max(1, sliceMs()), 1);
    }

    QString lastLog() const
    {
        QStringList errors;
        for (const QString &line : log)
            if (line.contains(QLatin1String("rror")))
                errors.append(line);
        return errors.join(QLatin1String("; "));
    }

    // --- callbacks ---

    static Run *of(void *data) { return static_cast<Run *>(data); }

    void install()
    {
        mosquitto_log_callback_set(mosq, [](mosquitto *, void *data, int, const char *text) {
            of(data)->log.append(QString::fromUtf8(text));
        });
        mosquitto_connect_with_flags_callback_set(mosq,
                                                  [](mosquitto *, void *data, int rc, int flags) {
                                                      Run *run = of(data);
                                                      run->connackSeen = true;
                                                      run->connackCode = rc;
                                                      run->sessionPresent = (flags & 1) != 0;
                                                      run->connected = rc == 0;
                                                  });
        mosquitto_disconnect_callback_set(mosq, [](mosquitto *, void *data, int rc) {
            of(data)->disconnectSeen = true;
            of(data)->disconnectCode = rc;
            of(data)->connected = false;
        });
        mosquitto_subscribe_callback_set(
            mosq, [](mosquitto *, void *data, int mid, int count, const int *qos) {
                Run *run = of(data);
                const auto pending = run->pendingSubscriptions.find(mid);
                if (pending == run->pendingSubscriptions.end())
                    return;
                run->granted[pending->second] = count > 0 ? qos[0] : 0x80;
                run->pendingSubscriptions.erase(pending);
            });
        // Retained messages that arrive after SUBSCRIBE are received and dropped.
        mosquitto_message_callback_set(mosq, [](mosquitto *, void *, const mosquitto_message *) {});
    }

    // Sends DISCONNECT when the broker accepted the connection, so that the will is not
    // published; waits a short grace for it to leave.
    void closeQuietly()
    {
        if (!mosq || !connected)
            return;
        mosquitto_disconnect(mosq);
        const auto until = Clock::now() + kDisconnectGrace;
        while (!disconnectSeen && Clock::now() < until &&
               mosquitto_loop(mosq, int(kSlice.count()), 1) == MOSQ_ERR_SUCCESS) {
        }
        connected = false;
    }

    // --- before CONNACK ---

    enum class Arrival
    {
        Nothing, // nothing new to look at yet
        Partial, // the first byte of a CONNACK, and not yet the second
        Connack, // a CONNACK's first two bytes: the library may read it
        Closed,  // the connection ended, or TLS failed, before any byte
        Refused, // something else came: the step has ended
    };

    SSL *tlsSession() const { return static_cast<SSL *>(mosquitto_ssl_get(mosq)); }
    int receive(char *buffer, int max, bool take);
    Arrival inspectArrival();
    int waitForArrival(bool partial);
    void refuseFirstPacket(const QByteArray &bytes, const FixedHeader &header, bool closed);
    void closedWithoutAnswer(int rc);

    void execute();
    bool lookUp(QByteArray &address);
    bool connectTcp(const QByteArray &address, QString &connectProblem);
    bool handshake();
    bool mqttConnect(const QString &connectProblem);
    bool subscribe();
    void disconnect();
};

void ConnectionTest::Run::execute()
{
    QByteArray address;
    if (!lookUp(address)) {
        skipFrom(ConnectionStepKind::TcpConnect);
        return;
    }
    QString connectProblem;
    if (!connectTcp(address, connectProblem)) {
        skipFrom(ConnectionStepKind::TlsHandshake);
        return;
    }
    if (!handshake()) {
        skipFrom(ConnectionStepKind::MqttConnect);
        return;
    }
    if (!mqttConnect(connectProblem)) {
        closeQuietly();
        skipFrom(ConnectionStepKind::Subscribe);
        return;
    }
    if (!subscribe()) {
        closeQuietly();
        skipFrom(ConnectionStepKind::Disconnect);
        return;
    }
    disconnect();
}

bool ConnectionTest::Run::lookUp(QByteArray &address)
{
    begin(ConnectionStepKind::NameLookup);
    const QString host = fromUtf8(s.host);
    if (s.host.isEmpty()) {
        end(StepOutcome::Failed, QCoreApplication::translate("ConnectionTest", "no broker address"),
            QCoreApplication::translate("ConnectionTest", "The Server URL is empty."));
        return false;
    }
    if (QHostAddress(host).protocol() == QAbstractSocket::IPv4Protocol) {
        address = s.host;
        end(StepOutcome::Passed,
            QCoreApplication::translate("ConnectionTest", "%1 is an address: nothing to look up")
                .arg(host));
        return true;
    }
    const std::shared_ptr<Lookup> lookup = startLookup(s.host);
    std::unique_lock lock(lookup->mutex);
    Wait wait = Wait::Done;
    while (!lookup->finished) {
        wait = interrupted();
        if (wait != Wait::Done)
            break;
        lookup->done.wait_for(lock, std::chrono::milliseconds(std::max(1, sliceMs())));
    }
    if (!lookup->finished) {
        lock.unlock();
        endIfInterrupted(
            wait, QCoreApplication::translate("ConnectionTest", "No name server answered for %1")
                      .arg(host));
        return false;
    }
    if (lookup->rc != 0 || lookup->address.isEmpty()) {
        const int rc = lookup->rc;
        lock.unlock();
        end(StepOutcome::Failed,
            QCoreApplication::translate("ConnectionTest", "%1 not found").arg(host),
            lookupCause(rc, host), QString::fromUtf8(gai_strerror(rc)));
        return false;
    }
    address = lookup->address;
    lock.unlock();
    end(StepOutcome::Passed,
        QCoreApplication::translate("ConnectionTest", "%1 is %2").arg(host, fromUtf8(address)));
    return true;
}

bool ConnectionTest::Run::connectTcp(const QByteArray &address, QString &connectProblem)
{
    // The client and its TLS context are made before the step's clock starts: they are local
    // work, not part of the connection.
    initialiseLibrary();

    // An empty client ID can only go with Clean Session; the library refuses to send the
    // other form, and a broker refuses it (identifier rejected).
    const bool emptyId = s.clientId.isEmpty();
    if (emptyId && !s.cleanSession)
        connectProblem =
            connackCause(2) +
            QCoreApplication::translate("ConnectionTest",
                                        " Here the Client ID is empty and Clean Session is off.");
    mosq =
        mosquitto_new(emptyId ? nullptr : s.clientId.constData(), s.cleanSession || emptyId, this);
    if (mosq && s.tls)
        tls = buildTls(s, probe);
    begin(ConnectionStepKind::TcpConnect);
    if (!mosq) {
        end(StepOutcome::Failed, QCoreApplication::translate("ConnectionTest", "not started"),
            QCoreApplication::translate("ConnectionTest",
                                        "The MQTT library could not start a client."),
            QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    install();
    mosquitto_int_option(mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    // Without it a small packet after the TLS handshake can wait for a delayed ACK, and the
    // broker would look slower than it is.
    mosquitto_int_option(mosq, MOSQ_OPT_TCP_NODELAY, 1);
    if (!s.username.isEmpty() || !s.password.isEmpty()) {
        const int rc =
            mosquitto_username_pw_set(mosq, s.username.isEmpty() ? nullptr : s.username.constData(),
                                      s.password.isEmpty() ? nullptr : s.password.constData());
        if (rc != MOSQ_ERR_SUCCESS && connectProblem.isEmpty())
            connectProblem =
                QCoreApplication::translate("ConnectionTest",
                                            "A Password without a Username cannot be sent with "
                                            "MQTT 3.1.1 (%1).")
                    .arg(mosquittoError(rc));
    }
    if (s.will) {
        const int rc = mosquitto_will_set(mosq, s.willTopic.constData(), int(s.willMessage.size()),
                                          s.willMessage.constData(), s.willQos, s.willRetained);
        if (rc != MOSQ_ERR_SUCCESS && connectProblem.isEmpty())
            connectProblem =
                QCoreApplication::translate("ConnectionTest",
                                            "The will (topic \"%1\", QoS %2) cannot be sent: a "
                                            "will topic must be a plain topic without + or #, and "
                                            "the QoS 0, 1 or 2 (%3).")
                    .arg(fromUtf8(s.willTopic))
                    .arg(s.willQos)
                    .arg(mosquittoError(rc));
    }
    if (s.tls) {
        if (tls.context) {
            probe.serverName = QHostAddress(fromUtf8(s.host)).isNull() ? s.host : QByteArray();
            mosquitto_int_option(mosq, MOSQ_OPT_SSL_CTX_WITH_DEFAULTS, 0);
            mosquitto_void_option(mosq, MOSQ_OPT_SSL_CTX, tls.context.get());
            // host names are compared after the handshake, as a warning
            mosquitto_tls_insecure_set(mosq, true);
        }
    }

    // Keep-alive values under 5 s are refused by the library; the short test never reaches
    // the first keep-alive anyway.
    const int keepAlive = s.keepAlive > 0 && s.keepAlive < 5 ? 5 : s.keepAlive;
    errno = 0;
    const int rc = mosquitto_connect_async(mosq, address.constData(), s.port, keepAlive);
    const int error = errno;
    const QString connectedTo = QCoreApplication::translate("ConnectionTest", "connected to %1:%2")
                                    .arg(fromUtf8(address))
                                    .arg(s.port);
    if (rc != MOSQ_ERR_SUCCESS && s.tls &&
        (rc == MOSQ_ERR_TLS || (rc == MOSQ_ERR_ERRNO && error == EPROTO) || probe.alert >= 0 ||
         probe.verifyError != X509_V_OK)) {
        // TLS records went both ways, so the TCP connection stood.
        earlyRc = rc;
        end(StepOutcome::Passed, connectedTo);
        return true;
    }
    if (rc != MOSQ_ERR_SUCCESS) {
        end(StepOutcome::Failed, QCoreApplication::translate("ConnectionTest", "no connection"),
            rc == MOSQ_ERR_ERRNO ? socketCause(error, address, s.port)
                                 : QCoreApplication::translate(
                                       "ConnectionTest", "The connection could not be started."),
            mosquittoError(rc));
        return false;
    }
    const int sock = mosquitto_socket(mosq);
    for (;;) {
        const Wait wait = interrupted();
        if (endIfInterrupted(
                wait, QCoreApplication::translate("ConnectionTest",
                                                  "The TCP connection to %1 port %2 was not made")
                          .arg(fromUtf8(address))
                          .arg(s.port)))
            return false;
        pollfd p{sock, POLLOUT, 0};
        const int n = poll(&p, 1, std::max(1, sliceMs()));
        if (n > 0)
            break;
    }
    int socketError = 0;
    socklen_t size = sizeof socketError;
    getsockopt(sock, SOL_SOCKET, SO_ERROR, &socketError, &size);
    if (socketError != 0) {
        end(StepOutcome::Failed,
            QCoreApplication::translate("ConnectionTest", "no connection to %1:%2")
                .arg(fromUtf8(address))
                .arg(s.port),
            socketCause(socketError, address, s.port),
            QString::fromLocal8Bit(std::strerror(socketError)));
        return false;
    }
    end(StepOutcome::Passed, QCoreApplication::translate("ConnectionTest", "connected to %1:%2")
                                 .arg(fromUtf8(address))
                                 .arg(s.port));
    return true;
}

bool ConnectionTest::Run::handshake()
{
    if (!s.tls) {
        notRun(ConnectionStepKind::TlsHandshake, StepOutcome::NotUsed,
               QCoreApplication::translate("ConnectionTest", "TLS is off: plain TCP"));
        return true;
    }
    begin(ConnectionStepKind::TlsHandshake);
    if (!tls.context) {
        end(StepOutcome::Failed, QCoreApplication::translate("ConnectionTest", "not started"),
            tls.cause, tls.rawError);
        return false;
    }
    SSL *ssl = nullptr;
    for (;;) {
        const Wait wait = interrupted();
        if (endIfInterrupted(
                wait, QCoreApplication::translate("ConnectionTest",
                                                  "The broker did not complete the TLS handshake "
                                                  "(is TLS enabled on this port?)")))
            return false;
        const int rc = pump();
        ssl = static_cast<SSL *>(mosquitto_ssl_get(mosq));
        if ((ssl && SSL_is_init_finished(ssl)) || probe.handshakeDone)
            break;
        if (rc != MOSQ_ERR_SUCCESS || disconnectSeen) {
            QString cause;
            if (probe.verifyError != X509_V_OK)
                cause = verifyCause(probe);
            else if (probe.alert >= 0)
                cause = alertCause(probe.alert);
            else
                cause = QCoreApplication::translate(
                    "ConnectionTest", "The broker closed the connection during the TLS "
                                      "handshake: the port may not speak TLS, or the broker "
                                      "refuses this client's TLS settings.");
            QString raw = lastLog();
            if (probe.verifyError != X509_V_OK)
                raw = openssl::verifyErrorText(probe.verifyError) +
                      (raw.isEmpty() ? QString() : QStringLiteral("; ") + raw);
            end(StepOutcome::Failed, QCoreApplication::translate("ConnectionTest", "refused"),
                cause, raw.isEmpty() ? mosquittoError(rc) : raw);
            return false;
        }
    }
    const QString summary = probe.protocol;
    X509 *peer = ssl ? SSL_get1_peer_certificate(ssl) : nullptr;
    const openssl::Certificate peerOwner(peer);
    if (peer)
        current.notes.append(
            QCoreApplication::translate("ConnectionTest", "Broker certificate: %1, issued by %2")
                .arg(openssl::shortened(openssl::subjectText(peer)),
                     openssl::shortened(openssl::issuerText(peer))));
    current.notes.append(
        s.serverAuthentication
            ? QCoreApplication::translate("ConnectionTest",
                                          "Broker certificate verified against the project's "
                                          "certificate.")
            : QCoreApplication::translate("ConnectionTest",
                                          "Broker certificate not verified: Server "
                                          "Authentication is off."));
    if (s.clientAuthentication)
        current.notes.append(
            QCoreApplication::translate("ConnectionTest", "Client certificate %1 offered.")
                .arg(s.clientCertificate.fileName));
    if (peer && !openssl::matchesHost(peer, s.host)) {
        end(StepOutcome::Warning, summary,
            QCoreApplication::translate(
                "ConnectionTest",
                "The broker's certificate is not made out to %1 (its names: %2); a "
                "gateway that checks names would refuse it.")
                .arg(fromUtf8(s.host), openssl::shortened(openssl::namesText(peer))));
        return true;
    }
    end(StepOutcome::Passed, summary);
    return true;
}

bool ConnectionTest::Run::mqttConnect(const QString &connectProblem)
{
    begin(ConnectionStepKind::MqttConnect);
    if (!connectProblem.isEmpty()) {
        end(StepOutcome::Failed, QCoreApplication::translate("ConnectionTest", "not sent"),
            connectProblem);
        return false;
    }
    for (;;) {
        if (connackSeen)
            break;
        const Wait wait = interrupted();
        if (endIfInterrupted(
                wait, QCoreApplication::translate("ConnectionTest",
                                                  "The broker accepted the connection but sent no "
                                                  "CONNACK (is this an MQTT port, and does it "
                                                  "expect TLS?)")))
            return false;
        int rc = MOSQ_ERR_SUCCESS;
        if (connackComing || earlyRc != MOSQ_ERR_SUCCESS) {
            rc = pump();
        } else {
            switch (inspectArrival()) {
            case Arrival::Refused:
                return false;
            case Arrival::Connack:
                connackComing = true;
                // directly: the bytes may wait in the TLS layer, where no poll sees them
                rc = mosquitto_loop_read(mosq, 1);
                break;
            case Arrival::Closed:
                // the library reads the end (or the TLS alert) itself and says why
                rc = mosquitto_loop_read(mosq, 1);
                if (rc == MOSQ_ERR_SUCCESS && !disconnectSeen)
                    rc = MOSQ_ERR_CONN_LOST;
                break;
            case Arrival::Nothing:
                rc = waitForArrival(false);
                break;
            case Arrival::Partial:
                rc = waitForArrival(true);
                break;
            }
        }
        if (connackSeen)
            break;
        if (rc != MOSQ_ERR_SUCCESS || disconnectSeen) {
            closedWithoutAnswer(rc);
            return false;
        }
    }
    const QString id = s.clientId.isEmpty()
                           ? QCoreApplication::translate("ConnectionTest", "(empty)")
                           : fromUtf8(s.clientId);
    if (connackCode != 0) {
        end(StepOutcome::Failed,
            QCoreApplication::translate("ConnectionTest", "refused, CONNACK %1").arg(connackCode),
            connackCause(connackCode), QString::fromUtf8(mosquitto_connack_string(connackCode)));
        return false;
    }
    QString summary =
        QCoreApplication::translate("ConnectionTest", "accepted as client ID %1").arg(id);
    if (s.will)
        current.notes.append(
            QCoreApplication::translate("ConnectionTest", "Will set: topic \"%1\", QoS %2%3.")
                .arg(fromUtf8(s.willTopic))
                .arg(s.willQos)
                .arg(s.willRetained ? QCoreApplication::translate("ConnectionTest", ", retained")
                                    : QString()));
    if (!s.cleanSession)
        current.notes.append(
            sessionPresent
                ? QCoreApplication::translate(
                      "ConnectionTest",
                      "Clean Session is off and the broker kept a session for this "
                      "client ID: messages queued for the gateway may reach this "
                      "test instead.")
                : QCoreApplication::translate(
                      "ConnectionTest", "Clean Session is off: the broker keeps a session for this "
                                        "client ID after the test."));
    if (s.publishOnConnect)
        current.notes.append(QCoreApplication::translate(
                                 "ConnectionTest", "The connection message (topic \"%1\") is not "
                                                   "published: this test never publishes.")
                                 .arg(fromUtf8(s.connectionTopic)));
    if (s.keepAlive > 0 && s.keepAlive < 5)
        current.notes.append(QCoreApplication::translate(
                                 "ConnectionTest", "Keep Alive %1 s was sent as 5 s, the library's "
                                                   "least.")
                                 .arg(s.keepAlive));
    end(StepOutcome::Passed, summary);
    return true;
}

// Looks at (take false: the bytes stay for the library) or takes at most max bytes the server
// sent, through TLS when it is on. The count; 0 when nothing is there yet; -1 when the
// connection has ended or failed.
int ConnectionTest::Run::receive(char *buffer, int max, bool take)
{
    if (s.tls) {
        SSL *ssl = tlsSession();
        if (!ssl)
            return -1;
        ERR_clear_error();
        const int n = take ? SSL_read(ssl, buffer, max) : SSL_peek(ssl, buffer, max);
        if (n > 0)
            return n;
        const int error = SSL_get_error(ssl, n);
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE)
            return 0;
        return -1;
    }
    const ssize_t n =
        recv(mosquitto_socket(mosq), buffer, size_t(max), MSG_DONTWAIT | (take ? 0 : MSG_PEEK));
    if (n > 0)
        return int(n);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return 0;
    return -1;
}

// Looks at the first bytes the server sent after CONNECT. A CONNACK is left to the library;
// anything else is taken up to the end of its fixed header (never more than kFirstLook
// bytes) and named, and the step ends.
ConnectionTest::Run::Arrival ConnectionTest::Run::inspectArrival()
{
    char buffer[kFirstLook];
    if (taken.isEmpty()) {
        const int n = receive(buffer, kFirstLook, false);
        if (n == 0)
            return Arrival::Nothing;
        if (n < 0)
            return Arrival::Closed;
        const QByteArray seen(buffer, n);
        if (quint8(seen.at(0)) == 0x20 && (n == 1 || quint8(seen.at(1)) == 0x02)) {
            if (n > 1)
                return Arrival::Connack;
            if (!peerClosed)
                return Arrival::Partial;
            // one byte and the end: taken below, to be named
        } else if (const FixedHeader header = readFixedHeader(seen);
                   header.state != FixedHeader::State::Incomplete) {
            refuseFirstPacket(seen, header, false);
            return Arrival::Refused;
        }
        // the start of a header: taken, and the rest waited for
        const int got = receive(buffer, n, true);
        if (got <= 0) {
            refuseFirstPacket(seen, readFixedHeader(seen), true);
            return Arrival::Refused;
        }
        taken = QByteArray(buffer, got);
    }
    for (;;) {
        const FixedHeader header = readFixedHeader(taken);
        if (header.state != FixedHeader::State::Incomplete) {
            refuseFirstPacket(taken, header, false);
            return Arrival::Refused;
        }
        char byte = 0;
        const int n = receive(&byte, 1, true);
        if (n == 0)
            return Arrival::Nothing;
        if (n < 0) {
            refuseFirstPacket(taken, header, true);
            return Arrival::Refused;
        }
        taken.append(byte);
    }
}

// Waits up to a slice for the server's bytes (for the rest of a CONNACK, a few
// milliseconds: its first byte is there and keeps the socket readable), writing CONNECT
// meanwhile when the library still has it to send. The library's result of the writing.
int ConnectionTest::Run::waitForArrival(bool partial)
{
    pollfd p{mosquitto_socket(mosq), short(partial ? POLLRDHUP : (POLLIN | POLLRDHUP)), 0};
    if (mosquitto_want_write(mosq))
        p.events |= POLLOUT;
    const int timeout = partial ? std::min(5, sliceMs()) : sliceMs();
    if (poll(&p, 1, std::max(1, timeout)) <= 0)
        return MOSQ_ERR_SUCCESS;
    if (p.revents & (POLLRDHUP | POLLHUP | POLLERR))
        peerClosed = true;
    if (p.revents & POLLOUT)
        return mosquitto_loop_write(mosq, 1);
    return MOSQ_ERR_SUCCESS;
}

void ConnectionTest::Run::refuseFirstPacket(const QByteArray &bytes, const FixedHeader &header,
                                            bool closed)
{
    const QString notBroker = QCoreApplication::translate(
        "ConnectionTest", "it is not an MQTT broker or not the one configured.");
    current.notes.append(
        QCoreApplication::translate("ConnectionTest", "Received instead of CONNACK: %1")
            .arg(bytesText(bytes)));
    if (closed) {
        end(StepOutcome::Failed, QCoreApplication::translate("ConnectionTest", "connection closed"),
            QCoreApplication::translate(
                "ConnectionTest", "The server sent %1, the start of %2, and closed the connection "
                                  "instead of answering CONNECT: %3")
                .arg(byteCount(quint32(bytes.size())), aPacket(header.type), notBroker));
        return;
    }
    if (header.state == FixedHeader::State::Invalid) {
        end(StepOutcome::Failed,
            QCoreApplication::translate("ConnectionTest", "not an MQTT answer"),
            QCoreApplication::translate(
                "ConnectionTest", "The server sent bytes that begin no MQTT packet instead of "
                                  "CONNACK: %1")
                .arg(notBroker));
        return;
    }
    if (header.type == 2) {
        end(StepOutcome::Failed, QCoreApplication::translate("ConnectionTest", "protocol error"),
            QCoreApplication::translate(
                "ConnectionTest", "The server sent a CONNACK of %1 instead of 2: a protocol error; "
                                  "the answer to an MQTT 3.1.1 CONNECT has exactly 2 bytes.")
                .arg(byteCount(header.remaining)));
        return;
    }
    end(StepOutcome::Failed,
        QCoreApplication::translate("ConnectionTest", "%1 instead of CONNACK")
            .arg(QLatin1String(packetName(header.type))),
        QCoreApplication::translate("ConnectionTest",
                                    "The server sent %1 of %2 instead of CONNACK: %3")
            .arg(aPacket(header.type), byteCount(header.remaining), notBroker));
}

void ConnectionTest::Run::closedWithoutAnswer(int rc)
{
    QString cause;
    if (probe.alert >= 0)
        cause = alertCause(probe.alert);
    else if (s.tls && s.clientAuthentication)
        cause = QCoreApplication::translate(
            "ConnectionTest", "The broker closed the connection without answering CONNECT. "
                              "With TLS 1.3 a broker checks the client certificate only now: "
                              "it may have refused the client certificate.");
    else if (s.tls)
        cause = QCoreApplication::translate(
            "ConnectionTest", "The broker closed the connection without answering CONNECT. "
                              "With TLS 1.3 a broker checks the client certificate only now: "
                              "it may require a client certificate, and Client Authentication "
                              "is off.");
    else
        cause = QCoreApplication::translate(
            "ConnectionTest", "The broker closed the connection without answering CONNECT.");
    const QString raw = lastLog();
    end(StepOutcome::Failed, QCoreApplication::translate("ConnectionTest", "connection closed"),
        cause, raw.isEmpty() ? mosquittoError(rc) : raw);
}

bool ConnectionTest::Run::subscribe()
{
    if (s.subscriptions.isEmpty()) {
        notRun(ConnectionStepKind::Subscribe, StepOutcome::NotUsed,
               QCoreApplication::translate("ConnectionTest", "no subscribe topics"));
        return true;
    }
    begin(ConnectionStepKind::Subscribe);
    QStringList refused;
    QStringList lowered;
    for (int i = 0; i < s.subscriptions.size(); ++i) {
        const ConnectionSettings::Subscription &topic = s.subscriptions[i];
        int mid = 0;
        const int rc = mosquitto_subscribe(mosq, &mid, topic.topic.constData(), topic.qos);
        if (rc != MOSQ_ERR_SUCCESS)
            refused.append(QCoreApplication::translate(
                               "ConnectionTest",
                               "\"%1\" (QoS %2) was not sent: not a valid topic filter "
                               "or QoS (%3)")
                               .arg(fromUtf8(topic.topic))
                               .arg(topic.qos)
                               .arg(mosquittoError(rc)));
        else
            pendingSubscriptions[mid] = i;
    }
    while (!pendingSubscriptions.empty()) {
        const Wait wait = interrupted();
        if (endIfInterrupted(wait, QCoreApplication::translate(
                                       "ConnectionTest", "%1 of %2 subscriptions were not answered")
                                       .arg(pendingSubscriptions.size())
                                       .arg(s.subscriptions.size())))
            return false;
        const int rc = pump();
        if (rc != MOSQ_ERR_SUCCESS || disconnectSeen) {
            QString topics;
            for (const auto &[mid, index] : pendingSubscriptions)
                topics += QStringLiteral(" \"%1\"").arg(fromUtf8(s.subscriptions[index].topic));
            end(StepOutcome::Failed,
                QCoreApplication::translate("ConnectionTest", "connection closed"),
                QCoreApplication::translate(
                    "ConnectionTest",
                    "The broker closed the connection while subscribing (pending:%1); "
                    "it may refuse one of the topic filters.")
                    .arg(topics),
                lastLog().isEmpty() ? mosquittoError(rc) : lastLog());
            return false;
        }
    }
    for (const auto &[index, qos] : granted) {
        const ConnectionSettings::Subscription &topic = s.subscriptions[index];
        if (qos >= 0x80)
            refused.append(
                QCoreApplication::translate("ConnectionTest",
                                            "\"%1\" refused by the broker (0x80): the broker's "
                                            "access rules may not allow it")
                    .arg(fromUtf8(topic.topic)));
        else if (qos < topic.qos)
            lowered.append(
                QCoreApplication::translate("ConnectionTest", "\"%1\" granted QoS %2 instead of %3")
                    .arg(fromUtf8(topic.topic))
                    .arg(qos)
                    .arg(topic.qos));
    }
    current.notes = refused + lowered;
    const QString summary =
        QCoreApplication::translate("ConnectionTest", "%1 of %2 topics accepted")
            .arg(s.subscriptions.size() - refused.size())
            .arg(s.subscriptions.size());
    if (!refused.isEmpty()) {
        end(StepOutcome::Failed, summary,
            QCoreApplication::translate("ConnectionTest",
                                        "%1 topic(s) refused: the gateway would not receive them.")
                .arg(refused.size()));
        return false;
    }
    if (!lowered.isEmpty()) {
        end(StepOutcome::Warning, summary,
            QCoreApplication::translate(
                "ConnectionTest",
                "The broker delivers %1 topic(s) with a lower QoS than configured.")
                .arg(lowered.size()));
        return true;
    }
    end(StepOutcome::Passed, summary);
    return true;
}

void ConnectionTest::Run::disconnect()
{
    begin(ConnectionStepKind::Disconnect);
    const int rc = mosquitto_disconnect(mosq);
    if (rc != MOSQ_ERR_SUCCESS) {
        end(StepOutcome::Failed, QCoreApplication::translate("ConnectionTest", "not sent"),
            QCoreApplication::translate("ConnectionTest", "The connection was already gone."),
            mosquittoError(rc));
        return;
    }
    while (!disconnectSeen) {
        if (cancelled || Clock::now() >= deadline + kDisconnectGrace)
            break;
        if (mosquitto_loop(mosq, int(kSlice.count()), 1) != MOSQ_ERR_SUCCESS)
            break;
    }
    connected = false;
    if (!disconnectSeen) {
        end(StepOutcome::Warning, QCoreApplication::translate("ConnectionTest", "sent"),
            QCoreApplication::translate(
                "ConnectionTest", "DISCONNECT was sent but the connection did not close in time."));
        return;
    }
    end(StepOutcome::Passed,
        QCoreApplication::translate("ConnectionTest", "sent; connection closed"));
}

ConnectionTest::ConnectionTest(ConnectionSettings settings) : m_settings(std::move(settings)) {}

ConnectionTest::~ConnectionTest() = default;

ConnectionTestReport ConnectionTest::run(const Observer &observer)
{
    const Clock::time_point start = Clock::now();
    Run run(m_settings, observer, m_cancelled, m_limit);
    run.execute();
    run.report.milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    return std::move(run.report);
}
