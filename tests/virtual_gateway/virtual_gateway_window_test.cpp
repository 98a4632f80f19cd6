// The Virtual Gateway window on a running simulation against a mosquitto on a free loopback
// port: the used bytes name their rows, a value typed in its type reaches IN and is
// published, "Publish now" publishes, a received message shows in OUT, and the window with
// its running simulation is grabbed to a picture (VGW_SCREENSHOT names the file).

#include "../broker/local_broker.h"
#include "virtual_gateway/ui/virtual_gateway_window.h"

// Qt
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>

// standard
#include <gtest/gtest.h>

namespace {

// Runs the event loop until the log shows text; false after timeoutMs.
bool logShows(const VirtualGatewayWindow &window, const QString &text, int timeoutMs = 5000)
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

void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST(VirtualGatewayWindow, RunsTheOpenConfiguration)
{
    const LocalBroker &broker = sharedBroker();
    ASSERT_TRUE(broker.started()) << broker.problem().toStdString();
    TestProject project(broker);
    project.settings.MQTT_Client_ID = QStringLiteral("gw-window");
    MqttTopicDocument topics;
    GridTable &pub = topics.publish;
    pub.setCell(1, MqttPublishColumn::Topic, QStringLiteral("win/temp"));
    pub.setCell(1, MqttPublishColumn::Retained, QStringLiteral("N"));
    pub.setCell(1, MqttPublishColumn::QoS, QStringLiteral("0"));
    pub.setCell(1, MqttPublishColumn::DataType, QStringLiteral("Int"));
    pub.setCell(1, MqttPublishColumn::Dimension, QStringLiteral("2"));
    pub.setCell(1, MqttPublishColumn::Position, QStringLiteral("16"));
    pub.setCell(1, MqttPublishColumn::Template, QStringLiteral("{\"t\":$VALUE$}"));
    pub.setCell(1, MqttPublishColumn::OnChange, QStringLiteral("Y"));
    pub.setCell(1, MqttPublishColumn::OnCMD, QStringLiteral("Y"));
    pub.setCell(1, MqttPublishColumn::OnTimer, QStringLiteral("N"));
    pub.setCell(1, MqttPublishColumn::Mnemonic, QStringLiteral("Temperature"));
    GridTable &sub = topics.subscribe;
    sub.setCell(1, MqttSubscribeColumn::Topic, QStringLiteral("win/set/+"));
    sub.setCell(1, MqttSubscribeColumn::Retained, QStringLiteral("N"));
    sub.setCell(1, MqttSubscribeColumn::QoS, QStringLiteral("1"));
    sub.setCell(1, MqttSubscribeColumn::DataType, QStringLiteral("Int"));
    sub.setCell(1, MqttSubscribeColumn::Dimension, QStringLiteral("1"));
    sub.setCell(1, MqttSubscribeColumn::Position, QStringLiteral("33"));
    sub.setCell(1, MqttSubscribeColumn::Template, QStringLiteral("$VALUE$"));
    sub.setCell(1, MqttSubscribeColumn::Mnemonic, QStringLiteral("Setpoint"));
    ASSERT_TRUE(topics.save(project.paths().mqttSetTopic).ok());
    ASSERT_TRUE(project.settings.save(project.paths().parGen).ok());

    VirtualGatewayWindow window;
    window.setProject(project.folder());
    window.show();
    EXPECT_EQ(window.areaGrid(GatewayArea::In)->item(1, 0)->toolTip(),
              QStringLiteral("IN 16: MQTT Publish row 1 (read)"));
    EXPECT_EQ(window.areaGrid(GatewayArea::Out)->item(2, 1)->toolTip(),
              QStringLiteral("OUT 33: MQTT Subscribe row 1 (write)"));
    EXPECT_EQ(window.areaGrid(GatewayArea::In)->item(0, 0)->toolTip(), QStringLiteral("IN 0"));

    window.brokerEdit()->setText(QStringLiteral("localhost:%1").arg(broker.plainPort));
    window.startButton()->click();
    ASSERT_TRUE(logShows(window, QStringLiteral("subscribed row 1 win/set/+")))
        << window.log()->toPlainText().toStdString();
    EXPECT_TRUE(
        window.log()->toPlainText().contains(QStringLiteral("client ID \"gw-window-virtual\"")));

    // a value in its own type goes into IN and, the row being on change, is published
    QTableWidget *rows = window.publishTable();
    ASSERT_EQ(rows->rowCount(), 1);
    rows->item(0, 5)->setText(QStringLiteral("4660"));
    EXPECT_TRUE(
        logShows(window, QStringLiteral("publish row 1 (change) win/temp QoS 0: {\"t\":4660}")));
    settle(250);
    EXPECT_EQ(window.areaGrid(GatewayArea::In)->item(1, 0)->text(), QStringLiteral("34"));
    EXPECT_EQ(window.areaGrid(GatewayArea::In)->item(1, 1)->text(), QStringLiteral("12"));

    auto *publishNow = rows->findChild<QPushButton *>(QStringLiteral("Btn_Publish_1"));
    ASSERT_NE(publishNow, nullptr);
    publishNow->click();
    EXPECT_TRUE(logShows(window, QStringLiteral("publish row 1 (command) win/temp")));

    QProcess mosquittoPub;
    mosquittoPub.start(QStringLiteral("mosquitto_pub"),
                       {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                        QString::number(broker.plainPort), QStringLiteral("-u"),
                        QLatin1String(LocalBroker::kUser), QStringLiteral("-P"),
                        QLatin1String(LocalBroker::kPassword), QStringLiteral("-q"),
                        QStringLiteral("1"), QStringLiteral("-t"), QStringLiteral("win/set/a"),
                        QStringLiteral("-m"), QStringLiteral("0x2A")});
    ASSERT_TRUE(mosquittoPub.waitForFinished(10000));
    EXPECT_TRUE(logShows(window, QStringLiteral("-> OUT 33 ... 33: 2A")));
    settle(150);
    EXPECT_EQ(window.areaGrid(GatewayArea::Out)->item(2, 1)->text(), QStringLiteral("2A"));

    // the filter narrows the log to the lines holding its text
    window.logFilter()->setText(QStringLiteral("(command)"));
    const QStringList shown = window.log()->toPlainText().split(QLatin1Char('\n'));
    ASSERT_FALSE(shown.isEmpty());
    for (const QString &line : shown)
        EXPECT_TRUE(line.contains(QStringLiteral("(command)"))) << line.toStdString();
    window.logFilter()->clear();

    const QByteArray picture = qgetenv("VGW_SCREENSHOT");
    if (!picture.isEmpty()) {
        EXPECT_TRUE(window.grab().save(QString::fromLocal8Bit(picture)));
    }

    window.stop();
    EXPECT_EQ(window.startButton()->text(), QStringLiteral("Start"));
    EXPECT_TRUE(window.log()->toPlainText().contains(QStringLiteral("stopped by the user")));
}

} // namespace
