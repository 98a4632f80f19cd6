#include "app/ui/about_dialog.h"
#include "app/ui/soft_options_dialog.h"
#include "app/version_timer.h"
#include "common/app_context.h"
#include "common/maker_site.h"
#include "common/settings_file.h"
#include "common/ui/discard_question.h"
#include "common/ui/ui_language.h"
#include "fake_web.h"
#include "loopback_http_server.h"
#include "platform/qt_http_client.h"
#include "support/fake_message_sink.h"

// Qt
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// standard
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

// A workspace with its LANGUAGE folder and one options dialog over it.
class SoftOptions : public ::testing::Test
{
protected:
    SoftOptions()
    {
        languageFolder = QDir(workspace.path()).filePath(QStringLiteral("LANGUAGE"));
        QDir().mkpath(languageFolder);
        context.settings.workspace = workspace.path();
        context.settings.languageFolder = languageFolder;
        context.messages = &messages;
        context.http = &http;
        context.urls = &urls;
        context.makerSite = QUrl(QStringLiteral("https://maker.example"));
    }

    void SetUp() override { ASSERT_TRUE(workspace.isValid()); }

    TFSoftOptions &dialog()
    {
        if (!m_dialog) {
            m_dialog = std::make_unique<TFSoftOptions>(context, timer);
            QObject::connect(m_dialog.get(), &TFSoftOptions::languageChanged, m_dialog.get(),
                             [this] { m_dialog->Set_Lang(); });
        }
        return *m_dialog;
    }
    template <typename T> T *widget(const char *name)
    {
        T *found = dialog().findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString text(const char *name) { return widget<QLabel>(name)->text(); }
    // What the main window does after OK: the settings go to Dizazuredo.xml.
    QByteArray savedSettings()
    {
        const QString path = QDir(workspace.path()).filePath(QStringLiteral("Dizazuredo.xml"));
        EXPECT_TRUE(Save_Setting(path, context.settings).ok());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    bool shown(const char *name) { return !widget<QWidget>(name)->isHidden(); }

    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(QDir(languageFolder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write(bytes);
    }
    void writeFlag(const QString &name, QColor color)
    {
        QImage image(32, 24, QImage::Format_RGB32);
        image.fill(color);
        ASSERT_TRUE(image.save(QDir(languageFolder).filePath(name), "BMP"));
    }
    QColor flagColour(int slot)
    {
        const QPixmap picture =
            widget<QLabel>(qPrintable(QStringLiteral("I_L%1").arg(slot)))->pixmap();
        if (picture.isNull())
            return QColor();
        return picture.toImage().pixelColor(picture.width() / 2, picture.height() / 2);
    }

    QTemporaryDir workspace;
    QString languageFolder;
    AppContext context;
    FakeMessageSink messages;
    FakeHttpClient http;
    FakeUrlOpener urls;
    int timerChecks = 0;
    VersionTimer timer{[this] {
        ++timerChecks;
        return false;
    }};

private:
    std::unique_ptr<TFSoftOptions> m_dialog;
};

// Seven languages fill one page of six and a second page of one; Previous and Next show only
// where there is a page to go to.
TEST_F(SoftOptions, SevenLanguagesMakeTwoPages)
{
    for (const char *name :
         {"Italiano", "deutsch", "English", "Francais", "Espanol", "Polski", "Zulu"})
        writeFile(QString::fromLatin1(name) + QStringLiteral(".lng"), "STR0 = x\n");

    dialog().FormShow();

    EXPECT_EQ(dialog().languages(),
              QStringList({QStringLiteral("deutsch.lng"), QStringLiteral("English.lng"),
                           QStringLiteral("Espanol.lng"), QStringLiteral("Francais.lng"),
                           QStringLiteral("Italiano.lng"), QStringLiteral("Polski.lng"),
                           QStringLiteral("Zulu.lng")}));
    EXPECT_EQ(text("L_Page_Lang"), QStringLiteral("Page 1 / 2"));
    EXPECT_EQ(text("L_Sel_Lang"), QStringLiteral("Selected Language : English"));
    EXPECT_FALSE(shown("Btn_Prev"));
    EXPECT_TRUE(shown("Btn_Next"));
    for (int slot = 1; slot <= 6; ++slot)
        EXPECT_TRUE(shown(qPrintable(QStringLiteral("L_L%1").arg(slot)))) << slot;
    EXPECT_EQ(text("L_L1"), QStringLiteral("deutsch"));
    EXPECT_EQ(text("L_L3"), QStringLiteral("Espanol"));
    EXPECT_EQ(text("L_L4"), QStringLiteral("Francais"));
    EXPECT_EQ(text("L_L6"), QStringLiteral("Polski"));

    widget<QPushButton>("Btn_Next")->click();

    EXPECT_EQ(dialog().showPage(), 2);
    EXPECT_EQ(text("L_Page_Lang"), QStringLiteral("Page 2 / 2"));
    EXPECT_TRUE(shown("Btn_Prev"));
    EXPECT_FALSE(shown("Btn_Next"));
    EXPECT_TRUE(shown("L_L1"));
    EXPECT_EQ(text("L_L1"), QStringLiteral("Zulu"));
    for (int slot = 2; slot <= 6; ++slot) {
        EXPECT_FALSE(shown(qPrintable(QStringLiteral("L_L%1").arg(slot)))) << slot;
        EXPECT_FALSE(shown(qPrintable(QStringLiteral("I_L%1").arg(slot)))) << slot;
    }

    // Next on the last page stays there; Previous goes back to the first.
    dialog().Btn_NextClick(widget<QPushButton>("Btn_Next"));
    EXPECT_EQ(dialog().showPage(), 2);
    widget<QPushButton>("Btn_Prev")->click();
    EXPECT_EQ(text("L_Page_Lang"), QStringLiteral("Page 1 / 2"));
    dialog().Btn_NextClick(widget<QPushButton>("Btn_Prev"));
    EXPECT_EQ(dialog().showPage(), 1);
}

constexpr char kGermanOptions[] = "STR301 = Software Optionen\r\n";

// Without any language file the page line says so, naming the folder as the user sees it,
// and English (the built-in texts) is offered all the same, so a user can always come back
// to it. With a file English joins the list, file or not, and the pages are counted again.
TEST_F(SoftOptions, EnglishIsAlwaysOfferedAndAnEmptyFolderIsNamed)
{
    context.settings.language = QStringLiteral("Deutsch");
    context.strings.setText(301, QStringLiteral("Software Optionen"));
    dialog().FormShow();

    EXPECT_EQ(dialog().languages(), QStringList{QStringLiteral("English.lng")});
    EXPECT_EQ(text("L_Page_Lang"),
              QStringLiteral("No language files in ") + QDir::toNativeSeparators(languageFolder));
    EXPECT_FALSE(shown("Btn_Prev"));
    EXPECT_FALSE(shown("Btn_Next"));
    EXPECT_TRUE(shown("L_L1"));
    EXPECT_EQ(text("L_L1"), QStringLiteral("English"));
    for (int slot = 2; slot <= 6; ++slot) {
        EXPECT_FALSE(shown(qPrintable(QStringLiteral("L_L%1").arg(slot)))) << slot;
        EXPECT_FALSE(shown(qPrintable(QStringLiteral("I_L%1").arg(slot)))) << slot;
    }
    messages.answers = {true};
    dialog().LangClick(1);
    EXPECT_EQ(dialog().languageInUse(), QStringLiteral("English"));
    EXPECT_EQ(context.strings.text(301), QStringLiteral("Software Options"));
    // A slot that holds no language does nothing.
    dialog().LangClick(2);
    EXPECT_EQ(messages.shown.size(), 1);

    // A folder name longer than the room between the buttons is shortened, whole in the
    // tooltip, and the dialog keeps its size.
    const QString longName(120, QLatin1Char('x'));
    context.settings.languageFolder = QDir(languageFolder).filePath(longName);
    dialog().FormShow();
    dialog().show();
    QLabel *pageLine = widget<QLabel>("L_Page_Lang");
    EXPECT_LE(pageLine->fontMetrics().horizontalAdvance(pageLine->text()), pageLine->width());
    EXPECT_TRUE(pageLine->toolTip().contains(longName));
    EXPECT_EQ(dialog().width(), 509);
    dialog().hide();
    context.settings.languageFolder = languageFolder;

    writeFile(QStringLiteral("Deutsch.lng"), kGermanOptions);
    dialog().FormShow();
    EXPECT_EQ(dialog().languages(),
              QStringList({QStringLiteral("Deutsch.lng"), QStringLiteral("English.lng")}));
    EXPECT_EQ(text("L_Page_Lang"), QStringLiteral("Page 1 / 1"));
    EXPECT_EQ(text("L_L2"), QStringLiteral("English"));

    // The page line lies under Previous and Next: they still take the clicks.
    for (const char *name : {"Espanol", "Francais", "Italiano", "Polski", "Zulu"})
        writeFile(QString::fromLatin1(name) + QStringLiteral(".lng"), "");
    dialog().FormShow();
    dialog().show();
    QApplication::setActiveWindow(&dialog());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog()));
    auto *next = widget<QPushButton>("Btn_Next");
    EXPECT_EQ(QApplication::widgetAt(next->mapToGlobal(next->rect().center())), next);
    dialog().hide();
}

// Only regular .lng files that can be opened are languages: folders, pipes, broken links and
// other extensions are not (a pipe would block the reader forever).
TEST_F(SoftOptions, ListsOnlyRegularLanguageFiles)
{
    writeFile(QStringLiteral("English.lng"), "");
    writeFile(QStringLiteral("Readme.txt"), "");
    writeFile(QStringLiteral("English.lng.bak"), "");
    writeFile(QStringLiteral(".Hidden.lng"), "");
    QDir(languageFolder).mkdir(QStringLiteral("Folder.lng"));
    const QByteArray pipe = QDir(languageFolder).filePath(QStringLiteral("Pipe.lng")).toLocal8Bit();
    ASSERT_EQ(mkfifo(pipe.constData(), 0644), 0);
    ASSERT_TRUE(QFile::link(QDir(languageFolder).filePath(QStringLiteral("Gone.txt")),
                            QDir(languageFolder).filePath(QStringLiteral("Broken.lng"))));

    dialog().FormShow();

    EXPECT_EQ(dialog().languages(),
              QStringList({QStringLiteral(".Hidden.lng"), QStringLiteral("English.lng")}));
}

// A language's own flag comes first, then DefaultFlag.bmp; a damaged picture counts as
// missing; with neither the picture is hidden and the name stays.
TEST_F(SoftOptions, FlagsFallBackToTheDefaultFlag)
{
    for (const char *name : {"Deutsch", "English", "Francais"})
        writeFile(QString::fromLatin1(name) + QStringLiteral(".lng"), "");
    writeFlag(QStringLiteral("Deutsch.bmp"), Qt::red);
    writeFile(QStringLiteral("Francais.bmp"), "BM this is not a picture");

    dialog().FormShow();
    EXPECT_EQ(flagColour(1), QColor(Qt::red));
    EXPECT_FALSE(shown("I_L2"));
    EXPECT_TRUE(shown("L_L2"));
    EXPECT_FALSE(shown("I_L3"));

    writeFlag(QStringLiteral("DefaultFlag.bmp"), Qt::blue);
    dialog().FormShow();
    EXPECT_EQ(flagColour(1), QColor(Qt::red));
    EXPECT_TRUE(shown("I_L2"));
    EXPECT_EQ(flagColour(2), QColor(Qt::blue));
    EXPECT_EQ(flagColour(3), QColor(Qt::blue));
    EXPECT_EQ(widget<QLabel>("I_L1")->pixmap().width(), 48);
}

constexpr char kGerman[] = "\xEF\xBB\xBF"
                           "[Software Options]\r\n"
                           "STR301 = Software Optionen\r\n"
                           "STR304 = \xC2\xB6"
                           "Ausgew\xC3\xA4hlte Sprache : \xC2\xB6\r\n"
                           "STR305 = \xC2\xB6Seite \xC2\xB6\r\n"
                           "STR312 = OK /#/ button\r\n";

// Choosing a language asks first; Yes changes the texts at once, but the language setting
// only changes on OK, so Cancel keeps the old language for the next start.
TEST_F(SoftOptions, ChosenLanguageThenCancelKeepsTheSetting)
{
    writeFile(QStringLiteral("Deutsch.lng"), kGerman);
    writeFile(QStringLiteral("English.lng"), "STR301 = Software Options\r\n");
    dialog().FormShow();

    messages.answers = {false};
    dialog().LangClick(1);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.first().kind, FakeMessageSink::Kind::Question);
    EXPECT_EQ(messages.shown.first().text,
              QStringLiteral("Do you want to change the Language from English to Deutsch?"));
    EXPECT_EQ(context.strings.text(301), QStringLiteral("Software Options"));
    EXPECT_EQ(dialog().languageInUse(), QStringLiteral("English"));

