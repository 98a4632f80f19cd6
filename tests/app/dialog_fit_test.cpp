#include "app/ui/about_dialog.h"
#include "app/ui/main_window.h"
#include "app/ui/new_project_dialog.h"
#include "app/ui/open_conf_dialog.h"
#include "app/ui/soft_options_dialog.h"
#include "broker/ui/connection_test_window.h"
#include "canopen/device_library.h"
#include "canopen/ui/device_library_dialog.h"
#include "canopen/ui/device_picker_dialog.h"
#include "canopen/ui/pdo_dialog.h"
#include "canopen/ui/sdo_client_dialog.h"
#include "canopen/ui/sdo_server_dialog.h"
#include "check/ui/project_check_window.h"
#include "common/grid_table_model.h"
#include "common/ui/fitted_text.h"
#include "common/ui/ui_language.h"
#include "compare/ui/compare_window.h"
#include "mqtt/ui/mqtt_set_topic_dialog.h"
#include "mqtt/ui/topic_template_dialog.h"
#include "settings/ui/category_panel.h"
#include "settings/ui/par_gen_dialog.h"
#include "support/fake_message_sink.h"
#include "support/layout_faults.h"
#include "update/ui/update_dialog.h"
#include "virtual_gateway/ui/virtual_gateway_window.h"

// Qt
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

// standard
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Every window of the program, in English and in the German that ships with it: no caption
// is cut or shortened, no control sticks out of its place, no two controls cover each other.
// With DIZ_SCREENSHOT_DIR set, each window is also saved there as a picture, one per tab.

namespace {

class DialogFit : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir workspace(m_dir.path());
        ASSERT_TRUE(workspace.mkpath(QStringLiteral("LANGUAGE")));
        ASSERT_TRUE(workspace.mkpath(QStringLiteral("PROJECTS/Plant1/bin")));
        for (const char *name : {"German.lng", "German.bmp"})
            ASSERT_TRUE(
                QFile::copy(QStringLiteral(DIZ_LANGUAGE_DIR "/") + QLatin1String(name),
                            workspace.filePath(QStringLiteral("LANGUAGE/") + QLatin1String(name))));
        QFile settings(workspace.filePath(QStringLiteral("Dizazuredo.xml")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("<Conf_Settings><lastproj><projectname>Plant1</projectname></lastproj>"
                       "<lastlang><language>" +
                       QByteArray(GetParam()) + "</language></lastlang></Conf_Settings>");
        settings.close();
        m_window = std::make_unique<TFDizazuredoeFirmWare>(m_dir.path(), &m_messages);
        ASSERT_EQ(m_window->context().settings.language, QLatin1String(GetParam()));
    }

    void TearDown() override
    {
        m_window.reset();
        UiLanguage::apply(QStringLiteral("English"));
    }

    template <typename T> T *dialog()
    {
        T *found = m_window->findChild<T *>();
        EXPECT_NE(found, nullptr);
        return found;
    }

    // Shows window and checks it in each state of its tabs (every page of every tab widget in
    // turn) and with its scrolled content whole.
    void expectFits(QWidget *window, const QString &name)
    {
        window->show();
        QApplication::processEvents();
        QStringList faults;
        const auto look = [&](const QString &state) {
            QApplication::processEvents();
            for (const QString &fault : LayoutFaults::check(window))
                faults.append(state + QStringLiteral(": ") + fault);
            for (QScrollArea *area : window->findChildren<QScrollArea *>())
                if (area->isVisibleTo(window) && area->widget())
                    for (const QString &fault : LayoutFaults::check(area->widget()))
                        faults.append(state + QStringLiteral(" (scrolled): ") + fault);
            save(window, state);
        };
        const QList<QTabWidget *> tabWidgets = window->findChildren<QTabWidget *>();
        if (tabWidgets.isEmpty())
            look(name);
        for (QTabWidget *tabs : tabWidgets) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (!tabs->isTabVisible(i))
                    continue;
                tabs->setCurrentIndex(i);
                look(QStringLiteral("%1-%2").arg(name).arg(i + 1));
            }
            tabs->setCurrentIndex(0);
        }
        window->hide();
        EXPECT_TRUE(faults.isEmpty()) << GetParam() << ":\n"
                                      << faults.join(QLatin1Char('\n')).toStdString();
    }

    void save(QWidget *window, const QString &state) const
    {
        const QString folder = qEnvironmentVariable("DIZ_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        window->grab().save(QDir(folder).filePath(
            QStringLiteral("%1-%2.png").arg(QLatin1String(GetParam()), state)));
        // The scrolled content of a window whole, as a second picture.
        int part = 0;
        for (QScrollArea *area : window->findChildren<QScrollArea *>())
            if (area->isVisibleTo(window) && area->widget())
                area->widget()->grab().save(
                    QDir(folder).filePath(QStringLiteral("%1-%2-content%3.png")
                                              .arg(QLatin1String(GetParam()), state)
                                              .arg(++part)));
    }

    QTemporaryDir m_dir;
    FakeMessageSink m_messages;
    std::unique_ptr<TFDizazuredoeFirmWare> m_window;
};

