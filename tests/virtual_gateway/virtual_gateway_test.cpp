// The virtual gateway against a real mosquitto on free loopback ports, run as the command
// line runs it (dizazuredo-cli simulate), with mosquitto_sub and mosquitto_pub as the other
// side. Every expected payload and byte is written out by hand.

#include "../broker/local_broker.h"
#include "image/image_compiler.h"
#include "mqtt/mqtt_topic_document.h"

// Qt
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

// standard
#include <csignal>
#include <gtest/gtest.h>

namespace {

// A process whose standard output is read line by line.
class LineProcess
{
public:
    // Standard error stays on its own channel, so only standard output becomes lines; the program
    // is started without waiting for it to run.
    explicit LineProcess(const QString &program, const QStringList &args)
    {
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(program, args);
    }
    // A process still running when the test ends, passed or failed, is killed so it does not
    // outlive the test.
    ~LineProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // The first line from the one after the last line taken that contains text; empty when
    // none comes within timeoutMs. Lines before it are taken too.
    QString waitFor(const QString &text, int timeoutMs = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        // Lines already read are searched first, then more are read as time allows; m_next moves
        // past every line searched, matched or not, so waits must follow the order in which the
        // process prints, and a line passed over by one wait is never found by a later one.
        while (true) {
            while (m_next < m_lines.size()) {
                const QString line = m_lines[m_next++];
                if (line.contains(text))
                    return line;
            }
            // The time left shrinks with each pass: with the default 5000 ms and 4200 ms gone, at
            // most 800 ms more is waited for the next line.
            const qint64 left = timeoutMs - clock.elapsed();
            if (left <= 0 || !readMore(int(left)))
                return QString();
        }
    }

    // Lines that arrive within ms, all of them.
    QStringList linesWithin(int ms)
    {
        QElapsedTimer clock;
        clock.start();
        // Reading goes on until the whole period is over, however many lines come, so the call
        // lasts at least ms.
        while (clock.elapsed() < ms)
            readMore(int(ms - clock.elapsed()));
        // Only lines not yet taken by waitFor are returned, and all of them are then marked taken.
        const QStringList result = m_lines.mid(m_next);
        m_next = m_lines.size();
        return result;
    }

    // A command goes to the process's standard input as one line.
    void send(const QByteArray &line)
    {
        m_process.write(line + '\n');
        m_process.waitForBytesWritten(5000);
    }
    void kill() { m_process.kill(), m_process.waitForFinished(5000); }
    QProcess &process() { return m_process; }
    // Every line read so far, taken or not, for failure messages and searches; it reads nothing
    // new from the process.
    QString all() const { return m_lines.join(QLatin1Char('\n')); }

private:
    bool readMore(int timeoutMs)
    {
        // Returns false only when no whole line is buffered and none becomes ready in time;
        // otherwise every complete line is stored with its newline dropped.
        if (!m_process.canReadLine() && !m_process.waitForReadyRead(timeoutMs))
            return false;
        while (m_process.canReadLine())
            m_lines << QString::fromUtf8(m_process.readLine()).chopped(1);
        return true;
    }

