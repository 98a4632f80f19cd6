#include "platform/icmp_echo.h"
#include "update/address_check.h"

// Qt
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

// standard
#include <gtest/gtest.h>

namespace {

struct CliRun
{
    int exitCode = -1;
    QByteArray err;
};

// A workspace with MASTER, a fresh configuration (a project folder with its bin folder) and,
// when asked for, a stand-in updater that logs each run and keeps a copy of the job it found.
class UpdateCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(workspace.isValid());
        ASSERT_TRUE(QDir(workspace.path()).mkpath(QStringLiteral("MASTER")));
        ASSERT_TRUE(QDir(workspace.path()).mkpath(QStringLiteral("PROJECTS/Plant/bin")));
    }

    QString path(const char *name) const { return workspace.filePath(QString::fromLatin1(name)); }
    QString project() const { return path("PROJECTS/Plant"); }

    void writeStandIn(int exitCode)
    {
        QFile script(path("Ethernet_Update"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n"
                     "dir=$(dirname \"$0\")\n"
                     "echo \"run $#\" >> \"$dir/runs.log\"\n"
                     "cp \"$dir/Ethernet_Update.xml\" \"$dir/job-seen.xml\"\n"
                     "exit " +
                     QByteArray::number(exitCode) + "\n");
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }

    CliRun run(QStringList args)
    {
        args.prepend(QStringLiteral("update"));
        args << QStringLiteral("--workspace") << workspace.path();
        QProcess cli;
        cli.start(QStringLiteral(DIZ_CLI_PATH), args);
        if (!cli.waitForFinished(60000))
            return {};
        return {cli.exitCode(), cli.readAllStandardError()};
    }

    static QByteArray contents(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Whether this machine lets a program send an ICMP echo at all.
    static QString icmpForbiddenReason()
    {
        const Status sent =
            createSystemIcmpEcho()->sendRequest(0x7F000001, 0, AddressCheck::payload());
        return sent.ok() ? QString() : sent.error().message;
    }

    QTemporaryDir workspace;
};

// The whole road without windows: images, address check against 127.0.0.1, job, updater.
TEST_F(UpdateCommand, FreshProject_UpdatedThroughTheStandIn)
{
    if (const QString reason = icmpForbiddenReason(); !reason.isEmpty())
        GTEST_SKIP() << "no ICMP socket may be opened here: " << qPrintable(reason);
    writeStandIn(0);

    // the job names the address that answered, without the leading zeros typed
    const CliRun result = run({project(), QStringLiteral("--address"),
                               QStringLiteral("127.000.0.01"), QStringLiteral("--option"),
                               QStringLiteral("configuration"), QStringLiteral("--no-read-back")});

    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    EXPECT_EQ(contents(path("PROJECTS/Plant/bin/bank1.bin")).size(), 2048);
    EXPECT_FALSE(contents(path("PROJECTS/Plant/bin/bank2.bin")).isEmpty());
    EXPECT_EQ(contents(path("runs.log")), "run 0\n");
    const QByteArray job = contents(path("job-seen.xml"));
    EXPECT_TRUE(job.contains("<IP_Address_Dev>127.0.0.1</IP_Address_Dev>")) << job.constData();
    EXPECT_EQ(job.count("<Operation>"), 2);
    EXPECT_EQ(job.count("<Ope_Read_Back>0</Ope_Read_Back>"), 2);
    EXPECT_TRUE(job.contains(
        "<Ope_FileName>" + QDir::toNativeSeparators(path("PROJECTS/Plant/bin/bank1.bin")).toUtf8() +
        "</Ope_FileName>"));
}

// An updater that ends with a failure makes the command fail with one line saying so.
TEST_F(UpdateCommand, UpdaterFails_NonZeroWithOneLine)
{
    if (const QString reason = icmpForbiddenReason(); !reason.isEmpty())
        GTEST_SKIP() << "no ICMP socket may be opened here: " << qPrintable(reason);
    writeStandIn(4);

    const CliRun result =
        run({project(), QStringLiteral("--address"), QStringLiteral("127.0.0.1")});

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err.count('\n'), 1) << result.err.constData();
    EXPECT_TRUE(result.err.contains("exit code 4")) << result.err.constData();
}

