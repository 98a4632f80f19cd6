#include "fake_icmp_echo.h"
#include "image/image_compiler.h"
#include "support/fake_wait_clock.h"
#include "update/update_service.h"

// Qt
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

// standard
#include <csignal>
#include <gtest/gtest.h>
#include <sys/types.h>

namespace {

constexpr quint32 kLoopback = 0x7F000001;

// A workspace with MASTER and the configuration Plant, a scripted echo that answers at once,
// and the real program runner with a stand-in updater written into the workspace.
class UpdateRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("MASTER")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("PROJECTS/Plant/bin")));
        auto pingClock = std::make_unique<FakeWaitClock>();
        auto fakeEcho = std::make_unique<FakeIcmpEcho>(*pingClock);
        echo = fakeEcho.get();
        echo->script = {{0, 24}, {0, 24}};
        services.echo = std::move(fakeEcho);
        services.pingClock = std::move(pingClock);
        services.runner = createSystemProgramRunner();
        services.updaterClock = std::make_unique<EventLoopWaitClock>();
    }

    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    QString program() const { return Updater::programPath(dir.path()); }

    UpdateService service()
    {
        return UpdateService(services, {dir.path(), path("MASTER"), path("PROJECTS/Plant")});
    }

    // The stand-in logs each run and keeps a copy of the job it found, then runs body.
    void writeUpdater(const char *body)
    {
        QFile script(program());
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QByteArray("#!/bin/sh\n"
                                "dir=$(dirname \"$0\")\n"
                                "echo run >> \"$dir/runs.log\"\n"
                                "cp \"$dir/Ethernet_Update.xml\" \"$dir/job-seen.xml\"\n") +
                     body);
        script.close();
        ASSERT_TRUE(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
    }

    static void writeFile(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    static QByteArray contents(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    static std::vector<UpdateStep> stepsOf(const UpdateOutcome &outcome)
    {
        std::vector<UpdateStep> steps;
        for (const UpdateStepResult &result : outcome.steps)
            steps.push_back(result.step);
        return steps;
    }

    QTemporaryDir dir;
    UpdateServices services;
    FakeIcmpEcho *echo = nullptr;
};

// Every file below a folder with its bytes and time of last change.
using Snapshot = QMap<QString, std::pair<QByteArray, QDateTime>>;

Snapshot snapshot(const QString &folder)
{
    Snapshot files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile f(file);
        files.insert(file, {f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(),
                            QFileInfo(file).fileTime(QFileDevice::FileModificationTime)});
    }
    return files;
}

// How the updater ends, told apart: the real runner starts a real script that exits with 0
// or 1, kills itself, or sleeps past the wait limit. Only exit code 0 is a success; the
// others end the road at the updater's end with the code, the crash or the time-out as data
// and a text naming the program.
struct UpdaterEndCase
{
    const char *name;
    const char *script;
    bool hangs; // waited for on a fake clock with a short limit
    bool crashed;
    int exitCode;
    const char *failure; // %1: the program's path; empty for success
};

const UpdaterEndCase kUpdaterEndCases[] = {
    {"ExitZero", "exit 0\n", false, false, 0, ""},
    {"ExitOne", "exit 1\n", false, false, 1, "The updater program ended with exit code 1: %1"},
    {"Crash", "kill -KILL $$\n", false, true, 0, "The updater program crashed: %1"},
    {"Hang", "exec sleep 600\n", true, false, 0,
     "The updater program is still running after 2 s; it goes on without the configurator "
     "waiting for it: %1"},
};

class UpdaterEnd : public UpdateRoad, public ::testing::WithParamInterface<UpdaterEndCase>
{
};