    QProcess m_process;
    QStringList m_lines;
    // Index of the first line that neither waitFor nor linesWithin has taken.
    qsizetype m_next = 0;
};

// One publish row as the text of its table cells.
struct PublishRow
{
    const char *topic;
    const char *type;
    const char *dimension;
    const char *position;
    const char *templ;
    const char *trigger; // "change", "command", "timer"
    // Period in milliseconds for a timer row, empty for the others.
    const char *time = "";
    const char *retained = "N";
    const char *qos = "0";
};
struct SubscribeRow
{
    const char *filter;
    const char *type;
    const char *dimension;
    const char *position;
    const char *templ;
};

// A row's number in the logs and in "publish N" is its place here counted from 1. Positions are
// byte offsets into IN and the rows do not overlap: Int 0-1, SInt 2-3, Float 4-7, String 8-13,
// Base64 14-16, change 20, timer 21, the eight-byte Float 24-31, so byte 19 lies outside every
// row.
const PublishRow kPublishRows[] = {
    {"vg/int", "Int", "2", "0", "$VALUE$", "command"},
    {"vg/sint", "SInt", "2", "2", "$VALUE$", "command"},
    {"vg/float", "Float", "4", "4", "{\"t\":$VALUE$}", "command"},
    {"vg/string", "String", "6", "8", "$VALUE$", "command"},
    {"vg/base64", "Base64", "3", "14", "$VALUE$", "command"},
    {"vg/change", "Int", "1", "20", "v=$VALUE$", "change", "", "Y", "1"},
    {"vg/timer", "Int", "1", "21", "$VALUE$", "timer", "200"},
    {"vg/double", "Float", "8", "24", "$VALUE$", "command"},
};
// Positions are byte offsets into OUT: Int 0-1, SInt 2-3, Float 4-7, String 8-11, Base64 12-13,
// the template row 20, the wildcard rows 30 and 31, the bit-field row 40. The bit-field row is
// ninth and last, which is why running() waits for "subscribed row 9 vg/bits".
const SubscribeRow kSubscribeRows[] = {
    {"vg/in/int", "Int", "2", "0", "$VALUE$"},
    {"vg/in/sint", "SInt", "2", "2", "$VALUE$"},
    {"vg/in/float", "Float", "4", "4", "$VALUE$"},
    {"vg/in/string", "String", "4", "8", "$VALUE$"},
    {"vg/in/base64", "Base64", "2", "12", "$VALUE$"},
    {"vg/tmpl", "Int", "1", "20", "set=$VALUE$;"},
    {"vg/wild/+/x", "Int", "1", "30", "$VALUE$"},
    {"vg/deep/#", "Int", "1", "31", "$VALUE$"},
    {"vg/bits", "Int", "1", "40", "@a0.8@"},
};

// The project of every test: the settings of TestProject (plain port, user and password, the
// will "offline" on vg/status) and the rows above.
class GatewayProject : public TestProject
{
public:
    // The tests expect this client ID with "-virtual" added, and the will on vg/status.
    explicit GatewayProject(const LocalBroker &broker) : TestProject(broker)
    {
        settings.MQTT_Client_ID = QStringLiteral("gw-vg");
        settings.MQTT_Will_Topic_Name = QStringLiteral("vg/status");
    }