    messages.answers = {true};
    dialog().LangClick(1);

    EXPECT_EQ(dialog().languageInUse(), QStringLiteral("Deutsch"));
    EXPECT_EQ(context.strings.text(301), QStringLiteral("Software Optionen"));
    EXPECT_EQ(text("L_SW_Desc"), QStringLiteral("Software Optionen"));
    EXPECT_EQ(text("L_Sel_Lang"), QStringLiteral("Ausgewählte Sprache : Deutsch"));
    EXPECT_EQ(text("L_Page_Lang"), QStringLiteral("Seite 1 / 1"));
    EXPECT_EQ(context.settings.language, QStringLiteral("English"));

    widget<QPushButton>("Btn_Cancel")->click();

    EXPECT_EQ(dialog().result(), QDialog::Rejected);
    EXPECT_EQ(context.settings.language, QStringLiteral("English"));
    EXPECT_EQ(context.strings.text(301), QStringLiteral("Software Optionen"));
    dialog().FormShow();
    EXPECT_EQ(dialog().languageInUse(), QStringLiteral("English"));
}

// OK stores the chosen language in the settings.
TEST_F(SoftOptions, ChosenLanguageThenOkStoresIt)
{
    writeFile(QStringLiteral("Deutsch.lng"), kGerman);
    dialog().FormShow();
    messages.answers = {true};
    dialog().LangClick(1);

    widget<QPushButton>("Btn_OK")->click();

    EXPECT_EQ(dialog().result(), QDialog::Accepted);
    EXPECT_EQ(context.settings.language, QStringLiteral("Deutsch"));
    EXPECT_TRUE(savedSettings().contains("<lastlang><language>Deutsch</language></lastlang>"));
}

