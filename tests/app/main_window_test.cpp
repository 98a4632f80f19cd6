#include "app/ui/application_setup.h"
#include "app/ui/main_window.h"
#include "app/ui/new_project_dialog.h"
#include "app/ui/open_conf_dialog.h"
#include "app_test_support.h"
#include "check/ui/project_check_window.h"
#include "common/grid_table_model.h"
#include "common/ui/deferred_dialog.h"
#include "common/ui/fitted_text.h"
#include "common/ui/grid_editor_dialog.h"
#include "common/ui/grid_view.h"
#include "compare/ui/compare_window.h"
#include "lang/language_file.h"
#include "mqtt/mqtt_topic_document.h"
#include "settings/par_gen_document.h"
#include "settings/ui/par_gen_dialog.h"
#include "support/fake_message_sink.h"
#include "virtual_gateway/ui/virtual_gateway_window.h"

// Qt
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// standard
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace AppTest;

namespace {

const QString kString9 = QStringLiteral("None Configuration Opened ");
const QString kString10 = QStringLiteral("Use Step1 to open or create new configuration");
const QString kString11 = QStringLiteral("Opened Configuration of the Converter : ");
const QString kString18 = QStringLiteral("Error! Project not Valid");

// The settings file as the program writes it, spelled out by hand.
QByteArray settingsDocument(const char *projectName, const char *internet = "0",
                            const char *update = "0")
{
    const QByteArray name(projectName);
    return "<Conf_Settings><lastproj>" +
           (name.isEmpty() ? QByteArray("<projectname/>")
                           : "<projectname>" + name + "</projectname>") +
           "</lastproj><lastipadd><ipaddress>192.168.2.205</ipaddress></lastipadd>"
           "<lastlang><language>English</language></lastlang><lastinternet>"
           "<enable_internet>" +
           QByteArray(internet) + "</enable_internet><enable_update>" + QByteArray(update) +
           "</enable_update><enable_jump_field_tables>0</enable_jump_field_tables>"
           "<Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet></Conf_Settings>";
}

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString projects() const { return path(QStringLiteral("PROJECTS")); }
    QString settingsFile() const { return path(QStringLiteral("Dizazuredo.xml")); }

    TFDizazuredoeFirmWare &start()
    {
        m_window = std::make_unique<TFDizazuredoeFirmWare>(m_dir.path(), &m_messages);
        return *m_window;
    }