    void write()
    {
        MqttTopicDocument topics;
        int row = 1;
        for (const PublishRow &p : kPublishRows) {
            GridTable &t = topics.publish;
            t.setCell(row, MqttPublishColumn::Topic, QLatin1String(p.topic));
            t.setCell(row, MqttPublishColumn::Retained, QLatin1String(p.retained));
            t.setCell(row, MqttPublishColumn::QoS, QLatin1String(p.qos));
            t.setCell(row, MqttPublishColumn::DataType, QLatin1String(p.type));
            t.setCell(row, MqttPublishColumn::Dimension, QLatin1String(p.dimension));
            t.setCell(row, MqttPublishColumn::Position, QLatin1String(p.position));
            t.setCell(row, MqttPublishColumn::Template, QString::fromUtf8(p.templ));
            const QString trigger = QLatin1String(p.trigger);
            // Each trigger word sets exactly one of the three trigger columns to Y and the other
            // two to N.
            t.setCell(row, MqttPublishColumn::OnChange,
                      trigger == QLatin1String("change") ? QStringLiteral("Y")
                                                         : QStringLiteral("N"));
            t.setCell(row, MqttPublishColumn::OnCMD,
                      trigger == QLatin1String("command") ? QStringLiteral("Y")
                                                          : QStringLiteral("N"));
            t.setCell(row, MqttPublishColumn::OnTimer,
                      trigger == QLatin1String("timer") ? QStringLiteral("Y")
                                                        : QStringLiteral("N"));
            t.setCell(row, MqttPublishColumn::Time, QLatin1String(p.time));
            // Mnemonics P1, P2 and so on, one per row.
            t.setCell(row, MqttPublishColumn::Mnemonic, QStringLiteral("P%1").arg(row));
            ++row;
        }
        // Subscribe rows are numbered from 1 again, in their own table.
        row = 1;
        for (const SubscribeRow &s : kSubscribeRows) {
            GridTable &t = topics.subscribe;
            t.setCell(row, MqttSubscribeColumn::Topic, QLatin1String(s.filter));
            t.setCell(row, MqttSubscribeColumn::Retained, QStringLiteral("N"));
            // Every subscribe row asks for QoS 1, which the gateway's receive log lines show.
            t.setCell(row, MqttSubscribeColumn::QoS, QStringLiteral("1"));
            t.setCell(row, MqttSubscribeColumn::DataType, QLatin1String(s.type));
            t.setCell(row, MqttSubscribeColumn::Dimension, QLatin1String(s.dimension));
            t.setCell(row, MqttSubscribeColumn::Position, QLatin1String(s.position));
            t.setCell(row, MqttSubscribeColumn::Template, QLatin1String(s.templ));
            t.setCell(row, MqttSubscribeColumn::Mnemonic, QStringLiteral("S%1").arg(row));
            ++row;
        }
        // Both the topic table and the settings are saved to the project's paths; a failed save
        // fails the test.
        ASSERT_TRUE(topics.save(paths().mqttSetTopic).ok());
        ASSERT_TRUE(settings.save(paths().parGen).ok());
    }
};

// The arguments that mosquitto_sub and mosquitto_pub share to reach the broker's plain listener
// with its user and password.
QStringList brokerLogin(quint16 port)
{
    return {QStringLiteral("-h"), QStringLiteral("127.0.0.1"),
            QStringLiteral("-p"), QString::number(port),
            QStringLiteral("-u"), QLatin1String(LocalBroker::kUser),
            QStringLiteral("-P"), QLatin1String(LocalBroker::kPassword)};
}

// mosquitto_sub on the filters, printing "msg RETAINED TOPIC PAYLOAD"; ready once subscribed.
std::unique_ptr<LineProcess> subscriber(quint16 port, const QStringList &filters,
                                        const QStringList &more = {})
{
    QStringList args = brokerLogin(port);
    // -d prints the client's protocol traffic, including the SUBACK awaited below; -F prints each
    // message as "msg", the retained flag, the topic and the payload.
    args << QStringLiteral("-d") << QStringLiteral("-F") << QStringLiteral("msg %r %t %p");
    for (const QString &filter : filters)
        args << QStringLiteral("-t") << filter;
    args << more;
    // line-buffered, so each line arrives as it is printed
    args.prepend(QStringLiteral("mosquitto_sub"));
    args.prepend(QStringLiteral("-oL"));
    auto sub = std::make_unique<LineProcess>(QStringLiteral("stdbuf"), args);
    // EXPECT rather than ASSERT, since the function must return a value; a subscriber that never
    // subscribed is still returned.
    EXPECT_FALSE(sub->waitFor(QStringLiteral("SUBACK")).isEmpty())
        << "mosquitto_sub did not subscribe";
    return sub;
}

// Publishes one message with QoS 1 and waits up to 10 s; true only when mosquitto_pub exits with
// 0. An empty retained message, as used below, clears what the broker keeps for the topic.
bool publishWithClient(quint16 port, const QString &topic, const QByteArray &message,
                       bool retained = false)
{
    QStringList args = brokerLogin(port);
    args << QStringLiteral("-q") << QStringLiteral("1") << QStringLiteral("-t") << topic
         << QStringLiteral("-m") << QString::fromUtf8(message);
    if (retained)
        args << QStringLiteral("-r");
    QProcess pub;
    pub.start(QStringLiteral("mosquitto_pub"), args);
    return pub.waitForFinished(10000) && pub.exitCode() == 0;
}

std::unique_ptr<LineProcess> simulate(const QString &project, quint16 port,
                                      const QStringList &more = {})
{
    // a bus on a free port, so that runs side by side do not compete for 29536
    QStringList args{QStringLiteral("simulate"),     project,
                     QStringLiteral("--broker"),     QStringLiteral("localhost:%1").arg(port),
                     QStringLiteral("--can-listen"), QStringLiteral("0")};
    args << more;
    return std::make_unique<LineProcess>(QStringLiteral(DIZ_CLI_PATH), args);
}

class VirtualGatewayBroker : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every test writes a fresh project against the shared broker and stops at once if that
        // broker did not start.
        ASSERT_TRUE(sharedBroker().started()) << sharedBroker().problem().toStdString();
        m_project = std::make_unique<GatewayProject>(sharedBroker());
        m_project->write();
    }

    quint16 port() const { return sharedBroker().plainPort; }
    QString project() const { return m_project->folder(); }

    // A running gateway, connected and subscribed to every usable subscribe row.
    std::unique_ptr<LineProcess> running(const QStringList &more = {})
    {
        auto gateway = simulate(project(), port(), more);
        EXPECT_FALSE(gateway->waitFor(QStringLiteral("connected to")).isEmpty())
            << gateway->all().toStdString();
        // Both waits consume lines in order, so the last row's subscribe line must come after the
        // connection line.
        EXPECT_FALSE(gateway->waitFor(QStringLiteral("subscribed row 9 vg/bits")).isEmpty())
            << gateway->all().toStdString();
        return gateway;
    }

    std::unique_ptr<GatewayProject> m_project;
};

