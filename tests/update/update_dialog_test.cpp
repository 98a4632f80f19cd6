#include "common/app_context.h"
#include "common/ui/fitted_text.h"
#include "common/ui/title_panel.h"
#include "fake_icmp_echo.h"
#include "fake_program_runner.h"
#include "image/image_compiler.h"
#include "support/fake_message_sink.h"
#include "support/fake_wait_clock.h"
#include "update/ui/update_dialog.h"
#include "update/update_job.h"

// Qt
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// standard
#include <gtest/gtest.h>

namespace {

constexpr quint32 kGateway = (10u << 24) | (0u << 16) | (0u << 8) | 7u;

// A dialog over a temporary workspace, with a scripted echo and updater and clocks that move
// only when the dialog waits.
class UpdateDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(workspace.isValid());
        context.messages = &messages;
        context.settings.workspace = workspace.path();
        context.settings.masterFolder = workspace.filePath(QStringLiteral("MASTER"));
        context.settings.projectFolder = workspace.filePath(QStringLiteral("PROJECTS/Plant"));
        // the pair that the compile before the dialog wrote
        ASSERT_TRUE(QDir().mkpath(context.settings.projectFolder));
        ASSERT_TRUE(ImageCompiler::Write_Image_Files(
                        {QByteArray(2048, '\x01'), QByteArray(8, '\x02')}, binFolder())
                        .ok());

        auto echoOwned = std::make_unique<FakeIcmpEcho>(*pingClock);
        echo = echoOwned.get();
        auto runnerOwned = std::make_unique<FakeProgramRunner>();
        runner = runnerOwned.get();
        dialog.setServices({std::move(echoOwned), std::move(pingClockOwned), std::move(runnerOwned),
                            std::move(updaterClockOwned), 150000});
    }

    void typeAddress(const char *a, const char *b, const char *c, const char *d)
    {
        dialog.E_IP(1)->setText(QString::fromLatin1(a));
        dialog.E_IP(2)->setText(QString::fromLatin1(b));
        dialog.E_IP(3)->setText(QString::fromLatin1(c));
        dialog.E_IP(4)->setText(QString::fromLatin1(d));
    }

    QString jobPath() const { return workspace.filePath(QStringLiteral("Ethernet_Update.xml")); }
    QString binFolder() const { return context.settings.projectFolder + QStringLiteral("/bin"); }

    QTemporaryDir workspace;
    FakeMessageSink messages;
    AppContext context;
    std::unique_ptr<FakeWaitClock> pingClockOwned = std::make_unique<FakeWaitClock>();
    std::unique_ptr<FakeWaitClock> updaterClockOwned = std::make_unique<FakeWaitClock>();
    FakeWaitClock *pingClock = pingClockOwned.get();
    FakeWaitClock *updaterClock = updaterClockOwned.get();
    FakeIcmpEcho *echo = nullptr;
    FakeProgramRunner *runner = nullptr;
    TFBoot dialog{context};
};