    template <typename T = QWidget> T *control(const char *name) const
    {
        T *found = m_window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString labelText(const char *name) const { return control<QLabel>(name)->text(); }
    void click(const char *name) { control<QAbstractButton>(name)->click(); }

    // Runs action on the modal dialog that the next click opens, once it is shown.
    template <typename Dialog> void onNextDialog(std::function<void(Dialog &)> action)
    {
        QTimer::singleShot(0, m_window.get(), [action] {
            auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            action(*dialog);
            // A dialog that refused to close is closed by hand so the test goes on.
            if (dialog->isVisible())
                dialog->reject();
        });
    }

    QTemporaryDir m_dir;
    FakeMessageSink m_messages;
    std::unique_ptr<TFDizazuredoeFirmWare> m_window;
};

// First start in an empty folder: the three folders, no configuration open (strings 9 and
// 10), no timer, English texts, no message and no settings file yet.
TEST_F(MainWindowTest, FirstStartInEmptyWorkspace)
{
    TFDizazuredoeFirmWare &window = start();
    QCoreApplication::processEvents();

    EXPECT_EQ(entries(m_dir.path()),
              (QStringList{QStringLiteral("LANGUAGE"), QStringLiteral("MASTER"),
                           QStringLiteral("PROJECTS")}));
    EXPECT_FALSE(window.context().settings.isConfigurationOpen());
    EXPECT_EQ(labelText("L_Name_Conf"), kString9);
    EXPECT_EQ(labelText("L_Name_Conf_L2"), kString10);
    EXPECT_FALSE(window.isUpdateTimerEnabled());
    EXPECT_TRUE(m_messages.shown.isEmpty());
    EXPECT_EQ(window.windowTitle(),
              QStringLiteral("Varnex - Configurator QC52318 - CANopen / MQTT "));
    EXPECT_EQ(labelText("L_SW_Code"), QStringLiteral("QC52318"));
    EXPECT_EQ(labelText("L_SW_Desc"), QStringLiteral("CANopen / MQTT - Converter"));
    EXPECT_EQ(window.context().settings.language, QStringLiteral("English"));
    EXPECT_TRUE(window.context().rowClipboard.isEmpty());
}

struct ControlCase
{
    const char *name;
    int left, top, width, height; // width/height 0: not fixed
    const char *text;             // caption, nullptr for none
    const char *hint;             // nullptr for none
};

// Every control of the main window where it belongs, with its English caption and hint.
const ControlCase kControls[] = {
    {"L_Begin", 16, 84, 0, 0, "Begin", nullptr},
    {"Shape2", 80, 70, 348, 36, nullptr, nullptr},
    {"L_Step_1", 16, 128, 0, 0, "Step 1", nullptr},
    {"L_Step_2", 16, 172, 0, 0, "Step 2", nullptr},
    {"L_Step_3", 16, 216, 0, 0, "Step 3", nullptr},
    {"L_Step_4", 16, 260, 0, 0, "Step 4", nullptr},
    {"L_Step_5", 16, 304, 0, 0, "Step 5", nullptr},
    {"L_Step_6", 16, 348, 0, 0, "Step 6", nullptr},
    {"L_Step_7", 16, 392, 0, 0, "Step 7", nullptr},
    {"L_Step_8", 16, 436, 0, 0, "Step 8", nullptr},
    {"Btn_Info", 516, 8, 50, 50, "", "Information"},
    {"Btn_Opz", 574, 8, 50, 50, "", "Options"},
    {"Btn_Close", 632, 8, 50, 50, "", "Close Configurator"},
    {"Btn_New", 80, 112, 170, 36, "New Configuration", "Create a new configuration for the device"},
    {"Btn_Open", 258, 112, 170, 36, "Open Configuration", "Open an exists configuration"},
    {"Btn_Prm_Gen", 80, 156, 170, 36, "Set Communication", "Set the main parameters of Protocols"},
    {"Btn_MQTT_Set_Topic", 80, 200, 170, 36, "MQTT Set Topic", "Set the Topics for MQTT"},
    {"Btn_SDO_Server_CANopen", 80, 244, 170, 36, "Set SDO Server",
     "Set the CANopen SDO Server Rules"},
    {"Btn_SDO_Client_CANopen", 80, 288, 170, 36, "Set SDO Client",
     "Set the CANopen SDO Client Rules"},
    {"Btn_PDO_CANopen", 80, 332, 170, 36, "Set PDO Access", "Set the CANopen PDO Access Rules"},
    {"Btn_CANopen_EDS", 80, 376, 170, 36, "EDS File",
     "Create the CANopen EDS for Actual Configuration"},
    {"Btn_CreateBin", 80, 420, 170, 36, "Update Device UDP",
     "Update the actual Firmware and/or Configuration in the device"},
    {"L_Varnex", 565, 436, 0, 0, "www.varnex.com", nullptr},
    {"Shape1", 10, 471, 674, 1, nullptr, nullptr},
};

class MainWindowControl : public ::testing::TestWithParam<ControlCase>
{
};

TEST_P(MainWindowControl, PlaceTextAndHint)
{
    const ControlCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FakeMessageSink messages;
    TFDizazuredoeFirmWare window(dir.path(), &messages);

    auto *widget = window.findChild<QWidget *>(QString::fromLatin1(c.name));
    ASSERT_NE(widget, nullptr);

    EXPECT_EQ(widget->pos(), QPoint(c.left, c.top));
    if (c.width) {
        EXPECT_EQ(widget->size(), QSize(c.width, c.height));
    }
    if (auto *label = qobject_cast<QLabel *>(widget); label && c.text) {
        EXPECT_EQ(label->text(), QString::fromUtf8(c.text));
    }
    if (auto *button = qobject_cast<QAbstractButton *>(widget); button && c.text) {
        EXPECT_EQ(button->text(), QString::fromUtf8(c.text));
    }
    if (c.hint) {
        EXPECT_EQ(widget->toolTip(), QString::fromUtf8(c.hint));
    }
    EXPECT_FALSE(widget->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Controls, MainWindowControl, ::testing::ValuesIn(kControls),
                         [](const auto &info) { return std::string(info.param.name); });

// A fixed 694 x 572 client area, only the close icon, and the version notice hidden.
TEST_F(MainWindowTest, FixedWindowWithHiddenUpdateNotice)
{
    TFDizazuredoeFirmWare &window = start();

    EXPECT_EQ(window.size(), QSize(694, 572));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(control("LL_Update")->isHidden());
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(248, 247, 237));
}

// A remembered configuration whose folder was deleted: nothing is open, without a message,
// and "Set Communication" answers with string 18.
TEST_F(MainWindowTest, RememberedConfigurationWhoseFolderWasDeleted)
{
    ASSERT_TRUE(writeFile(settingsFile(), settingsDocument("Plant1")));

    TFDizazuredoeFirmWare &window = start();
    QCoreApplication::processEvents();

    EXPECT_FALSE(window.context().settings.isConfigurationOpen());
    EXPECT_EQ(window.context().settings.configurationName, QString());
    EXPECT_EQ(labelText("L_Name_Conf"), kString9);
    EXPECT_EQ(labelText("L_Name_Conf_L2"), kString10);
    EXPECT_TRUE(m_messages.shown.isEmpty());

    click("Btn_Prm_Gen");

    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_EQ(m_messages.shown.at(0).kind, FakeMessageSink::Kind::Error);
    EXPECT_EQ(m_messages.shown.at(0).text, kString18);
}

// A remembered configuration whose folder exists is open again: string 11 and its name,
// the project folder and the document paths follow.
TEST_F(MainWindowTest, RememberedConfigurationIsRestored)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("PROJECTS/Plant1/bin")));
    ASSERT_TRUE(writeFile(settingsFile(), settingsDocument("Plant1")));

    TFDizazuredoeFirmWare &window = start();

    const AppSettings &settings = window.context().settings;
    EXPECT_EQ(settings.configurationName, QStringLiteral("Plant1"));
    EXPECT_EQ(settings.projectFolder,
              QDir::toNativeSeparators(path(QStringLiteral("PROJECTS/Plant1"))));
    EXPECT_EQ(settings.documents.parGen,
              QDir::toNativeSeparators(path(QStringLiteral("PROJECTS/Plant1/ParGen.xml"))));
    EXPECT_EQ(labelText("L_Name_Conf"), kString11);
    EXPECT_EQ(labelText("L_Name_Conf_L2"), QStringLiteral("Plant1"));

    bool shown = false;
    onNextDialog<TFParGen>([&shown](TFParGen &dialog) {
        shown = true;
        dialog.reject();
    });
    click("Btn_Prm_Gen");
    EXPECT_TRUE(shown);
    EXPECT_TRUE(m_messages.shown.isEmpty());
}