// simulate hosts the CAN bus: a python-can master resets the gateway's node and sees it boot.
TEST_F(VirtualGatewayBroker, SimulateHostsTheCanBus)
{
    auto gateway = running();
    // all() holds only what running() has already read, so the listening line must have been
    // printed before the last subscription.
    const QString port =
        QRegularExpression(QStringLiteral("CAN bus listening on 127.0.0.1 port (\\d+) "))
            .match(gateway->all())
            .captured(1);
    ASSERT_FALSE(port.isEmpty()) << gateway->all().toStdString();
    QProcess peer;
    // The script's exit code and its "boot-up seen" line report whether the boot-up came.
    peer.start(QStringLiteral(DIZ_PYTHON),
               {QStringLiteral(DIZ_CAN_PEERS_SCRIPT), QStringLiteral("bootup"), port});
    ASSERT_TRUE(peer.waitForFinished(30000));
    EXPECT_EQ(peer.exitCode(), 0) << peer.readAllStandardError().toStdString()
                                  << gateway->all().toStdString();
    EXPECT_TRUE(peer.readAllStandardOutput().contains("boot-up seen\n"));
    // Waiting first for the client's connection passes over the boot-up printed at the start, so
    // the next wait can only find the one after the reset.
    EXPECT_FALSE(gateway->waitFor(QStringLiteral("CAN bus client 127.0.0.1:")).isEmpty());
    // the boot-up after the reset, beside the one at the start
    EXPECT_FALSE(gateway->waitFor(QStringLiteral("can-send 0x701 [1] 00 boot-up")).isEmpty())
        << gateway->all().toStdString();
}

TEST_F(VirtualGatewayBroker, EachDataTypePublishedFromSetBytesOnCommand)
{
    auto sub = subscriber(port(), {QStringLiteral("vg/#")});
    // The set bytes match the payload tests' tables: IN 0-1 hold 3412, which is 4660; IN 2-7 hold
    // FEFF for -2 and 0000AC41 for 21.5; the String row stops at the zero byte after OK; IN 24
    // holds the double 0.1.
    auto gateway = running({QStringLiteral("--set"), QStringLiteral("IN:0=3412"),
                            QStringLiteral("--set"), QStringLiteral("IN:2=FEFF0000AC41"),
                            QStringLiteral("--set"), QStringLiteral("IN:8=4F4B00585858"),
                            QStringLiteral("--set"), QStringLiteral("IN:14=000102"),
                            QStringLiteral("--set"), QStringLiteral("IN:24=9A9999999999B93F")});
    // the client ID is the image's with -virtual, and the program says so
    EXPECT_TRUE(gateway->all().contains(
        QStringLiteral("client ID \"gw-vg-virtual\": the image's client ID \"gw-vg\"")));
    // Rows 6 and 7 are change and timer rows, so only the command rows are asked to publish.
    for (int row : {1, 2, 3, 4, 5, 8})
        gateway->send("publish " + QByteArray::number(row));

    // The subscriber was started before the gateway, and the waits follow the order of the publish
    // commands.
    EXPECT_EQ(sub->waitFor(QStringLiteral("msg 0 vg/int")), QStringLiteral("msg 0 vg/int 4660"));
    EXPECT_EQ(sub->waitFor(QStringLiteral("msg 0 vg/sint")), QStringLiteral("msg 0 vg/sint -2"));
    EXPECT_EQ(sub->waitFor(QStringLiteral("msg 0 vg/float")),
              QStringLiteral("msg 0 vg/float {\"t\":21.5}"));
    EXPECT_EQ(sub->waitFor(QStringLiteral("msg 0 vg/string")),
              QStringLiteral("msg 0 vg/string OK"));
    EXPECT_EQ(sub->waitFor(QStringLiteral("msg 0 vg/base64")),
              QStringLiteral("msg 0 vg/base64 AAEC"));
    EXPECT_EQ(sub->waitFor(QStringLiteral("msg 0 vg/double")),
              QStringLiteral("msg 0 vg/double 0.1"));
    EXPECT_FALSE(
        gateway->waitFor(QStringLiteral("publish row 4 (command) vg/string QoS 0: OK")).isEmpty());
}