// The Ethernet mode: title, address and options panels from the top, buttons at the bottom,
// 449 px wide, with the texts and hints of the string table.
TEST_F(UpdateDialog, LayoutAndTexts)
{
    dialog.FormShow();

    EXPECT_EQ(dialog.Form_Type, 1);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Update Device by Ethernet (UDP)"));
    EXPECT_EQ(dialog.P_Title()->L_SW_Code()->text(), QStringLiteral("QC52318"));
    EXPECT_EQ(dialog.P_Title()->L_SW_Desc()->text(),
              QStringLiteral("Update Device Using the Ethernet Port"));
    EXPECT_EQ(dialog.width(), 449);
    EXPECT_EQ(dialog.height(),
              69 + dialog.P_IP_Address()->height() + dialog.P_Options()->height() + 40);
    EXPECT_EQ(dialog.P_IP_Address()->y(), 69);
    EXPECT_EQ(dialog.P_Options()->y(),
              dialog.P_IP_Address()->y() + dialog.P_IP_Address()->height());
    EXPECT_EQ(dialog.P_Button()->y() + dialog.P_Button()->height(), dialog.height());

    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("L_IP_Address"))->text(),
              QStringLiteral("Insert the IP Address of Device"));
    const char *const hints[] = {
        "Insert first byte of IP Address", "Insert second byte of IP Address",
        "Insert third byte of IP Address", "Insert fourth byte of IP Address"};
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(dialog.E_IP(i)->toolTip(), QString::fromLatin1(hints[i - 1]));
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("L_Update_Option"))->text(),
              QStringLiteral("Select Update Options"));
    ASSERT_EQ(dialog.CB_Update_Options()->count(), 3);
    EXPECT_EQ(dialog.CB_Update_Options()->itemText(0), QStringLiteral("Firmware + Configuration"));
    EXPECT_EQ(dialog.CB_Update_Options()->itemText(1), QStringLiteral("Firmware"));
    EXPECT_EQ(dialog.CB_Update_Options()->itemText(2), QStringLiteral("Configuration"));
    EXPECT_FALSE(dialog.CB_Update_Options()->isEditable());
    EXPECT_EQ(dialog.CB_Update_Options()->toolTip(),
              QStringLiteral("Select the operation to do in update"));
    EXPECT_EQ(dialog.CB_Update_Option_Read_Back()->text(), QStringLiteral("Read Back"));
    EXPECT_EQ(dialog.CB_Update_Option_Read_Back()->toolTip(),
              QStringLiteral(
                  "Enable or disable the possibility to read back the Firmware/Configuration"));
    EXPECT_EQ(dialog.Btn_Cancel()->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dialog.Btn_Cancel()->toolTip(), QStringLiteral("Exit without to do the Update"));
    EXPECT_EQ(dialog.Btn_Update()->text(), QStringLiteral("Execute Update Firmware"));
    EXPECT_EQ(dialog.Btn_Update()->toolTip(), QStringLiteral("Start the update of Device"));
}

// At first the fields show the remembered default address, the first option and Read Back.
TEST_F(UpdateDialog, FirstShow_DefaultAddressAndOptions)
{
    dialog.FormShow();

    EXPECT_EQ(dialog.addressText(), QStringLiteral("192.168.2.205"));
    EXPECT_EQ(dialog.CB_Update_Options()->currentIndex(), 0);
    EXPECT_TRUE(dialog.CB_Update_Option_Read_Back()->isChecked());
}

// A remembered address that is not four octets leaves the fields as they were.
TEST_F(UpdateDialog, RememberedAddressNotAnAddress_FieldsKept)
{
    context.settings.ipAddress = QStringLiteral("192.168.2");
    typeAddress("1", "2", "3", "4");

    dialog.FormShow();

    EXPECT_EQ(dialog.addressText(), QStringLiteral("1.2.3.4"));
}

// "." moves to the next address field and is not typed; in the last field it does nothing.
TEST_F(UpdateDialog, DotKey_MovesToTheNextField)
{
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    typeAddress("", "", "", "");
    dialog.E_IP(1)->setFocus();

    QTest::keyClicks(dialog.E_IP(1), QStringLiteral("10."));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0."));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1."));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7."));

    EXPECT_EQ(dialog.addressText(), QStringLiteral("10.0.1.7"));
    EXPECT_EQ(QApplication::focusWidget(), dialog.E_IP(4));
    dialog.hide();
}

// A gateway that never answers: "Device Not Found!", nothing written or started, nothing
// remembered, and the button works again.
TEST_F(UpdateDialog, NoAnswer_DeviceNotFound)
{
    dialog.FormShow();
    typeAddress("10", "0", "0", "7");

    dialog.Btn_UpdateClick();

    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.first().kind, FakeMessageSink::Kind::Warning);
    EXPECT_EQ(messages.shown.first().text, QStringLiteral("Device Not Found!"));
    EXPECT_EQ(dialog.ping_res, EchoStatus::NoAnswer);
    EXPECT_GT(pingClock->now, 5000);
    EXPECT_FALSE(QFile::exists(jobPath()));
    EXPECT_TRUE(runner->started.isEmpty());
    EXPECT_EQ(context.settings.ipAddress, QStringLiteral("192.168.2.205"));
    EXPECT_TRUE(dialog.Btn_Update()->isEnabled());
}

