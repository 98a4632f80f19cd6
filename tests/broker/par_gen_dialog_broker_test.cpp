#include "broker/ui/broker_connection_tools.h"
#include "broker/ui/connection_test_window.h"
#include "local_broker.h"
#include "settings/par_gen_dialog_support.h"
#include "settings/ui/certificate_status_label.h"

// Qt
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// standard
#include <gtest/gtest.h>

namespace {

class SettingsDialogBroker : public ParGenTest::DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        ASSERT_TRUE(sharedBroker().started()) << sharedBroker().problem().toStdString();
        ASSERT_TRUE(QDir().mkpath(context.settings.documents.certificates));
        // As the main window hands it over.
        dialog->setConnectionTools(std::make_unique<BrokerConnectionTools>());
    }

    void putCertificate(const char *name)
    {
        const QString file = QString::fromLatin1(name);
        ASSERT_TRUE(QFile::copy(sharedBroker().file(file),
                                QDir(context.settings.documents.certificates).filePath(file)));
    }

    CertificateStatusLabel *status(TlsRole role) { return dialog->certificateStatus(role); }
};

// "Test connection" tests the values as they stand in the dialog, typed but not saved, and
// the dialog's document stays unwritten.
TEST_F(SettingsDialogBroker, TestConnectionUsesTheUnsavedValues)
{
    show(ParGenDocument{});
    edit("E_MQTT_Server")->setText(QStringLiteral("localhost"));
    edit("E_MQTT_Server_Port")->setText(QString::number(sharedBroker().plainPort));
    edit("E_MQTT_Client_ID")->setText(QStringLiteral("gw-from-dialog"));
    box("CB_MQTT_Clean_Session")->setChecked(true);
    edit("E_MQTT_Username")->setText(QLatin1String(LocalBroker::kUser));
    edit("E_MQTT_Password")->setText(QLatin1String(LocalBroker::kPassword));

    get<QPushButton>("Btn_MQTT_Test_Connection")->click();

    auto *window = qobject_cast<ConnectionTestWindow *>(dialog->testWindow());
    ASSERT_NE(window, nullptr);
    QSignalSpy ended(window, &ConnectionTestWindow::testEnded);
    // the window's thread hears of the end only through its event loop
    ASSERT_TRUE(window->isRunning());
    ASSERT_TRUE(ended.wait(15000));
    EXPECT_TRUE(window->report().passed())
        << window->resultText(ConnectionStepKind::MqttConnect).toStdString();
    EXPECT_FALSE(QFile::exists(parGenPath()));
    EXPECT_TRUE(messages.shown.isEmpty());
}

// The test window belongs to the settings dialog: modal to it, Escape in it closes the window
// alone (the dialog stays with its unsaved values), and it never outlives the dialog, whether
// that closes with OK or with the close icon.
TEST_F(SettingsDialogBroker, TestWindowIsModalToTheDialogAndClosesWithIt)
{
    ASSERT_TRUE(dialog->FormShow());
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    edit("E_MQTT_Server")->setText(QStringLiteral("localhost"));
    edit("E_MQTT_Server_Port")->setText(QString::number(sharedBroker().plainPort));
    edit("E_NTP_Poll_Time")->setText(QStringLiteral("1000")); // OK passes the check
    const auto openWindow = [&] {
        get<QPushButton>("Btn_MQTT_Test_Connection")->click();
        QPointer<QWidget> window = dialog->testWindow();
        EXPECT_FALSE(window.isNull());
        return window;
    };
    const auto isGone = [](const QPointer<QWidget> &window) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    };

    QPointer<QWidget> window = openWindow();
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window->windowModality(), Qt::WindowModal);
    EXPECT_EQ(window->parentWidget(), dialog.get());
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(isGone(window));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(edit("E_MQTT_Server")->text(), QStringLiteral("localhost"));
    EXPECT_TRUE(messages.shown.isEmpty());

    window = openWindow();
    messages.answers = {true};
    dialog->close();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Discard your changes?")});
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(isGone(window));

    dialog->show();
    window = openWindow();
    dialog->Btn_OKClick();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(isGone(window));
    EXPECT_TRUE(QFile::exists(parGenPath()));
}

// The status lines follow what is typed into the boxes and the key password; their errors
// are advice and OK still saves.
TEST_F(SettingsDialogBroker, StatusLinesFollowTheBoxesAndNeverBlockOk)
{
    for (const char *name : {"server.der", "server.pem", "ca.pem", "client.pem", "client_enc.key"})
        putCertificate(name);
    ParGenDocument settings;
    settings.NTP_Poll_Time = QStringLiteral("1000"); // passes the settings check
    settings.MQTT_Server_URL = QStringLiteral("localhost");
    settings.TLS_Enable = settings.TLS_En_Server_Auth = settings.TLS_En_Client_Auth = true;
    settings.TLS_Server_Auth_Certificate = QStringLiteral("server.der");
    settings.TLS_Client_CA_Certificate = QStringLiteral("ca.pem");
    settings.TLS_Client_Auth_Certificate = QStringLiteral("client.pem");
    settings.TLS_Client_Auth_Key = QStringLiteral("client_enc.key");
    settings.TLS_Client_Auth_Key_Password = QLatin1String(LocalBroker::kKeyPassword);
    show(settings);

    EXPECT_EQ(status(TlsRole::ServerCertificate)->level(), CertificateLevel::Error);
    EXPECT_EQ(status(TlsRole::ClientKey)->level(), CertificateLevel::Ok);
    edit("E_TLS_Server_Cert")->setText(QStringLiteral("server.pem"));
    EXPECT_EQ(status(TlsRole::ServerCertificate)->level(), CertificateLevel::Ok)
        << status(TlsRole::ServerCertificate)->toolTip().toStdString();
    edit("E_TLS_Client_Cert_Key_Pass")->setText(QStringLiteral("guess"));
    EXPECT_EQ(status(TlsRole::ClientKey)->level(), CertificateLevel::Error);
    EXPECT_EQ(status(TlsRole::ClientKey)->text(),
              QStringLiteral("does not open with the password"));

    dialog->Btn_OKClick();

    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFile::exists(parGenPath()));
}

} // namespace