TEST_F(VirtualGatewayBroker, ChangePublishesRetainedThatALateSubscriberSees)
{
    auto gateway = running();
    {
        auto sub = subscriber(port(), {QStringLiteral("vg/change")});
        // IN:20 goes from 0 to 7, a change of the row, published through its template as v=7 with
        // QoS 1 and retained.
        gateway->send("set IN:20 07");
        // A subscriber already present gets the message with the retained flag 0, as MQTT delivers
        // live messages.
        EXPECT_EQ(sub->waitFor(QStringLiteral("msg 0 vg/change")),
                  QStringLiteral("msg 0 vg/change v=7"));
        // the same value again is no change
        gateway->send("set IN:20 07");
        gateway->send("set IN:19 01"); // outside the row
        // Half a second with no message shows that neither the repeated value nor the byte outside
        // the row published anything.
        EXPECT_TRUE(sub->linesWithin(500).filter(QStringLiteral("msg ")).isEmpty());
    }
    // A new subscriber gets the kept message with the retained flag 1.
    auto late = subscriber(port(), {QStringLiteral("vg/change")});
    EXPECT_EQ(late->waitFor(QStringLiteral("msg 1 vg/change")),
              QStringLiteral("msg 1 vg/change v=7"));
    // an empty retained message removes it, for the other tests
    EXPECT_TRUE(publishWithClient(port(), QStringLiteral("vg/change"), "", true));
}

TEST_F(VirtualGatewayBroker, TimerPeriodHoldsWithinAFifthOverTwoSeconds)
{
    // The subscriber comes first so that the gateway's first timer message is not missed; the
    // value stays 0 since IN:21 is never set.
    auto sub = subscriber(port(), {QStringLiteral("vg/timer")});
    auto gateway = running();
    sub->waitFor(QStringLiteral("msg 0 vg/timer 0")); // the first one sets the clock going
    // Counting starts after the first message, so with a 200 ms period about ten fall in 2 s.
    const int count = int(sub->linesWithin(2000).filter(QStringLiteral("msg 0 vg/timer 0")).size());
    // 200 ms: 10 in 2 s, 8 to 12 within a fifth
    EXPECT_GE(count, 8);
    EXPECT_LE(count, 12);
}

TEST_F(VirtualGatewayBroker, EachDataTypeReceivedIntoOut)
{
    auto gateway = running();
    ASSERT_TRUE(publishWithClient(port(), QStringLiteral("vg/in/int"), "0x1234"));
    ASSERT_TRUE(publishWithClient(port(), QStringLiteral("vg/in/sint"), "-2"));
    ASSERT_TRUE(publishWithClient(port(), QStringLiteral("vg/in/float"), "21.5"));
    ASSERT_TRUE(publishWithClient(port(), QStringLiteral("vg/in/string"), "OK"));
    ASSERT_TRUE(publishWithClient(port(), QStringLiteral("vg/in/base64"), "AAE="));
    // Each mosquitto_pub has exited before the next starts; the last row's log line is awaited
    // before OUT is read.
    ASSERT_FALSE(gateway->waitFor(QStringLiteral("receive row 5 vg/in/base64")).isEmpty())
        << gateway->all().toStdString();
    // Expected bytes by row: 34 12 is 0x1234, FE FF is -2, 00 00 AC 41 is 21.5, 4F 4B 00 00 is OK
    // padded to four bytes, and 00 01 is AAE= decoded into the Base64 row's two bytes.
    gateway->send("show OUT 0 14");
    EXPECT_EQ(gateway->waitFor(QStringLiteral("OUT 0 ... 13")),
              QStringLiteral("OUT 0 ... 13: 34 12 FE FF 00 00 AC 41 4F 4B 00 00 00 01"));
}