// With a configuration open, the project check opens on it, beside the eight steps: a
// publish topic with a wildcard and an empty level of a subscribe filter in row 2 are listed.
// Opening the second finding, as its double click does, brings the topic editor up with the
// subscribe page in front and the row's topic cell current.
TEST_F(MainWindowTest, ProjectCheckOpensOnTheOpenConfiguration)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("PROJECTS/Plant1/bin")));
    ASSERT_TRUE(writeFile(settingsFile(), settingsDocument("Plant1")));
    ParGenDocument settings;
    settings.NTP_Poll_Time = QStringLiteral("3600");
    settings.MQTT_Client_ID = QStringLiteral("gateway-1");
    ASSERT_TRUE(settings.save(m_dir.filePath(QStringLiteral("PROJECTS/Plant1/ParGen.xml"))).ok());
    MqttTopicDocument topics;
    topics.publish.setRowCells(1,
                               {QStringLiteral("a/#"), QStringLiteral("N"), QStringLiteral("0"),
                                QStringLiteral("Int"), QStringLiteral("1"), QStringLiteral("0")});
    for (int row = 1; row <= 2; ++row)
        topics.subscribe.setRowCells(
            row, {row == 1 ? QStringLiteral("s/1") : QStringLiteral("s//2"), QStringLiteral("N"),
                  QStringLiteral("0"), QStringLiteral("Int"), QStringLiteral("1"),
                  QString::number(row)});
    ASSERT_TRUE(
        topics.save(m_dir.filePath(QStringLiteral("PROJECTS/Plant1/MQTT_Set_Topic.xml"))).ok());
    TFDizazuredoeFirmWare &window = start();
    // Set DIZ_SCREENSHOT_DIR to keep a picture of the main window with the check beside the
    // steps.
    if (const QByteArray folder = qgetenv("DIZ_SCREENSHOT_DIR"); !folder.isEmpty()) {
        EXPECT_TRUE(window.grab().save(QString::fromLocal8Bit(folder) +
                                       QStringLiteral("/main_window.png")));
    }

    QStringList places;
    int page = -1;
    bool atTheCell = false;
    onNextDialog<ProjectCheckWindow>([&](ProjectCheckWindow &check) {
        const QAbstractItemModel *shown = check.findingsView()->model();
        for (int row = 0; row < shown->rowCount(); ++row)
            places.append(shown->index(row, FindingsModel::PlaceColumn).data().toString());
        onNextDialog<GridEditorDialog>([&](GridEditorDialog &editor) {
            page = editor.pages()->currentIndex();
            atTheCell = editor.grid(1)->currentIndex() ==
                        editor.model(1)->cellIndex(2, MqttSubscribeColumn::Topic);
            editor.reject();
        });
        check.openFinding(1);
        check.reject();
    });
    click("Btn_Project_Check");

    EXPECT_EQ(places, (QStringList{QStringLiteral("MQTT Publish, row 1"),
                                   QStringLiteral("MQTT Subscribe, row 2")}));
    EXPECT_EQ(page, 1);
    EXPECT_TRUE(atTheCell);
    EXPECT_TRUE(m_messages.shown.isEmpty());
}

// With a configuration open, the virtual gateway opens on it, stopped, its used bytes named;
// it is stopped again when its window closes.
TEST_F(MainWindowTest, VirtualGatewayOpensOnTheOpenConfiguration)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("PROJECTS/Plant1/bin")));
    ASSERT_TRUE(writeFile(settingsFile(), settingsDocument("Plant1")));
    MqttTopicDocument topics;
    topics.publish.setRowCells(1,
                               {QStringLiteral("a/b"), QStringLiteral("N"), QStringLiteral("0"),
                                QStringLiteral("Int"), QStringLiteral("2"), QStringLiteral("4")});
    ASSERT_TRUE(
        topics.save(m_dir.filePath(QStringLiteral("PROJECTS/Plant1/MQTT_Set_Topic.xml"))).ok());
    start();

    QString tooltip;
    bool running = true;
    onNextDialog<VirtualGatewayWindow>([&](VirtualGatewayWindow &window) {
        tooltip = window.areaGrid(GatewayArea::In)->item(0, 5)->toolTip();
        running = window.running();
        window.reject();
    });
    click("Btn_Virtual_Gateway");

    EXPECT_EQ(tooltip, QStringLiteral("IN Position 5: MQTT Publish row 1 (read)"));
    EXPECT_FALSE(running);
    EXPECT_TRUE(m_messages.shown.isEmpty());
}

// "Compare with..." opens on the open configuration and offers the other ones of the workspace;
// the comparison names the changed setting.
TEST_F(MainWindowTest, CompareOpensOnTheOpenConfiguration)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("PROJECTS/Plant1/bin")));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("PROJECTS/Plant2")));
    ASSERT_TRUE(writeFile(m_dir.filePath(QStringLiteral("PROJECTS/Plant2/ParGen.xml")),
                          "<Par_Gen><CANopen_IDDev>7</CANopen_IDDev></Par_Gen>"));
    ASSERT_TRUE(writeFile(settingsFile(), settingsDocument("Plant1")));
    start();

    QStringList offered;
    QStringList changed;
    onNextDialog<CompareWindow>([&](CompareWindow &window) {
        for (int i = 0; i < window.configurations()->count(); ++i)
            offered.append(window.configurations()->itemText(i));
        window.Btn_CompareClick();
        if (window.lastDiff())
            for (const SettingChange &setting : window.lastDiff()->settings)
                changed.append(setting.name + QLatin1Char('=') + setting.after);
        window.reject();
    });
    click("Btn_Compare");

    EXPECT_EQ(offered, QStringList{QStringLiteral("Plant2")});
    EXPECT_TRUE(changed.contains(QStringLiteral("CANopen_IDDev=7")))
        << changed.join(u' ').toStdString();
    EXPECT_TRUE(m_messages.shown.isEmpty());
}

// A hand-edited settings file must not open a folder outside PROJECTS.
TEST_F(MainWindowTest, RememberedNameThatLeavesProjectsIsNotOpened)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("PROJECTS")));
    for (const char *name : {"..", ".", "../PROJECTS"}) {
        ASSERT_TRUE(writeFile(settingsFile(), settingsDocument(name)));

        TFDizazuredoeFirmWare &window = start();

        EXPECT_FALSE(window.context().settings.isConfigurationOpen()) << name;
        EXPECT_EQ(labelText("L_Name_Conf"), kString9);
    }
}

// The part of a picture that is painted: the box around its pixels that are not transparent.
QRect paintedBox(const QIcon &icon, int size)
{
    const QImage image = icon.pixmap(size, size).toImage();
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                box |= QRect(x, y, 1, 1);
    return box;
}

