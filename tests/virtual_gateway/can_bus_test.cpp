// The virtual CAN bus: its message rules on their own, then the bus with python-can's socketcand
// interface and plain sockets as the other nodes (can_bus_peers.py).

#include "broker/local_broker.h"
#include "virtual_gateway/can_bus.h"
#include "virtual_gateway/canopen_node.h"
#include "virtual_gateway/virtual_gateway.h"

// Qt
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

// standard
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

void PrintTo(const CanFrame &f, std::ostream *out)
{
    *out << std::hex << f.id << (f.extended ? " ext" : "") << (f.remote ? " rtr" : "") << " ["
         << f.data.toHex(' ').toStdString() << "]";
}

#if defined(__SANITIZE_ADDRESS__)
#define DIZ_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DIZ_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

using namespace std::chrono_literals;

CanFrame frame(quint32 id, QByteArray data, bool extended = false, bool remote = false)
{
    CanFrame f;
    f.id = id;
    f.data = std::move(data);
    f.extended = extended;
    f.remote = remote;
    return f;
}

TEST(CanBusMessages, SendLinesBecomeFrames)
{
    struct Case
    {
        const char *body;
        CanFrame frame;
    };
    const Case cases[] = {
        {" send 123 3 11 22 33 ", frame(0x123, QByteArray::fromHex("112233"))},
        {"send 7ff 0", frame(0x7FF, {})},
        {"send 0 8 0 1 2 3 4 5 6 ff", frame(0, QByteArray::fromHex("00010203040506ff"))},
        // python-can writes bytes without a leading zero and the length in hex
        {"send 701 1 5", frame(0x701, QByteArray::fromHex("05"))},
        {"send 800 0", frame(0x800, {}, true)},
        {"send 00000123 0", frame(0x123, {}, true)},
        {"send 1FFFFFFF 2 a b", frame(0x1FFFFFFF, QByteArray::fromHex("0a0b"), true)},
        {"send 600 4 R", frame(0x600, QByteArray(4, '\0'), false, true)},
        {"send 12345 0 r", frame(0x12345, {}, true, true)},
    };
    for (const Case &c : cases) {
        const CanBusCommand command = parseCanBusCommand(c.body);
        ASSERT_EQ(command.kind, CanBusCommand::Kind::Send)
            << c.body << ": " << command.text.toStdString();
        EXPECT_EQ(command.frame, c.frame) << c.body;
    }
}

TEST(CanBusMessages, ControlAndMalformedLines)
{
    EXPECT_EQ(parseCanBusCommand("open can0").kind, CanBusCommand::Kind::Open);
    EXPECT_EQ(parseCanBusCommand("open can0").channel, "can0");
    EXPECT_EQ(parseCanBusCommand(" rawmode ").kind, CanBusCommand::Kind::RawMode);
    const char *bad[] = {
        "",
        "   ",
        "open",
        "open can0 can1",
        "rawmode now",
        "bogus",
        "send",
        "send 123",
        "send 123 9 0 0 0 0 0 0 0 0 0",
        "send 123 2 00",
        "send 123 1 00 00",
        "send 123 1 100",
        "send 123 1 g",
        "send 12x 0",
        "send 123456789 0",
        "send 20000000 0",
        "send 123 1 R R",
        "send 123 R",
        "send -1 0",
    };
    for (const char *body : bad) {
        const CanBusCommand command = parseCanBusCommand(body);
        EXPECT_EQ(command.kind, CanBusCommand::Kind::Error) << '"' << body << '"';
        // the answer must not end the message early or open another
        EXPECT_FALSE(command.text.contains(QLatin1Char('>')) ||
                     command.text.contains(QLatin1Char('<')))
            << command.text.toStdString();
    }
    // a client's word in the answer loses its brackets
    EXPECT_EQ(parseCanBusCommand("b<o>gus").text.toStdString(),
              "unknown command \"b?o?gus\" (the bus knows open, rawmode and send)");
}

