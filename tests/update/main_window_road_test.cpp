#include "app/ui/main_window.h"
#include "app/ui/new_project_dialog.h"
#include "image/image_compiler.h"
#include "platform/icmp_echo.h"
#include "support/fake_message_sink.h"
#include "update/address_check.h"
#include "update/ui/update_dialog.h"

// Qt
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

// standard
#include <functional>
#include <gtest/gtest.h>

namespace {

// A workspace whose remembered configuration "Plant" is opened at start.
class MainWindowRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("PROJECTS/Plant/bin")));
        QFile settings(path("Dizazuredo.xml"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("<Conf_Settings><lastproj><projectname>Plant</projectname></lastproj>"
                       "</Conf_Settings>");
    }

    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    QString project() const { return path("PROJECTS/Plant"); }

    TFDizazuredoeFirmWare &start()
    {
        window = std::make_unique<TFDizazuredoeFirmWare>(dir.path(), &messages);
        return *window;
    }

    void click(const char *name)
    {
        auto *button = window->findChild<QAbstractButton *>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }

    // Runs action on the modal dialog that the next click opens; counts the dialogs seen.
    template <typename Dialog> void onNextDialog(std::function<void(Dialog &)> action)
    {
        QTimer::singleShot(0, window.get(), [this, action] {
            auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            ++dialogsSeen;
            action(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
    }

    // Closes any modal dialog the last click left open, and counts it.
    void closeAnyDialog()
    {
        QTimer::singleShot(0, window.get(), [this] {
            if (QWidget *dialog = QApplication::activeModalWidget()) {
                ++dialogsSeen;
                dialog->close();
            }
        });
    }

    void writeStandInUpdater()
    {
        QFile script(path("Ethernet_Update"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n"
                     "dir=$(dirname \"$0\")\n"
                     "echo \"run $#\" >> \"$dir/runs.log\"\n"
                     "cp \"$dir/Ethernet_Update.xml\" \"$dir/job-seen.xml\"\n");
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }

    static QByteArray contents(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    FakeMessageSink messages;
    std::unique_ptr<TFDizazuredoeFirmWare> window;
    int dialogsSeen = 0;
};

// "EDS File" asks for a name in the project folder, completes it with .eds, writes the data
// sheet there and says which file it wrote.
TEST_F(MainWindowRoad, EdsFile_SavedUnderTheChosenName)
{
    start();
    onNextDialog<QFileDialog>([&](QFileDialog &dialog) {
        EXPECT_EQ(dialog.nameFilters(),
                  QStringList{QStringLiteral("Electronic Data Sheet (*.eds)")});
        EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("eds"));
        EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(project()).canonicalPath());
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        dialog.selectFile(project() + QStringLiteral("/gateway"));
        static_cast<QDialog &>(dialog).accept(); // the file dialog's own checks run
    });

    click("Btn_CANopen_EDS");

    EXPECT_EQ(dialogsSeen, 1);
    const QString written = QDir::toNativeSeparators(project() + QStringLiteral("/gateway.eds"));
    ASSERT_EQ(messages.shown.size(), 1) << qPrintable(messages.texts().join(u'\n'));
    EXPECT_EQ(messages.shown[0].kind, FakeMessageSink::Kind::Information);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("The EDS file was written:\n") + written);
    EXPECT_TRUE(contents(project() + QStringLiteral("/gateway.eds"))
                    .startsWith("[FileInfo]\r\nFileName=CANopen_MQTT.eds\r\n"));
}

// Cancel in the save dialog writes nothing.
TEST_F(MainWindowRoad, EdsFile_CancelWritesNothing)
{
    start();
    onNextDialog<QFileDialog>([](QFileDialog &dialog) { dialog.reject(); });

    click("Btn_CANopen_EDS");

    EXPECT_EQ(dialogsSeen, 1);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(QDir(project()).entryList(QDir::Files), QStringList());
}

// A damaged SDO server document: the message names it and no data sheet is written.
TEST_F(MainWindowRoad, EdsFile_DamagedDocumentReported)
{
    QFile sdo(project() + QStringLiteral("/SDO_Server_CANopen.xml"));
    ASSERT_TRUE(sdo.open(QIODevice::WriteOnly));
    sdo.write("<SDO_Server_CANopen><SDO_Read/></SDO_Server_CANopen>");
    sdo.close();
    start();
    onNextDialog<QFileDialog>([&](QFileDialog &dialog) {
        dialog.selectFile(project() + QStringLiteral("/gateway.eds"));
        static_cast<QDialog &>(dialog).accept(); // the file dialog's own checks run
    });

    click("Btn_CANopen_EDS");

    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.first().kind, FakeMessageSink::Kind::Error);
    EXPECT_TRUE(messages.shown.first().text.contains(QStringLiteral("SDO_Server_CANopen.xml")));
    EXPECT_TRUE(messages.shown.first().text.contains(QStringLiteral("SDO_Write")));
    EXPECT_FALSE(QFile::exists(project() + QStringLiteral("/gateway.eds")));
}

// A compile that is refused: its message is shown, no image is written and the update
// dialog does not open.
TEST_F(MainWindowRoad, UpdateDevice_RefusedCompileShownAndNoDialog)
{
    QFile parGen(project() + QStringLiteral("/ParGen.xml"));
    ASSERT_TRUE(parGen.open(QIODevice::WriteOnly));
    parGen.write("<ParGen><Unclosed>");
    parGen.close();
    start();
    closeAnyDialog();

    click("Btn_CreateBin");
    QCoreApplication::processEvents();

    EXPECT_EQ(dialogsSeen, 0);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.first().kind, FakeMessageSink::Kind::Error);
    EXPECT_TRUE(messages.shown.first().text.contains(QStringLiteral("ParGen.xml")));
    EXPECT_FALSE(QFile::exists(project() + QStringLiteral("/bin/bank1.bin")));
}