// The Virtual Gateway button's picture is drawn at the buttons' 32 px as its neighbours' are,
// not a small stock icon in the middle of the button.
TEST_F(MainWindowTest, VirtualGatewayPictureIsAsLargeAsItsNeighbours)
{
    start();
    const QRect info = paintedBox(control<QToolButton>("Btn_Info")->icon(), 32);
    auto *gateway = control<QToolButton>("Btn_Virtual_Gateway");
    EXPECT_EQ(gateway->iconSize(), QSize(32, 32));
    const QRect picture = paintedBox(gateway->icon(), 32);
    EXPECT_GE(picture.width(), info.width() - 4);
    EXPECT_GE(picture.height(), info.height() - 4);
    EXPECT_GE(picture.width(), 24);
}

const char *const kStepButtons[] = {"Btn_Prm_Gen",
                                    "Btn_MQTT_Set_Topic",
                                    "Btn_SDO_Server_CANopen",
                                    "Btn_SDO_Client_CANopen",
                                    "Btn_PDO_CANopen",
                                    "Btn_CANopen_EDS",
                                    "Btn_CreateBin",
                                    "Btn_Project_Check",
                                    "Btn_Virtual_Gateway",
                                    "Btn_Compare",
                                    "Btn_Report"};

// Every step button after step 1 answers string 18 while no configuration is open;
// Information and Options do not.
TEST_F(MainWindowTest, StepButtonsWithoutConfigurationShowString18)
{
    start();

    onNextDialog<QDialog>([](QDialog &dialog) { dialog.reject(); });
    click("Btn_Info");
    onNextDialog<QDialog>([](QDialog &dialog) { dialog.reject(); });
    click("Btn_Opz");
    EXPECT_TRUE(m_messages.shown.isEmpty());

    for (const char *name : kStepButtons) {
        m_messages.shown.clear();
        click(name);
        ASSERT_EQ(m_messages.shown.size(), 1) << name;
        EXPECT_EQ(m_messages.shown.at(0).kind, FakeMessageSink::Kind::Error);
        EXPECT_EQ(m_messages.shown.at(0).text, kString18) << name;
    }
    EXPECT_EQ(entries(projects()), QStringList());
}

// The version timer runs only when both internet options are on.
TEST_F(MainWindowTest, UpdateTimerNeedsBothInternetOptions)
{
    ASSERT_TRUE(writeFile(settingsFile(), settingsDocument("", "1", "0")));
    EXPECT_FALSE(start().isUpdateTimerEnabled());

    ASSERT_TRUE(writeFile(settingsFile(), settingsDocument("", "0", "1")));
    EXPECT_FALSE(start().isUpdateTimerEnabled());

    ASSERT_TRUE(writeFile(settingsFile(), settingsDocument("", "1", "1")));
    EXPECT_TRUE(start().isUpdateTimerEnabled());
}

// Closing by the title-bar icon and by Btn_Close both write Dizazuredo.xml from the
// current settings.
TEST_F(MainWindowTest, ClosingWritesTheSettingsFile)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("PROJECTS/Plant1")));
    ASSERT_TRUE(writeFile(settingsFile(), settingsDocument("Plant1")));
    TFDizazuredoeFirmWare &window = start();
    window.show();
    window.context().settings.ipAddress = QStringLiteral("10.0.0.9");

    EXPECT_TRUE(window.close());

    EXPECT_EQ(readFile(settingsFile()),
              QByteArray("<Conf_Settings><lastproj><projectname>Plant1</projectname></lastproj>"
                         "<lastipadd><ipaddress>10.0.0.9</ipaddress></lastipadd>"
                         "<lastlang><language>English</language></lastlang><lastinternet>"
                         "<enable_internet>0</enable_internet><enable_update>0</enable_update>"
                         "<enable_jump_field_tables>0</enable_jump_field_tables>"
                         "<Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet>"
                         "</Conf_Settings>"));

    ASSERT_TRUE(QDir(projects()).removeRecursively());
    TFDizazuredoeFirmWare &again = start();
    again.show();

    click("Btn_Close");

    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(readFile(settingsFile()), settingsDocument("").replace("192.168.2.205", "10.0.0.9"));
    EXPECT_TRUE(m_messages.shown.isEmpty());
}

// A workspace where the settings file cannot be written: the window still closes, and the
// user is told once, with the file named.
TEST_F(MainWindowTest, UnwritableSettingsFileStillCloses)
{
    TFDizazuredoeFirmWare &window = start();
    window.show();
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("Dizazuredo.xml")));

    EXPECT_TRUE(window.close());

    EXPECT_FALSE(window.isVisible());
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_EQ(m_messages.shown.at(0).kind, FakeMessageSink::Kind::Error);
    EXPECT_TRUE(m_messages.shown.at(0).text.contains(QDir::toNativeSeparators(settingsFile())));
}

// A damaged settings file: the program starts with the defaults and says so once, naming
// the file; the next close replaces it with a sound one.
TEST_F(MainWindowTest, UnparsableSettingsFileIsReportedOnce)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("PROJECTS/Plant1")));
    ASSERT_TRUE(writeFile(settingsFile(), "<Conf_Settings><lastproj><projectname>Plant1"));

    TFDizazuredoeFirmWare &window = start();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_EQ(m_messages.shown.at(0).kind, FakeMessageSink::Kind::Error);
    EXPECT_TRUE(m_messages.shown.at(0).text.contains(QDir::toNativeSeparators(settingsFile())));
    EXPECT_FALSE(window.context().settings.isConfigurationOpen());
    EXPECT_EQ(labelText("L_Name_Conf"), kString9);

    window.show();
    EXPECT_TRUE(window.close());
    EXPECT_EQ(readFile(settingsFile()), settingsDocument(""));
    EXPECT_EQ(m_messages.shown.size(), 1);
}