TEST(CanBusMessages, FramesAsClientsReadThem)
{
    const qint64 at = 1718000000'250000; // 1718000000.250000 s
    EXPECT_EQ(canBusFrameMessage(frame(0x123, QByteArray::fromHex("11aa33")), at),
              QByteArray("< frame 123 1718000000.250000 11AA33 >\n"));
    EXPECT_EQ(canBusFrameMessage(frame(0x5, {}), 7), QByteArray("< frame 005 0.000007  >\n"));
    EXPECT_EQ(canBusFrameMessage(frame(0x1ABCDEF, QByteArray::fromHex("01"), true), at),
              QByteArray("< frame 01ABCDEF 1718000000.250000 01 >\n"));
    EXPECT_EQ(canBusFrameMessage(frame(0x7FF, QByteArray(3, '\0'), false, true), at),
              QByteArray("< rtr 7FF 1718000000.250000 3 >\n"));
}

qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toLongLong();
    return -1;
}

// A bus on a free loopback port that records what reaches the gateway's side.
class CanBusPeers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CanBus::Options options;
        options.port = 0;
        m_bus = std::make_unique<CanBus>(
            options,
            [this](const CanFrame &f, CanClock::time_point) {
                std::lock_guard lock(m_mutex);
                m_frames.push_back(f);
            },
            [this](const QString &line) {
                std::lock_guard lock(m_mutex);
                m_log.append(line);
            });
        ASSERT_TRUE(m_bus->start());
        ASSERT_NE(m_bus->port(), 0);
    }

    // The bus ends before what its handlers write to goes.
    void TearDown() override
    {
        if (m_bus)
            m_bus->stop();
    }

    // Starts the peers of a scenario.
    void run(const char *scenario)
    {
        m_peers.start(QStringLiteral(DIZ_PYTHON),
                      {QStringLiteral(DIZ_CAN_PEERS_SCRIPT), QString::fromLatin1(scenario),
                       QString::number(m_bus->port())});
        ASSERT_TRUE(m_peers.waitForStarted(10000));
    }
    // Waits for a line of the peers; false when they ended or 60 s passed without it.
    bool waitForLine(const QByteArray &line)
    {
        while (true) {
            while (m_peers.canReadLine()) {
                const QByteArray got = m_peers.readLine().trimmed();
                m_output += got + '\n';
                if (got == line)
                    return true;
            }
            if (m_peers.state() == QProcess::NotRunning || !m_peers.waitForReadyRead(60000))
                return false;
        }
    }
    // Waits for the peers to end well.
    void finish()
    {
        EXPECT_TRUE(waitForLine("done"))
            << m_output.toStdString() << m_peers.readAllStandardError().toStdString();
        m_peers.waitForFinished(30000);
        EXPECT_EQ(m_peers.exitCode(), 0) << m_peers.readAllStandardError().toStdString();
    }
    bool waitForClients(int count)
    {
        for (int i = 0; i < 500 && m_bus->clientCount() != count; ++i)
            std::this_thread::sleep_for(10ms);
        return m_bus->clientCount() == count;
    }
    std::vector<CanFrame> frames()
    {
        std::lock_guard lock(m_mutex);
        return m_frames;
    }
    QStringList log()
    {
        std::lock_guard lock(m_mutex);
        return m_log;
    }

    std::unique_ptr<CanBus> m_bus;
    QProcess m_peers;
    QByteArray m_output;
    std::mutex m_mutex;
    std::vector<CanFrame> m_frames;
    QStringList m_log;
};

TEST_F(CanBusPeers, FramesReachEveryOtherClientAndTheGateway)
{
    run("relay");
    ASSERT_TRUE(waitForLine("ready"))
        << m_output.toStdString() << m_peers.readAllStandardError().toStdString();
    EXPECT_EQ(m_bus->clientCount(), 4);
    m_bus->send(frame(0x701, QByteArray::fromHex("05")));
    finish();
    const std::vector<CanFrame> expected = {
        frame(0x123, QByteArray::fromHex("112233")),
        frame(0x1ABCDEF0, QByteArray::fromHex("aa0b"), true),
        frame(0x7FF, QByteArray(3, '\0'), false, true),
        frame(0x124, {}),
    };
    EXPECT_EQ(frames(), expected);
    EXPECT_TRUE(waitForClients(0));
}