// Images that cannot be written (a file stands where the bin folder belongs): the message
// names the place and the update dialog does not open.
TEST_F(MainWindowRoad, UpdateDevice_FailedWriteShownAndNoDialog)
{
    const QString bin = project() + QStringLiteral("/bin");
    ASSERT_TRUE(QDir(bin).removeRecursively());
    QFile inTheWay(bin);
    ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.close();
    start();
    closeAnyDialog();

    click("Btn_CreateBin");
    QCoreApplication::processEvents();

    EXPECT_EQ(dialogsSeen, 0);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown.first().text.contains(QDir::toNativeSeparators(bin)))
        << qPrintable(messages.shown.first().text);
}

// A configuration folder without bin (copied in from outside the program) can be updated:
// bin is created, both images are written and the update dialog opens.
TEST_F(MainWindowRoad, UpdateDevice_MissingBinFolderCreated)
{
    ASSERT_TRUE(QDir(project() + QStringLiteral("/bin")).removeRecursively());
    start();
    onNextDialog<TFBoot>([](TFBoot &) {});

    click("Btn_CreateBin");
    QCoreApplication::processEvents();

    EXPECT_EQ(dialogsSeen, 1);
    EXPECT_TRUE(messages.shown.isEmpty()) << qPrintable(messages.shown.first().text);
    EXPECT_EQ(contents(project() + QStringLiteral("/bin/bank1.bin")).size(), 2048);
    EXPECT_TRUE(ImageCompiler::checkImagePair(project() + QStringLiteral("/bin")).ok());
}

