// Qt
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

// standard
#include <gtest/gtest.h>
#include <ostream>
#include <string>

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

// A failed write is a failed compile: exit status 1 and the file named, nothing written.
TEST_F(CompileCommand, FailedWriteIsReported)
{
    ASSERT_TRUE(QDir(m_bin).removeRecursively());

    const CliRun run = runCli({QStringLiteral("compile"), m_project});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Cannot write ") +
                                 QDir::toNativeSeparators(m_bin + QStringLiteral("/bank1.bin"))))
        << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_bin));
}

struct RefusalCase
{
    const char *name;
    const char *file;
    std::string text;
    std::string message; // part of the message on standard error
};

// Cases print as their name in test listings and failures.
void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << c.name;
}

const RefusalCase kRefusals[] = {
    {"SettingsNotWellFormed", "ParGen.xml", "<Par_Gen><CANopen_IDDev>5</Par_Gen>",
     "ParGen.xml: line 1: Start-end tags mismatch"},
    {"SsidTooLong", "ParGen.xml",
     "<Par_Gen><WiFi_SSID>" + std::string(33, 's') + "</WiFi_SSID></Par_Gen>",
     "is too long: 33 characters, 1 more than the 32 the device holds"},
    {"PasswordTooLong", "ParGen.xml",
     "<Par_Gen><WiFi_Type>1</WiFi_Type><WiFi_PWD>" + std::string(65, 'p') + "</WiFi_PWD></Par_Gen>",
     "is too long: 65 characters, 1 more than the 64 the device holds"},
    {"CanopenSectionMissing", "PDO_CANopen.xml", "<PDO_CANopen><Receive_PDO/></PDO_CANopen>",
     "PDO_CANopen.xml: the section Transmit_PDO is missing"},
    {"CanopenIndexEmpty", "SDO_Server_CANopen.xml",
     "<SDO_Server_CANopen><SDO_Read/><SDO_Write><row Index=\"\" SubIndex=\"0\" NByte=\"1\" "
     "Address_B1=\"0\"/></SDO_Write></SDO_Server_CANopen>",
     "SDO_Server_CANopen.xml: section SDO_Write, row 1: the attribute Index holds \"\", which "
     "is not a number"},
    {"CanopenTableOverfull", "SDO_Client_CANopen.xml",
     [] {
         std::string rows;
         for (int i = 0; i < 257; ++i)
             rows += "<row Device_ID=\"2\" Index=\"1\" SubIndex=\"0\" NByte=\"1\" Poll_Time=\"0\" "
                     "Address_B1=\"0\"/>";
         return "<SDO_Client_CANopen><SDO_Read>" + rows +
                "</SDO_Read><SDO_Write/></SDO_Client_CANopen>";
     }(),
     "SDO_Client_CANopen.xml: the section SDO_Read holds 257 rows, 1 more than the 256 records "
     "of the SDO client read table"},
    {"TopicsSectionMissing", "MQTT_Set_Topic.xml",
     "<MQTT_Set_Topic><MQTT_Publish/></MQTT_Set_Topic>", "MQTT_Set_Topic.xml"},
};

class CompileCommandRefusal : public CompileCommand,
                              public ::testing::WithParamInterface<RefusalCase>
{
};

// Each stop and each refusal: exit status 1, the message on standard error, and no image
// file in the bin folder.
TEST_P(CompileCommandRefusal, GivesTheMessageAndWritesNothing)
{
    write(GetParam().file, GetParam().text);

    const CliRun run = runCli({QStringLiteral("compile"), m_project});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QString::fromStdString(GetParam().message)))
        << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_TRUE(binFiles().isEmpty()) << binFiles().join(QLatin1Char(' ')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Documents, CompileCommandRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto &info) { return std::string(info.param.name); });

// Wrong use: no project (usage, 2), a project folder that does not exist (1).
TEST_F(CompileCommand, WrongUse)
{
    EXPECT_EQ(runCli({QStringLiteral("compile")}).exitCode, 2);
    EXPECT_EQ(runCli({QStringLiteral("compile"), m_project, QStringLiteral("--out")}).exitCode, 2);

    const CliRun missing =
        runCli({QStringLiteral("compile"), m_folder.filePath(QStringLiteral("Nothing"))});

    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("is not a folder")))
        << missing.err.toStdString();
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
    EXPECT_EQ(other.exitCode, 1);
    EXPECT_TRUE(other.err.contains(QStringLiteral("neither a parameter block")));
}

} // namespace