// A pair of images that do not belong together (a compile cut short left a new bank2.bin
// beside the old bank1.bin) never reaches the updater: the message asks for a new compile,
// no job is written and nothing is started. The firmware alone needs no images.
TEST_F(UpdateDialog, MismatchedImages_Refused)
{
    QFile bank2(binFolder() + QStringLiteral("/bank2.bin"));
    ASSERT_TRUE(bank2.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bank2.write("from another compile");
    bank2.close();
    dialog.FormShow();
    typeAddress("10", "0", "0", "7");
    echo->script = {{0, 24}, {0, 24}, {0, 24}, {0, 24}};

    dialog.Btn_UpdateClick();

    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.first().kind, FakeMessageSink::Kind::Error);
    EXPECT_TRUE(messages.shown.first().text.contains(QStringLiteral("bank2.bin")))
        << messages.shown.first().text.toStdString();
    EXPECT_FALSE(QFile::exists(jobPath()));
    EXPECT_TRUE(runner->started.isEmpty());

    messages.shown.clear();
    dialog.CB_Update_Options()->setCurrentIndex(int(UpdateOption::Firmware));
    dialog.Btn_UpdateClick();
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(runner->started.size(), 1);
}

// A host name in the fields is no address the update takes: "Error!!! Check the Ip Address",
// without asking the name service.
TEST_F(UpdateDialog, HostName_CheckTheAddress)
{
    dialog.FormShow();
    typeAddress("gate", "way", "example", "invalid");
    echo->names.insert(QStringLiteral("gate.way.example.invalid"), kGateway);

    dialog.Btn_UpdateClick();

    EXPECT_TRUE(echo->resolved.isEmpty());

    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.first().kind, FakeMessageSink::Kind::Error);
    EXPECT_EQ(messages.shown.first().text, QStringLiteral("Error!!! Check the Ip Address"));
    EXPECT_EQ(dialog.ping_res, EchoStatus::None);
    EXPECT_TRUE(runner->started.isEmpty());
}

// While the check runs the window keeps working, but the button is off: a second press
// cannot start a second check or a second updater.
TEST_F(UpdateDialog, ButtonOffWhileChecking_NoSecondUpdate)
{
    dialog.FormShow();
    typeAddress("10", "0", "0", "7");
    echo->script = {{100, 24}, {100, 24}};
    QList<bool> enabledWhileWaiting;
    pingClock->onWait = [&] {
        enabledWhileWaiting.append(dialog.Btn_Update()->isEnabled());
        dialog.Btn_Update()->click();
        dialog.Btn_UpdateClick();
    };

    dialog.Btn_UpdateClick();

    ASSERT_FALSE(enabledWhileWaiting.isEmpty());
    EXPECT_FALSE(enabledWhileWaiting.contains(true));
    EXPECT_EQ(echo->requests.size(), 2);
    EXPECT_EQ(runner->started.size(), 1);
    EXPECT_TRUE(dialog.Btn_Update()->isEnabled());
}

// Cancel pressed while the check runs closes the dialog, and the update does not happen:
// no job, no updater, nothing remembered.
TEST_F(UpdateDialog, CancelDuringCheck_NoUpdate)
{
    dialog.show();
    typeAddress("10", "0", "0", "7");
    echo->script = {{100, 24}, {100, 24}};
    pingClock->onWait = [&] {
        if (dialog.isVisible())
            dialog.Btn_Cancel()->click();
    };

    dialog.Btn_UpdateClick();

    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_FALSE(QFile::exists(jobPath()));
    EXPECT_TRUE(runner->started.isEmpty());
    EXPECT_EQ(context.settings.ipAddress, QStringLiteral("192.168.2.205"));
}

