#include "virtual_gateway/can_bus.h"

#include "base/hex_digit.h"

// Qt
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

// standard
#include <chrono>
#include <deque>
#include <map>

namespace {

using namespace std::chrono_literals;

// After the "< ok >" of rawmode a client gets no frame for this long: a client that reads the
// answer with one receive of its own (as python-can does) would otherwise find a frame glued to
// it.
constexpr auto kQuietAfterRawMode = 100ms;
// Bytes handed to a socket beyond which the rest waits in the client's queue, and the size of
// the socket's read buffer.
constexpr qint64 kSocketWindow = 64 * 1024;
// What is read of a client at a time: its frames, longer as they go out, fit the window.
constexpr qint64 kReadChunk = 16 * 1024;
// Bad messages of one client written to the log; the rest are answered only.
constexpr int kLoggedErrors = 10;

// A hex number of 1 to maxDigits digits; none for anything else.
std::optional<quint32> hexNumber(QByteArrayView word, int maxDigits)
{
    if (word.isEmpty() || word.size() > maxDigits)
        return std::nullopt;
    quint32 value = 0;
    for (char c : word) {
        const int digit = hexDigitValue(uchar(c));
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + quint32(digit);
    }
    return value;
}

// A client's word, fit to stand in an answer: printable ASCII without "<" and ">", 40
// characters at most.
QString quoted(QByteArrayView word)
{
    QString out;
    for (char c : word.first(std::min<qsizetype>(word.size(), 40)))
        out += (c > 32 && c < 127 && c != '<' && c != '>') ? QLatin1Char(c) : QLatin1Char('?');
    if (word.size() > 40)
        out += QStringLiteral("...");
    return QLatin1Char('"') + out + QLatin1Char('"');
}

CanBusCommand error(const QString &text)
{
    CanBusCommand command;
    command.kind = CanBusCommand::Kind::Error;
    command.text = text;
    return command;
}

CanBusCommand parseSend(const QList<QByteArrayView> &words)
{
    if (words.size() < 3)
        return error(QStringLiteral("send needs an identifier and a length"));
    CanFrame frame;
    const std::optional<quint32> id = hexNumber(words[1], 8);
    if (!id)
        return error(QStringLiteral("identifier %1 is not a hex number of 1 to 8 digits")
                         .arg(quoted(words[1])));
    if (*id > 0x1FFFFFFF)
        return error(QStringLiteral("identifier %1 is larger than 1FFFFFFF").arg(quoted(words[1])));
    frame.id = *id;
    frame.extended = words[1].size() == 8 || *id > 0x7FF;
    const std::optional<quint32> length = hexNumber(words[2], 2);
    if (!length || *length > 8)
        return error(QStringLiteral("length %1 is not 0 to 8").arg(quoted(words[2])));
    const QList<QByteArrayView> bytes = words.mid(3);
    if (bytes.size() == 1 && (bytes[0] == "R" || bytes[0] == "r")) {
        frame.remote = true;
        frame.data = QByteArray(qsizetype(*length), '\0');
    } else {
        if (bytes.size() != qsizetype(*length))
            return error(QStringLiteral("length %1 announced, but %2 data bytes follow")
                             .arg(*length)
                             .arg(bytes.size()));
        for (QByteArrayView byte : bytes) {
            const std::optional<quint32> value = hexNumber(byte, 2);
            if (!value)
                return error(
                    QStringLiteral("data byte %1 is not 1 or 2 hex digits").arg(quoted(byte)));
            frame.data.append(char(*value));
        }
    }
    CanBusCommand command;
    command.kind = CanBusCommand::Kind::Send;
    command.frame = frame;
    return command;
}

} // namespace

CanBusCommand parseCanBusCommand(QByteArrayView body)
{
    QList<QByteArrayView> words;
    words.reserve(12);
    for (qsizetype i = 0; i < body.size();) {
        while (i < body.size() && QChar::isSpace(uchar(body[i])))
            ++i;
        const qsizetype from = i;
        while (i < body.size() && !QChar::isSpace(uchar(body[i])))
            ++i;
        if (i > from)
            words.append(body.sliced(from, i - from));
    }
    if (words.isEmpty())
        return error(QStringLiteral("empty message"));
    const QByteArrayView verb = words[0];
    if (verb == "open") {
        if (words.size() != 2)
            return error(QStringLiteral("open needs one channel name"));
        CanBusCommand command;
        command.kind = CanBusCommand::Kind::Open;
        command.channel = words[1].toByteArray();
        return command;
    }
    if (verb == "rawmode") {
        if (words.size() != 1)
            return error(QStringLiteral("rawmode takes no arguments"));
        CanBusCommand command;
        command.kind = CanBusCommand::Kind::RawMode;
        return command;
    }
    if (verb == "send")
        return parseSend(words);
    return error(QStringLiteral("unknown command %1 (the bus knows open, rawmode and send)")
                     .arg(quoted(verb)));
}