// A missing updater is named.
TEST_F(UpdateCommand, UpdaterMissing_NonZeroNamingIt)
{
    if (const QString reason = icmpForbiddenReason(); !reason.isEmpty())
        GTEST_SKIP() << "no ICMP socket may be opened here: " << qPrintable(reason);

    const CliRun result =
        run({project(), QStringLiteral("--address"), QStringLiteral("127.0.0.1")});

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err.count('\n'), 1) << result.err.constData();
    EXPECT_TRUE(result.err.contains("dizazuredo-cli update: the updater program was not found"))
        << result.err.constData();
    EXPECT_TRUE(result.err.contains(path("Ethernet_Update").toLocal8Bit()))
        << result.err.constData();
    EXPECT_TRUE(QFile::exists(path("Ethernet_Update.xml")));
}

// An address that is not four decimal fields of 0 to 255 is a usage error, found before
// anything is written: the images, their record and the earlier job keep their bytes and
// times, and the updater is not started. A hex form such as 0x7f.1, which the name service
// would take for 127.0.0.1, and a host name are among them.
TEST_F(UpdateCommand, AddressNotUsable_UsageErrorAndNoFileChanged)
{
    writeStandIn(0);
    const QStringList files = {
        path("PROJECTS/Plant/bin/bank1.bin"), path("PROJECTS/Plant/bin/bank2.bin"),
        path("PROJECTS/Plant/bin/images.sha256"), path("Ethernet_Update.xml")};
    for (const QString &file : files) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier " + file.toUtf8());
    }
    const auto state = [&files] {
        QList<std::pair<QByteArray, QDateTime>> result;
        for (const QString &file : files)
            result.append(
                {contents(file), QFileInfo(file).fileTime(QFileDevice::FileModificationTime)});
        return result;
    };
    const auto before = state();

    for (const char *address : {"999.1.1.1", "192.168.0.300", "0x7f.1", "localhost"}) {
        const CliRun result =
            run({project(), QStringLiteral("--address"), QString::fromLatin1(address)});

        EXPECT_EQ(result.exitCode, 2) << address;
        EXPECT_TRUE(result.err.contains(address)) << result.err.constData();
        EXPECT_TRUE(state() == before) << address;
        EXPECT_FALSE(QFile::exists(path("runs.log")));
    }
}

// A configuration the compiler refuses (a value the device cannot hold) is refused work:
// status 1, one line, no images, no job. A document that cannot be read at all is input that
// cannot be read, as in every command: status 2, found before anything is written.
TEST_F(UpdateCommand, CompileRefused_NoImages)
{
    writeStandIn(0);
    const struct
    {
        const char *name;
        QByteArray parGen;
        int exitCode;
        const char *errStart;
    } cases[] = {
        {"SsidTooLong", "<Par_Gen><WiFi_SSID>" + QByteArray(33, 's') + "</WiFi_SSID></Par_Gen>", 1,
         "dizazuredo-cli update: compile refused: "},
        {"NotWellFormed", "<ParGen><Unclosed>", 2, "dizazuredo-cli update: "},
    };
    for (const auto &c : cases) {
        QFile parGen(path("PROJECTS/Plant/ParGen.xml"));
        ASSERT_TRUE(parGen.open(QIODevice::WriteOnly | QIODevice::Truncate));
        parGen.write(c.parGen);
        parGen.close();

        const CliRun result =
            run({project(), QStringLiteral("--address"), QStringLiteral("127.0.0.1")});

        EXPECT_EQ(result.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(result.err.count('\n'), 1) << result.err.constData();
        EXPECT_TRUE(result.err.startsWith(c.errStart)) << result.err.constData();
        EXPECT_TRUE(result.err.contains("ParGen.xml")) << result.err.constData();
        EXPECT_FALSE(QFile::exists(path("PROJECTS/Plant/bin/bank1.bin"))) << c.name;
        EXPECT_FALSE(QFile::exists(path("Ethernet_Update.xml"))) << c.name;
        EXPECT_FALSE(QFile::exists(path("runs.log"))) << c.name;
    }
}

TEST_F(UpdateCommand, UnknownOption_Usage)
{
    const CliRun result = run({project(), QStringLiteral("--address"), QStringLiteral("127.0.0.1"),
                               QStringLiteral("--option"), QStringLiteral("everything")});

    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.err.contains("everything")) << result.err.constData();
}

} // namespace