// A gateway that answers: the address, option and flag are remembered, the job is written
// into the workspace and the updater is started once, without arguments.
TEST_F(UpdateDialog, Answered_JobWrittenAndUpdaterStarted)
{
    dialog.FormShow();
    typeAddress("10", "0", "000", "7");
    dialog.CB_Update_Options()->setCurrentIndex(1);
    dialog.CB_Update_Option_Read_Back()->setChecked(false);
    echo->script = {{0, 24}, {0, 24}};

    dialog.Btn_UpdateClick();

    EXPECT_TRUE(messages.shown.isEmpty()) << qPrintable(messages.texts().join(u'\n'));
    ASSERT_EQ(echo->requests.size(), 2);
    EXPECT_EQ(echo->requests.first().address, kGateway);
    EXPECT_EQ(context.settings.ipAddress, QStringLiteral("10.0.000.7"));
    EXPECT_EQ(context.settings.updateOption, 1);
    EXPECT_FALSE(context.settings.readBack);
    QFile job(jobPath());
    ASSERT_TRUE(job.open(QIODevice::ReadOnly));
    // the job names the address that answered, without the leading zeros another reader
    // might take for octal
    EXPECT_EQ(job.readAll(), updateJobBytes(makeUpdateJob(
                                 QStringLiteral("10.0.0.7"), UpdateOption::Firmware, false,
                                 context.settings.masterFolder, context.settings.projectFolder)));
    EXPECT_EQ(runner->started, QStringList{workspace.filePath(QStringLiteral("Ethernet_Update"))});

    // Shown again, the dialog offers what was used last.
    TFBoot reopened(context);
    reopened.FormShow();
    EXPECT_EQ(reopened.addressText(), QStringLiteral("10.0.000.7"));
    EXPECT_EQ(reopened.CB_Update_Options()->currentIndex(), 1);
    EXPECT_FALSE(reopened.CB_Update_Option_Read_Back()->isChecked());
}

// The fields stay editable while the check runs. A field changed meanwhile does not reach
// the job: it holds the address that answered, and the remembered address is the one
// checked.
TEST_F(UpdateDialog, FieldChangedDuringCheck_JobHoldsWhatWasChecked)
{
    dialog.FormShow();
    typeAddress("10", "0", "0", "7");
    echo->script = {{100, 24}, {100, 24}};
    pingClock->onWait = [&] { dialog.E_IP(4)->setText(QStringLiteral("99")); };

    dialog.Btn_UpdateClick();

    ASSERT_EQ(echo->requests.size(), 2);
    EXPECT_EQ(echo->requests.first().address, kGateway);
    QFile job(jobPath());
    ASSERT_TRUE(job.open(QIODevice::ReadOnly));
    EXPECT_TRUE(job.readAll().contains("<IP_Address_Dev>10.0.0.7</IP_Address_Dev>"));
    EXPECT_EQ(context.settings.ipAddress, QStringLiteral("10.0.0.7"));
}

// Fields that the name service would read as an address in its own way ("0x7f" and "1" make
// 0x7f.0.0.1, which it takes for 127.0.0.1) fail the check at once: nothing is sent or written.
TEST_F(UpdateDialog, HexField_CheckTheAddress)
{
    dialog.FormShow();
    typeAddress("0x7f", "0", "0", "1");
    echo->names.insert(QStringLiteral("0x7f.0.0.1"), 0x7F000001);
    echo->script = {{0, 24}, {0, 24}};

    dialog.Btn_UpdateClick();

    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.first().text, QStringLiteral("Error!!! Check the Ip Address"));
    EXPECT_TRUE(echo->resolved.isEmpty());
    EXPECT_TRUE(echo->requests.isEmpty());
    EXPECT_FALSE(QFile::exists(jobPath()));
}

// An address that the road refuses (not four decimal fields of 0 to 255) is one that cannot
// be used at all: "Error!!! Check the Ip Address", no echo sent, the earlier job left as it
// was, nothing started and nothing remembered.
TEST_F(UpdateDialog, AddressRefused_CheckTheAddressAndNothingWritten)
{
    QFile earlier(jobPath());
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("<Ethernet_Update>earlier</Ethernet_Update>");
    earlier.close();
    dialog.FormShow();
    typeAddress("999", "1", "1", "1");
    echo->script = {{0, 24}, {0, 24}};

    dialog.Btn_UpdateClick();

    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.first().kind, FakeMessageSink::Kind::Error);
    EXPECT_EQ(messages.shown.first().text, QStringLiteral("Error!!! Check the Ip Address"));
    EXPECT_EQ(dialog.ping_res, EchoStatus::None);
    EXPECT_TRUE(echo->requests.isEmpty());
    QFile job(jobPath());
    ASSERT_TRUE(job.open(QIODevice::ReadOnly));
    EXPECT_EQ(job.readAll(), "<Ethernet_Update>earlier</Ethernet_Update>");
    EXPECT_TRUE(runner->started.isEmpty());
    EXPECT_EQ(context.settings.ipAddress, QStringLiteral("192.168.2.205"));
    EXPECT_TRUE(dialog.Btn_Update()->isEnabled());
}

