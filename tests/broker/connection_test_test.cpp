#include "broker/connection_test.h"
#include "local_broker.h"

// Qt
#include <QTcpServer>

// standard
#include <atomic>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const LocalBroker &broker()
{
    return sharedBroker();
}

// A TCP listener whose connections are accepted by the kernel but never answered.
class SilentListener
{
public:
    SilentListener()
    {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address);
        listen(m_socket, 4);
        socklen_t size = sizeof address;
        getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &size);
        port = ntohs(address.sin_port);
    }
    ~SilentListener() { close(m_socket); }
    quint16 port = 0;

private:
    int m_socket = -1;
};

// A server on loopback that is no broker, or a strange one: it takes one connection, reads
// the CONNECT and answers with the bytes it is given, piece by piece a tenth of a second
// apart; then it closes at once, or waits for the client to hang up.
class CraftedServer
{
public:
    CraftedServer(std::vector<QByteArray> pieces, bool closeAfterwards)
    {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address);
        listen(m_socket, 1);
        socklen_t size = sizeof address;
        getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &size);
        port = ntohs(address.sin_port);
        m_thread = std::thread([this, pieces = std::move(pieces), closeAfterwards] {
            pollfd listening{m_socket, POLLIN, 0};
            if (poll(&listening, 1, 10000) <= 0)
                return;
            const int client = accept(m_socket, nullptr, nullptr);
            char buffer[4096];
            pollfd connection{client, POLLIN, 0};
            if (poll(&connection, 1, 10000) > 0)
                connectReceived = recv(client, buffer, sizeof buffer, 0) > 0;
            for (size_t i = 0; i < pieces.size(); ++i) {
                if (i > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                send(client, pieces[i].constData(), size_t(pieces[i].size()), MSG_NOSIGNAL);
            }
            while (!closeAfterwards && poll(&connection, 1, 10000) > 0 &&
                   recv(client, buffer, sizeof buffer, 0) > 0) {
            }
            close(client);
        });
    }
    ~CraftedServer()
    {
        m_thread.join();
        close(m_socket);
    }
    quint16 port = 0;
    std::atomic<bool> connectReceived{false};

private:
    int m_socket = -1;
    std::thread m_thread;
};

struct Expected
{
    ConnectionStepKind step;
    StepOutcome outcome;
    const char *words; // in the cause or a note of that step
    bool timedOut = false;
};

struct ConnectionCase
{
    const char *name;
    void (*arrange)(TestProject &project);
    Expected expected;
    bool passes; // the whole report
};

const ConnectionCase kCases[] = {
    {"PlainTcpWithWillAndTopics",
     [](TestProject &p) {
         p.subscriptions = {{QStringLiteral("plant/setpoint"), QStringLiteral("1")},
                            {QStringLiteral("plant/+/command"), QStringLiteral("2")}};
     },
     {ConnectionStepKind::Subscribe, StepOutcome::Passed, ""},
     true},
    {"TlsWithServerAndClientAuthentication",
     [](TestProject &p) {
         p.useTls(broker().tlsPort);
         p.useClientCertificate();
         p.subscriptions = {{QStringLiteral("plant/setpoint"), QStringLiteral("1")}};
     },
     {ConnectionStepKind::TlsHandshake, StepOutcome::Passed, "Client certificate client.pem"},
     true},
    {"WrongPassword",
     [](TestProject &p) { p.settings.MQTT_Password = QStringLiteral("wrong"); },
     {ConnectionStepKind::MqttConnect, StepOutcome::Failed, "refused, CONNACK 5"},
     false},
    {"WrongCa",
     [](TestProject &p) {
         p.useTls(broker().tlsPort, QStringLiteral("otherca.pem"));
         p.useClientCertificate();
         p.settings.TLS_Client_CA_Certificate = p.certificate(QStringLiteral("otherca.pem"));
     },
     {ConnectionStepKind::TlsHandshake, StepOutcome::Failed,
      "the project has the wrong certificate"},
     false},
    {"ClientCertificateRequiredButMissing",
     [](TestProject &p) { p.useTls(broker().tlsPort); },
     {ConnectionStepKind::MqttConnect, StepOutcome::Failed, "client certificate"},
     false},
    {"ExpiredServerCertificate",
     [](TestProject &p) { p.useTls(broker().expiredPort); },
     {ConnectionStepKind::TlsHandshake, StepOutcome::Failed, "has expired"},
     false},
    {"NothingListening",
     [](TestProject &p) { p.settings.MQTT_Server_Port = QString::number(LocalBroker::freePort()); },
     {ConnectionStepKind::TcpConnect, StepOutcome::Failed, "Nothing accepts connections"},
     false},
    {"LowerQosGranted",
     [](TestProject &p) {
         p.settings.MQTT_Server_Port = QString::number(broker().maxQosPort);
         p.subscriptions = {{QStringLiteral("plant/setpoint"), QStringLiteral("2")},
                            {QStringLiteral("plant/mode"), QStringLiteral("0")}};
     },
     {ConnectionStepKind::Subscribe, StepOutcome::Warning,
      "\"plant/setpoint\" granted QoS 1 instead of 2"},
     true},
    {"UnknownHostName",
     [](TestProject &p) { p.settings.MQTT_Server_URL = QStringLiteral("no-such-broker.invalid"); },
     {ConnectionStepKind::NameLookup, StepOutcome::Failed, "no-such-broker.invalid"},
     false},
};

