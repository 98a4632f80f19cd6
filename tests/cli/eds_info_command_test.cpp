// Qt
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

QString sampleFile(const char *name)
{
    return QStringLiteral(DIZ_EDS_SAMPLES_DIR "/") + QLatin1String(name);
}

class EdsInfoCommand : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString write(const char *name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(QLatin1String(name));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            ADD_FAILURE() << "cannot write " << name;
        return path;
    }

    QTemporaryDir dir;
};

// A file without problems: status 0, nothing on standard error; the device, the counts and
// each PDO with its COB-ID for the node given, mapped objects under their PDO.
TEST_F(EdsInfoCommand, PrintsDeviceObjectsAndPdos)
{
    const QString file = write("drive.eds", "[DeviceInfo]\nVendorName=Acme\nProductName=Drive\n"
                                            "VendorNumber=0x29C\nBaudRate_250=1\n"
                                            "[1800]\nParameterName=TPDO1\nObjectType=9\n"
                                            "[1800sub1]\nParameterName=COB-ID\nDataType=7\n"
                                            "AccessType=rw\nDefaultValue=$NODEID+0x180\n"
                                            "[1A00]\nParameterName=TPDO1 map\nObjectType=9\n"
                                            "[1A00sub0]\nParameterName=N\nDataType=5\n"
                                            "AccessType=rw\nDefaultValue=1\n"
                                            "[1A00sub1]\nParameterName=M\nDataType=7\n"
                                            "AccessType=rw\nDefaultValue=0x60000010\n"
                                            "[6000]\nParameterName=Speed\nDataType=6\n"
                                            "AccessType=ro\nPDOMapping=1\n");

    const CliRun run = runCli(
        {QStringLiteral("eds-info"), file, QStringLiteral("--node-id"), QStringLiteral("5")});

    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.constData();
    EXPECT_TRUE(run.out.startsWith("Device: Drive\nVendor: Acme (0x0000029C)\n"))
        << run.out.constData();
    EXPECT_TRUE(run.out.contains("\nBaud rates (kbit/s): 250\nNode ID: 5\n"
                                 "Objects: 3, sub-objects 3\n"))
        << run.out.constData();
    EXPECT_TRUE(run.out.contains("\n0x6000        UNSIGNED16      2      ro      yes  -  Speed\n"))
        << run.out.constData();
    EXPECT_TRUE(run.out.contains("\nTPDO1 0x1800/0x1A00  COB-ID 0x185  transmission type -  "
                                 "inhibit time -  event time -  2 bytes\n"
                                 "  0x6000.0x00  16 bits  Speed\n"))
        << run.out.constData();
}

// The public sample files in JSON: the counts and the COB-IDs for node 5, also of PDOs that are
// switched off (valid bit set).
TEST_F(EdsInfoCommand, JsonOfTheSampleFiles)
{
    const CliRun run =
        runCli({QStringLiteral("eds-info"), sampleFile("CANopenNode-DS301_profile.eds"),
                QStringLiteral("--json"), QStringLiteral("--node-id"), QStringLiteral("5")});

    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    const QJsonObject root = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(root.value(QStringLiteral("objects")).toArray().size(), 33);
    EXPECT_EQ(root.value(QStringLiteral("productName")).toString(), QStringLiteral("New Product"));
    const QJsonArray pdos = root.value(QStringLiteral("pdos")).toArray();
    ASSERT_EQ(pdos.size(), 8);
    const QJsonObject transmit = pdos[4].toObject();
    EXPECT_EQ(transmit.value(QStringLiteral("direction")).toString(), QStringLiteral("transmit"));
    EXPECT_EQ(transmit.value(QStringLiteral("cobId")).toInteger(), 0xC0000185);
    EXPECT_EQ(transmit.value(QStringLiteral("canId")).toInteger(), 0x185);
    EXPECT_FALSE(transmit.value(QStringLiteral("enabled")).toBool());
    EXPECT_EQ(transmit.value(QStringLiteral("eventTime")).toInteger(), 0);
    EXPECT_TRUE(root.value(QStringLiteral("problems")).toArray().isEmpty());
}

// A DCF's own node ID resolves $NODEID when --node-id is not given; the option wins.
TEST_F(EdsInfoCommand, NodeIdOfTheDcfUnlessGiven)
{
    const QString file = write("left.dcf", "[DeviceComissioning]\nNodeID=0x22\n"
                                           "[1800]\nParameterName=TPDO1\nObjectType=9\n"
                                           "[1800sub1]\nParameterName=COB-ID\nDataType=7\n"
                                           "AccessType=rw\nDefaultValue=$NODEID+0x180\n");

    const CliRun own = runCli({QStringLiteral("eds-info"), file});
    const CliRun given = runCli(
        {QStringLiteral("eds-info"), file, QStringLiteral("--node-id"), QStringLiteral("3")});

    EXPECT_EQ(own.exitCode, 0) << own.err.constData();
    EXPECT_TRUE(own.out.contains("\nNode ID: 34\n"));
    EXPECT_TRUE(own.out.contains("TPDO1 0x1800/0x1A00  COB-ID 0x1A2 ")) << own.out.constData();
    EXPECT_TRUE(given.out.contains("TPDO1 0x1800/0x1A00  COB-ID 0x183 ")) << given.out.constData();
}

// A damaged file is read as far as it goes: the good object is printed, each problem is one
// line on standard error naming the file, the line and the key, and the status is 3.
TEST_F(EdsInfoCommand, DamagedFile_ProblemsAndStatusThree)
{
    const QString file = write("bad.eds", "[2000]\nParameterName=Good\nDataType=5\nAccessType=ro\n"
                                          "[2001]\nParameterName=Bad\nDataType=0xZZ\n"
                                          "AccessType=ro\n");

    const CliRun run = runCli({QStringLiteral("eds-info"), file});

    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.err, "dizazuredo-cli eds-info: " + QDir::toNativeSeparators(file).toUtf8() +
                           ": line 7: [2001] DataType: \"0xZZ\" is not a number from 0 to 65535\n");
    EXPECT_TRUE(run.out.contains("  Good\n")) << run.out.constData();
}

// Input that cannot be used: a node ID outside 1 to 127 or not a whole number, and a file with
// no section at all; each is status 2 with its reason, and nothing on standard output.
TEST_F(EdsInfoCommand, UnusableInput_StatusTwo)
{
    const QString file = write("ok.eds", "[2000]\nParameterName=A\nDataType=5\nAccessType=ro\n");
    const QString notes = write("notes.txt", "just words\n");

    for (const char *nodeId : {"0", "128", "1.5", "0x05", "five"}) {
        const CliRun run = runCli(
            {QStringLiteral("eds-info"), file, QStringLiteral("--node-id"), QLatin1String(nodeId)});
        EXPECT_EQ(run.exitCode, 2) << nodeId;
        EXPECT_TRUE(run.err.startsWith(
            "dizazuredo-cli eds-info: --node-id needs a node ID from 1 to 127\n"))
            << nodeId << run.err.constData();
        EXPECT_TRUE(run.out.isEmpty());
    }
    const CliRun run = runCli({QStringLiteral("eds-info"), notes});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "dizazuredo-cli eds-info: " + QDir::toNativeSeparators(notes).toUtf8() +
                           ": line 1: holds no section: not an EDS or DCF file\n");
    EXPECT_TRUE(run.out.isEmpty());
}

} // namespace