// How the updater ended reaches the user: nothing for exit code 0, an error with the exit
// code, an error for a crash, and a warning when it still runs at the wait limit (it is left
// running). The running-time window is gone before the message.
struct UpdaterEndCase
{
    const char *name;
    int pollsUntilExit; // -1: never ends
    int exitCode;
    bool crashed;
    std::optional<FakeMessageSink::Kind> kind;
    const char *text; // %1: the updater's path
};

const UpdaterEndCase kUpdaterEndCases[] = {
    {"ExitZero", 3, 0, false, std::nullopt, ""},
    {"ExitOne", 3, 1, false, FakeMessageSink::Kind::Error,
     "The updater program ended with exit code 1: %1"},
    {"Crash", 3, 0, true, FakeMessageSink::Kind::Error, "The updater program crashed: %1"},
    {"StillRunning", -1, 0, false, FakeMessageSink::Kind::Warning,
     "The updater program is still running after 150 s; it goes on without the configurator "
     "waiting for it: %1"},
};

class UpdaterEndShown : public UpdateDialog, public ::testing::WithParamInterface<UpdaterEndCase>
{
};

TEST_P(UpdaterEndShown, OneClearMessage)
{
    const UpdaterEndCase &c = GetParam();
    dialog.FormShow();
    typeAddress("10", "0", "0", "7");
    echo->script = {{0, 24}, {0, 24}};
    runner->pollsUntilExit = c.pollsUntilExit;
    runner->exitCode = c.exitCode;
    runner->crashed = c.crashed;
    bool progressAtMessage = false;
    messages.onShown = [&](const FakeMessageSink::Shown &) {
        for (QWidget *window : QApplication::topLevelWidgets())
            progressAtMessage |= window->isVisible() && qobject_cast<QProgressDialog *>(window);
    };

    dialog.Btn_UpdateClick();

    ASSERT_EQ(runner->started.size(), 1);
    if (!c.kind) {
        EXPECT_TRUE(messages.shown.isEmpty()) << qPrintable(messages.texts().join(u'\n'));
    } else {
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown.first().kind, *c.kind);
        EXPECT_EQ(messages.shown.first().text,
                  QString::fromLatin1(c.text).arg(runner->started.first()));
    }
    EXPECT_FALSE(progressAtMessage);
    EXPECT_EQ(runner->abandoned, c.pollsUntilExit < 0 ? 1 : 0);
    EXPECT_EQ(context.settings.ipAddress, QStringLiteral("10.0.0.7"));
    EXPECT_TRUE(dialog.Btn_Update()->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Updater, UpdaterEndShown, ::testing::ValuesIn(kUpdaterEndCases),
                         [](const auto &info) { return std::string(info.param.name); });

// While the updater runs, a modal window shows for how long, and it goes away afterwards.
TEST_F(UpdateDialog, UpdaterRunning_ProgressWindowShowsElapsedTime)
{
    dialog.FormShow();
    typeAddress("10", "0", "0", "7");
    echo->script = {{0, 24}, {0, 24}};
    runner->pollsUntilExit = 250;
    QStringList labels;
    bool modal = false;
    updaterClock->onWait = [&] {
        ASSERT_NE(dialog.progressWindow(), nullptr);
        modal = dialog.progressWindow()->isVisible() &&
                dialog.progressWindow()->windowModality() == Qt::ApplicationModal;
        labels.append(dialog.progressWindow()->labelText());
    };

    dialog.Btn_UpdateClick();

    EXPECT_TRUE(modal);
    EXPECT_TRUE(labels.contains(QStringLiteral("Ethernet_Update is running: 2 s")));
    EXPECT_EQ(dialog.progressWindow(), nullptr);
    EXPECT_EQ(runner->abandoned, 0);
    EXPECT_TRUE(dialog.Btn_Update()->isEnabled());
}