TEST_F(CanBusPeers, BadLinesAndLongLinesAreAnsweredAndForgotten)
{
    run("hostile");
    ASSERT_TRUE(waitForLine("flooding"))
        << m_output.toStdString() << m_peers.readAllStandardError().toStdString();
    const qint64 before = residentKiB();
    ASSERT_TRUE(waitForLine("flooded")) << m_output.toStdString();
    const qint64 after = residentKiB();
    // 20 MB of one message went through; what the bus kept of it is bounded (AddressSanitizer
    // holds freed memory back in its quarantine, so there the figure says nothing)
#ifndef DIZ_ADDRESS_SANITIZER
    EXPECT_LT(after - before, 8 * 1024) << before << " KiB before, " << after << " KiB after";
#else
    (void)before;
    (void)after;
#endif
    finish();
    // the frames of the good clients reached the gateway
    ASSERT_EQ(frames().size(), 2u);
    EXPECT_EQ(frames()[0], frame(0x321, QByteArray::fromHex("07")));
    // errors are logged, but only the first ones of a client
    const QStringList lines = log().filter(QStringLiteral("further errors"));
    EXPECT_EQ(lines.size(), 1) << log().join(QLatin1Char('\n')).toStdString();
}

TEST_F(CanBusPeers, AClientThatDoesNotReadIsDroppedAndTheOthersServed)
{
    run("sluggard");
    finish();
    EXPECT_TRUE(m_output.contains("reader got 30000\n")) << m_output.toStdString();
    EXPECT_TRUE(m_output.contains("lazy closed\n")) << m_output.toStdString();
    const QStringList dropped = log().filter(QStringLiteral("dropped"));
    ASSERT_EQ(dropped.size(), 1) << log().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dropped[0].contains(QStringLiteral("10000 messages wait for it")));
    EXPECT_EQ(m_bus->receivedCount(), 30000u);
    EXPECT_TRUE(waitForClients(0));
}

TEST_F(CanBusPeers, HundredClientsComeAndGo)
{
    run("churn");
    finish();
    EXPECT_EQ(frames().size(), 41u);
    EXPECT_TRUE(waitForClients(0)) << m_bus->clientCount();
    // every one of them was seen coming and leaving
    EXPECT_EQ(log().filter(QStringLiteral(" connected")).size(), 102);
    EXPECT_EQ(log().filter(QStringLiteral(" left")).size(), 102);
}

TEST(CanBus, APortInUseIsRefused)
{
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
    CanBus::Options options;
    options.port = other.serverPort();
    CanBus bus(options, nullptr, nullptr);
    const Status status = bus.start();
    ASSERT_FALSE(status);
    EXPECT_TRUE(status.error().message.startsWith(
        QStringLiteral("the CAN bus cannot listen on 127.0.0.1 port %1: ").arg(options.port)))
        << status.error().message.toStdString();
    EXPECT_EQ(bus.port(), 0);
}

GatewayPositions span(int from, int count)
{
    GatewayPositions positions;
    for (int i = 0; i < count; ++i)
        positions.append(from + i);
    return positions;
}

GatewaySdoServerRow serverRow(int row, bool write, quint16 index, quint8 subIndex, int size,
                              int position)
{
    GatewaySdoServerRow r;
    r.row = row;
    r.write = write;
    r.index = index;
    r.subIndex = subIndex;
    r.size = size;
    r.positions = span(position, size);
    return r;
}

GatewayPdoRow pdoRow(int row, bool transmit, quint32 cobId, int position, int size, quint32 timeMs,
                     bool onChange)
{
    GatewayPdoRow r;
    r.row = row;
    r.transmit = transmit;
    r.cobId = cobId;
    r.size = size;
    r.positions = span(position, size);
    r.timeMs = timeMs;
    r.onChange = onChange;
    return r;
}

GatewaySdoClientRow clientRow(int row, int node, quint16 index, quint8 subIndex, int size,
                              int position, quint32 pollMs)
{
    GatewaySdoClientRow r;
    r.row = row;
    r.node = node;
    r.index = index;
    r.subIndex = subIndex;
    r.size = size;
    r.positions = span(position, size);
    r.pollMs = pollMs;
    return r;
}