QByteArray canBusFrameMessage(const CanFrame &frame, qint64 microsecondsSinceEpoch)
{
    // written by hand into one buffer: this runs for every frame on the bus
    static constexpr char kHex[] = "0123456789ABCDEF";
    char buffer[96];
    char *out = buffer;
    const auto put = [&out](const char *text) {
        while (*text)
            *out++ = *text++;
    };
    const auto putDecimal = [&out](qint64 value, int width) {
        char digits[24];
        int count = 0;
        do {
            digits[count++] = char('0' + value % 10);
            value /= 10;
        } while (value > 0);
        while (count < width)
            digits[count++] = '0';
        while (count > 0)
            *out++ = digits[--count];
    };
    put(frame.remote ? "< rtr " : "< frame ");
    for (int shift = (frame.extended ? 8 : 3) * 4 - 4; shift >= 0; shift -= 4)
        *out++ = kHex[(frame.id >> shift) & 0xF];
    *out++ = ' ';
    putDecimal(microsecondsSinceEpoch / 1000000, 1);
    *out++ = '.';
    putDecimal(microsecondsSinceEpoch % 1000000, 6);
    *out++ = ' ';
    const qsizetype length = std::min<qsizetype>(frame.data.size(), 8);
    if (frame.remote) {
        putDecimal(length, 1);
    } else {
        for (qsizetype i = 0; i < length; ++i) {
            *out++ = kHex[quint8(frame.data[i]) >> 4];
            *out++ = kHex[quint8(frame.data[i]) & 0xF];
        }
    }
    put(" >\n");
    return QByteArray(buffer, out - buffer);
}

namespace {

qint64 microsecondsNow()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

// Everything of the bus that lives on its thread.
class CanBus::Worker : public QObject
{
public:
    explicit Worker(CanBus &bus) : m_bus(bus) {}

    Status listen()
    {
        m_server = new QTcpServer(this);
        if (!m_server->listen(m_bus.m_options.address, m_bus.m_options.port)) {
            const QString reason = m_server->errorString();
            delete m_server;
            m_server = nullptr;
            return Error{QStringLiteral("the CAN bus cannot listen on %1 port %2: %3")
                             .arg(m_bus.m_options.address.toString())
                             .arg(m_bus.m_options.port)
                             .arg(reason)};
        }
        m_bus.m_port = m_server->serverPort();
        connect(m_server, &QTcpServer::newConnection, this, [this] { accept(); });
        log(QStringLiteral("CAN bus listening on %1 port %2 (socketcand raw mode, channel can0)")
                .arg(m_server->serverAddress().toString())
                .arg(m_server->serverPort()));
        return Status::success();
    }

    void shutdown()
    {
        for (auto &[socket, client] : m_clients) {
            if (client.dropped) // deleted later, when the thread ends
                continue;
            socket->disconnect(this);
            socket->abort();
            delete socket;
        }
        m_clients.clear();
        m_bus.m_clients = 0;
        delete m_server;
        m_server = nullptr;
    }

    // A frame of the gateway.
    void broadcast(const CanFrame &frame)
    {
        const QByteArray message = canBusFrameMessage(frame, microsecondsNow());
        for (auto &[socket, client] : m_clients)
            if (client.state == State::Raw && !client.dropped)
                enqueue(client, message);
        flushDirty();
    }

private:
    enum class State
    {
        Greeted,
        Open,
        Raw,
    };

    struct Client
    {
        QTcpSocket *socket = nullptr;
        QString name; // "127.0.0.1:40312"
        State state = State::Greeted;
        std::deque<QByteArray> queue;
        bool dirty = false;
        bool dropped = false;
        bool waiting = false;   // a timer ends the quiet time after rawmode
        bool readLater = false; // the rest of what it sent is read on the next turn
        CanClock::time_point quietUntil;
        // reading
        QByteArray partial;    // an unfinished message from its "<"
        bool skipping = false; // inside a message that was too long: up to its ">"
        bool inText = false;   // inside stray text outside messages: up to a line break
        int errors = 0;
    };

    void log(const QString &line)
    {
        if (m_bus.m_onLog)
            m_bus.m_onLog(line);
    }

