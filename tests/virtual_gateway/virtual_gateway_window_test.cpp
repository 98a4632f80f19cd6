// The Virtual Gateway window on a running simulation against a mosquitto on a free loopback
// port: the used bytes name their rows, a value typed in its type reaches IN and is
// published, "Publish now" publishes, a received message shows in OUT, and the window with
// its running simulation is grabbed to a picture (VGW_SCREENSHOT names the file; its CAN bus
// tab goes beside it, "-can" added to the name).

#include "../broker/local_broker.h"
#include "common/ui/button_panel.h"
#include "common/ui/common_look.h"
#include "common/ui/title_panel.h"
#include "virtual_gateway/ui/virtual_gateway_window.h"

// Qt
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

// standard
#include <algorithm>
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

// One publish row on IN 16 ... 17 and one subscribe row on OUT 33, client ID "gw-window".
void writeProject(TestProject &project)
{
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
}

// The CAN bus tab: the node's state, NMT commands from its buttons, its frames decoded. No broker
// is needed for it.
TEST(VirtualGatewayWindow, ShowsTheCanBus)
{
    const LocalBroker &broker = sharedBroker();
    ASSERT_TRUE(broker.started()) << broker.problem().toStdString();
    TestProject project(broker);
    writeProject(project);
    if (HasFatalFailure())
        return;
    VirtualGatewayWindow window;
    window.setProject(project.folder());
    window.show();
    const QList<QPushButton *> nmt = window.nmtButtons();
    ASSERT_EQ(nmt.size(), 5);
    EXPECT_FALSE(nmt[0]->isEnabled()); // nothing runs yet

    window.brokerEdit()->setText(QStringLiteral("localhost:%1").arg(LocalBroker::freePort()));
    window.canPortEdit()->setText(QStringLiteral("0"));
    ASSERT_TRUE(window.start()) << window.log()->toPlainText().toStdString();
    ASSERT_TRUE(logShows(window, QStringLiteral("CAN bus listening on 127.0.0.1 port ")))
        << window.log()->toPlainText().toStdString();
    settle(250);
    EXPECT_EQ(window.nmtStateLabel()->text(), QStringLiteral("pre-operational"));
    EXPECT_TRUE(window.canLog()->toPlainText().contains(QStringLiteral("boot-up")))
        << window.canLog()->toPlainText().toStdString();
    EXPECT_FALSE(window.canLog()->toPlainText().contains(QStringLiteral("connecting")));

    ASSERT_TRUE(nmt[0]->isEnabled());
    nmt[0]->click(); // Start node
    QElapsedTimer clock;
    clock.start();
    while (window.nmtStateLabel()->text() != QStringLiteral("operational") &&
           clock.elapsed() < 5000)
        settle(20);
    EXPECT_EQ(window.nmtStateLabel()->text(), QStringLiteral("operational"));
    EXPECT_TRUE(window.canLog()->toPlainText().contains(QStringLiteral("NMT")))
        << window.canLog()->toPlainText().toStdString();
    const QByteArray picture = qgetenv("VGW_SCREENSHOT");
    if (!picture.isEmpty()) {
        auto *tabs = window.findChild<QTabWidget *>();
        ASSERT_NE(tabs, nullptr);
        tabs->setCurrentIndex(tabs->count() - 1);
        settle(1200); // a heartbeat or two in the frame log
        QString file = QString::fromLocal8Bit(picture);
        file.insert(file.lastIndexOf(QLatin1Char('.')), QStringLiteral("-can"));
        EXPECT_TRUE(window.grab().save(file));
    }
    nmt[1]->click(); // Stop node
    clock.restart();
    while (window.nmtStateLabel()->text() != QStringLiteral("stopped") && clock.elapsed() < 5000)
        settle(20);
    EXPECT_EQ(window.nmtStateLabel()->text(), QStringLiteral("stopped"));

    window.stop();
    EXPECT_FALSE(nmt[0]->isEnabled());
    EXPECT_EQ(window.nmtStateLabel()->text(), QStringLiteral("no CAN bus"));
}