// The gateway's CANopen node, node 5, on its own bus with python-can masters and peers as the
// other nodes (can_bus_peers.py). No broker: the MQTT side keeps trying a closed port.
class CanopenPeers : public ::testing::Test
{
protected:
    CanopenPeers()
    {
        QTcpServer closed;
        if (closed.listen(QHostAddress::LocalHost, 0))
            m_config.port = closed.serverPort();
        m_config.host = "127.0.0.1";
        m_config.clientId = "canopen";
        m_config.canopen.nodeId = 5;
    }

    void TearDown() override
    {
        if (m_peers.state() != QProcess::NotRunning) {
            m_peers.kill();
            m_peers.waitForFinished(5000);
        }
        if (m_gateway)
            m_gateway->stop();
    }

    // Starts the gateway with IN set from `initialIn` at 0, then the peers of a scenario.
    void run(const char *scenario, const QByteArray &initialIn = {})
    {
        GatewayOverrides overrides;
        overrides.canBus = CanBus::Options{QHostAddress(QHostAddress::LocalHost), 0};
        m_gateway =
            std::make_unique<VirtualGateway>(m_config, overrides, [this](const GatewayEvent &e) {
                std::lock_guard lock(m_mutex);
                m_lines.append(gatewayEventLine(e));
            });
        if (!initialIn.isEmpty()) {
            ASSERT_TRUE(m_gateway->setInitial(0, initialIn));
        }
        ASSERT_TRUE(m_gateway->start());
        ASSERT_NE(m_gateway->canPort(), 0);
        m_peers.start(QStringLiteral(DIZ_PYTHON),
                      {QStringLiteral(DIZ_CAN_PEERS_SCRIPT), QString::fromLatin1(scenario),
                       QString::number(m_gateway->canPort())});
        ASSERT_TRUE(m_peers.waitForStarted(10000));
    }
    // Waits for the peers to end well; true when they did.
    bool finish()
    {
        m_peers.waitForFinished(60000);
        m_output += m_peers.readAllStandardOutput();
        const QByteArray errors = m_peers.readAllStandardError();
        const bool done = m_peers.exitStatus() == QProcess::NormalExit && m_peers.exitCode() == 0 &&
                          m_output.endsWith("done\n");
        if (!done)
            ADD_FAILURE() << m_output.toStdString() << errors.toStdString() << "\n"
                          << log().toStdString();
        return done;
    }
    QString log()
    {
        std::lock_guard lock(m_mutex);
        return m_lines.join(QLatin1Char('\n'));
    }
    bool logged(const QString &text)
    {
        std::lock_guard lock(m_mutex);
        return !m_lines.filter(text).isEmpty();
    }

    GatewayConfig m_config;
    std::unique_ptr<VirtualGateway> m_gateway;
    QProcess m_peers;
    QByteArray m_output;
    std::mutex m_mutex;
    QStringList m_lines;
};

// A master starts the node: transmit PDO 0x185 every Send Time (the mean period over 2 s taken
// from the bus's time stamps), 0x285 on change only, carrying what an SDO download wrote into
// OUT; its receive PDO, late for its time-out, lands in IN and reads back through the SDO
// server; stopped, no PDOs.
TEST_F(CanopenPeers, PdosOnTimeOnChangeAndFromTheMaster)
{
    m_config.canopen.pdos = {
        pdoRow(1, false, 0x205, 10, 2, 500, false),
        pdoRow(1, true, 0x185, 20, 2, 100, false),
        pdoRow(2, true, 0x285, 20, 2, 0, true),
    };
    m_config.canopen.sdoServer = {serverRow(1, false, 0x2000, 1, 2, 10),
                                  serverRow(1, true, 0x2100, 1, 2, 20)};
    run("pdos");
    ASSERT_TRUE(finish());
    EXPECT_TRUE(m_output.contains("mean period ")) << m_output.toStdString();
    EXPECT_EQ(m_gateway->area(GatewayArea::Out, 20, 2), QByteArray::fromHex("3412"));
    EXPECT_EQ(m_gateway->area(GatewayArea::In, 10, 2), QByteArray::fromHex("7856"));
    // the receive PDO came only after its time-out had lapsed
    EXPECT_TRUE(logged(QStringLiteral("row 1: no frame 0x205 within 500 ms")) &&
                logged(QStringLiteral("into IN, again after the time-out")))
        << log().toStdString();
    EXPECT_TRUE(logged(QStringLiteral("row 1: 1 bytes, the row has 2: ignored")))
        << log().toStdString();
    EXPECT_EQ(m_gateway->nmtState(), NmtState::Stopped);
}