// New through the main window: on OK the labels show string 11 and the new name, and the
// step buttons open (no string 18).
TEST_F(MainWindowTest, NewConfigurationOpensIt)
{
    TFDizazuredoeFirmWare &window = start();
    onNextDialog<TFNew_Project>([](TFNew_Project &dialog) {
        dialog.findChild<QLineEdit *>(QStringLiteral("E_New_Proj"))
            ->setText(QStringLiteral("Plant1"));
        dialog.Btn_OKClick();
    });

    click("Btn_New");

    EXPECT_TRUE(m_messages.shown.isEmpty());
    EXPECT_EQ(labelText("L_Name_Conf"), kString11);
    EXPECT_EQ(labelText("L_Name_Conf_L2"), QStringLiteral("Plant1"));
    EXPECT_EQ(window.context().settings.configurationName, QStringLiteral("Plant1"));
    EXPECT_EQ(entries(projects()), QStringList{QStringLiteral("Plant1")});
    EXPECT_EQ(entries(path(QStringLiteral("PROJECTS/Plant1"))), QStringList{QStringLiteral("bin")});
    // "Set Communication" shows the settings of a new configuration.
    ParGenDocument defaults;
    defaults.MQTT_ASync_Send_Time = QStringLiteral("10");
    std::optional<ParGenDocument> shown;
    onNextDialog<TFParGen>([&shown](TFParGen &dialog) { shown = dialog.currentSettings(); });
    click("Btn_Prm_Gen");
    EXPECT_EQ(shown, defaults);
    EXPECT_TRUE(m_messages.shown.isEmpty());
}

// Cancel in the new dialog changes nothing.
TEST_F(MainWindowTest, NewConfigurationCancelled)
{
    TFDizazuredoeFirmWare &window = start();
    onNextDialog<TFNew_Project>([](TFNew_Project &dialog) {
        dialog.findChild<QLineEdit *>(QStringLiteral("E_New_Proj"))
            ->setText(QStringLiteral("Plant1"));
        dialog.findChild<QAbstractButton *>(QStringLiteral("Btn_Cancel"))->click();
    });

    click("Btn_New");

    EXPECT_FALSE(window.context().settings.isConfigurationOpen());
    EXPECT_EQ(labelText("L_Name_Conf"), kString9);
    EXPECT_EQ(entries(projects()), QStringList());
}

// Open with no configurations and OK: still nothing open, strings 9 and 10, and "Set
// Communication" answers string 18.
TEST_F(MainWindowTest, OpenWithNoConfigurationsLeavesNothingOpen)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("PROJECTS/Plant1")));
    ASSERT_TRUE(writeFile(settingsFile(), settingsDocument("Plant1")));
    TFDizazuredoeFirmWare &window = start();
    ASSERT_TRUE(window.context().settings.isConfigurationOpen());
    ASSERT_TRUE(QDir(projects()).removeRecursively());
    onNextDialog<TFOpenConf>([](TFOpenConf &dialog) {
        EXPECT_EQ(dialog.findChild<QListWidget *>(QStringLiteral("ListBox1"))->count(), 0);
        dialog.findChild<QAbstractButton *>(QStringLiteral("Btn_OK"))->click();
    });

    click("Btn_Open");

    EXPECT_FALSE(window.context().settings.isConfigurationOpen());
    EXPECT_EQ(window.context().settings.configurationName, QString());
    EXPECT_EQ(window.context().settings.documents, DocumentPaths{});
    EXPECT_EQ(labelText("L_Name_Conf"), kString9);
    EXPECT_EQ(labelText("L_Name_Conf_L2"), kString10);
    click("Btn_Prm_Gen");
    EXPECT_EQ(m_messages.texts(), QStringList{kString18});
}

// Open a listed configuration: it becomes the open one with its document paths.
TEST_F(MainWindowTest, OpenChosenConfiguration)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("PROJECTS/Alpha")));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("PROJECTS/Beta")));
    TFDizazuredoeFirmWare &window = start();
    onNextDialog<TFOpenConf>([](TFOpenConf &dialog) {
        auto *list = dialog.findChild<QListWidget *>(QStringLiteral("ListBox1"));
        list->setCurrentRow(1);
        dialog.findChild<QAbstractButton *>(QStringLiteral("Btn_OK"))->click();
    });

    click("Btn_Open");

    EXPECT_EQ(window.context().settings.configurationName, QStringLiteral("Beta"));
    EXPECT_EQ(window.context().settings.documents.pdo,
              QDir::toNativeSeparators(path(QStringLiteral("PROJECTS/Beta/PDO_CANopen.xml"))));
    EXPECT_EQ(labelText("L_Name_Conf"), kString11);
    EXPECT_EQ(labelText("L_Name_Conf_L2"), QStringLiteral("Beta"));
}

// The remembered language is applied at start, and a language change reaches the main
// window and the dialogs.
TEST_F(MainWindowTest, LanguageAtStartAndChangeLanguage)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("LANGUAGE")));
    ASSERT_TRUE(writeFile(path(QStringLiteral("LANGUAGE/Deutsch.lng")),
                          "\xEF\xBB\xBFSTR9 = \xC2\xB6Keine Konfiguration ge\xC3\xB6"
                          "ffnet "
                          "\xC2\xB6\r\nSTR15 = Neue Konfiguration\r\n"
                          "STR100 = Neue Konfiguration anlegen\r\n"
                          "STR200 = Konfiguration \xC3\xB6"
                          "ffnen\r\n"));
    ASSERT_TRUE(
        writeFile(settingsFile(), QByteArray(settingsDocument("")).replace("English", "Deutsch")));

    TFDizazuredoeFirmWare &window = start();

    EXPECT_EQ(labelText("L_Name_Conf"), QStringLiteral("Keine Konfiguration ge\u00f6ffnet "));
    EXPECT_EQ(control<QAbstractButton>("Btn_New")->text(), QStringLiteral("Neue Konfiguration"));
    EXPECT_EQ(window.findChild<TFNew_Project *>()->windowTitle(),
              QStringLiteral("Neue Konfiguration anlegen"));

    window.context().settings.language = QStringLiteral("English");
    Load_Language(window.context().strings, window.context().settings.languageFolder,
                  window.context().settings.language);
    window.Change_Language();

    EXPECT_EQ(labelText("L_Name_Conf"), kString9);
    EXPECT_EQ(control<QAbstractButton>("Btn_New")->text(), QStringLiteral("New Configuration"));
    EXPECT_EQ(window.findChild<TFNew_Project *>()->windowTitle(),
              QStringLiteral("Create New Configuration"));
    EXPECT_EQ(window.findChild<TFOpenConf *>()->windowTitle(),
              QStringLiteral("Open Configuration"));
}