// The check itself: a caption wider than its control, one shortened with "…", a control
// sticking out of its holder and two controls on one place are each found; the same
// controls set right give nothing.
TEST(LayoutFaults, FindsCutShortenedStickingOutAndOverlappingControls)
{
    QWidget window;
    window.resize(300, 200);
    auto *label = new QLabel(QStringLiteral("A caption longer than its room"), &window);
    label->setGeometry(10, 10, 40, 20);
    auto *box = new QCheckBox(QStringLiteral("A check box caption"), &window);
    box->setGeometry(10, 40, 60, 20);
    auto *button = new QPushButton(&window);
    FittedText::set(button, QStringLiteral("Shortened button caption"));
    button->setGeometry(10, 70, 60, 25);
    auto *field = new QLineEdit(&window);
    field->setGeometry(250, 110, 100, 20);
    auto *first = new QPushButton(QStringLiteral("A"), &window);
    first->setGeometry(10, 140, 60, 25);
    auto *second = new QPushButton(QStringLiteral("B"), &window);
    second->setGeometry(50, 150, 60, 25);
    window.show();
    QApplication::processEvents();

    const QString faults = LayoutFaults::check(&window).join(QLatin1Char('\n'));
    for (const char *expected :
         {"\"A caption longer than its room\" is cut", "\"A check box caption\" is cut",
          "\"Shortened button caption\" is shortened", "QLineEdit sticks out",
          "\"A\" and QPushButton \"B\" overlap"})
        EXPECT_TRUE(faults.contains(QLatin1String(expected))) << expected << " in\n"
                                                              << faults.toStdString();

    label->setGeometry(10, 10, label->sizeHint().width(), 20);
    box->setGeometry(10, 40, box->sizeHint().width(), 20);
    button->setGeometry(10, 70, button->sizeHint().width() + 100, 25);
    field->setGeometry(150, 110, 100, 20);
    second->setGeometry(80, 140, 60, 25);
    QApplication::processEvents();
    EXPECT_TRUE(LayoutFaults::check(&window).isEmpty())
        << LayoutFaults::check(&window).join(QLatin1Char('\n')).toStdString();
}

TEST_P(DialogFit, MainWindow)
{
    expectFits(m_window.get(), QStringLiteral("main"));
    // with the notice of a newer version in the title area, as the version check shows it
    m_window->Show_Update_Notice(true);
    expectFits(m_window.get(), QStringLiteral("main-update"));
}

TEST_P(DialogFit, ConfigurationAndOptionDialogs)
{
    dialog<TFNew_Project>()->FormShow();
    expectFits(dialog<TFNew_Project>(), QStringLiteral("new"));
    dialog<TFOpenConf>()->FormShow();
    expectFits(dialog<TFOpenConf>(), QStringLiteral("open"));
    dialog<TFSoftOptions>()->FormShow();
    expectFits(dialog<TFSoftOptions>(), QStringLiteral("options"));
    dialog<TFAbout>()->FormShow();
    expectFits(dialog<TFAbout>(), QStringLiteral("about"));
}