// A master's expedited and segmented transfers of table objects, the identity and the product
// name, and every abort the server gives; the bytes on both sides are in can_bus_peers.py.
TEST_F(CanopenPeers, SdoServerAnswersAMaster)
{
    m_config.canopen.sdoTimeoutMs = 300;
    m_config.canopen.sdoServer = {
        serverRow(1, false, 0x2000, 1, 2, 10),
        serverRow(2, false, 0x2000, 2, 4, 12),
        serverRow(1, true, 0x2100, 1, 4, 30),
        serverRow(2, true, 0x2101, 1, 1, 34),
    };
    run("sdo_server", QByteArray::fromHex("00000000000000000000341201020304"));
    ASSERT_TRUE(finish());
    EXPECT_EQ(m_gateway->area(GatewayArea::Out, 30, 5), QByteArray::fromHex("78563412cd"));
    // the refused write changed nothing
    EXPECT_EQ(m_gateway->area(GatewayArea::In, 10, 6), QByteArray::fromHex("341201020304"));
    EXPECT_TRUE(logged(QStringLiteral("SDO server: the segmented upload of ")) &&
                logged(QStringLiteral(" waited 300 ms for the client")))
        << log().toStdString();
}

// The SDO client polls node 10, which answers (IN follows the answered values), and node 11,
// which never does: the gateway aborts the request after the time-out and logs the row.
TEST_F(CanopenPeers, SdoClientPollsAPeerThatAnswersAndOneThatDoesNot)
{
    m_config.canopen.sdoTimeoutMs = 500;
    m_config.canopen.sdoClient = {clientRow(1, 10, 0x2000, 1, 2, 40, 100),
                                  clientRow(2, 11, 0x2001, 0, 4, 44, 100)};
    run("sdo_client");
    QList<QByteArray> values;
    while (m_peers.state() != QProcess::NotRunning) {
        const QByteArray value = m_gateway->area(GatewayArea::In, 40, 2);
        if (values.isEmpty() || values.back() != value)
            values.append(value);
        m_peers.waitForFinished(5);
    }
    ASSERT_TRUE(finish());
    const QList<QByteArray> expected = {QByteArray(2, '\0'), QByteArray::fromHex("efbe"),
                                        QByteArray::fromHex("3412")};
    EXPECT_EQ(values, expected);
    EXPECT_EQ(m_gateway->area(GatewayArea::In, 44, 4), QByteArray(4, '\0'));
    EXPECT_TRUE(logged(QStringLiteral("row 2: node 11 did not answer ")) &&
                logged(QStringLiteral(" within 500 ms")))
        << log().toStdString();
    EXPECT_FALSE(logged(QStringLiteral("row 1: node 10 answered"))) << log().toStdString();
}

