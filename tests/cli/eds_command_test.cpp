#include "support/file_size_limit.h"

// Qt
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

// standard
#include <gtest/gtest.h>

namespace {

struct CliRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

CliRun runCli(const QStringList &args)
{
    QProcess cli;
    cli.start(QStringLiteral(DIZ_CLI_PATH), args);
    if (!cli.waitForFinished(60000))
        return {};
    return {cli.exitCode(), cli.readAllStandardOutput(), cli.readAllStandardError()};
}

class EdsCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // a new project: its bin folder, no document yet
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Plant/bin")));
    }

    QString project() const { return dir.filePath(QStringLiteral("Plant")); }
    QString out() const { return dir.filePath(QStringLiteral("plant.eds")); }

    QTemporaryDir dir;
};

// The data sheet of a configuration is written headless; the exit status is 0.
TEST_F(EdsCommand, WritesTheDataSheet)
{
    QFile pdo(project() + QStringLiteral("/PDO_CANopen.xml"));
    ASSERT_TRUE(pdo.open(QIODevice::WriteOnly));
    pdo.write(R"(<PDO_CANopen><Receive_PDO><row COB-ID="0x201" Dimension="2"/></Receive_PDO>)"
              R"(<Transmit_PDO/></PDO_CANopen>)");
    pdo.close();

    const CliRun run = runCli({QStringLiteral("eds"), project(), out()});

    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    QFile eds(out());
    ASSERT_TRUE(eds.open(QIODevice::ReadOnly));
    const QByteArray bytes = eds.readAll();
    EXPECT_TRUE(bytes.startsWith("[FileInfo]\r\nFileName=CANopen_MQTT.eds\r\n"));
    EXPECT_TRUE(bytes.contains("\r\nNrOfRXPDO=1\r\nNrOfTXPDO=0\r\n"));
}

// A damaged document is input that cannot be read: exit status 2, one line naming the file,
// no data sheet.
TEST_F(EdsCommand, DamagedDocument_OneLineAndNoFile)
{
    QFile sdo(project() + QStringLiteral("/SDO_Server_CANopen.xml"));
    ASSERT_TRUE(sdo.open(QIODevice::WriteOnly));
    sdo.write("<SDO_Server_CANopen><SDO_Read>");
    sdo.close();

    const CliRun run = runCli({QStringLiteral("eds"), project(), out()});

    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.constData();
    EXPECT_TRUE(run.err.contains("SDO_Server_CANopen.xml")) << run.err.constData();
    EXPECT_FALSE(QFile::exists(out()));
}

// A project folder that does not exist is not taken for an empty configuration.
TEST_F(EdsCommand, MissingProjectFolder_Refused)
{
    const CliRun run = runCli({QStringLiteral("eds"), dir.filePath(QStringLiteral("None")), out()});

    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains("None is not a project folder: it does not exist"))
        << run.err.constData();
    EXPECT_FALSE(QFile::exists(out()));
}

// A disk that takes no more than 100 bytes a file (a size limit stands in for a full disk):
// the old data sheet keeps every byte, the failure is named and the exit status is 1.
TEST_F(EdsCommand, FullDisk_OldFileKeptAndStatus1)
{
    {
        QFile old(out());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("[FileInfo]\r\nthe data sheet of yesterday\r\n");
    }

    QProcess cli;
    limitFileSizeInChild(cli, 100);
    cli.start(QStringLiteral(DIZ_CLI_PATH), {QStringLiteral("eds"), project(), out()});
    ASSERT_TRUE(cli.waitForFinished(60000));
    const QByteArray err = cli.readAllStandardError();

    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cli.exitCode(), 1) << err.constData();
    EXPECT_TRUE(
        err.contains((QStringLiteral("cannot write ") + QDir::toNativeSeparators(out())).toUtf8()))
        << err.constData();
    QFile eds(out());
    ASSERT_TRUE(eds.open(QIODevice::ReadOnly));
    EXPECT_EQ(eds.readAll(), QByteArray("[FileInfo]\r\nthe data sheet of yesterday\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("plant.eds")});
}

TEST_F(EdsCommand, WrongArguments_Usage)
{
    const CliRun run = runCli({QStringLiteral("eds"), project()});

    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains("usage")) << run.err.constData();
}

} // namespace