// The whole road on a fresh configuration: New, "Update Device UDP", the address 127.0.0.1
// and "Execute Update Firmware" with a stand-in for the updater. The images are in the bin
// folder, the job in the workspace, and the stand-in ran once and found the job.
TEST_F(MainWindowRoad, WholeRoad_FreshConfigurationToTheStandIn)
{
    const Status icmp = createSystemIcmpEcho()->sendRequest(0x7F000001, 0, AddressCheck::payload());
    if (!icmp.ok())
        GTEST_SKIP() << "no ICMP socket may be opened here: " << qPrintable(icmp.error().message);
    ASSERT_TRUE(QFile::remove(path("Dizazuredo.xml")));
    writeStandInUpdater();
    start();

    onNextDialog<TFNew_Project>([](TFNew_Project &dialog) {
        dialog.findChild<QLineEdit *>(QStringLiteral("E_New_Proj"))
            ->setText(QStringLiteral("Road"));
        dialog.Btn_OKClick();
    });
    click("Btn_New");
    ASSERT_EQ(window->context().settings.configurationName, QStringLiteral("Road"));

    onNextDialog<TFBoot>([](TFBoot &dialog) {
        EXPECT_EQ(dialog.Form_Type, 1);
        dialog.E_IP(1)->setText(QStringLiteral("127"));
        dialog.E_IP(2)->setText(QStringLiteral("0"));
        dialog.E_IP(3)->setText(QStringLiteral("0"));
        dialog.E_IP(4)->setText(QStringLiteral("1"));
        dialog.Btn_Update()->click();
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open after the update";
    });
    click("Btn_CreateBin");

    EXPECT_EQ(dialogsSeen, 2);
    EXPECT_TRUE(messages.shown.isEmpty()) << qPrintable(messages.texts().join(u'\n'));
    const QString road = path("PROJECTS/Road");
    ImageCompiler compiler;
    const Result<DeviceImages> expected =
        compiler.Compile_Image(ImageCompiler::pathsInProject(road));
    ASSERT_TRUE(expected.ok());
    EXPECT_EQ(contents(road + QStringLiteral("/bin/bank1.bin")), expected->bank1);
    EXPECT_EQ(contents(road + QStringLiteral("/bin/bank2.bin")), expected->bank2);
    EXPECT_EQ(contents(road + QStringLiteral("/bin/bank1.bin")).size(), 2048);

    const auto operation = [](const QString &file, const char *start, const char *bank,
                              const char *writeCss, const char *goToApp) {
        return QByteArray("<Operation><Ope_Protection_Enabled/>"
                          "<Ope_GoToBoot_Before>0</Ope_GoToBoot_Before>"
                          "<Ope_GoToApp_Before>0</Ope_GoToApp_Before><Ope_IP_Address/>"
                          "<Ope_Port>2008</Ope_Port><Ope_Port_Sec>2007</Ope_Port_Sec>"
                          "<Ope_Erase_Memory>0</Ope_Erase_Memory><Ope_FileName>") +
               QDir::toNativeSeparators(file).toUtf8() + "</Ope_FileName><Ope_Start_Address>" +
               start + "</Ope_Start_Address><Ope_Memory_Type>0</Ope_Memory_Type><Ope_Bank_Type>" +
               bank + "</Ope_Bank_Type><Ope_Read_Back>1</Ope_Read_Back><Ope_Write_CSS>" + writeCss +
               "</Ope_Write_CSS><Ope_Address_CSS>0x07A00</Ope_Address_CSS>"
               "<Ope_Command_CSS>0x02</Ope_Command_CSS>"
               "<Ope_Write_Internal_Data>0</Ope_Write_Internal_Data>"
               "<Ope_WID_Address>0x07810</Ope_WID_Address><Ope_WID_Command>0x02</Ope_WID_Command>"
               "<Ope_WID_Data>0x00, 0x00, 0x00, 0x01</Ope_WID_Data><Ope_GoToApp_After>" +
               goToApp + "</Ope_GoToApp_After></Operation>";
    };
    const QByteArray job =
        "<Ethernet_Update><Version>1000</Version><Title>Varnex - QC52318 Ethernet Update</Title>"
        "<IP_Address_Dev>127.0.0.1</IP_Address_Dev><Application_Port>10000</Application_Port>"
        "<Boot_Port>2008</Boot_Port><Boot_Port_Sec>2007</Boot_Port_Sec>"
        "<Address_Protection>0x07800</Address_Protection><Protections>"
        "<Protection>0x1FC</Protection><Protection>0x578</Protection>"
        "<Protection>0x579</Protection></Protections><Operations>" +
        operation(path("MASTER/Sim52318.sim"), "0x8000", "1", "1", "0") +
        operation(road + QStringLiteral("/bin/bank1.bin"), "0x07000", "2", "0", "0") +
        operation(road + QStringLiteral("/bin/bank2.bin"), "0x80000", "2", "0", "1") +
        "</Operations></Ethernet_Update>";
    EXPECT_EQ(contents(path("Ethernet_Update.xml")), job);
    EXPECT_EQ(contents(path("job-seen.xml")), job);
    EXPECT_EQ(contents(path("runs.log")), "run 0\n");
    EXPECT_EQ(window->context().settings.ipAddress, QStringLiteral("127.0.0.1"));
}

} // namespace
