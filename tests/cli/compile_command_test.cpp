#include "support/file_size_limit.h"

// Qt
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

// standard
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/stat.h>

namespace {

struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

CliRun runCli(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral(DIZ_CLI_PATH), args);
    EXPECT_TRUE(process.waitForFinished(60000)) << "dizazuredo-cli did not finish";
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class CompileCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_project = m_folder.filePath(QStringLiteral("Plant"));
        m_bin = m_project + QStringLiteral("/bin");
        ASSERT_TRUE(QDir().mkpath(m_bin));
    }

    void write(const char *name, const std::string &text)
    {
        QFile file(QDir(m_project).filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), qint64(text.size()));
    }

    QStringList binFiles() const
    {
        return QDir(m_bin).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_folder;
    QString m_project;
    QString m_bin;
};

// An empty configuration compiles into the project's bin folder: 2048 bytes of parameter
// block (checksum 0x118A, the sum of its reset values and addresses) and the CANopen tables
// with the 221-byte MQTT fixed part.
TEST_F(CompileCommand, WritesBothImagesIntoTheBinFolder)
{
    const CliRun run = runCli({QStringLiteral("compile"), m_project});

    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QByteArray bank1 = readFile(m_bin + QStringLiteral("/bank1.bin"));
    const QByteArray bank2 = readFile(m_bin + QStringLiteral("/bank2.bin"));
    ASSERT_EQ(bank1.size(), 2048);
    EXPECT_EQ(bank1.mid(0x7FC), QByteArray::fromHex("8A110000"));
    EXPECT_EQ(bank2.size(), 0xE000 + 221);
    EXPECT_TRUE(run.out.contains(QStringLiteral("bank2.bin: 57565 bytes")));
}

// --out names another folder, created when missing; the bin folder is left alone.
TEST_F(CompileCommand, OutFolder)
{
    const QString out = m_folder.filePath(QStringLiteral("images/new"));

    const CliRun run = runCli({QStringLiteral("compile"), m_project, QStringLiteral("--out"), out});

    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(readFile(out + QStringLiteral("/bank1.bin")).size(), 2048);
    EXPECT_EQ(readFile(out + QStringLiteral("/bank2.bin")).size(), 0xE000 + 221);
    EXPECT_TRUE(binFiles().isEmpty());
}

// A failed write is a failed compile: exit status 1 and the place named. A file in the place
// of the bin folder is left as it was.
TEST_F(CompileCommand, FailedWriteIsReported)
{
    ASSERT_TRUE(QDir(m_bin).removeRecursively());
    {
        QFile inTheWay(m_bin);
        ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
        inTheWay.write("not a folder");
    }

    const CliRun run = runCli({QStringLiteral("compile"), m_project});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(
        run.err.contains(QDir::toNativeSeparators(m_bin) + QStringLiteral(" is not a folder")))
        << run.err.toStdString();
    EXPECT_EQ(readFile(m_bin), QByteArray("not a folder"));
}

// A configuration folder without bin (made outside the program: its documents only)
// compiles: bin is created.
TEST_F(CompileCommand, MissingBinFolderCreated)
{
    ASSERT_TRUE(QDir(m_bin).removeRecursively());
    write("ParGen.xml", "<Par_Gen><Eth_Conn_Device_Name>press-7</Eth_Conn_Device_Name></Par_Gen>");

    const CliRun run = runCli({QStringLiteral("compile"), m_project});

    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(readFile(m_bin + QStringLiteral("/bank1.bin")).size(), 2048);
}