    void accept()
    {
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            socket->setParent(nullptr);
            socket->setReadBufferSize(kSocketWindow);
            socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kSocketWindow);
            Client &client = m_clients[socket];
            client.socket = socket;
            client.name = QStringLiteral("%1:%2")
                              .arg(socket->peerAddress().toString())
                              .arg(socket->peerPort());
            m_bus.m_clients = int(m_clients.size());
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
                if (auto it = m_clients.find(socket); it != m_clients.end())
                    flush(it->second);
            });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                if (auto it = m_clients.find(socket); it != m_clients.end() && !it->second.dropped)
                    remove(it->second,
                           QStringLiteral("CAN bus client %1 left").arg(it->second.name));
            });
            log(QStringLiteral("CAN bus client %1 connected").arg(client.name));
            enqueue(client, QByteArrayLiteral("< hi >"));
            flush(client);
        }
    }

    // Ends a client: its socket closed, its entry gone once the event loop is back.
    void remove(Client &client, const QString &line)
    {
        if (client.dropped)
            return;
        client.dropped = true;
        client.queue.clear();
        QTcpSocket *socket = client.socket;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
        log(line);
        QMetaObject::invokeMethod(
            this,
            [this, socket] {
                m_clients.erase(socket);
                m_bus.m_clients = int(m_clients.size());
            },
            Qt::QueuedConnection);
    }

    void enqueue(Client &client, const QByteArray &message)
    {
        if (client.dropped)
            return;
        if (client.queue.size() >= size_t(kCanBusQueueLimit)) {
            remove(client, QStringLiteral("CAN bus client %1 dropped: %2 messages wait for it, "
                                          "it does not read")
                               .arg(client.name)
                               .arg(kCanBusQueueLimit));
            return;
        }
        client.queue.push_back(message);
        if (!client.dirty) {
            client.dirty = true;
            m_dirty.push_back(client.socket);
        }
    }

    void flushDirty()
    {
        std::vector<QTcpSocket *> dirty;
        dirty.swap(m_dirty);
        for (QTcpSocket *socket : dirty)
            if (auto it = m_clients.find(socket); it != m_clients.end()) {
                it->second.dirty = false;
                flush(it->second);
            }
    }

    void flush(Client &client)
    {
        if (client.dropped || client.queue.empty())
            return;
        const CanClock::time_point now = CanClock::now();
        if (client.state == State::Raw && now < client.quietUntil) {
            if (!client.waiting) {
                client.waiting = true;
                QTcpSocket *socket = client.socket;
                QTimer::singleShot(
                    std::chrono::duration_cast<std::chrono::milliseconds>(client.quietUntil - now) +
                        1ms,
                    this, [this, socket] {
                        if (auto it = m_clients.find(socket); it != m_clients.end()) {
                            it->second.waiting = false;
                            flush(it->second);
                        }
                    });
            }
            return;
        }
        QByteArray batch;
        while (!client.queue.empty() &&
               client.socket->bytesToWrite() + batch.size() < kSocketWindow) {
            batch += client.queue.front();
            client.queue.pop_front();
        }
        if (!batch.isEmpty())
            client.socket->write(batch);
    }

    void answer(Client &client, const QByteArray &message) { enqueue(client, message); }

    void refuse(Client &client, const QString &why)
    {
        answer(client, "< error " + why.toUtf8() + " >");
        ++client.errors;
        if (client.errors <= kLoggedErrors)
            log(QStringLiteral("CAN bus client %1: %2%3")
                    .arg(client.name, why,
                         client.errors == kLoggedErrors
                             ? QStringLiteral(" (further errors of this client are answered only)")
                             : QString()));
    }

    // Takes one chunk of what a client sent and comes back for the rest after the event loop
    // has had its turn: the frames a chunk makes go out before the next is read, so a fast
    // sender does not fill the queues of clients that do read.
    void read(QTcpSocket *socket)
    {
        auto it = m_clients.find(socket);
        if (it == m_clients.end())
            return;
        Client &client = it->second;
        if (client.dropped)
            return;
        const QByteArray chunk = socket->read(kReadChunk);
        if (!chunk.isEmpty()) {
            take(client, chunk);
            flushDirty();
        }
        if (!client.dropped && !client.readLater && socket->bytesAvailable() > 0) {
            client.readLater = true;
            QMetaObject::invokeMethod(
                this,
                [this, socket] {
                    if (auto found = m_clients.find(socket); found != m_clients.end()) {
                        found->second.readLater = false;
                        read(socket);
                    }
                },
                Qt::QueuedConnection);
        }
    }

    // Splits what a client sent into messages "< ... >"; stray text and messages longer
    // than kCanBusMessageLimit are answered with an error and skipped, never kept.
    void take(Client &client, QByteArrayView chunk)
    {
        qsizetype i = 0;
        while (i < chunk.size() && !client.dropped) {
            if (client.skipping) {
                const qsizetype end = chunk.indexOf('>', i);
                if (end < 0)
                    return;
                client.skipping = false;
                i = end + 1;
                continue;
            }
            if (!client.partial.isEmpty()) {
                const qsizetype end = chunk.indexOf('>', i);
                const qsizetype upTo = end < 0 ? chunk.size() : end;
                if (client.partial.size() + (upTo - i) > kCanBusMessageLimit) {
                    client.partial.clear();
                    refuse(client, QStringLiteral("message longer than %1 characters")
                                       .arg(kCanBusMessageLimit));
                    client.skipping = end < 0;
                    i = end < 0 ? chunk.size() : end + 1;
                    continue;
                }
                client.partial.append(chunk.sliced(i, upTo - i));
                if (end < 0)
                    return;
                const QByteArray body = client.partial.mid(1);
                client.partial.clear();
                i = end + 1;
                handle(client, body);
                continue;
            }
            const char c = chunk[i++];
            if (c == '<') {
                // a whole short message in the chunk is handled where it lies
                const qsizetype end = chunk.indexOf('>', i);
                if (end >= 0 && end - i < kCanBusMessageLimit) {
                    client.inText = false;
                    handle(client, chunk.sliced(i, end - i));
                    i = end + 1;
                    continue;
                }
                client.inText = false;
                client.partial = "<";
            } else if (c == '\n') {
                client.inText = false;
            } else if (!QChar::isSpace(uchar(c)) && !client.inText) {
                client.inText = true;
                refuse(client, QStringLiteral("text outside a message"));
            }
        }
    }

    void handle(Client &client, QByteArrayView body)
    {
        const CanBusCommand command = parseCanBusCommand(body);
        switch (command.kind) {
        case CanBusCommand::Kind::Error:
            refuse(client, command.text);
            return;
        case CanBusCommand::Kind::Open:
            if (client.state != State::Greeted)
                return refuse(client, QStringLiteral("a channel is open already"));
            if (command.channel != "can0")
                return refuse(
                    client,
                    QStringLiteral("no channel %1: the bus is can0").arg(quoted(command.channel)));
            client.state = State::Open;
            answer(client, QByteArrayLiteral("< ok >"));
            return;
        case CanBusCommand::Kind::RawMode:
            if (client.state == State::Greeted)
                return refuse(client, QStringLiteral("open can0 first"));
            if (client.state == State::Open) {
                client.state = State::Raw;
                client.quietUntil = CanClock::now() + kQuietAfterRawMode;
                // the answer goes out before the quiet time begins
                client.queue.push_back(QByteArrayLiteral("< ok >"));
                QByteArray batch;
                while (!client.queue.empty()) {
                    batch += client.queue.front();
                    client.queue.pop_front();
                }
                client.socket->write(batch);
                return;
            }
            answer(client, QByteArrayLiteral("< ok >"));
            return;
        case CanBusCommand::Kind::Send: {
            if (client.state != State::Raw)
                return refuse(client, QStringLiteral("send needs rawmode"));
            const CanClock::time_point now = CanClock::now();
            ++m_bus.m_received;
            const QByteArray message = canBusFrameMessage(command.frame, microsecondsNow());
            for (auto &[socket, other] : m_clients)
                if (&other != &client && other.state == State::Raw && !other.dropped)
                    enqueue(other, message);
            if (m_bus.m_onFrame)
                m_bus.m_onFrame(command.frame, now);
            return;
        }
        }
    }

    CanBus &m_bus;
    QTcpServer *m_server = nullptr;
    std::map<QTcpSocket *, Client> m_clients;
    std::vector<QTcpSocket *> m_dirty;
};

CanBus::CanBus(Options options, FrameHandler onFrame, LogHandler onLog)
    : m_options(std::move(options)), m_onFrame(std::move(onFrame)), m_onLog(std::move(onLog))
{
}

CanBus::~CanBus()
{
    stop();
}

Status CanBus::start()
{
    if (m_thread)
        return Status::success();
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("CAN bus"));
    m_worker = new Worker(*this);
    m_worker->moveToThread(m_thread);
    m_thread->start();
    Status status = Status::success();
    QMetaObject::invokeMethod(
        m_worker, [this, &status] { status = m_worker->listen(); }, Qt::BlockingQueuedConnection);
    if (!status)
        stop();
    return status;
}

void CanBus::stop()
{
    if (!m_thread)
        return;
    QMetaObject::invokeMethod(
        m_worker, [this] { m_worker->shutdown(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_worker;
    m_worker = nullptr;
    delete m_thread;
    m_thread = nullptr;
    m_port = 0;
}

void CanBus::send(const CanFrame &frame)
{
    if (!m_worker)
        return;
    QMetaObject::invokeMethod(
        m_worker, [this, frame] { m_worker->broadcast(frame); }, Qt::QueuedConnection);
}