// The settings with every panel open and every row that a value shows, for each kind of
// device (cable, Wi-Fi, mobile).
TEST_P(DialogFit, CommunicationSettings)
{
    TFParGen *settings = dialog<TFParGen>();
    ASSERT_TRUE(settings->FormShow());
    for (int device = 0; device < 3; ++device) {
        ParGenDocument values = settings->currentSettings();
        values.Select_Device = device;
        values.TLS_Enable = true;
        values.TLS_En_Server_Auth = true;
        values.TLS_En_Client_Auth = true;
        // and the rows that only some values show
        values.MQTT_WillFlag = true;
        values.MQTT_PublishTopicConnection = true;
        values.MQTT_Enable_Reprogram = true;
        values.GSM_GPRS_ENABLE_SECOND_SIM = true;
        values.CANopen_Network_Start = true;
        settings->setSettings(values);
        for (int position = 1; position <= TFParGen::kPanelCount; ++position)
            settings->panel(position)->setExpanded(true);
        expectFits(settings, QStringLiteral("settings-device%1").arg(device));
    }
    // English fits as the dialog always stood: fields from CategoryPanel::kFieldLeft on in a
    // window of its defined width.
    if (QLatin1String(GetParam()) == QLatin1String("English")) {
        EXPECT_EQ(settings->width(), TFParGen::kClientWidth);
        EXPECT_EQ(settings->control(QStringLiteral("E_MQTT_Server"))->x(),
                  CategoryPanel::kFieldLeft);
    }
}

TEST_P(DialogFit, TableEditors)
{
    auto *topics = dialog<TFMQTT_Set_Topic>();
    ASSERT_TRUE(topics->FormShow());
    expectFits(topics, QStringLiteral("topics"));
    auto *pdo = dialog<TFSet_PDO_Access>();
    ASSERT_TRUE(pdo->FormShow());
    expectFits(pdo, QStringLiteral("pdo"));
    auto *client = dialog<TFSet_SDO_Client_Access>();
    ASSERT_TRUE(client->FormShow());
    // A row of the table takes bytes 0 and 1, shaded in the picker's picture of IN.
    const QStringList row{"2", "0x2000", "0", "2", "100", "0", "1", "", "", "by hand"};
    for (int column = 1; column <= row.size(); ++column)
        client->model(0)->setCellText(1, column, row.at(column - 1));
    expectFits(client, QStringLiteral("sdo-client"));
    auto *server = dialog<TFSet_SDO_Server_Access>();
    ASSERT_TRUE(server->FormShow());
    expectFits(server, QStringLiteral("sdo-server"));
    auto *templ = dialog<TFTopicTemplate>();
    templ->FormShow();
    expectFits(templ, QStringLiteral("template"));
}

TEST_P(DialogFit, UpdateProjectCheckVirtualGatewayAndConnectionTest)
{
    auto *update = dialog<TFBoot>();
    update->FormShow();
    expectFits(update, QStringLiteral("update"));

    ProjectCheckWindow check(
        m_window->context().strings, [](const EditorPlace &) {}, m_window.get());
    check.Check_Project(m_window->context().settings.projectFolder);
    expectFits(&check, QStringLiteral("project-check"));

    VirtualGatewayWindow gateway(m_window.get());
    expectFits(&gateway, QStringLiteral("virtual-gateway"));

    ConnectionTestWindow test(ConnectionSettings{}, m_window.get());
    expectFits(&test, QStringLiteral("connection-test"));
    // The names of the steps are not shortened in their column.
    auto *steps = test.findChild<QTreeWidget *>(QStringLiteral("Steps"));
    ASSERT_NE(steps, nullptr);
    EXPECT_LE(static_cast<QAbstractItemView *>(steps)->sizeHintForColumn(0), steps->columnWidth(0));
}