TEST_P(UpdaterEnd, ReportedAsTheLastStep)
{
    const UpdaterEndCase &c = GetParam();
    writeUpdater(c.script);
    FakeWaitClock *fakeClock = nullptr;
    if (c.hangs) {
        auto clock = std::make_unique<FakeWaitClock>();
        fakeClock = clock.get();
        services.updaterClock = std::move(clock);
        services.updaterLimitMs = 2000;
    }

    const UpdateOutcome outcome =
        service().run({QStringLiteral("127.0.0.01"), UpdateOption::FirmwareAndConfiguration, true});

    const std::vector<UpdateStep> everyStep = {UpdateStep::Arguments,    UpdateStep::Compile,
                                               UpdateStep::Images,       UpdateStep::AddressCheck,
                                               UpdateStep::ImagePair,    UpdateStep::Job,
                                               UpdateStep::UpdaterStart, UpdateStep::UpdaterEnd};
    EXPECT_EQ(stepsOf(outcome), everyStep);
    ASSERT_TRUE(outcome.updater.has_value()) << qPrintable(outcome.failure());
    const bool success = *c.failure == '\0';
    EXPECT_EQ(outcome.failure(),
              success ? QString() : QString::fromLatin1(c.failure).arg(program()));
    EXPECT_EQ(outcome.succeeded(), success);
    EXPECT_EQ(outcome.failedStep(), success ? std::nullopt : std::optional(UpdateStep::UpdaterEnd));
    EXPECT_EQ(outcome.updater->ended, !c.hangs);
    if (c.hangs) {
        EXPECT_EQ(fakeClock->now, 2000);
        ASSERT_GT(outcome.updater->processId, 0);
        EXPECT_EQ(::kill(pid_t(outcome.updater->processId), 0), 0) << "the updater was stopped";
        ::kill(pid_t(outcome.updater->processId), SIGKILL);
    } else {
        EXPECT_EQ(outcome.updater->exit.crashed, c.crashed);
        if (!c.crashed) {
            EXPECT_EQ(outcome.updater->exit.exitCode, c.exitCode);
        }
    }
    // The job names the address that answered, in plain decimal form, and the updater found it.
    EXPECT_EQ(echo->requests.size(), 2);
    EXPECT_EQ(echo->requests.first().address, kLoopback);
    EXPECT_EQ(outcome.jobAddress, QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(contents(path("Ethernet_Update.xml"))
                    .contains("<IP_Address_Dev>127.0.0.1</IP_Address_Dev>"));
    if (!c.hangs) { // the one left running may not have got that far yet
        EXPECT_EQ(contents(path("runs.log")), "run\n");
        EXPECT_EQ(contents(path("job-seen.xml")), contents(path("Ethernet_Update.xml")));
    }
    EXPECT_TRUE(ImageCompiler::checkImagePair(path("PROJECTS/Plant/bin")).ok());
}

INSTANTIATE_TEST_SUITE_P(Updater, UpdaterEnd, ::testing::ValuesIn(kUpdaterEndCases),
                         [](const auto &info) { return std::string(info.param.name); });

// An address that is not four decimal fields of 0 to 255 is refused before anything else:
// no image, job or log changes (bytes and times compared), no echo is sent and no name is
// looked up, for the whole road and for the road after the images alike.
TEST_F(UpdateRoad, AddressRefused_NothingWrittenOrAsked)
{
    writeUpdater("exit 0\n");
    writeFile(path("PROJECTS/Plant/bin/bank1.bin"), QByteArray(2048, '\x11'));
    writeFile(path("PROJECTS/Plant/bin/bank2.bin"), QByteArray(16, '\x22'));
    writeFile(path("PROJECTS/Plant/bin/") + ImageCompiler::pairRecordName(), "not a record\n");
    writeFile(path("Ethernet_Update.xml"), "<Ethernet_Update>earlier</Ethernet_Update>");
    echo->names.insert(QStringLiteral("gateway"), kLoopback);
    echo->names.insert(QStringLiteral("0x7f.0.0.1"), kLoopback);
    const Snapshot before = snapshot(dir.path());
    ASSERT_EQ(before.size(), 5);

    for (const char *address : {"999.1.1.1", "192.168.0.256", "10.0.0", "1.2.3.4.5", "0x7f.0.0.1",
                                "gateway", "", "1..2.3", "1.2.3.-4", " 1.2.3.4"}) {
        SCOPED_TRACE(address);
        const UpdateRequest request{QString::fromLatin1(address), UpdateOption::Configuration,
                                    true};

        for (const UpdateOutcome &outcome :
             {service().run(request), service().updateDevice(request)}) {
            EXPECT_EQ(stepsOf(outcome), std::vector<UpdateStep>{UpdateStep::Arguments});
            EXPECT_EQ(outcome.failedStep(), UpdateStep::Arguments);
            EXPECT_TRUE(outcome.failure().contains(QString::fromLatin1(address)))
                << qPrintable(outcome.failure());
            EXPECT_EQ(outcome.addressCheck.status, EchoStatus::None);
        }
    }

    EXPECT_TRUE(echo->requests.isEmpty());
    EXPECT_TRUE(echo->resolved.isEmpty());
    EXPECT_EQ(snapshot(dir.path()), before);
}

// A gateway that does not answer ends the road after the images: no job, no updater. The
// echo status says why, for the presenter's message.
TEST_F(UpdateRoad, NoAnswer_NoJobNoUpdater)
{
    writeUpdater("exit 0\n");
    echo->script.clear();

    const UpdateOutcome outcome =
        service().run({QStringLiteral("127.0.0.1"), UpdateOption::Configuration, true});

    EXPECT_EQ(outcome.failedStep(), UpdateStep::AddressCheck);
    EXPECT_EQ(outcome.addressCheck.status, EchoStatus::NoAnswer);
    EXPECT_TRUE(outcome.passed(UpdateStep::Images));
    EXPECT_TRUE(ImageCompiler::checkImagePair(path("PROJECTS/Plant/bin")).ok());
    EXPECT_FALSE(QFile::exists(path("Ethernet_Update.xml")));
    EXPECT_FALSE(QFile::exists(path("runs.log")));
}

// A presenter that no longer wants the update once the check has ended (its window was
// closed meanwhile) gets nothing written or started, although the gateway answered.
TEST_F(UpdateRoad, NoLongerWanted_NothingWrittenAfterTheCheck)
{
    writeUpdater("exit 0\n");
    UpdateHooks hooks;
    QList<UpdateStep> started;
    hooks.stepStarting = [&](UpdateStep step) { started.append(step); };
    hooks.stillWanted = [] { return false; };

    const UpdateOutcome outcome =
        service().updateDevice({QStringLiteral("127.0.0.1"), UpdateOption::Firmware, true}, hooks);

    EXPECT_TRUE(outcome.cancelled);
    EXPECT_TRUE(outcome.passed(UpdateStep::AddressCheck));
    EXPECT_EQ(started, (QList<UpdateStep>{UpdateStep::Arguments, UpdateStep::AddressCheck}));
    EXPECT_FALSE(QFile::exists(path("Ethernet_Update.xml")));
    EXPECT_FALSE(QFile::exists(path("runs.log")));
}

} // namespace