// The dialogs build their controls on their first showing. A language chosen before that
// must still reach them: the window title at once, the controls when they are built. Each row
// names a dialog by its object name, the string of its title and a control with its string.
struct DeferredTextsCase
{
    const char *name;
    const char *dialog;
    int title;
    const char *control;
    int text;
};

constexpr DeferredTextsCase kDeferredTexts[] = {
    {"Settings", "TFParGen", 400, "L_SW_Desc", 401},
    {"NewConfiguration", "TFNew_Project", 100, "Label1", 102},
    {"OpenConfiguration", "TFOpenConf", 200, "Label1", 202},
    {"Options", "FSoftOptions", 300, "L_SW_Desc", 301},
    {"Update", "TFBoot", 1002, "L_IP_Address", 1006},
    {"PdoTable", "FSet_PDO_Access", 2300, "L_SW_Desc", 2301},
};

class DeferredDialogTexts : public MainWindowTest,
                            public ::testing::WithParamInterface<DeferredTextsCase>
{
};

// The language is switched through the main window after start, before the dialog was ever
// shown; its first showing shows the new language.
TEST_P(DeferredDialogTexts, LanguageChangeBeforeTheFirstShowing)
{
    const DeferredTextsCase &c = GetParam();
    const QString title = QStringLiteral("Titel %1").arg(c.title);
    const QString text = QStringLiteral("Text %1").arg(c.text);
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("LANGUAGE")));
    ASSERT_TRUE(writeFile(path(QStringLiteral("LANGUAGE/Deutsch.lng")),
                          QStringLiteral("STR%1 = %2\r\nSTR%3 = %4\r\n")
                              .arg(c.title)
                              .arg(title)
                              .arg(c.text)
                              .arg(text)
                              .toUtf8()));
    TFDizazuredoeFirmWare &window = start();
    auto *dialog = window.findChild<DeferredDialog *>(QString::fromLatin1(c.dialog));
    ASSERT_NE(dialog, nullptr);
    ASSERT_FALSE(dialog->isBuilt()) << "built at start: the change would reach it anyway";
    ASSERT_NE(dialog->windowTitle(), title);

    AppContext &context = window.context();
    context.settings.language = QStringLiteral("Deutsch");
    Load_Language(context.strings, context.settings.languageFolder, context.settings.language);
    window.Change_Language();

    EXPECT_EQ(dialog->windowTitle(), title);
    EXPECT_FALSE(dialog->isBuilt());
    dialog->show();
    ASSERT_TRUE(dialog->isBuilt());
    auto *control = dialog->findChild<QWidget *>(QString::fromLatin1(c.control));
    ASSERT_NE(control, nullptr) << c.control;
    if (auto *label = qobject_cast<QLabel *>(control))
        EXPECT_EQ(label->text(), text);
    else if (auto *button = qobject_cast<QAbstractButton *>(control))
        EXPECT_EQ(button->text(), text);
    else
        ADD_FAILURE() << c.control << " shows no text";
    EXPECT_EQ(dialog->windowTitle(), title);
    dialog->hide();
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DeferredDialogTexts, ::testing::ValuesIn(kDeferredTexts),
                         [](const auto &info) { return std::string(info.param.name); });

// Qt appends an application display name to every window title; the program sets none, so
// the titles reach the window system exactly as the windows give them.
TEST_F(MainWindowTest, TitlesWithoutTheDisplayName)
{
    setUpApplication();
    TFDizazuredoeFirmWare &window = start();

    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    EXPECT_EQ(window.windowTitle(),
              QStringLiteral("Varnex - Configurator QC52318 - CANopen / MQTT "));
}