// A disk with room for bank1.bin only (a size limit of 4 KiB a file stands in for it): exit
// status 1 naming bank2.bin, and the old pair with its record is still there, byte for byte.
TEST_F(CompileCommand, FullDiskKeepsTheOldImages)
{
    ASSERT_EQ(runCli({QStringLiteral("compile"), m_project}).exitCode, 0);
    const QStringList files{QStringLiteral("bank1.bin"), QStringLiteral("bank2.bin"),
                            QStringLiteral("images.sha256")};
    ASSERT_EQ(binFiles(), files);
    QList<QByteArray> before;
    for (const QString &name : files)
        before.append(readFile(m_bin + QLatin1Char('/') + name));
    write("ParGen.xml", "<Par_Gen><Eth_Conn_Device_Name>press-7</Eth_Conn_Device_Name></Par_Gen>");

    QProcess process;
    limitFileSizeInChild(process, 4096);
    process.start(QStringLiteral(DIZ_CLI_PATH), {QStringLiteral("compile"), m_project});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString err = QString::fromUtf8(process.readAllStandardError());

    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("cannot write ") +
                             QDir::toNativeSeparators(m_bin + QStringLiteral("/bank2.bin"))))
        << err.toStdString();
    EXPECT_EQ(binFiles(), files);
    for (qsizetype i = 0; i < files.size(); ++i)
        EXPECT_EQ(readFile(m_bin + QLatin1Char('/') + files[i]), before[i])
            << files[i].toStdString();
}

// dump reads only regular files of at most the size of the largest image: a device, a pipe
// and a file one byte too large are refused at once, by name, as input that cannot be read.
TEST_F(CompileCommand, DumpRefusesSpecialAndHugeFiles)
{
    const QString pipe = m_folder.filePath(QStringLiteral("pipe.bin"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString huge = m_folder.filePath(QStringLiteral("huge.bin"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(0x80000 + 1));
    }
    const struct
    {
        QString file;
        const char *reason;
    } cases[] = {{QStringLiteral("/dev/zero"), "it is not a regular file"},
                 {pipe, "it is not a regular file"},
                 {huge, "it is larger than the 524288 bytes such a file may hold"}};

    for (const auto &c : cases) {
        const CliRun run = runCli({QStringLiteral("dump"), c.file});

        EXPECT_EQ(run.exitCode, 2) << c.file.toStdString();
        EXPECT_EQ(run.err, QStringLiteral("dizazuredo-cli dump: cannot read %1: %2\n")
                               .arg(QDir::toNativeSeparators(c.file), QLatin1String(c.reason)));
        EXPECT_TRUE(run.out.isEmpty());
    }
}

struct RefusalCase
{
    const char *name;
    const char *file;
    std::string text;
    std::string message; // part of the message on standard error
    int exitCode = 1;    // 1 a refusal of the compile, 2 a document its editor cannot read either
};

// Cases print as their name in test listings and failures.
void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << c.name;
}

const RefusalCase kRefusals[] = {
    {"SettingsNotWellFormed", "ParGen.xml", "<Par_Gen><CANopen_IDDev>5</Par_Gen>",
     "ParGen.xml: line 1: Start-end tags mismatch", 2},
    {"SsidTooLong", "ParGen.xml",
     "<Par_Gen><WiFi_SSID>" + std::string(33, 's') + "</WiFi_SSID></Par_Gen>",
     "is too long: 33 characters, 1 more than the 32 the device holds"},
    {"PasswordTooLong", "ParGen.xml",
     "<Par_Gen><WiFi_Type>1</WiFi_Type><WiFi_PWD>" + std::string(65, 'p') + "</WiFi_PWD></Par_Gen>",
     "is too long: 65 characters, 1 more than the 64 the device holds"},
    {"CanopenSectionMissing", "PDO_CANopen.xml", "<PDO_CANopen><Receive_PDO/></PDO_CANopen>",
     "PDO_CANopen.xml: the section Transmit_PDO is missing", 2},
    {"CanopenIndexEmpty", "SDO_Server_CANopen.xml",
     "<SDO_Server_CANopen><SDO_Read/><SDO_Write><row Index=\"\" SubIndex=\"0\" NByte=\"1\" "
     "Address_B1=\"0\"/></SDO_Write></SDO_Server_CANopen>",
     "SDO_Server_CANopen.xml: section SDO_Write, row 1: the attribute Index holds \"\", which "
     "is not a number",
     2},
    {"CanopenTableOverfull", "SDO_Client_CANopen.xml",
     [] {
         std::string rows;
         for (int i = 0; i < 257; ++i)
             rows += "<row Device_ID=\"2\" Index=\"1\" SubIndex=\"0\" NByte=\"1\" Poll_Time=\"0\" "
                     "Address_B1=\"0\"/>";
         return "<SDO_Client_CANopen><SDO_Read>" + rows +
                "</SDO_Read><SDO_Write/></SDO_Client_CANopen>";
     }(),
     "SDO_Client_CANopen.xml: line 1: SDO_Read holds more than 256 rows", 2},
    {"TopicsSectionMissing", "MQTT_Set_Topic.xml",
     "<MQTT_Set_Topic><MQTT_Publish/></MQTT_Set_Topic>", "MQTT_Set_Topic.xml", 2},
};

class CompileCommandRefusal : public CompileCommand,
                              public ::testing::WithParamInterface<RefusalCase>
{
};

// Each stop and each refusal: its exit status, the message on standard error, and no image
// file in the bin folder.
TEST_P(CompileCommandRefusal, GivesTheMessageAndWritesNothing)
{
    write(GetParam().file, GetParam().text);

    const CliRun run = runCli({QStringLiteral("compile"), m_project});

    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    EXPECT_TRUE(run.err.contains(QString::fromStdString(GetParam().message)))
        << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_TRUE(binFiles().isEmpty()) << binFiles().join(QLatin1Char(' ')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Documents, CompileCommandRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto &info) { return std::string(info.param.name); });

// Wrong use: no project, a project folder that does not exist, --out naming standard output:
// each a usage error (2).
TEST_F(CompileCommand, WrongUse)
{
    EXPECT_EQ(runCli({QStringLiteral("compile")}).exitCode, 2);
    EXPECT_EQ(runCli({QStringLiteral("compile"), m_project, QStringLiteral("--out")}).exitCode, 2);

    const CliRun missing =
        runCli({QStringLiteral("compile"), m_folder.filePath(QStringLiteral("Nothing"))});

    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("Nothing is not a project folder: it does "
                                                    "not exist")))
        << missing.err.toStdString();
    const CliRun toStandardOutput = runCli(
        {QStringLiteral("compile"), m_project, QStringLiteral("--out"), QStringLiteral("-")});
    EXPECT_EQ(toStandardOutput.exitCode, 2);
    EXPECT_TRUE(binFiles().isEmpty()) << binFiles().join(QLatin1Char(' ')).toStdString();
}