// The gateway hosts the bus with no broker to reach: clients join, and the gateway's frames reach
// them at once.
TEST(VirtualGatewayCanBus, WorksWithoutABroker)
{
    QTcpServer closed; // a port no broker listens on
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    GatewayConfig config;
    config.host = "127.0.0.1";
    config.port = closed.serverPort();
    closed.close();
    config.clientId = "bus";
    GatewayOverrides overrides;
    overrides.canBus = CanBus::Options{QHostAddress(QHostAddress::LocalHost), 0};
    std::mutex mutex;
    QStringList lines;
    VirtualGateway gateway(config, overrides, [&](const GatewayEvent &e) {
        std::lock_guard lock(mutex);
        lines.append(e.text);
    });
    ASSERT_TRUE(gateway.start());
    ASSERT_NE(gateway.canPort(), 0);

    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, gateway.canPort());
    ASSERT_TRUE(client.waitForConnected(5000));
    const auto answer = [&client](const QByteArray &expected) {
        QByteArray got;
        while (got.size() < expected.size() &&
               (client.bytesAvailable() > 0 || client.waitForReadyRead(5000)))
            got += client.read(expected.size() - got.size());
        return got;
    };
    ASSERT_EQ(answer("< hi >"), "< hi >");
    client.write("< open can0 >");
    ASSERT_EQ(answer("< ok >"), "< ok >");
    client.write("< rawmode >");
    ASSERT_EQ(answer("< ok >"), "< ok >");
    EXPECT_EQ(gateway.canClients(), 1);

    ASSERT_TRUE(gateway.sendCan(frame(0x181, QByteArray::fromHex("0102"))));
    ASSERT_TRUE(client.waitForReadyRead(5000));
    while (!client.canReadLine() && client.waitForReadyRead(5000)) {
    }
    const QByteArray line = client.readLine();
    EXPECT_TRUE(line.startsWith("< frame 181 ") && line.endsWith(" 0102 >\n"))
        << line.toStdString();
    client.close();
    gateway.stop();
    std::lock_guard lock(mutex);
    EXPECT_FALSE(lines.filter(QStringLiteral("CAN bus client 127.0.0.1:")).isEmpty())
        << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(lines.filter(QStringLiteral("next attempt in")).isEmpty());
}

TEST(VirtualGatewayCanBus, NoBusWhenNotAsked)
{
    GatewayConfig config;
    config.host = "127.0.0.1";
    config.port = 1;
    VirtualGateway gateway(config, GatewayOverrides{}, nullptr);
    ASSERT_TRUE(gateway.start());
    EXPECT_EQ(gateway.canPort(), 0);
    const Status sent = gateway.sendCan(frame(0x181, {}));
    ASSERT_FALSE(sent);
    EXPECT_EQ(sent.error().message, QStringLiteral("the virtual gateway hosts no CAN bus"));
}