// An updater that the system refuses to start is reported with the system's reason.
TEST_F(UpdateDialog, UpdaterCannotStart_Reported)
{
    dialog.FormShow();
    typeAddress("10", "0", "0", "7");
    echo->script = {{0, 24}, {0, 24}};
    runner->startFailure =
        StartFailure{StartFailure::Kind::Failed, QStringLiteral("Exec format error")};

    dialog.Btn_UpdateClick();

    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.first().kind, FakeMessageSink::Kind::Error);
    EXPECT_EQ(messages.shown.first().text,
              QStringLiteral("The updater program could not be started (Exec format error): ") +
                  workspace.filePath(QStringLiteral("Ethernet_Update")));
    EXPECT_TRUE(QFile::exists(jobPath()));
    EXPECT_TRUE(dialog.Btn_Update()->isEnabled());
}

// The updater cannot be started: the user reads the cause in plain words, and no progress
// window is ever visible while the message is shown, nor comes up after it. The real runner
// is used, so the causes are the system's own.
struct StartCase
{
    const char *name;
    void (*prepare)(const QString &programPath);
    const char *message; // %1: the program's path
};

const StartCase kStartCases[] = {
    {"Missing", [](const QString &) {}, "The updater program was not found: %1"},
    {"NotExecutable",
     [](const QString &path) {
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         file.write("#!/bin/sh\nexit 0\n");
         file.close();
         ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
     },
     "The updater program is not executable: %1"},
    {"Folder", [](const QString &path) { ASSERT_TRUE(QDir().mkpath(path)); },
     "The updater program is not executable: %1"},
};

class UpdaterStart : public UpdateDialog, public ::testing::WithParamInterface<StartCase>
{
};

TEST_P(UpdaterStart, CauseInPlainWordsAndNoProgressWindow)
{
    auto answeringClock = std::make_unique<FakeWaitClock>();
    auto answering = std::make_unique<FakeIcmpEcho>(*answeringClock);
    answering->script = {{0, 24}, {0, 24}};
    dialog.setServices({std::move(answering), std::move(answeringClock),
                        createSystemProgramRunner(), std::make_unique<FakeWaitClock>(), 150000});
    const QString program = workspace.filePath(QStringLiteral("Ethernet_Update"));
    GetParam().prepare(program);
    dialog.show();
    QList<QWidget *> visibleAtMessage;
    messages.onShown = [&](const FakeMessageSink::Shown &) {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible() && qobject_cast<QProgressDialog *>(window))
                visibleAtMessage.append(window);
    };

    dialog.Btn_UpdateClick();

    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.first().kind, FakeMessageSink::Kind::Error);
    EXPECT_EQ(messages.shown.first().text, QString::fromLatin1(GetParam().message).arg(program));
    EXPECT_TRUE(visibleAtMessage.isEmpty());
    // No progress window is left over that a timer could bring up later.
    EXPECT_TRUE(dialog.findChildren<QProgressDialog *>().isEmpty());
    EXPECT_EQ(dialog.progressWindow(), nullptr);
    EXPECT_TRUE(dialog.Btn_Update()->isEnabled());
    dialog.hide();
}

