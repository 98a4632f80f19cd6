#include "broker/certificate_check.h"
#include "broker/ui/connection_test_window.h"
#include "local_broker.h"
#include "settings/ui/certificate_status_label.h"

// Qt
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// standard
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

QPushButton *closeButton(ConnectionTestWindow &window)
{
    return window.findChild<QPushButton *>(QStringLiteral("Btn_Close"));
}

// A run that fails shows the failing step with its plain cause and the library's words,
// marks the later steps as not run, stops the busy indicator and turns Cancel into Close.
TEST(ConnectionTestWindow, ShowsAFailedStepWithItsCause)
{
    ASSERT_TRUE(sharedBroker().started()) << sharedBroker().problem().toStdString();
    TestProject project(sharedBroker());
    project.settings.MQTT_Server_Port = QString::number(LocalBroker::freePort());
    ConnectionTestWindow window(project.connection());
    QSignalSpy ended(&window, &ConnectionTestWindow::testEnded);
    window.show();

    window.start();
    ASSERT_TRUE(window.isRunning());
    EXPECT_EQ(closeButton(window)->text(), QStringLiteral("Cancel"));
    ASSERT_TRUE(ended.wait(15000));

    EXPECT_FALSE(window.isRunning());
    EXPECT_FALSE(window.report().passed());
    const QString tcp = window.resultText(ConnectionStepKind::TcpConnect);
    EXPECT_TRUE(tcp.contains(QLatin1String("Nothing accepts connections"))) << tcp.toStdString();
    EXPECT_TRUE(tcp.contains(QLatin1String("Library: "))) << tcp.toStdString();
    // the failing step is chosen, and its lines stand whole under the list
    EXPECT_TRUE(window.detailsText().startsWith(QLatin1String("TCP connect: no connection")))
        << window.detailsText().toStdString();
    EXPECT_EQ(window.resultText(ConnectionStepKind::Disconnect), QStringLiteral("not run"));
    EXPECT_FALSE(window.findChild<QProgressBar *>()->isVisible());
    EXPECT_EQ(closeButton(window)->text(), QStringLiteral("Close"));
}

// The heading names the broker, its port and the client ID; an empty host or client ID is
// named as empty, so that no double blank stands in its place ("Broker  port 1883").
TEST(ConnectionTestWindow, HeadingNamesAnEmptyHost)
{
    struct Case
    {
        const char *host;
        const char *clientId;
        bool tls;
        const char *heading;
    };
    const Case cases[] = {
        {"", "gw-1", false, "Broker (empty) port 1883, client ID gw-1."},
        {"broker.plant", "", true, "Broker broker.plant port 1883 with TLS, client ID (empty)."},
        {"%2", "%1", false, "Broker %2 port 1883, client ID %1."},
    };
    for (const Case &c : cases) {
        ConnectionSettings settings;
        settings.host = c.host;
        settings.clientId = c.clientId;
        settings.tls = c.tls;
        ConnectionTestWindow window(settings);

        const QString heading = window.findChild<QLabel *>(QStringLiteral("L_Heading"))->text();

        EXPECT_TRUE(heading.startsWith(QLatin1String(c.heading))) << heading.toStdString();
        EXPECT_FALSE(heading.contains(QLatin1String("  "))) << heading.toStdString();
    }
}

// A full TLS run with both authentications lists every step as passed.
TEST(ConnectionTestWindow, ListsEveryStepOfAPassingRun)
{
    ASSERT_TRUE(sharedBroker().started()) << sharedBroker().problem().toStdString();
    TestProject project(sharedBroker());
    project.useTls(sharedBroker().tlsPort);
    project.useClientCertificate();
    project.subscriptions = {{QStringLiteral("plant/setpoint"), QStringLiteral("1")}};
    ConnectionTestWindow window(project.connection());
    QSignalSpy ended(&window, &ConnectionTestWindow::testEnded);
    window.show();

    window.start();
    ASSERT_TRUE(ended.wait(15000));

    EXPECT_TRUE(window.report().passed());
    EXPECT_TRUE(
        window.resultText(ConnectionStepKind::TlsHandshake).startsWith(QLatin1String("TLSv1")));
    EXPECT_EQ(window.resultText(ConnectionStepKind::Subscribe).section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("1 of 1 topics accepted"));
    EXPECT_TRUE(window.findChild<QPushButton *>(QStringLiteral("Btn_Again"))->isEnabled());
}

// Cancel (here by Escape) while the broker keeps silent ends the run at once and closes the
// window; the window stays usable throughout because the test runs on its own thread.
TEST(ConnectionTestWindow, EscapeCancelsASilentBroker)
{
    ASSERT_TRUE(sharedBroker().started()) << sharedBroker().problem().toStdString();
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    listen(listener, 4);
    socklen_t size = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size);
    TestProject project(sharedBroker());
    project.settings.MQTT_Server_Port = QString::number(ntohs(address.sin_port));
    ConnectionTestWindow window(project.connection());
    window.setTimeLimit(std::chrono::seconds(60));
    window.show();

    window.start();
    QTRY_COMPARE_WITH_TIMEOUT(window.resultText(ConnectionStepKind::MqttConnect),
                              QStringLiteral("running..."), 15000);
    QTest::keyClick(&window, Qt::Key_Escape);

    EXPECT_FALSE(window.isRunning());
    EXPECT_FALSE(window.isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(window.report().steps.size(), kConnectionStepCount, 5000);
    EXPECT_EQ(window.report().steps[int(ConnectionStepKind::MqttConnect)].outcome,
              StepOutcome::Cancelled);
    close(listener);
}

// The status line shows the summary with the level's icon and keeps every finding for the
// hover text.
TEST(CertificateStatusLabel, SummaryInTheLineDetailsOnHover)
{
    ASSERT_TRUE(sharedBroker().started()) << sharedBroker().problem().toStdString();
    TestProject project(sharedBroker());
    project.useTls(sharedBroker().tlsPort, QStringLiteral("server.der"));
    const CertificateReport report =
        checkCertificates(project.connection(), QDateTime::currentDateTimeUtc());
    CertificateStatusLabel label;

    label.setStatus(report.status(TlsRole::ServerCertificate));

    EXPECT_EQ(label.level(), CertificateLevel::Error);
    EXPECT_EQ(label.text(), QStringLiteral("binary DER: convert it to PEM"));
    EXPECT_TRUE(label.toolTip().startsWith(
        QLatin1String("Server certificate server.der: binary DER: convert it to PEM\n")));
    EXPECT_TRUE(label.toolTip().contains(QLatin1String("openssl x509 -inform DER")));
}

} // namespace