// A German language file whose captions are longer than the controls: a step button alone
// on its row widens for its caption up to the width of the configuration frame; beyond that,
// and in the controls that keep their size, every caption stays inside its control, a
// shortened one ends with "…", and the whole text leads the tooltip.
TEST_F(MainWindowTest, LongCaptionsAreShortenedInsideTheControls)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("LANGUAGE")));
    ASSERT_TRUE(writeFile(path(QStringLiteral("LANGUAGE/Deutsch.lng")),
                          "\xEF\xBB\xBF"
                          "STR1 = Schritt Nummer 1\r\n"
                          "STR10 = Verwenden Sie Schritt 1, um eine Konfiguration zu \xC3\xB6"
                          "ffnen oder neu anzulegen\r\n"
                          "STR20 = Kommunikation einstellen\r\n"
                          "STR21 = Die Topics f\xC3\xBCr das Ver\xC3\xB6"
                          "ffentlichen und das Abonnieren \xC3\xBC"
                          "ber MQTT festlegen\r\n"
                          "STR25 = Die Topics festlegen\r\n"
                          "STR15 = Neue Konfiguration\r\n"));
    ASSERT_TRUE(
        writeFile(settingsFile(), QByteArray(settingsDocument("")).replace("English", "Deutsch")));

    TFDizazuredoeFirmWare &window = start();

    auto *settingsButton = control<QAbstractButton>("Btn_Prm_Gen");
    EXPECT_GT(settingsButton->width(), 170);
    EXPECT_EQ(settingsButton->height(), 36);
    EXPECT_EQ(settingsButton->text(), QStringLiteral("Kommunikation einstellen"));
    EXPECT_EQ(settingsButton->toolTip(), QString(builtInText(24)));
    auto *topicsButton = control<QAbstractButton>("Btn_MQTT_Set_Topic");
    EXPECT_EQ(topicsButton->width(), control("Shape2")->width());
    EXPECT_TRUE(topicsButton->text().endsWith(QChar(0x2026))) << qPrintable(topicsButton->text());
    EXPECT_EQ(topicsButton->toolTip(),
              QStringLiteral("Die Topics f\u00FCr das Ver\u00F6ffentlichen und das Abonnieren "
                             "\u00FCber MQTT festlegen\nDie Topics festlegen"));
    // The buttons that keep their size keep it.
    EXPECT_EQ(control("Btn_New")->size(), QSize(170, 36));
    EXPECT_EQ(control("Btn_SDO_Server_CANopen")->size(), QSize(170, 36));
    EXPECT_EQ(control<QAbstractButton>("Btn_New")->text(), QStringLiteral("Neue Konfiguration"));
    EXPECT_TRUE(labelText("L_Step_1").endsWith(QChar(0x2026)));
    EXPECT_EQ(control("L_Step_1")->toolTip(), QStringLiteral("Schritt Nummer 1"));
    EXPECT_TRUE(labelText("L_Name_Conf_L2").endsWith(QChar(0x2026)));

    // Whatever the text, it fits its control, and the controls keep their places.
    const QList<QWidget *> fitted = {control("L_Begin"),      control("L_Step_1"),
                                     control("L_Name_Conf"),  control("L_Name_Conf_L2"),
                                     control("Btn_New"),      control("Btn_Open"),
                                     control("Btn_Prm_Gen"),  control("Btn_MQTT_Set_Topic"),
                                     control("Btn_CreateBin")};
    for (QWidget *widget : fitted) {
        const QString shown = qobject_cast<QLabel *>(widget)
                                  ? qobject_cast<QLabel *>(widget)->text()
                                  : qobject_cast<QAbstractButton *>(widget)->text();
        EXPECT_LE(widget->fontMetrics().horizontalAdvance(shown), FittedText::room(widget))
            << qPrintable(widget->objectName());
        if (shown != FittedText::text(widget)) {
            EXPECT_TRUE(widget->toolTip().startsWith(FittedText::text(widget)))
                << qPrintable(widget->objectName());
        }
    }
    const QRect frame = control("Shape2")->geometry();
    EXPECT_TRUE(frame.contains(control("L_Name_Conf")->geometry()));
    EXPECT_TRUE(frame.contains(control("L_Name_Conf_L2")->geometry()));
    EXPECT_LE(control("L_Step_1")->geometry().right(), control("Btn_New")->x());
    (void)window;
}

// A long configuration name stays inside its frame, shortened, with the whole name as the
// tooltip; a name that looks like markup is shown as typed.
TEST_F(MainWindowTest, LongConfigurationNameStaysInItsFrame)
{
    const QString longName =
        QStringLiteral("Kl\u00e4ranlage Nord - Pumpstation 12 - Linie B - Umbau 2026 Variante 3");
    ASSERT_TRUE(QDir(projects()).mkpath(longName));
    ASSERT_TRUE(QDir(projects()).mkpath(QStringLiteral("<i>Plant")));
    ASSERT_TRUE(writeFile(settingsFile(), settingsDocument(longName.toUtf8().constData())));

    TFDizazuredoeFirmWare &window = start();

    QLabel *name = control<QLabel>("L_Name_Conf_L2");
    EXPECT_TRUE(name->text().endsWith(QChar(0x2026))) << qPrintable(name->text());
    EXPECT_TRUE(longName.startsWith(name->text().chopped(1)));
    EXPECT_EQ(name->toolTip(), longName);
    EXPECT_TRUE(control("Shape2")->geometry().contains(name->geometry()));

    onNextDialog<TFOpenConf>([](TFOpenConf &dialog) {
        auto *list = dialog.findChild<QListWidget *>(QStringLiteral("ListBox1"));
        list->setCurrentItem(
            list->findItems(QStringLiteral("<i>Plant"), Qt::MatchExactly).value(0));
        dialog.findChild<QAbstractButton *>(QStringLiteral("Btn_OK"))->click();
    });
    click("Btn_Open");

    EXPECT_EQ(name->text(), QStringLiteral("<i>Plant"));
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    EXPECT_EQ(name->toolTip(), QString());
    (void)window;
}

// Enter on a focused step button presses it, as a click would: without a configuration,
// "Set Communication" answers with string 18.
TEST_F(MainWindowTest, EnterPressesTheFocusedStepButton)
{
    TFDizazuredoeFirmWare &window = start();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto *button = control<QAbstractButton>("Btn_Prm_Gen");
    button->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), button);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    EXPECT_EQ(m_messages.texts(), QStringList{kString18});

    auto *info = control<QAbstractButton>("Btn_Close");
    info->setFocus();
    QTest::keyClick(info, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(window.isVisible());
}

// Step 7 offers the data sheet's own name in the project folder, in the save dialog the
// program really shows, and Cancel there writes nothing and says nothing.
TEST_F(MainWindowTest, EdsStepProposesItsNameInTheProjectFolder)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("PROJECTS/Plant1/bin")));
    ASSERT_TRUE(writeFile(settingsFile(), settingsDocument("Plant1")));
    start();
    const QString proposed =
        QDir::toNativeSeparators(path(QStringLiteral("PROJECTS/Plant1/CANopen_MQTT.eds")));

    QStringList selected;
    QString folder;
    onNextDialog<QFileDialog>([&](QFileDialog &dialog) {
        selected = dialog.selectedFiles();
        folder = dialog.directory().absolutePath();
        dialog.reject();
    });
    click("Btn_CANopen_EDS");

    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(QDir::toNativeSeparators(selected.first()), proposed);
    EXPECT_EQ(folder, path(QStringLiteral("PROJECTS/Plant1")));
    EXPECT_FALSE(QFileInfo::exists(proposed));
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.texts().join(u'|').toStdString();
}