class ConnectionTestRun : public ::testing::TestWithParam<ConnectionCase>
{
};

QString everything(const ConnectionStep &step)
{
    return formatConnectionStep(step).join(QLatin1Char('\n'));
}

// Each case runs the whole test against the local broker and looks at the step that tells
// the story; the steps after a failure are reported as not run, never as passed.
TEST_P(ConnectionTestRun, ReportsEachStepAsTheBrokerAnswers)
{
    ASSERT_TRUE(broker().started()) << broker().problem().toStdString();
    const ConnectionCase &c = GetParam();
    TestProject project(broker());
    c.arrange(project);
    ConnectionTest test(project.connection());
    test.setTimeLimit(std::chrono::seconds(5));

    QList<ConnectionStepKind> started;
    ConnectionTest::Observer observer;
    observer.started = [&](ConnectionStepKind kind) { started.append(kind); };
    const ConnectionTestReport report = test.run(observer);

    ASSERT_EQ(report.steps.size(), kConnectionStepCount);
    EXPECT_EQ(started.size(), kConnectionStepCount);
    const ConnectionStep &step = report.steps[int(c.expected.step)];
    const QString text = everything(step);
    EXPECT_EQ(step.outcome, c.expected.outcome) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.expected.words))) << text.toStdString();
    EXPECT_EQ(report.passed(), c.passes);
    if (step.outcome == StepOutcome::Failed) {
        EXPECT_FALSE(step.cause.isEmpty());
        for (int k = int(c.expected.step) + 1; k < kConnectionStepCount; ++k)
            EXPECT_EQ(report.steps[k].outcome, StepOutcome::Skipped) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(LocalBroker, ConnectionTestRun, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// mosquitto with a password file answers a wrong password with CONNACK 5 (not authorised),
// not with 4 (bad user name or password): the hint of code 5 names the password first.
TEST(ConnectionTestHints, WrongPasswordGivesConnack5NamingThePassword)
{
    ASSERT_TRUE(broker().started()) << broker().problem().toStdString();
    TestProject project(broker());
    project.settings.MQTT_Password = QStringLiteral("wrong");
    ConnectionTest test(project.connection());
    test.setTimeLimit(std::chrono::seconds(5));

    const ConnectionTestReport report = test.run();

    const ConnectionStep &connect = report.steps[int(ConnectionStepKind::MqttConnect)];
    EXPECT_EQ(connect.summary, QStringLiteral("refused, CONNACK 5"));
    EXPECT_EQ(connect.cause,
              QStringLiteral("The broker does not authorise this client (not authorised): check "
                             "the Username and Password, the client certificate and the "
                             "broker's access rules."));
}

// A listener that takes the connection and never says a word must end in a clear time-out
// of the CONNECT step, not in a hang.
TEST(ConnectionTestLimits, SilentListenerTimesOut)
{
    ASSERT_TRUE(broker().started()) << broker().problem().toStdString();
    SilentListener listener;
    TestProject project(broker());
    project.settings.MQTT_Server_Port = QString::number(listener.port);
    ConnectionTest test(project.connection());
    test.setTimeLimit(std::chrono::milliseconds(800));

    const ConnectionTestReport report = test.run();

    const ConnectionStep &step = report.steps[int(ConnectionStepKind::MqttConnect)];
    EXPECT_EQ(step.outcome, StepOutcome::Failed);
    EXPECT_TRUE(step.timedOut);
    EXPECT_TRUE(step.cause.contains(QLatin1String("sent no CONNACK")))
        << everything(step).toStdString();
    EXPECT_TRUE(step.cause.contains(QLatin1String("0.8 s")));
    EXPECT_FALSE(report.passed());
}

// What a server sends in place of CONNACK is named, and no more of it is read than its fixed
// header: a PUBLISH announcing 268435455 bytes ends the step at once (the library would have
// taken memory for all of them and waited), an HTTP answer is not an MQTT packet, a CONNACK
// with a byte too many is a protocol error rather than "accepted". A sound CONNACK, whole or
// in two pieces, still passes.
struct CraftedAnswer
{
    const char *name;
    std::vector<QByteArray> pieces;
    bool closeAfterwards;
    StepOutcome outcome;
    const char *words; // in the MQTT CONNECT step
};

const CraftedAnswer kCraftedAnswers[] = {
    {"PublishOf268435455Bytes",
     {QByteArray("\x30\xFF\xFF\xFF\x7F", 5)},
     false,
     StepOutcome::Failed,
     "The server sent a PUBLISH of 268435455 bytes instead of CONNACK: it is not an MQTT broker "
     "or not the one configured.\n       Received instead of CONNACK: 30 FF FF FF 7F"},
    {"HttpAnswer",
     {QByteArray("HTTP/1.1 400 Bad Request\r\n\r\n")},
     true,
     StepOutcome::Failed,
     "The server sent bytes that begin no MQTT packet instead of CONNACK: it is not an MQTT "
     "broker or not the one configured.\n       Received instead of CONNACK: 48 54 54 50 2F 31 "
     "2E 31 (\"HTTP/1.1\")"},
    {"ConnackOfThreeBytes",
     {QByteArray("\x20\x03\x00\x00\x00", 5)},
     false,
     StepOutcome::Failed,
     "The server sent a CONNACK of 3 bytes instead of 2: a protocol error"},
    {"HeaderCutOff",
     {QByteArray("\x30", 1), QByteArray("\xFF", 1)},
     true,
     StepOutcome::Failed,
     "The server sent 2 bytes, the start of a PUBLISH, and closed the connection instead of "
     "answering CONNECT"},
    {"SoundConnack",
     {QByteArray("\x20\x02\x00\x00", 4)},
     false,
     StepOutcome::Passed,
     "accepted as client ID gw-52318-test"},
    {"SoundConnackInTwoPieces",
     {QByteArray("\x20", 1), QByteArray("\x02\x00\x00", 3)},
     false,
     StepOutcome::Passed,
     "accepted as client ID gw-52318-test"},
};

class CraftedAnswerRun : public ::testing::TestWithParam<CraftedAnswer>
{
};

TEST_P(CraftedAnswerRun, NamesWhatCameInsteadOfConnack)
{
    ASSERT_TRUE(broker().started()) << broker().problem().toStdString();
    const CraftedAnswer &c = GetParam();
    CraftedServer server(c.pieces, c.closeAfterwards);
    TestProject project(broker());
    project.settings.MQTT_Server_Port = QString::number(server.port);
    ConnectionTest test(project.connection());
    test.setTimeLimit(std::chrono::seconds(5));

    const ConnectionTestReport report = test.run();

    EXPECT_TRUE(server.connectReceived);
    const ConnectionStep &step = report.steps[int(ConnectionStepKind::MqttConnect)];
    const QString text = everything(step);
    EXPECT_EQ(step.outcome, c.outcome) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromLatin1(c.words))) << text.toStdString();
    EXPECT_FALSE(step.timedOut) << text.toStdString();
    EXPECT_LT(step.milliseconds, 2000) << text.toStdString();
    EXPECT_EQ(report.passed(), c.outcome == StepOutcome::Passed) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(NoBroker, CraftedAnswerRun, ::testing::ValuesIn(kCraftedAnswers),
                         [](const auto &info) { return std::string(info.param.name); });

// Cancel takes effect at the next step: here it is pressed as the TCP connection stands, so
// the TLS handshake is cancelled and nothing after it runs.
TEST(ConnectionTestLimits, CancelStopsAtTheRunningStep)
{
    ASSERT_TRUE(broker().started()) << broker().problem().toStdString();
    TestProject project(broker());
    project.useTls(broker().tlsPort);
    project.useClientCertificate();
    ConnectionTest test(project.connection());
    ConnectionTest::Observer observer;
    observer.finished = [&](const ConnectionStep &step) {
        if (step.kind == ConnectionStepKind::TcpConnect)
            test.cancel();
    };

    const ConnectionTestReport report = test.run(observer);

    EXPECT_EQ(report.steps[int(ConnectionStepKind::TcpConnect)].outcome, StepOutcome::Passed);
    EXPECT_EQ(report.steps[int(ConnectionStepKind::TlsHandshake)].outcome, StepOutcome::Cancelled);
    EXPECT_EQ(report.steps[int(ConnectionStepKind::Disconnect)].outcome, StepOutcome::Skipped);
    EXPECT_FALSE(report.passed());
}

// Nothing is ever published: the connection message the gateway sends on connecting is
// named and left out, and the run ends with DISCONNECT, so the broker drops the will.
TEST(ConnectionTestLimits, PublishesNothing)
{
    ASSERT_TRUE(broker().started()) << broker().problem().toStdString();
    TestProject project(broker());
    project.settings.MQTT_PublishTopicConnection = true;
    project.settings.MQTT_Connection_Topic_Name = QStringLiteral("plant/gateway/online");
    project.settings.MQTT_Connection_Message = QStringLiteral("1");
    ConnectionTest test(project.connection());

    const ConnectionTestReport report = test.run();

    ASSERT_TRUE(report.passed());
    const ConnectionStep &connect = report.steps[int(ConnectionStepKind::MqttConnect)];
    EXPECT_TRUE(connect.notes.join(QLatin1Char(' ')).contains(QLatin1String("not published")));
    EXPECT_EQ(report.steps[int(ConnectionStepKind::Disconnect)].outcome, StepOutcome::Passed);
}

} // namespace
