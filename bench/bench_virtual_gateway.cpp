// Throughput of the virtual gateway: 1024 publish rows on change, all 1024 bytes of IN
// changed at once, so each round is 1024 messages, counted as they reach a local
// mosquitto_sub. Beside it, mosquitto_pub alone sends the same 1024 payload texts (with -l,
// one process a round, to one topic, as it cannot give each line its own) to the same
// broker and subscriber, in the same run. The closing lines give the messages per second of
// both and their ratio, and the memory of the process over 10^5 messages of the gateway.

#include "local_mosquitto.h"
#include "median_reporter.h"
#include "virtual_gateway/virtual_gateway.h"

// Qt
#include <QCoreApplication>
#include <QProcess>
#include <QThread>

// standard
#include <benchmark/benchmark.h>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr int kRows = 1024;

// mosquitto_sub on bench/#, one line "m" a message.
class Subscriber
{
public:
    bool start(quint16 port)
    {
        m_process.start(QStringLiteral("stdbuf"),
                        {QStringLiteral("-oL"), QStringLiteral("mosquitto_sub"),
                         QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                         QString::number(port), QStringLiteral("-t"), QStringLiteral("bench/#"),
                         QStringLiteral("-F"), QStringLiteral("m"), QStringLiteral("-d")});
        QByteArray output;
        while (!output.contains("SUBACK")) {
            if (!m_process.waitForReadyRead(10000))
                return false;
            output += m_process.readAllStandardOutput();
        }
        return true;
    }
    ~Subscriber()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    // Waits until count more messages have arrived; false after 30 s without them.
    bool waitFor(int count)
    {
        while (m_counted < count) {
            if (!m_process.canReadLine() && !m_process.waitForReadyRead(30000))
                return false;
            while (m_process.canReadLine())
                if (m_process.readLine() == "m\n")
                    ++m_counted;
        }
        m_counted -= count;
        return true;
    }

private:
    QProcess m_process;
    int m_counted = 0;
};

bench::Broker *g_broker = nullptr;
Subscriber *g_subscriber = nullptr;

GatewayConfig benchConfig()
{
    GatewayConfig config;
    config.host = "127.0.0.1";
    config.port = g_broker->port;
    config.clientId = "bench";
    config.cleanSession = true;
    for (int i = 0; i < kRows; ++i) {
        GatewayPublishRow row;
        row.row = i + 1;
        row.topic = QStringLiteral("bench/vg/%1").arg(i, 4, 10, QLatin1Char('0')).toUtf8();
        row.templ = "$VALUE$";
        row.position = quint32(i);
        row.length = 1;
        row.typeCode = 1;
        row.type = payload::DataType::Int;
        row.onChange = true;
        config.publishes.append(row);
    }
    return config;
}

std::unique_ptr<VirtualGateway> connectedGateway()
{
    auto gateway = std::make_unique<VirtualGateway>(benchConfig(), GatewayOverrides{},
                                                    [](const GatewayEvent &) {});
    if (!gateway->start())
        return nullptr;
    for (int i = 0; i < 1000 && !gateway->connected(); ++i)
        QThread::msleep(10);
    return gateway->connected() ? std::move(gateway) : nullptr;
}

void BM_VirtualGatewayOnChange(benchmark::State &state)
{
    std::unique_ptr<VirtualGateway> gateway = connectedGateway();
    if (!gateway) {
        state.SkipWithError("the virtual gateway did not connect");
        return;
    }
    int value = 0;
    for (auto _ : state) {
        value = (value + 1) % 256;
        (void)gateway->setIn(0, QByteArray(kRows, char(value)));
        if (!g_subscriber->waitFor(kRows)) {
            state.SkipWithError("mosquitto_sub did not receive every message");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_VirtualGatewayOnChange)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

void BM_MosquittoPubSameMessages(benchmark::State &state)
{
    int value = 0;
    for (auto _ : state) {
        value = (value + 1) % 256;
        QByteArray lines;
        for (int i = 0; i < kRows; ++i)
            lines += QByteArray::number(value) + '\n';
        // the start and the connect of the process are not counted: it waits for its lines
        state.PauseTiming();
        QProcess pub;
        pub.start(QStringLiteral("mosquitto_pub"),
                  {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                   QString::number(g_broker->port), QStringLiteral("-t"),
                   QStringLiteral("bench/pub"), QStringLiteral("-l")});
        pub.waitForStarted(10000);
        QThread::msleep(100);
        state.ResumeTiming();
        pub.write(lines);
        pub.waitForBytesWritten(10000);
        pub.closeWriteChannel();
        if (!g_subscriber->waitFor(kRows) || !pub.waitForFinished(30000)) {
            state.SkipWithError("mosquitto_sub did not receive every message");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_MosquittoPubSameMessages)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5);

long residentKb()
{
    FILE *statm = std::fopen("/proc/self/statm", "r");
    long size = 0;
    long resident = 0;
    if (statm) {
        if (std::fscanf(statm, "%ld %ld", &size, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// 10^5 messages and more: the resident memory after the first tenth and at the end.
void BM_VirtualGatewayMemory(benchmark::State &state)
{
    std::unique_ptr<VirtualGateway> gateway = connectedGateway();
    if (!gateway) {
        state.SkipWithError("the virtual gateway did not connect");
        return;
    }
    constexpr int kRounds = 100; // 102 400 messages
    long early = 0;
    for (auto _ : state) {
        for (int round = 1; round <= kRounds; ++round) {
            (void)gateway->setIn(0, QByteArray(kRows, char(round)));
            if (!g_subscriber->waitFor(kRows)) {
                state.SkipWithError("mosquitto_sub did not receive every message");
                return;
            }
            if (round == kRounds / 10)
                early = residentKb();
        }
    }
    const long late = residentKb();
    state.counters["rss_kb_after_10k"] = double(early);
    state.counters["rss_kb_after_100k"] = double(late);
    state.counters["growth_kb"] = double(late - early);
    std::printf("memory: %ld kB resident after 10 240 messages, %ld kB after 102 400 (%+ld kB)\n",
                early, late, late - early);
}
BENCHMARK(BM_VirtualGatewayMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::Broker broker;
    Subscriber subscriber;
    if (!broker.start() || !subscriber.start(broker.port)) {
        std::fputs("cannot start mosquitto and mosquitto_sub on a free loopback port\n", stderr);
        return 1;
    }
    g_broker = &broker;
    g_subscriber = &subscriber;
    bench::MedianReporter reporter;
    bench::runInterleaved(argc, argv, reporter);
    const bench::MedianReporter::Times *gateway = reporter.median("BM_VirtualGatewayOnChange");
    const bench::MedianReporter::Times *pub = reporter.median("BM_MosquittoPubSameMessages");
    if (gateway && pub) {
        const double gatewayRate = kRows / (gateway->real / 1000.0);
        const double pubRate = kRows / (pub->real / 1000.0);
        std::printf("virtual gateway %.0f messages/s, mosquitto_pub %.0f messages/s, "
                    "virtual gateway / mosquitto_pub: %.2f\n",
                    gatewayRate, pubRate, gatewayRate / pubRate);
    }
    return 0;
}