TEST_F(VirtualGatewayBroker, PayloadNotMatchingItsTemplateLeavesOutUnchanged)
{
    auto gateway = running();
    // set=5; fits the template and writes 05 to OUT 20, the value the last check expects after the
    // refusals.
    ASSERT_TRUE(publishWithClient(port(), QStringLiteral("vg/tmpl"), "set=5;"));
    ASSERT_FALSE(gateway->waitFor(QStringLiteral("receive row 6 vg/tmpl")).isEmpty());
    ASSERT_TRUE(publishWithClient(port(), QStringLiteral("vg/tmpl"), "put=9;"));
    EXPECT_FALSE(
        gateway
            ->waitFor(QStringLiteral("refused receive row 6 vg/tmpl QoS 1: put=9; -> "
                                     "the payload does not begin with \"set=\"; OUT unchanged"))
            .isEmpty())
        << gateway->all().toStdString();
    // The template matches, but 300 needs more than the row's one byte.
    ASSERT_TRUE(publishWithClient(port(), QStringLiteral("vg/tmpl"), "set=300;")); // one byte
    EXPECT_FALSE(
        gateway->waitFor(QStringLiteral("300 does not fit into 1 byte; OUT unchanged")).isEmpty());
    // The bit-field row is subscribed, yet whatever it receives is refused and logged.
    ASSERT_TRUE(publishWithClient(port(), QStringLiteral("vg/bits"), "1"));
    EXPECT_FALSE(
        gateway
            ->waitFor(QStringLiteral("bit fields (@...@), which are not simulated; OUT unchanged"))
            .isEmpty());
    gateway->send("show OUT 20 1");
    EXPECT_EQ(gateway->waitFor(QStringLiteral("OUT 20 ... 20")),
              QStringLiteral("OUT 20 ... 20: 05"));
}

TEST_F(VirtualGatewayBroker, WildcardFiltersMatchTheirTopics)
{
    auto gateway = running();
    // "+" takes one level but the last must be x, so no row receives this.
    ASSERT_TRUE(publishWithClient(port(), QStringLiteral("vg/wild/a/y"), "1")); // no row
    ASSERT_TRUE(publishWithClient(port(), QStringLiteral("vg/wild/a/x"), "9"));
    ASSERT_TRUE(publishWithClient(port(), QStringLiteral("vg/deep/a/b"), "8"));
    // Only row 8's line is awaited, since the publishes ran one after the other.
    ASSERT_FALSE(gateway->waitFor(QStringLiteral("receive row 8 vg/deep/a/b")).isEmpty());
    gateway->send("show OUT 30 2");
    EXPECT_EQ(gateway->waitFor(QStringLiteral("OUT 30 ... 31")),
              QStringLiteral("OUT 30 ... 31: 09 08"));
    // "#" also matches its parent level, so vg/deep overwrites OUT 31 with 06 while OUT 30 keeps
    // 09.
    ASSERT_TRUE(publishWithClient(port(), QStringLiteral("vg/deep"), "6")); // "#" takes the parent
    // Ending the text with QoS tells the topic vg/deep apart from vg/deep/a/b in the log.
    ASSERT_FALSE(gateway->waitFor(QStringLiteral("receive row 8 vg/deep QoS")).isEmpty());
    gateway->send("show OUT 30 2");
    EXPECT_EQ(gateway->waitFor(QStringLiteral("OUT 30 ... 31")),
              QStringLiteral("OUT 30 ... 31: 09 06"));
}

TEST_F(VirtualGatewayBroker, WillDeliveredWhenKilledNotWhenQuit)
{
    auto sub = subscriber(port(), {QStringLiteral("vg/status")});
    {
        auto gateway = running();
        // A will is sent only when the connection ends without a DISCONNECT, so a quit that exits
        // with 0 leaves none.
        gateway->send("quit");
        ASSERT_TRUE(gateway->process().waitForFinished(5000));
        EXPECT_EQ(gateway->process().exitCode(), 0);
    }
    // Half a second of silence on vg/status counts as no will.
    EXPECT_TRUE(sub->linesWithin(500).filter(QStringLiteral("msg 0 vg/status")).isEmpty());
    // A process killed with SIGKILL cannot disconnect, so the broker sends the will.
    auto gateway = running();
    ::kill(pid_t(gateway->process().processId()), SIGKILL);
    EXPECT_EQ(sub->waitFor(QStringLiteral("msg 0 vg/status")),
              QStringLiteral("msg 0 vg/status offline"));
}

