#include "app/ui/about_dialog.h"
#include "app/ui/main_window.h"
#include "app/ui/soft_options_dialog.h"
#include "app/version_timer.h"
#include "app_test_support.h"
#include "common/maker_site.h"
#include "fake_web.h"
#include "loopback_http_server.h"
#include "support/fake_message_sink.h"

// Qt
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

// standard
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace AppTest;
using namespace std::chrono_literals;

namespace {

QByteArray settingsWithInternet(const char *internet, const char *update)
{
    return "<Conf_Settings><lastproj><projectname/></lastproj><lastipadd><ipaddress>"
           "192.168.2.205</ipaddress></lastipadd><lastlang><language>English</language>"
           "</lastlang><lastinternet><enable_internet>" +
           QByteArray(internet) + "</enable_internet><enable_update>" + QByteArray(update) +
           "</enable_update><enable_jump_field_tables>0</enable_jump_field_tables>"
           "<Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet></Conf_Settings>";
}

constexpr char kGerman[] = "STR0 = Anfang\r\n"
                           "STR19 = Neue Version verf\xC3\xBC"
                           "gbar\r\n"
                           "STR301 = Software Optionen\r\n";

// The main window over a temporary workspace, with recording message, network and browser
// services; the options and about dialogs are driven through the window's own buttons.
class MainWindowVersion : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("LANGUAGE")));
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString settingsFile() const { return path(QStringLiteral("Dizazuredo.xml")); }

    TFDizazuredoeFirmWare &start()
    {
        m_window = std::make_unique<TFDizazuredoeFirmWare>(m_dir.path(), &messages);
        m_window->context().http = &http;
        m_window->context().urls = &urls;
        m_window->context().makerSite = QUrl(QStringLiteral("https://maker.example"));
        return *m_window;
    }
    template <typename T = QWidget> T *control(QObject *parent, const char *name) const
    {
        T *found = parent->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void click(const char *name) { control<QAbstractButton>(m_window.get(), name)->click(); }

    // Clicks Options and runs action on the dialog once it is shown; a dialog still open
    // afterwards is cancelled.
    void withOptions(std::function<void(TFSoftOptions &)> action)
    {
        bool ran = false;
        QTimer::singleShot(0, m_window.get(), [&] {
            auto *dialog = qobject_cast<TFSoftOptions *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            ran = true;
            action(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        click("Btn_Opz");
        EXPECT_TRUE(ran);
    }

    QTemporaryDir m_dir;
    FakeMessageSink messages;
    FakeHttpClient http;
    FakeUrlOpener urls;
    std::unique_ptr<TFDizazuredoeFirmWare> m_window;
};

// A language chosen in the options and confirmed with OK reaches Dizazuredo.xml at once, and
// the texts of the main window follow the choice.
TEST_F(MainWindowVersion, ChosenLanguageAndOkIsWrittenToTheSettingsFile)
{
    ASSERT_TRUE(writeFile(path(QStringLiteral("LANGUAGE/Deutsch.lng")), kGerman));
    start();
    messages.answers = {true};

    withOptions([&](TFSoftOptions &options) {
        options.LangClick(1);
        EXPECT_EQ(control<QLabel>(m_window.get(), "L_Begin")->text(), QStringLiteral("Anfang"));
        EXPECT_EQ(control<QLabel>(&options, "L_SW_Desc")->text(),
                  QStringLiteral("Software Optionen"));
        options.Btn_OKClick();
    });

    EXPECT_EQ(m_window->context().settings.language, QStringLiteral("Deutsch"));
    EXPECT_TRUE(readFile(settingsFile()).contains("<language>Deutsch</language>"))
        << readFile(settingsFile()).toStdString();
}

// Cancel after a language change keeps the new texts for this run only: the settings file is
// not written and the next start is in the old language.
TEST_F(MainWindowVersion, ChosenLanguageAndCancelKeepsTheOldSetting)
{
    ASSERT_TRUE(writeFile(path(QStringLiteral("LANGUAGE/Deutsch.lng")), kGerman));
    start();
    messages.answers = {true};

    withOptions([&](TFSoftOptions &options) {
        options.LangClick(1);
        control<QAbstractButton>(&options, "Btn_Cancel")->click();
    });

    EXPECT_EQ(control<QLabel>(m_window.get(), "L_Begin")->text(), QStringLiteral("Anfang"));
    EXPECT_EQ(m_window->context().settings.language, QStringLiteral("English"));
    EXPECT_FALSE(QFile::exists(settingsFile()));
    m_window->close();
    EXPECT_TRUE(readFile(settingsFile()).contains("<language>English</language>"));

    start();
    EXPECT_EQ(control<QLabel>(m_window.get(), "L_Begin")->text(), QStringLiteral("Begin"));
}

// With internet allowed and the start-up check off the timer stays off; ticking the check
// in the options and OK starts it and writes both flags.
TEST_F(MainWindowVersion, OptionsOkStartsAndStopsTheTimer)
{
    ASSERT_TRUE(writeFile(settingsFile(), settingsWithInternet("1", "0")));
    TFDizazuredoeFirmWare &window = start();
    ASSERT_FALSE(window.isUpdateTimerEnabled());

    withOptions([&](TFSoftOptions &options) {
        control<QCheckBox>(&options, "CB_Update")->click();
        options.Btn_OKClick();
    });
    EXPECT_TRUE(window.isUpdateTimerEnabled());
    EXPECT_EQ(window.versionTimer().interval(), 60000ms);
    EXPECT_TRUE(readFile(settingsFile()).contains("<enable_update>1</enable_update>"));

    // Unticking "Enable Internet Connection" keeps the start-up mark but stops the timer.
    withOptions([&](TFSoftOptions &options) {
        control<QCheckBox>(&options, "CB_En_Con")->click();
        EXPECT_FALSE(control<QCheckBox>(&options, "CB_Update")->isEnabled());
        EXPECT_TRUE(control<QCheckBox>(&options, "CB_Update")->isChecked());
        options.Btn_OKClick();
    });
    EXPECT_FALSE(window.isUpdateTimerEnabled());
    const QByteArray saved = readFile(settingsFile());
    EXPECT_TRUE(saved.contains("<enable_internet>0</enable_internet>")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("<enable_update>1</enable_update>")) << saved.toStdString();
}

// Cancel in the options leaves the timer and the settings file alone.
TEST_F(MainWindowVersion, OptionsCancelLeavesTheTimer)
{
    ASSERT_TRUE(writeFile(settingsFile(), settingsWithInternet("1", "1")));
    TFDizazuredoeFirmWare &window = start();
    const QByteArray before = readFile(settingsFile());

    withOptions([&](TFSoftOptions &options) {
        control<QCheckBox>(&options, "CB_En_Con")->click();
        control<QAbstractButton>(&options, "Btn_Cancel")->click();
    });

    EXPECT_TRUE(window.isUpdateTimerEnabled());
    EXPECT_TRUE(window.context().settings.enableInternet);
    EXPECT_EQ(readFile(settingsFile()), before);
}

// Each tick shows the notice with a link to the download page when a newer version exists
// and hides it otherwise; the timer then waits two hours.
TEST_F(MainWindowVersion, TickShowsOrHidesTheNotice)
{
    ASSERT_TRUE(writeFile(settingsFile(), settingsWithInternet("1", "1")));
    TFDizazuredoeFirmWare &window = start();
    auto *notice = control<QLabel>(&window, "LL_Update");
    ASSERT_TRUE(notice->isHidden());
    ASSERT_EQ(window.versionTimer().interval(), 60000ms);

    http.reply = QByteArrayLiteral("VER. 1.002");
    window.versionTimer().Timer_UpdateTimer();

    EXPECT_FALSE(notice->isHidden());
    EXPECT_EQ(notice->text(), QStringLiteral("<a href=\"https://maker.example/Home/download/"
                                             "download.asp#QH52318\">New Version Available. "
                                             "Click Here for more Details</a>"));
    EXPECT_TRUE(window.isUpdateTimerEnabled());
    EXPECT_EQ(window.versionTimer().interval(), 7200000ms);
    ASSERT_EQ(http.requests.size(), 1);
    EXPECT_EQ(
        http.requests.first().url.toString(),
        QStringLiteral("https://maker.example/home/download/GetversionSW.asp?nomesw=QC52318"));

    emit notice->linkActivated(
        QStringLiteral("https://maker.example/Home/download/download.asp#QH52318"));
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_EQ(urls.opened.first(), downloadPageUrl(window.context().makerSite));

    http.reply = QByteArrayLiteral("VER. 1.001");
    window.versionTimer().Timer_UpdateTimer();
    EXPECT_TRUE(notice->isHidden());
    EXPECT_TRUE(window.isUpdateTimerEnabled());
}

// The tick of the real window asks the real service: a loopback server stands in for the
// maker's site, as --maker-url makes it do in the program.
TEST_F(MainWindowVersion, TickQueriesTheMakersSiteOverHttp)
{
    LoopbackHttpServer server;
    ASSERT_TRUE(server.listen());
    server.reply(200, QByteArrayLiteral("ver. 2.000"));
    TFDizazuredoeFirmWare window(m_dir.path(), &messages);
    window.context().makerSite = server.site();

    window.versionTimer().Timer_UpdateTimer();

    ASSERT_EQ(server.requests.size(), 1);
    auto *notice = control<QLabel>(&window, "LL_Update");
    EXPECT_FALSE(notice->isHidden());
    EXPECT_TRUE(notice->text().contains(server.site().toString() +
                                        QStringLiteral("/Home/download/download.asp#QH52318")))
        << notice->text().toStdString();
}

// The maker's web address opens the product page; Information shows the about box.
TEST_F(MainWindowVersion, MakerLinkAndAboutBox)
{
    TFDizazuredoeFirmWare &window = start();
    EXPECT_EQ(control<QLabel>(&window, "L_Varnex")->text(), makerSiteDefault().host());

    window.L_VarnexClick();
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_EQ(urls.opened.first().toString(),
              QStringLiteral("https://maker.example/HOME/default.asp?frompg=QC52318"));

    bool shown = false;
    QTimer::singleShot(0, &window, [&] {
        auto *about = qobject_cast<TFAbout *>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        shown = true;
        EXPECT_EQ(control<QLabel>(about, "L_Version")->text(), QStringLiteral("1.001"));
        control<QAbstractButton>(about, "Btn_OK")->click();
    });
    click("Btn_Info");
    EXPECT_TRUE(shown);
}

} // namespace