// The compare with another configuration, its list showing a changed setting, a secret, a row
// of a table and a certificate; the images of one side only, which the summary says.
TEST_P(DialogFit, CompareWindow)
{
    const QString projects = m_window->context().settings.projectsFolder;
    const QString other = QDir(projects).filePath(QStringLiteral("Plant2"));
    ASSERT_TRUE(QDir().mkpath(other + QStringLiteral("/Certificates")));
    QFile settings(other + QStringLiteral("/ParGen.xml"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("<Par_Gen><MQTT_Server_URL>broker.example.com</MQTT_Server_URL>"
                   "<MQTT_Password>secret</MQTT_Password></Par_Gen>");
    settings.close();
    QFile pdo(other + QStringLiteral("/PDO_CANopen.xml"));
    ASSERT_TRUE(pdo.open(QIODevice::WriteOnly));
    pdo.write("<PDO_CANopen><Receive_PDO><row COB-ID=\"0x181\" Dimension=\"2\" Address_B1=\"0\" "
              "Address_B2=\"1\" Address_B3=\"\" Address_B4=\"\" Address_B5=\"\" "
              "Address_B6=\"\" Address_B7=\"\" Address_B8=\"\" TimeOut=\"0\" "
              "Mnemonic=\"speed\"/></Receive_PDO><Transmit_PDO/></PDO_CANopen>");
    pdo.close();
    QFile certificate(other + QStringLiteral("/Certificates/ca.pem"));
    ASSERT_TRUE(certificate.open(QIODevice::WriteOnly));
    certificate.write("ca");
    certificate.close();

    CompareWindow compare(m_window->context().strings, m_window.get());
    compare.FormShow(m_window->context().settings.projectFolder, projects);
    compare.Compare_With(other);
    ASSERT_TRUE(compare.lastDiff().has_value()) << compare.summary()->text().toStdString();
    expectFits(&compare, QStringLiteral("compare"));
}

// The device library and the pickers of "Add from device…", with a device in the library and
// objects picked, so the positions text and the picture of the area are shown too.
TEST_P(DialogFit, DeviceLibraryAndPickers)
{
    const QString library = m_window->context().settings.libraryFolder;
    ASSERT_TRUE(std::holds_alternative<QString>(
        addToLibrary(library, QStringLiteral(DIZ_EDS_SAMPLES_DIR "/python-canopen-sample.eds"))));
    DeviceLibraryDialog libraryDialog(library, m_messages, m_window.get());
    expectFits(&libraryDialog, QStringLiteral("device-library"));

    auto *client = dialog<TFSet_SDO_Client_Access>();
    ASSERT_TRUE(client->FormShow());
    // A row of the table takes bytes 0 and 1, shaded in the picker's picture of IN.
    const QStringList row{"2", "0x2000", "0", "2", "100", "0", "1", "", "", "by hand"};
    for (int column = 1; column <= row.size(); ++column)
        client->model(0)->setCellText(1, column, row.at(column - 1));
    const std::unique_ptr<DevicePickerDialog> objects = client->makeDevicePicker();
    objects->setNodeId(5);
    objects->pick(objects->valueItem(0x1000, 0));
    objects->pick(objects->valueItem(0x1017, 0));
    expectFits(objects.get(), QStringLiteral("device-objects"));
    // The picture of the area shrinks; at the smallest size too, nothing is cut.
    objects->resize(objects->minimumSize());
    expectFits(objects.get(), QStringLiteral("device-objects-smallest"));

    auto *pdo = dialog<TFSet_PDO_Access>();
    ASSERT_TRUE(pdo->FormShow());
    const std::unique_ptr<DevicePickerDialog> pdos = pdo->makeDevicePicker();
    pdos->setNodeId(5);
    pdos->pick(pdos->pdoItem(EdsPdoDirection::Transmit, 2));
    pdos->pick(pdos->pdoItem(EdsPdoDirection::Receive, 1));
    expectFits(pdos.get(), QStringLiteral("device-pdos"));
    pdos->resize(pdos->minimumSize());
    expectFits(pdos.get(), QStringLiteral("device-pdos-smallest"));
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogFit, ::testing::Values("English", "German"),
                         [](const auto &info) { return std::string(info.param); });

} // namespace