// A language file removed after the list was made: the texts fall back to English, which is
// then the language in use; the setting still waits for OK.
TEST_F(SoftOptions, VanishedLanguageFileFallsBackToEnglish)
{
    writeFile(QStringLiteral("Deutsch.lng"), kGerman);
    writeFile(QStringLiteral("Francais.lng"), "STR301 = Options du logiciel\r\n");
    context.settings.language = QStringLiteral("Deutsch");
    dialog().FormShow();
    ASSERT_TRUE(QFile::remove(QDir(languageFolder).filePath(QStringLiteral("Francais.lng"))));

    messages.answers = {true};
    dialog().LangClick(2);

    EXPECT_EQ(dialog().languageInUse(), QStringLiteral("English"));
    EXPECT_EQ(context.strings.text(301), QStringLiteral("Software Options"));
    EXPECT_EQ(context.settings.language, QStringLiteral("Deutsch"));
    EXPECT_EQ(text("L_Sel_Lang"), QStringLiteral("Selected Language : English"));
}

struct CheckBoxCase
{
    const char *name;
    bool internet;
    bool update;
    bool updateEnabled;
    bool buttonEnabled;
};

constexpr CheckBoxCase kCheckBoxCases[] = {
    {"BothOn", true, true, true, true},
    {"InternetOnly", true, false, true, false},
    {"UpdateOnly", false, true, false, false},
    {"BothOff", false, false, false, false},
};