TEST_F(VirtualGatewayBroker, TlsWithTheCertificatesEmbeddedInTheImagesOnly)
{
    // The project is switched to the broker's TLS listener with a client certificate and written
    // again before the images are compiled from it.
    m_project->useTls(sharedBroker().tlsPort);
    m_project->useClientCertificate();
    m_project->write();
    const QString bin = project() + QStringLiteral("/bin");
    QProcess compile;
    compile.start(QStringLiteral(DIZ_CLI_PATH), {QStringLiteral("compile"), project()});
    ASSERT_TRUE(compile.waitForFinished(30000));
    ASSERT_EQ(compile.exitCode(), 0) << compile.readAllStandardError().toStdString();
    // nothing but the images is left to take a certificate from
    ASSERT_TRUE(QDir(project() + QStringLiteral("/Certificates")).removeRecursively());

    // The gateway is pointed at the TLS port and given the compiled images to run from.
    auto gateway = simulate(project(), sharedBroker().tlsPort, {QStringLiteral("--images"), bin});
    EXPECT_FALSE(gateway->waitFor(QStringLiteral("connected to localhost")).isEmpty())
        << gateway->all().toStdString();
    EXPECT_TRUE(gateway->all().contains(QStringLiteral("with TLS")));
    ASSERT_FALSE(gateway->waitFor(QStringLiteral("subscribed row 1")).isEmpty());
    // The publish goes over the plain port of the same shared broker, and the gateway on TLS
    // writes it little-endian as 07 00.
    ASSERT_TRUE(publishWithClient(port(), QStringLiteral("vg/in/int"), "7"));
    EXPECT_FALSE(gateway->waitFor(QStringLiteral("-> OUT 0 ... 1: 07 00")).isEmpty());
}

TEST_F(VirtualGatewayBroker, ImagesWhoseChecksumDisagreesAreRefusedNamingTheFile)
{
    const QString bin = project() + QStringLiteral("/bin");
    QProcess compile;
    compile.start(QStringLiteral(DIZ_CLI_PATH), {QStringLiteral("compile"), project()});
    ASSERT_TRUE(compile.waitForFinished(30000));
    ASSERT_EQ(compile.exitCode(), 0);
    QFile bank2(bin + QStringLiteral("/bank2.bin"));
    ASSERT_TRUE(bank2.open(QIODevice::ReadWrite));
    // One byte inside bank2.bin is overwritten, so the file no longer agrees with what the compile
    // wrote.
    bank2.seek(0xE000 + 300);
    bank2.write("X");
    bank2.close();

    QProcess run;
    run.start(QStringLiteral(DIZ_CLI_PATH),
              {QStringLiteral("simulate"), project(), QStringLiteral("--images"), bin,
               QStringLiteral("--duration"), QStringLiteral("1")});
    ASSERT_TRUE(run.waitForFinished(10000));
    // Exit code 2 and an empty standard output: the run stops before simulating anything, naming
    // the file on standard error.
    EXPECT_EQ(run.exitCode(), 2);
    const QString error = QString::fromUtf8(run.readAllStandardError());
    EXPECT_TRUE(
        error.contains(QStringLiteral("bank2.bin is not the file that the last compile wrote")))
        << error.toStdString();
    EXPECT_TRUE(run.readAllStandardOutput().isEmpty());
}

// A broker of its own that can be stopped and started again on the same port.
class RestartableBroker
{
public:
    // The port is fixed for the object's life, so a restarted broker listens where the gateway
    // last connected.
    RestartableBroker() : port(LocalBroker::freePort())
    {
        QFile config(m_dir.filePath(QStringLiteral("mosquitto.conf")));
        // The config names the account running the tests as the broker's user, logs to standard
        // error and allows anonymous clients, with no password file.
        const passwd *me = getpwuid(getuid());
        EXPECT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(QStringLiteral(
                         "user %1\nlog_dest stderr\nallow_anonymous true\nlistener %2 127.0.0.1\n")
                         .arg(QString::fromLocal8Bit(me ? me->pw_name : "root"))
                         .arg(port)
                         .toUtf8());
    }
    ~RestartableBroker() { stop(); }

    // Output is read until the broker's log says " running"; ten seconds without new output count
    // as a failed start.
    bool start()
    {
        m_broker.setProcessChannelMode(QProcess::MergedChannels);
        m_broker.start(QStringLiteral("mosquitto"),
                       {QStringLiteral("-c"), m_dir.filePath(QStringLiteral("mosquitto.conf"))});
        QByteArray output;
        while (!output.contains(" running")) {
            if (!m_broker.waitForReadyRead(10000))
                return false;
            output += m_broker.readAll();
        }
        return true;
    }
    void stop()
    {
        if (m_broker.state() != QProcess::NotRunning) {
            // The broker is killed rather than shut down, so the gateway's connection simply
            // drops.
            m_broker.kill();
            m_broker.waitForFinished(5000);
        }
    }

    const quint16 port;

private:
    QTemporaryDir m_dir;
    QProcess m_broker;
};

