#include "platform/wait_clock.h"
#include "support/fake_wait_clock.h"
#include "update/updater_start.h"

// Qt
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// standard
#include <csignal>
#include <gtest/gtest.h>
#include <sys/types.h>

namespace {

// A workspace with a stand-in for the updater: a shell script that records what it was
// given and what it found, then ends with the given exit code.
class StartProgram : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(workspace.isValid()); }

    QString file(const char *name) const { return workspace.filePath(QString::fromLatin1(name)); }

    void writeStandIn(const QByteArray &body, bool executable = true)
    {
        QFile script(Updater::programPath(workspace.path()));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n" + body);
        script.close();
        if (executable)
            script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }

    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir workspace;
    std::unique_ptr<ProgramRunner> runner = createSystemProgramRunner();
    EventLoopWaitClock realClock;
};

// The updater is started without arguments, finds the job in place, and its exit code is
// handed back once it has ended.
TEST_F(StartProgram, StandIn_RunsWithoutArgumentsAndSeesTheJob)
{
    QFile job(file("Ethernet_Update.xml"));
    ASSERT_TRUE(job.open(QIODevice::WriteOnly));
    job.write("<Ethernet_Update/>");
    job.close();
    writeStandIn("dir=$(dirname \"$0\")\n"
                 "echo \"$#\" > \"$dir/arguments\"\n"
                 "cp \"$dir/Ethernet_Update.xml\" \"$dir/job-seen\"\n"
                 "exit 3\n");

    const Result<UpdaterOutcome> outcome =
        Start_Program(*runner, Updater::programPath(workspace.path()), realClock);

    ASSERT_TRUE(outcome.ok()) << qPrintable(outcome.error().message);
    EXPECT_TRUE(outcome->ended);
    EXPECT_FALSE(outcome->exit.crashed);
    EXPECT_EQ(outcome->exit.exitCode, 3);
    EXPECT_EQ(contents(file("arguments")), "0\n");
    EXPECT_EQ(contents(file("job-seen")), "<Ethernet_Update/>");
}

// An updater that does not end within the limit is no longer waited for and keeps running;
// while waiting, the elapsed time is reported step by step.
TEST_F(StartProgram, NeverEnds_LeftRunningAfterTheLimit)
{
    writeStandIn("exec sleep 600\n");
    FakeWaitClock clock;
    QList<qint64> reported;

    const Result<UpdaterOutcome> outcome =
        Start_Program(*runner, Updater::programPath(workspace.path()), clock, 150,
                      [&](qint64 waited) { reported.append(waited); });

    ASSERT_TRUE(outcome.ok()) << qPrintable(outcome.error().message);
    EXPECT_FALSE(outcome->ended);
    EXPECT_EQ(clock.now, 150);
    EXPECT_EQ(reported.size(), 15);
    EXPECT_EQ(reported.last(), 140);
    ASSERT_GT(outcome->processId, 0);
    runner.reset(); // the runner goes away, the program stays
    EXPECT_EQ(::kill(pid_t(outcome->processId), 0), 0) << "the updater was stopped";
    ::kill(pid_t(outcome->processId), SIGKILL);
}

// A missing updater is reported with its path, in plain words, instead of being passed over
// in silence.
TEST_F(StartProgram, Missing_ReportedWithPath)
{
    const QString path = Updater::programPath(workspace.path());

    const Result<UpdaterOutcome> outcome = Start_Program(*runner, path, realClock);

    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().message,
              QStringLiteral("The updater program was not found: ") + path);
}

// A file that is not executable cannot be started either, and the message says so.
TEST_F(StartProgram, NotExecutable_Reported)
{
    writeStandIn("exit 0\n", false);
    const QString path = Updater::programPath(workspace.path());

    const Result<UpdaterOutcome> outcome = Start_Program(*runner, path, realClock);

    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().message,
              QStringLiteral("The updater program is not executable: ") + path);
}

// A file that may be run but is no program the system can start: the system's reason,
// without the name of a system call.
TEST_F(StartProgram, NotAProgram_SystemReason)
{
    QFile garbage(Updater::programPath(workspace.path()));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(64, '\x7f'));
    garbage.close();
    ASSERT_TRUE(garbage.setPermissions(garbage.permissions() | QFileDevice::ExeOwner));

    const Result<UpdaterOutcome> outcome =
        Start_Program(*runner, Updater::programPath(workspace.path()), realClock);

    if (outcome.ok())
        GTEST_SKIP() << "this system runs such a file through a shell";
    EXPECT_TRUE(outcome.error().message.startsWith(
        QStringLiteral("The updater program could not be started (")))
        << qPrintable(outcome.error().message);
    EXPECT_FALSE(outcome.error().message.contains(QStringLiteral("execv")))
        << qPrintable(outcome.error().message);
}

// A shell is never involved: a path with shell characters names one file.
TEST_F(StartProgram, ShellCharactersInPath_NotInterpreted)
{
    const QString folder = workspace.filePath(QStringLiteral("a;touch injected"));
    ASSERT_TRUE(QDir().mkpath(folder));

    const Result<UpdaterOutcome> outcome =
        Start_Program(*runner, Updater::programPath(folder), realClock);

    EXPECT_FALSE(outcome.ok());
    EXPECT_FALSE(QFile::exists(QStringLiteral("injected")));
    EXPECT_FALSE(QFile::exists(workspace.filePath(QStringLiteral("injected"))));
}

TEST(UpdaterProgram, NamedForThePlatform)
{
    EXPECT_EQ(Updater::programPath(QStringLiteral("/ws")), QStringLiteral("/ws/Ethernet_Update"));
}

} // namespace