// After writing, step 7 says which file it wrote, with its full path; a file it could not
// write, and a name that is one of the project's own files, are named in a failure, and the
// project's file is left as it was.
TEST_F(MainWindowTest, EdsStepSaysWhichFileItWrote)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("PROJECTS/Plant1/bin")));
    ASSERT_TRUE(writeFile(settingsFile(), settingsDocument("Plant1")));
    const QString parGen = path(QStringLiteral("PROJECTS/Plant1/ParGen.xml"));
    ASSERT_TRUE(writeFile(parGen, "<ParGen/>"));
    TFDizazuredoeFirmWare &window = start();
    QStringList proposals;
    QString answer;
    window.setEdsFileChooser([&](const QString &proposed) {
        proposals.append(proposed);
        return answer;
    });

    answer = path(QStringLiteral("PROJECTS/Plant1/CANopen_MQTT.eds"));
    click("Btn_CANopen_EDS");
    ASSERT_EQ(proposals, QStringList{QDir::toNativeSeparators(answer)});
    EXPECT_TRUE(readFile(answer).startsWith("[FileInfo]\r\nFileName=CANopen_MQTT.eds\r\n"));
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_EQ(m_messages.shown.at(0).kind, FakeMessageSink::Kind::Information);
    EXPECT_EQ(m_messages.shown.at(0).text,
              QStringLiteral("The EDS file was written:\n") + QDir::toNativeSeparators(answer));

    const struct
    {
        QString answer;
        const char *reason;
    } refused[] = {
        {path(QStringLiteral("PROJECTS/Plant1/missing/gateway.eds")), "missing"},
        {parGen, "ParGen.xml"},
    };
    for (const auto &entry : refused) {
        m_messages.shown.clear();
        answer = entry.answer;
        click("Btn_CANopen_EDS");
        ASSERT_EQ(m_messages.shown.size(), 1) << entry.reason;
        EXPECT_EQ(m_messages.shown.at(0).kind, FakeMessageSink::Kind::Error);
        const QString text = m_messages.shown.at(0).text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("The EDS file ") +
                                    QDir::toNativeSeparators(answer) +
                                    QStringLiteral(" was not written.\n")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromLatin1(entry.reason))) << text.toStdString();
    }
    EXPECT_EQ(readFile(parGen), QByteArray("<ParGen/>"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("PROJECTS/Plant1/missing"))));
}

// "Report..." proposes the configuration's name beside its documents and says which PDF it
// wrote; a report that cannot be written, or a name that is one of the project's own files, is
// a failure that names the file, and nothing is put in the file's place.
TEST_F(MainWindowTest, ReportSaysWhichFileItWrote)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("PROJECTS/Plant1/bin")));
    ASSERT_TRUE(writeFile(settingsFile(), settingsDocument("Plant1")));
    const QString parGen = path(QStringLiteral("PROJECTS/Plant1/ParGen.xml"));
    ASSERT_TRUE(writeFile(parGen, "<ParGen/>"));
    TFDizazuredoeFirmWare &window = start();
    QStringList proposals;
    QString answer;
    window.setReportFileChooser([&](const QString &proposed) {
        proposals.append(proposed);
        return answer;
    });

    answer = path(QStringLiteral("report.pdf"));
    click("Btn_Report");
    ASSERT_EQ(proposals, QStringList{QDir::toNativeSeparators(
                             path(QStringLiteral("PROJECTS/Plant1/Plant1.pdf")))});
    EXPECT_TRUE(readFile(answer).startsWith("%PDF-"));
    ASSERT_EQ(m_messages.shown.size(), 1) << m_messages.texts().join(u'|').toStdString();
    EXPECT_EQ(m_messages.shown.at(0).kind, FakeMessageSink::Kind::Information);
    EXPECT_EQ(m_messages.shown.at(0).text,
              QStringLiteral("The report was written:\n") + QDir::toNativeSeparators(answer));

    for (const QString &refused : {path(QStringLiteral("missing/report.pdf")), parGen}) {
        m_messages.shown.clear();
        answer = refused;
        click("Btn_Report");
        ASSERT_EQ(m_messages.shown.size(), 1);
        EXPECT_EQ(m_messages.shown.at(0).kind, FakeMessageSink::Kind::Error);
        EXPECT_TRUE(m_messages.shown.at(0).text.startsWith(QStringLiteral("The report ") +
                                                           QDir::toNativeSeparators(answer) +
                                                           QStringLiteral(" was not written.\n")))
            << m_messages.shown.at(0).text.toStdString();
    }
    EXPECT_EQ(readFile(parGen), QByteArray("<ParGen/>"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("missing"))));
}

// Each table editor can be enlarged but not made smaller than it first opens, and opens again
// at the size the user gave it.
TEST_F(MainWindowTest, TableEditorsKeepTheSizeTheUserGave)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("PROJECTS/Plant1/bin")));
    ASSERT_TRUE(writeFile(settingsFile(), settingsDocument("Plant1")));
    start();
    const QSize more(260, 180);

    for (const char *step : {"Btn_MQTT_Set_Topic", "Btn_SDO_Server_CANopen",
                             "Btn_SDO_Client_CANopen", "Btn_PDO_CANopen"}) {
        QSize defined;
        QSize reopened;
        QSize shrunk;
        onNextDialog<GridEditorDialog>([&](GridEditorDialog &dialog) {
            defined = dialog.size();
            dialog.resize(defined + more);
            dialog.reject();
        });
        click(step);
        onNextDialog<GridEditorDialog>([&](GridEditorDialog &dialog) {
            reopened = dialog.size();
            dialog.resize(defined - QSize(100, 100));
            shrunk = dialog.size();
            dialog.reject();
        });
        click(step);

        ASSERT_TRUE(defined.isValid()) << step;
        EXPECT_EQ(reopened, defined + more) << step;
        EXPECT_EQ(shrunk, defined) << step;
    }
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.texts().join(u'|').toStdString();
}

} // namespace