// The whole way: mosquitto_pub changes OUT through a subscribe row, a transmit PDO carries it to
// a python-can master; the master's receive PDO changes IN, and mosquitto_sub gets the publish.
TEST(VirtualGatewayCanBus, MqttToCanAndBack)
{
    LocalBroker broker;
    ASSERT_TRUE(broker.started()) << broker.problem().toStdString();
    GatewayConfig config;
    config.host = "127.0.0.1";
    config.port = broker.plainPort;
    config.username = LocalBroker::kUser;
    config.password = LocalBroker::kPassword;
    config.clientId = "e2e";
    config.cleanSession = true;
    GatewayPublishRow publish;
    publish.row = 1;
    publish.topic = "e2e/in";
    publish.templ = "$VALUE$";
    publish.position = 10;
    publish.length = 2;
    publish.typeCode = 1;
    publish.type = payload::DataType::Int;
    publish.onChange = true;
    config.publishes.append(publish);
    GatewaySubscribeRow subscribe;
    subscribe.row = 1;
    subscribe.filter = "e2e/out";
    subscribe.templ = "$VALUE$";
    subscribe.position = 20;
    subscribe.length = 2;
    subscribe.typeCode = 1;
    subscribe.type = payload::DataType::Int;
    subscribe.input = *payload::splitInputTemplate("$VALUE$");
    config.subscribes.append(subscribe);
    config.canopen.nodeId = 5;
    GatewayPdoRow receive;
    receive.row = 1;
    receive.cobId = 0x205;
    receive.size = 2;
    receive.positions = {10, 11};
    GatewayPdoRow transmit = receive;
    transmit.transmit = true;
    transmit.cobId = 0x185;
    transmit.positions = {20, 21};
    transmit.onChange = true;
    config.canopen.pdos = {receive, transmit};

    QProcess sub;
    sub.setProcessChannelMode(QProcess::MergedChannels);
    // line-buffered, so every line comes as it is printed
    sub.start(QStringLiteral("stdbuf"),
              {QStringLiteral("-oL"), QStringLiteral("mosquitto_sub"), QStringLiteral("-h"),
               QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(broker.plainPort),
               QStringLiteral("-u"), QString::fromLatin1(LocalBroker::kUser), QStringLiteral("-P"),
               QString::fromLatin1(LocalBroker::kPassword), QStringLiteral("-t"),
               QStringLiteral("e2e/in"), QStringLiteral("-d")});
    QByteArray subOutput;
    const auto subWaitFor = [&](const QByteArray &text) {
        QElapsedTimer clock;
        clock.start();
        while (!subOutput.contains(text) && clock.elapsed() < 10000) {
            sub.waitForReadyRead(500);
            subOutput += sub.readAll();
        }
        return subOutput.contains(text);
    };
    ASSERT_TRUE(subWaitFor("SUBACK")) << subOutput.toStdString();

    GatewayOverrides overrides;
    overrides.canBus = CanBus::Options{QHostAddress(QHostAddress::LocalHost), 0};
    std::mutex mutex;
    QStringList lines;
    VirtualGateway gateway(config, overrides, [&](const GatewayEvent &e) {
        std::lock_guard lock(mutex);
        lines.append(gatewayEventLine(e));
    });
    ASSERT_TRUE(gateway.start());
    const auto logged = [&](const QString &text) {
        for (int i = 0; i < 1000; ++i) {
            {
                std::lock_guard lock(mutex);
                if (!lines.filter(text).isEmpty())
                    return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    };
    ASSERT_TRUE(logged(QStringLiteral("subscribed row 1"))) << lines.join('\n').toStdString();
    EXPECT_EQ(gateway.nmtState(), NmtState::PreOperational);

    QProcess peer;
    peer.start(QStringLiteral(DIZ_PYTHON),
               {QStringLiteral(DIZ_CAN_PEERS_SCRIPT), QStringLiteral("e2e"),
                QString::number(gateway.canPort())});
    QByteArray peerOutput;
    const auto peerWaitFor = [&](const QByteArray &text) {
        QElapsedTimer clock;
        clock.start();
        while (!peerOutput.contains(text) && clock.elapsed() < 20000 &&
               peer.state() != QProcess::NotRunning) {
            peer.waitForReadyRead(500);
            peerOutput += peer.readAllStandardOutput();
        }
        peerOutput += peer.readAllStandardOutput();
        return peerOutput.contains(text);
    };
    ASSERT_TRUE(peerWaitFor("ready"))
        << peerOutput.toStdString() << peer.readAllStandardError().toStdString();
    for (int i = 0; i < 200 && gateway.nmtState() != NmtState::Operational; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(gateway.nmtState(), NmtState::Operational);

    QProcess pub;
    pub.start(QStringLiteral("mosquitto_pub"),
              {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
               QString::number(broker.plainPort), QStringLiteral("-u"),
               QString::fromLatin1(LocalBroker::kUser), QStringLiteral("-P"),
               QString::fromLatin1(LocalBroker::kPassword), QStringLiteral("-t"),
               QStringLiteral("e2e/out"), QStringLiteral("-m"), QStringLiteral("4660")});
    ASSERT_TRUE(pub.waitForFinished(10000));
    ASSERT_EQ(pub.exitCode(), 0);

    EXPECT_TRUE(peerWaitFor("done"))
        << peerOutput.toStdString() << peer.readAllStandardError().toStdString();
    peer.waitForFinished(10000);
    EXPECT_EQ(peer.exitCode(), 0);
    EXPECT_EQ(gateway.area(GatewayArea::Out, 20, 2), QByteArray::fromHex("3412"));
    // 0x5678 from the receive PDO, published by the row on change
    EXPECT_TRUE(subWaitFor("\n22136\n")) << subOutput.toStdString();
    EXPECT_EQ(gateway.area(GatewayArea::In, 10, 2), QByteArray::fromHex("7856"));
    sub.kill();
    sub.waitForFinished(5000);
    gateway.stop();
    std::lock_guard lock(mutex);
    EXPECT_FALSE(lines.filter(QStringLiteral("can-send")).isEmpty())
        << lines.join('\n').toStdString();
}

} // namespace