INSTANTIATE_TEST_SUITE_P(Updater, UpdaterStart, ::testing::ValuesIn(kStartCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The same with a start that fails in the system itself: the progress window never shows.
TEST_F(UpdateDialog, StartRefusedBySystem_NoProgressWindowEver)
{
    dialog.FormShow();
    typeAddress("10", "0", "0", "7");
    echo->script = {{0, 24}, {0, 24}};
    runner->startFailure = StartFailure{StartFailure::Kind::Failed, QStringLiteral("no memory")};
    bool progressSeen = false;
    const auto lookForProgress = [&] {
        for (QWidget *window : QApplication::topLevelWidgets())
            progressSeen |= window->isVisible() && qobject_cast<QProgressDialog *>(window);
    };
    updaterClock->onWait = lookForProgress;
    messages.onShown = [&](const FakeMessageSink::Shown &) { lookForProgress(); };

    dialog.Btn_UpdateClick();

    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_FALSE(progressSeen);
    EXPECT_TRUE(dialog.findChildren<QProgressDialog *>().isEmpty());
}

// While the address check runs, the cursor says "busy" and a short text says what the
// dialog is doing; both are gone before the result is shown.
TEST_F(UpdateDialog, AddressCheck_BusyCursorAndStatus)
{
    dialog.show();
    typeAddress("10", "0", "0", "7");
    bool busy = false;
    bool statusShown = false;
    QString status;
    pingClock->onWait = [&] {
        busy = QApplication::overrideCursor() &&
               QApplication::overrideCursor()->shape() == Qt::BusyCursor;
        statusShown = dialog.L_Status()->isVisible();
        status = dialog.L_Status()->text();
    };
    bool busyAtMessage = true;
    messages.onShown = [&](const FakeMessageSink::Shown &) {
        busyAtMessage = QApplication::overrideCursor() != nullptr || dialog.L_Status()->isVisible();
    };

    dialog.Btn_UpdateClick();

    EXPECT_TRUE(busy);
    EXPECT_TRUE(statusShown);
    EXPECT_EQ(status, QStringLiteral("Looking for the device…"));
    ASSERT_EQ(messages.texts(), QStringList{QStringLiteral("Device Not Found!")});
    EXPECT_FALSE(busyAtMessage);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(dialog.L_Status()->isVisible());
    dialog.hide();
}

// Enter on a focused button presses it: Execute starts the check, Cancel closes.
TEST_F(UpdateDialog, EnterPressesTheFocusedButton)
{
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    typeAddress("10", "0", "0", "7");

    dialog.Btn_Update()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), dialog.Btn_Update());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Device Not Found!")});
    EXPECT_TRUE(dialog.isVisible());

    dialog.Btn_Cancel()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), dialog.Btn_Cancel());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// A caption longer than its button or line is shortened with "…" inside the fixed sizes,
// and the whole text leads the tooltip, ahead of the hint.
TEST_F(UpdateDialog, LongCaptions_ShortenedWithTheWholeTextAsTooltip)
{
    const QString execute = QStringLiteral("Aktualisierung der Firmware jetzt ausführen");
    const QString executeHint = QStringLiteral("Aktualisierung des Geräts starten");
    const QString address = QStringLiteral(
        "Geben Sie hier die IP-Adresse des Geräts ein, das aktualisiert werden soll, wie sie im "
        "Netzwerk eingestellt ist");
    context.strings.setText(1020, execute);
    context.strings.setText(1035, executeHint);
    context.strings.setText(1006, address);
    context.strings.setText(1019, QStringLiteral("Abbrechen"));

    dialog.FormShow();

    QPushButton *button = dialog.Btn_Update();
    EXPECT_EQ(button->size(), QSize(170, 28));
    EXPECT_TRUE(button->text().endsWith(QChar(0x2026))) << qPrintable(button->text());
    EXPECT_TRUE(execute.startsWith(button->text().chopped(1)));
    EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), FittedText::room(button));
    EXPECT_EQ(button->toolTip(), execute + QLatin1Char('\n') + executeHint);

    auto *label = dialog.findChild<QLabel *>(QStringLiteral("L_IP_Address"));
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026)));
    EXPECT_LE(label->x() + label->width(), dialog.width());
    EXPECT_EQ(label->toolTip(), address);

    // A caption that fits is left whole, with the hint alone as its tooltip.
    EXPECT_EQ(dialog.Btn_Cancel()->text(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(dialog.Btn_Cancel()->toolTip(), QStringLiteral("Exit without to do the Update"));
}

// The title panel takes its width from the window only when it is shown: a description
// longer than the window is shortened then, and stays inside.
TEST_F(UpdateDialog, LongTitleDescription_ShortenedOnceShown)
{
    const QString description =
        QStringLiteral("Ger\u00e4t \u00fcber den Ethernet-Anschluss des Umsetzers aktualisieren");
    context.strings.setText(1003, description);

    dialog.show();

    QLabel *desc = dialog.P_Title()->L_SW_Desc();
    EXPECT_TRUE(desc->text().endsWith(QChar(0x2026))) << qPrintable(desc->text());
    EXPECT_LE(desc->x() + desc->fontMetrics().horizontalAdvance(desc->text()), dialog.width());
    EXPECT_EQ(desc->toolTip(), description);
    dialog.hide();
}

} // namespace