// dump tells the two images apart and decodes both; another file is refused.
TEST_F(CompileCommand, DumpReadsWhatCompileWrote)
{
    write("ParGen.xml", "<Par_Gen><Eth_Conn_Device_Name>press-7</Eth_Conn_Device_Name></Par_Gen>");
    ASSERT_EQ(runCli({QStringLiteral("compile"), m_project}).exitCode, 0);

    const CliRun bank1 = runCli({QStringLiteral("dump"), m_bin + QStringLiteral("/bank1.bin")});
    const CliRun bank2 = runCli({QStringLiteral("dump"), m_bin + QStringLiteral("/bank2.bin")});
    const CliRun other =
        runCli({QStringLiteral("dump"), m_project + QStringLiteral("/ParGen.xml")});

    EXPECT_EQ(bank1.exitCode, 0);
    EXPECT_TRUE(bank1.out.contains(QStringLiteral("\n0x514  device name: \"press-7\"\n")));
    EXPECT_TRUE(bank1.out.contains(QStringLiteral("(correct)")));
    EXPECT_EQ(bank2.exitCode, 0);
    EXPECT_TRUE(bank2.out.startsWith(QStringLiteral("bank2.bin: table area, ")));
    EXPECT_TRUE(bank2.out.contains(QStringLiteral("\n0x8E000  ")));
    EXPECT_EQ(other.exitCode, 2);
    EXPECT_TRUE(other.err.contains(QStringLiteral("neither a parameter block")));
}

} // namespace
