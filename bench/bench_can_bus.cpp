// Throughput of the virtual CAN bus: one client sends 1000 frames ("< send ... >" lines, all in
// one write), another client counts them as they come ("< frame ... >"), and the gateway's side
// counts them too. Beside it, the same client pair talks through a plain TCP relay on a thread
// of its own that hands every byte of one to the other unread, with the same lines, in the same
// run. The closing line gives the frames per second of both and their ratio.

#include "median_reporter.h"
#include "virtual_gateway/can_bus.h"

// Qt
#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

// standard
#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kFrames = 1000;
const std::string kLine = "< send 181 8 1 2 3 4 5 6 7 8 >";

// A blocking loopback client.
class Client
{
public:
    bool connectTo(quint16 port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int one = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return ::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    ~Client()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool write(const std::string &bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.data() + done, bytes.size() - done, 0);
            if (n <= 0)
                return false;
            done += size_t(n);
        }
        return true;
    }
    // Reads until text has come; what follows it is kept.
    bool readUntil(const std::string &text)
    {
        while (m_buffer.find(text) == std::string::npos)
            if (!more())
                return false;
        m_buffer.erase(0, m_buffer.find(text) + text.size());
        return true;
    }
    // Reads until count more of the character c have come.
    bool readCount(char c, int count)
    {
        while (true) {
            size_t at = 0;
            while (count > 0 && (at = m_buffer.find(c, at)) != std::string::npos) {
                ++at;
                --count;
            }
            if (count == 0) {
                m_buffer.erase(0, at);
                return true;
            }
            m_buffer.clear();
            if (!more())
                return false;
        }
    }
    // Reads until bytes more have come.
    bool readBytes(size_t bytes)
    {
        while (m_buffer.size() < bytes)
            if (!more())
                return false;
        m_buffer.erase(0, bytes);
        return true;
    }
    bool joinBus()
    {
        return readUntil("< hi >") && write("< open can0 >") && readUntil("< ok >") &&
               write("< rawmode >") && readUntil("< ok >");
    }

private:
    bool more()
    {
        char chunk[1 << 16];
        const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return false;
        m_buffer.append(chunk, size_t(n));
        return true;
    }

    int m_fd = -1;
    std::string m_buffer;
};

// A plain TCP relay: what one of its two clients sends goes to the other, unread.
class Relay
{
public:
    Relay()
    {
        m_thread.start();
        m_server.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_server,
            [this] {
                m_server.listen(QHostAddress::LocalHost, 0);
                QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
                    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                        m_sockets.append(socket);
                        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                            const QByteArray bytes = socket->readAll();
                            for (QTcpSocket *other : m_sockets)
                                if (other != socket)
                                    other->write(bytes);
                        });
                    }
                });
                port = m_server.serverPort();
            },
            Qt::BlockingQueuedConnection);
    }
    ~Relay()
    {
        QMetaObject::invokeMethod(
            &m_server,
            [this] {
                qDeleteAll(m_sockets);
                m_server.close();
                m_server.moveToThread(QCoreApplication::instance()->thread());
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    quint16 port = 0;

private:
    QThread m_thread;
    QTcpServer m_server;
    QList<QTcpSocket *> m_sockets;
};

std::string batch()
{
    std::string lines;
    for (int i = 0; i < kFrames; ++i)
        lines += kLine;
    return lines;
}

void BM_CanBusClientToClient(benchmark::State &state)
{
    std::atomic<int> atGateway{0};
    CanBus::Options options;
    options.port = 0;
    CanBus bus(
        options, [&atGateway](const CanFrame &, CanClock::time_point) { ++atGateway; }, nullptr);
    Client sender;
    Client receiver;
    if (!bus.start() || !sender.connectTo(bus.port()) || !receiver.connectTo(bus.port()) ||
        !sender.joinBus() || !receiver.joinBus()) {
        state.SkipWithError("cannot start the bus and join two clients");
        return;
    }
    QThread::msleep(200); // past the quiet time after rawmode
    const std::string lines = batch();
    int expected = 0;
    for (auto _ : state) {
        expected += kFrames;
        // every frame message ends in a line break
        if (!sender.write(lines) || !receiver.readCount('\n', kFrames)) {
            state.SkipWithError("the frames did not come");
            return;
        }
        while (atGateway < expected)
            std::this_thread::yield();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(BM_CanBusClientToClient)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

void BM_PlainTcpRelay(benchmark::State &state)
{
    Relay relay;
    Client sender;
    Client receiver;
    if (!sender.connectTo(relay.port) || !receiver.connectTo(relay.port)) {
        state.SkipWithError("cannot reach the relay");
        return;
    }
    QThread::msleep(200);
    const std::string lines = batch();
    for (auto _ : state) {
        if (!sender.write(lines) || !receiver.readBytes(lines.size())) {
            state.SkipWithError("the bytes did not come");
            return;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(BM_PlainTcpRelay)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::MedianReporter reporter;
    bench::runInterleaved(argc, argv, reporter);
    const bench::MedianReporter::Times *bus = reporter.median("BM_CanBusClientToClient");
    const bench::MedianReporter::Times *relay = reporter.median("BM_PlainTcpRelay");
    if (bus && relay) {
        const double busRate = kFrames / (bus->real / 1000.0);
        const double relayRate = kFrames / (relay->real / 1000.0);
        std::printf("CAN bus %.0f frames/s (to a client and the gateway), plain TCP relay %.0f "
                    "frames/s, CAN bus / relay: %.2f\n",
                    busRate, relayRate, busRate / relayRate);
    }
    return 0;
}
