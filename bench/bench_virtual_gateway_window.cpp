// The Virtual Gateway window under a flood: the window open on a running simulation against a
// local mosquitto while mosquitto_pub sends 1000 messages a second to a subscribe row, each
// one changing OUT. A 10 ms timer on the window's event loop measures how late the loop
// answers over 5 s: the longest and the median delay, beside the messages the window logged.

#include "image/image_compiler.h"
#include "local_mosquitto.h"
#include "mqtt/mqtt_topic_document.h"
#include "settings/par_gen_document.h"
#include "virtual_gateway/ui/virtual_gateway_window.h"

// Qt
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

// standard
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr int kRate = 1000;  // messages a second
constexpr int kSeconds = 5;  // measured
constexpr int kTimerMs = 10; // the probe's period
constexpr int kBatchMs = 10; // the publisher writes kRate / 100 lines every 10 ms

bench::Broker *g_broker = nullptr;

// One subscribe row: bench/set, Int of 2 bytes at OUT 0, the payload the bare value.
bool writeProject(const QString &folder)
{
    const DocumentPaths paths = ImageCompiler::pathsInProject(folder);
    ParGenDocument settings;
    settings.MQTT_Server_URL = QStringLiteral("127.0.0.1");
    settings.MQTT_Server_Port = QString::number(g_broker->port);
    settings.MQTT_Client_ID = QStringLiteral("bench-window");
    settings.MQTT_Keep_Alive = QStringLiteral("30");
    settings.MQTT_Clean_Session = true;
    MqttTopicDocument topics;
    GridTable &sub = topics.subscribe;
    sub.setCell(1, MqttSubscribeColumn::Topic, QStringLiteral("bench/set"));
    sub.setCell(1, MqttSubscribeColumn::Retained, QStringLiteral("N"));
    sub.setCell(1, MqttSubscribeColumn::QoS, QStringLiteral("0"));
    sub.setCell(1, MqttSubscribeColumn::DataType, QStringLiteral("Int"));
    sub.setCell(1, MqttSubscribeColumn::Dimension, QStringLiteral("2"));
    sub.setCell(1, MqttSubscribeColumn::Position, QStringLiteral("0"));
    sub.setCell(1, MqttSubscribeColumn::Template, QStringLiteral("$VALUE$"));
    sub.setCell(1, MqttSubscribeColumn::Mnemonic, QStringLiteral("Setpoint"));
    return topics.save(paths.mqttSetTopic).ok() && settings.save(paths.parGen).ok();
}

// Runs the event loop until the log shows text; false after timeoutMs.
bool logShows(const VirtualGatewayWindow &window, const QString &text, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!window.log()->toPlainText().contains(text)) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// mosquitto_pub -l fed from a thread of its own at kRate lines a second, each a new value.
class Publisher
{
public:
    bool start()
    {
        const QByteArray command = QStringLiteral("mosquitto_pub -h 127.0.0.1 -p %1 -t bench/set "
                                                  "-q 0 -l")
                                       .arg(g_broker->port)
                                       .toUtf8();
        m_pipe = popen(command.constData(), "w");
        if (!m_pipe)
            return false;
        m_thread = std::thread([this] {
            using Clock = std::chrono::steady_clock;
            Clock::time_point next = Clock::now();
            int value = 0;
            while (!m_stop) {
                for (int i = 0; i < kRate * kBatchMs / 1000; ++i) {
                    value = (value + 1) % 65536;
                    std::fprintf(m_pipe, "%d\n", value);
                }
                std::fflush(m_pipe);
                m_sent += kRate * kBatchMs / 1000;
                next += std::chrono::milliseconds(kBatchMs);
                std::this_thread::sleep_until(next);
            }
        });
        return true;
    }
    int stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_pipe)
            pclose(m_pipe);
        m_pipe = nullptr;
        return m_sent;
    }
    ~Publisher() { stop(); }

private:
    FILE *m_pipe = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_sent{0};
};

void BM_WindowUnderSubscribeFlood(benchmark::State &state)
{
    QTemporaryDir project;
    if (!writeProject(project.path())) {
        state.SkipWithError("cannot write the project");
        return;
    }
    VirtualGatewayWindow window;
    window.setProject(project.path());
    window.show();
    window.brokerEdit()->setText(QStringLiteral("127.0.0.1:%1").arg(g_broker->port));
    window.canPortEdit()->setText(QStringLiteral("0")); // a free port for the CAN bus
    window.startButton()->click();
    if (!logShows(window, QStringLiteral("subscribed row 1 bench/set"), 10000)) {
        state.SkipWithError("the virtual gateway did not subscribe");
        return;
    }

    std::vector<double> delays; // ms past the timer's period
    int received = 0;
    int sent = 0;
    for (auto _ : state) {
        Publisher publisher;
        if (!publisher.start()) {
            state.SkipWithError("cannot start mosquitto_pub");
            return;
        }
        QEventLoop loop;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        probe.setInterval(kTimerMs);
        QElapsedTimer clock;
        qint64 last = 0;
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            delays.push_back(std::max(0.0, (now - last) / 1e6 - kTimerMs));
            last = now;
        });
        QTimer::singleShot(kSeconds * 1000, &loop, &QEventLoop::quit);
        clock.start();
        probe.start();
        loop.exec();
        probe.stop();
        sent = publisher.stop();
        // what is still on its way is logged by the next ticks
        const qint64 settle = clock.elapsed();
        while (clock.elapsed() < settle + 500)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        received = int(window.log()->toPlainText().count(QStringLiteral(" -> OUT 0 ... 1: ")));
    }
    window.stop();
    if (delays.empty()) {
        state.SkipWithError("the probe never fired");
        return;
    }
    std::sort(delays.begin(), delays.end());
    const double longest = delays.back();
    const double median = delays[delays.size() / 2];
    const double p99 = delays[delays.size() * 99 / 100];
    state.counters["longest_delay_ms"] = longest;
    state.counters["median_delay_ms"] = median;
    state.counters["p99_delay_ms"] = p99;
    state.counters["ticks"] = double(delays.size());
    state.counters["sent"] = sent;
    state.counters["logged"] = received;
    std::printf("event loop under %d msg/s for %d s: longest delay %.1f ms, median %.2f ms, "
                "99th percentile %.1f ms over %zu ticks of %d ms; %d messages sent, %d logged\n",
                kRate, kSeconds, longest, median, p99, delays.size(), kTimerMs, sent, received);
}
BENCHMARK(BM_WindowUnderSubscribeFlood)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Broker broker;
    if (!broker.start()) {
        std::fputs("cannot start mosquitto on a free loopback port\n", stderr);
        return 1;
    }
    g_broker = &broker;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