class SoftOptionsCheckBoxes : public SoftOptions, public ::testing::WithParamInterface<CheckBoxCase>
{
};

// The start-up check and the button follow "Enable Internet Connection" as the dialog opens.
TEST_P(SoftOptionsCheckBoxes, EnablingFollowsTheSettings)
{
    context.settings.enableInternet = GetParam().internet;
    context.settings.enableUpdate = GetParam().update;

    dialog().FormShow();

    EXPECT_EQ(widget<QCheckBox>("CB_En_Con")->isChecked(), GetParam().internet);
    EXPECT_EQ(widget<QCheckBox>("CB_Update")->isChecked(), GetParam().update);
    EXPECT_EQ(widget<QCheckBox>("CB_Update")->isEnabled(), GetParam().updateEnabled);
    EXPECT_EQ(widget<QPushButton>("Btn_Check_Update")->isEnabled(), GetParam().buttonEnabled);
}

INSTANTIATE_TEST_SUITE_P(Flags, SoftOptionsCheckBoxes, ::testing::ValuesIn(kCheckBoxCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Unticking "Enable Internet Connection" disables the start-up box but keeps its mark; OK
// stores both flags as they are and leaves the version timer off.
TEST_F(SoftOptions, UntickingInternetKeepsTheUpdateMarkAndStopsTheTimer)
{
    context.settings.enableInternet = true;
    context.settings.enableUpdate = true;
    timer.setEnabled(true);
    dialog().FormShow();
    ASSERT_TRUE(widget<QPushButton>("Btn_Check_Update")->isEnabled());

    widget<QCheckBox>("CB_En_Con")->click();

    EXPECT_FALSE(widget<QCheckBox>("CB_Update")->isEnabled());
    EXPECT_TRUE(widget<QCheckBox>("CB_Update")->isChecked());
    EXPECT_FALSE(widget<QPushButton>("Btn_Check_Update")->isEnabled());

    dialog().Btn_OKClick();

    EXPECT_FALSE(context.settings.enableInternet);
    EXPECT_TRUE(context.settings.enableUpdate);
    EXPECT_FALSE(timer.isEnabled());
    const QByteArray saved = savedSettings();
    EXPECT_TRUE(saved.contains("<enable_internet>0</enable_internet>")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("<enable_update>1</enable_update>")) << saved.toStdString();
}

// Ticking both internet boxes and OK starts the timer with its first, one-minute interval;
// the two table options go to their settings.
TEST_F(SoftOptions, OkWithBothInternetFlagsStartsTheTimer)
{
    dialog().FormShow();
    ASSERT_FALSE(timer.isEnabled());

    widget<QCheckBox>("CB_En_Con")->click();
    widget<QCheckBox>("CB_Update")->click();
    EXPECT_TRUE(widget<QPushButton>("Btn_Check_Update")->isEnabled());
    widget<QCheckBox>("CB_Soft_Set_Jump_Table")->click();
    dialog().Btn_OKClick();

    EXPECT_TRUE(context.settings.enableInternet);
    EXPECT_TRUE(context.settings.enableUpdate);
    EXPECT_TRUE(context.settings.enableJumpFieldTables);
    EXPECT_FALSE(context.settings.doubleClickAutoSize);
    EXPECT_TRUE(timer.isEnabled());
    EXPECT_EQ(timer.interval(), 60000ms);
}

// Cancel leaves every setting as it was, whatever was ticked.
TEST_F(SoftOptions, CancelChangesNoSetting)
{
    const AppSettings before = context.settings;
    dialog().FormShow();
    widget<QCheckBox>("CB_En_Con")->click();
    widget<QCheckBox>("CB_DoubleClick_Auto_Size")->click();

    widget<QPushButton>("Btn_Cancel")->click();

    EXPECT_EQ(context.settings, before);
    EXPECT_FALSE(timer.isEnabled());
}

// A manual check shows a link to the download page when a newer version exists, and the
// plain notice otherwise; the link opens in the browser.
TEST_F(SoftOptions, ManualCheckShowsTheResult)
{
    dialog().FormShow();
    EXPECT_FALSE(shown("LL_Check_Update"));

    http.reply = QByteArrayLiteral("VER. 1.002");
    dialog().Btn_Check_UpdateClick();
    QLabel *link = widget<QLabel>("LL_Check_Update");
    EXPECT_TRUE(shown("LL_Check_Update"));
    EXPECT_EQ(link->text(), QStringLiteral("<a href=\"https://maker.example/Home/download/"
                                           "download.asp#QH52318\">New Version Available. Click "
                                           "Here for more Details</a>"));
    ASSERT_EQ(http.requests.size(), 1);
    EXPECT_EQ(
        http.requests.first().url.toString(),
        QStringLiteral("https://maker.example/home/download/GetversionSW.asp?nomesw=QC52318"));

    emit link->linkActivated(
        QStringLiteral("https://maker.example/Home/download/download.asp#QH52318"));
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_EQ(urls.opened.first(), downloadPageUrl(context.makerSite));

    http.reply.reset();
    dialog().Btn_Check_UpdateClick();
    EXPECT_EQ(link->text(), QStringLiteral("No Update Available"));
    EXPECT_EQ(link->textFormat(), Qt::PlainText);

    dialog().FormShow();
    EXPECT_FALSE(shown("LL_Check_Update"));
}

// A version service that never answers: the manual check ends by its time-out with "No
// Update Available", and the dialog keeps painting while it waits.
TEST_F(SoftOptions, SilentServiceKeepsTheDialogPainting)
{
    LoopbackHttpServer server;
    ASSERT_TRUE(server.listen());
    server.neverAnswer();
    QtHttpClient realHttp(300ms);
    context.http = &realHttp;
    context.makerSite = server.site();
    dialog().show();
    int paints = 0;
    struct PaintCounter : QObject
    {
        int *count;
        explicit PaintCounter(int *c) : count(c) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++*count;
            return false;
        }
    } counter(&paints);
    dialog().installEventFilter(&counter);
    QTimer::singleShot(0, &dialog(), [this] { dialog().update(); });

    dialog().Btn_Check_UpdateClick();

    EXPECT_GT(paints, 0);
    EXPECT_EQ(text("LL_Check_Update"), QStringLiteral("No Update Available"));
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_TRUE(dialog().isVisible());
    dialog().removeEventFilter(&counter);
}

// While the manual check waits for the service, the cursor says "wait" and the link line
// says what is going on; both are gone once the answer is there.
TEST_F(SoftOptions, ManualCheckShowsThatItIsBusy)
{
    dialog().FormShow();
    bool waitCursor = false;
    QString statusWhileWaiting;
    bool statusShown = false;
    http.onGet = [&] {
        waitCursor = QApplication::overrideCursor() &&
                     QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        statusWhileWaiting = text("LL_Check_Update");
        statusShown = shown("LL_Check_Update");
    };

    dialog().Btn_Check_UpdateClick();

    EXPECT_TRUE(waitCursor);
    EXPECT_TRUE(statusShown);
    EXPECT_EQ(statusWhileWaiting, QStringLiteral("Checking for a newer version…"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(text("LL_Check_Update"), QStringLiteral("No Update Available"));
}

// The dialog's fixed texts come from the string table and follow it.
TEST_F(SoftOptions, TextsComeFromTheStringTable)
{
    dialog().FormShow();
    EXPECT_EQ(dialog().windowTitle(), QStringLiteral("Software Options"));
    EXPECT_EQ(widget<QTabWidget>("PC_Options")->tabText(2), QStringLiteral("Software Settings"));
    EXPECT_EQ(widget<QTabWidget>("PC_Options")->currentIndex(), 0);
    EXPECT_EQ(widget<QCheckBox>("CB_Update")->text(),
              QStringLiteral("Check Software Update at Start of Program"));
    EXPECT_EQ(text("L_SW_Code"), QStringLiteral("QC52318"));
    EXPECT_EQ(dialog().size(), QSize(509, 373));

    context.strings.setText(309, QStringLiteral("Internet"));
    dialog().Set_Lang();
    EXPECT_EQ(widget<QCheckBox>("CB_En_Con")->text(), QStringLiteral("Internet"));
}

// The German that ships with the program: choosing it switches the string table and the
// translation of the other texts together, with its flag beside its name; English brings
// both back.
TEST_F(SoftOptions, GermanSwitchesBothKindsOfTexts)
{
    for (const char *name : {"German.lng", "German.bmp"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(DIZ_LANGUAGE_DIR "/") + QString::fromLatin1(name),
                                QDir(languageFolder).filePath(QString::fromLatin1(name))));
    const auto english = qScopeGuard([] { UiLanguage::apply(QStringLiteral("English")); });
    context.settings.language = QStringLiteral("English");
    dialog().FormShow();
    ASSERT_EQ(text("L_L2"), QStringLiteral("German"));
    EXPECT_TRUE(shown("I_L2"));
    // black, red and gold from the top
    const QPixmap flag = widget<QLabel>("I_L2")->pixmap();
    const QImage picture = flag.toImage();
    EXPECT_EQ(picture.pixelColor(flag.width() / 2, flag.height() / 4).black(), 255);
    EXPECT_EQ(picture.pixelColor(flag.width() / 2, flag.height() / 2).red(), 221);
    EXPECT_GT(picture.pixelColor(flag.width() / 2, flag.height() * 3 / 4).green(), 180);

    messages.answers = {true};
    dialog().LangClick(2);
    EXPECT_EQ(dialog().languageInUse(), QStringLiteral("German"));
    EXPECT_EQ(context.strings.text(302), QStringLiteral("Sprache"));
    EXPECT_EQ(UiLanguage::installed(), QStringLiteral("German"));
    EXPECT_EQ(DiscardQuestion::text(), QStringLiteral("Änderungen verwerfen?"));
    EXPECT_EQ(text("L_Sel_Lang"), QStringLiteral("Gewählte Sprache: German"));

    messages.answers = {true};
    dialog().LangClick(1);
    EXPECT_EQ(context.strings.text(302), QStringLiteral("Language"));
    EXPECT_TRUE(UiLanguage::installed().isEmpty());
    EXPECT_EQ(DiscardQuestion::text(), QStringLiteral("Discard your changes?"));
}

// The about box shows its fixed texts; the logo and the web address open the product page.
TEST(About, ShowsTheIdentityAndOpensTheProductPage)
{
    AppContext context;
    FakeUrlOpener urls;
    context.urls = &urls;
    TFAbout about(context);

    about.FormShow();

    auto label = [&](const char *name) {
        QLabel *found = about.findChild<QLabel *>(QString::fromLatin1(name));
        return found ? found->text() : QStringLiteral("<missing>");
    };
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About..."));
    EXPECT_EQ(label("L_Title"), QStringLiteral("Software Dizazuredo "));
    EXPECT_EQ(label("L_Description"), QStringLiteral("CANopen / MQTT - Converter"));
    EXPECT_EQ(label("L_Code"), QStringLiteral("QC52318"));
    EXPECT_EQ(label("L_Version"), QStringLiteral("1.001"));
    EXPECT_EQ(label("L_Document_Code"), QStringLiteral("QM52318"));
    EXPECT_EQ(label("Label4"), makerSiteDefault().host());
    EXPECT_EQ(about.size(), QSize(425, 148));

    about.Label4Click();
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_EQ(urls.opened.first().toString(),
              makerSiteDefault().toString() + QStringLiteral("/HOME/default.asp?frompg=QC52318"));
}

} // namespace