TEST_F(VirtualGatewayBroker, ReconnectsAfterABrokerRestartKeepingTheAreas)
{
    RestartableBroker broker;
    ASSERT_TRUE(broker.start());
    auto gateway =
        simulate(project(), broker.port, {QStringLiteral("--set"), QStringLiteral("IN:100=AB")});
    ASSERT_FALSE(gateway->waitFor(QStringLiteral("connected to")).isEmpty())
        << gateway->all().toStdString();
    broker.stop();
    // Reconnection attempts are logged with their wait, first 1 s and then 2 s while the broker is
    // down.
    EXPECT_FALSE(gateway->waitFor(QStringLiteral("next attempt in 1 s")).isEmpty())
        << gateway->all().toStdString();
    // the back-off grows while the broker is away
    EXPECT_FALSE(gateway->waitFor(QStringLiteral("next attempt in 2 s"), 4000).isEmpty())
        << gateway->all().toStdString();
    ASSERT_TRUE(broker.start());
    // Up to 8 s for the next attempt of the back-off to find the restarted broker.
    EXPECT_FALSE(gateway->waitFor(QStringLiteral("connected to"), 8000).isEmpty())
        << gateway->all().toStdString();
    gateway->send("show IN 100 1");
    EXPECT_EQ(gateway->waitFor(QStringLiteral("IN 100 ... 100")),
              QStringLiteral("IN 100 ... 100: AB"));
}

} // namespace

namespace {

// One wrong option value and the start of the error the program must print for it.
struct UsageCase
{
    const char *option;
    const char *value;
    const char *message; // what standard error starts with
};

class SimulateUsage : public ::testing::TestWithParam<UsageCase>
{
};

// Values that cannot be used end the run before anything is compiled or connected.
TEST_P(SimulateUsage, IsAWrongCommandLine)
{
    const UsageCase &c = GetParam();
    QTemporaryDir project;
    // The project is an empty temporary folder holding only an empty bin.
    ASSERT_TRUE(QDir(project.path()).mkpath(QStringLiteral("bin")));
    QProcess run;
    run.start(QStringLiteral(DIZ_CLI_PATH), {QStringLiteral("simulate"), project.path(),
                                             QLatin1String(c.option), QString::fromUtf8(c.value)});
    ASSERT_TRUE(run.waitForFinished(10000));
    // Exit code 2 with nothing on standard output marks a wrong command line.
    EXPECT_EQ(run.exitCode(), 2);
    EXPECT_TRUE(run.readAllStandardOutput().isEmpty());
    const QString error = QString::fromUtf8(run.readAllStandardError());
    EXPECT_TRUE(error.startsWith(QLatin1String(c.message))) << error.toStdString();
}

// IN positions run from 0 to 1439, so 1440 is outside and two bytes from 1439 run past the end.
// The CAN listen port may be 0, as simulate() passes, but not 65536, while the broker port must be
// at least 1.
INSTANTIATE_TEST_SUITE_P(
    Values, SimulateUsage,
    ::testing::Values(
        UsageCase{"--set", "OUT:1=00",
                  "dizazuredo-cli simulate: --set 'OUT:1=00' does not name bytes of IN"},
        UsageCase{"--set", "IN:1440=00",
                  "dizazuredo-cli simulate: --set '1440' is no byte position of IN (0 to 1439)"},
        UsageCase{"--set", "IN:1439=0000",
                  "dizazuredo-cli simulate: --set 2 bytes from 1439 run past the end of IN"},
        UsageCase{"--set", "IN:0=ABC", "dizazuredo-cli simulate: --set 'ABC' is not hexadecimal"},
        UsageCase{"--broker", "localhost:0",
                  "dizazuredo-cli simulate: --broker 'localhost:0': the port must be from 1 to "
                  "65535"},
        UsageCase{"--broker", ":1883", "dizazuredo-cli simulate: --broker ':1883' names no host"},
        UsageCase{"--duration", "0", "dizazuredo-cli simulate: --duration needs"},
        UsageCase{"--can-listen", "65536",
                  "dizazuredo-cli simulate: --can-listen '65536' is no port (0 to 65535)"},
        UsageCase{"--can-listen", "x",
                  "dizazuredo-cli simulate: --can-listen 'x' is no port (0 to 65535)"},
        UsageCase{"--can-address", "localhost",
                  "dizazuredo-cli simulate: --can-address 'localhost' is no IP address"}));

} // namespace