TEST(VirtualGatewayWindow, RunsTheOpenConfiguration)
{
    const LocalBroker &broker = sharedBroker();
    ASSERT_TRUE(broker.started()) << broker.problem().toStdString();
    TestProject project(broker);
    writeProject(project);
    if (HasFatalFailure())
        return;

    VirtualGatewayWindow window;
    window.setProject(project.folder());
    window.show();
    EXPECT_EQ(window.areaGrid(GatewayArea::In)->item(1, 0)->toolTip(),
              QStringLiteral("IN Position 16: MQTT Publish row 1 (read)"));
    EXPECT_EQ(window.areaGrid(GatewayArea::Out)->item(2, 1)->toolTip(),
              QStringLiteral("OUT Position 33: MQTT Subscribe row 1 (write)"));
    EXPECT_EQ(window.areaGrid(GatewayArea::In)->item(0, 0)->toolTip(),
              QStringLiteral("IN Position 0: used by no row"));

    window.brokerEdit()->setText(QStringLiteral("localhost:%1").arg(broker.plainPort));
    window.canPortEdit()->setText(QStringLiteral("0")); // a free port: tests run side by side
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

// The window stands as every dialog of the program does; its grids read in decimal, as the
// tables' Positions are typed, and fill the window's width; a long log line wraps; Enter in a
// field does nothing to the running gateway, and Escape stops it cleanly and closes.
TEST(VirtualGatewayWindow, LookGridsAndKeys)
{
    const LocalBroker &broker = sharedBroker();
    ASSERT_TRUE(broker.started()) << broker.problem().toStdString();
    TestProject project(broker);
    writeProject(project);
    if (HasFatalFailure())
        return;

    VirtualGatewayWindow window;
    window.setProject(project.folder());
    window.show();
    window.resize(1100, 760);
    settle(50);

    EXPECT_NE(window.findChild<TitlePanel *>(), nullptr);
    EXPECT_NE(window.findChild<ButtonPanel *>(), nullptr);
    EXPECT_EQ(window.palette().color(QPalette::Window), CommonLook::background());

    for (GatewayArea area : {GatewayArea::In, GatewayArea::Out}) {
        QTableWidget *grid = window.areaGrid(area);
        EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("+0"));
        EXPECT_EQ(grid->horizontalHeaderItem(15)->text(), QStringLiteral("+15"));
        EXPECT_EQ(grid->verticalHeaderItem(0)->text(), QStringLiteral("0"));
        EXPECT_EQ(grid->verticalHeaderItem(2)->text(), QStringLiteral("32"));
        EXPECT_EQ(grid->verticalHeaderItem(89)->text(), QStringLiteral("1424"));
    }
    // the last byte: row 1424, column +15
    EXPECT_EQ(window.areaGrid(GatewayArea::Out)->item(89, 15)->toolTip(),
              QStringLiteral("OUT Position 1439: used by no row"));
    // the columns take the whole width of the grid shown, not half of it
    QTableWidget *in = window.areaGrid(GatewayArea::In);
    EXPECT_GE(in->horizontalHeader()->length(), in->viewport()->width() - 16);
    EXPECT_GT(in->width(), window.width() * 3 / 4);

    window.brokerEdit()->setText(QStringLiteral("localhost:%1").arg(broker.plainPort));
    window.startButton()->click();
    ASSERT_TRUE(logShows(window, QStringLiteral("subscribed row 1 win/set/+")))
        << window.log()->toPlainText().toStdString();

    // a line longer than the log is wide wraps: no sideways scrolling
    window.resize(520, 760);
    settle(50);
    const QFontMetrics metrics(window.log()->font());
    int longest = 0;
    for (const QString &line : window.log()->toPlainText().split(QLatin1Char('\n')))
        longest = std::max(longest, metrics.horizontalAdvance(line));
    ASSERT_GT(longest, window.log()->viewport()->width());
    EXPECT_EQ(window.log()->horizontalScrollBar()->maximum(), 0);

    // Enter in a field or on a grid neither stops the gateway nor closes the window
    for (QWidget *target : {static_cast<QWidget *>(window.logFilter()),
                            static_cast<QWidget *>(window.areaGrid(GatewayArea::In))}) {
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        settle(20);
        EXPECT_TRUE(window.isVisible()) << target->objectName().toStdString();
        EXPECT_TRUE(window.running()) << target->objectName().toStdString();
    }

    window.logFilter()->setFocus();
    QTest::keyClick(window.logFilter(), Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.running());
    EXPECT_TRUE(window.log()->toPlainText().contains(QStringLiteral("stopped by the user")));
    EXPECT_EQ(window.startButton()->text(), QStringLiteral("Start"));
}

} // namespace
