// dizazuredo-cli export-table and import-table, run as real processes on a project folder:
// the CSV bytes a spreadsheet gets, the document an import writes, and every refusal leaving
// the document as it was.

#include "support/cli_run.h"

// Qt
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

// standard
#include <gtest/gtest.h>
#include <string>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString fixture(const char *name)
{
    return QStringLiteral(DIZ_TEST_DATA_DIR "/common/") + QString::fromLatin1(name);
}

class TableCommand : public ::testing::Test
{
protected:
    // A new project: its bin folder, no document yet.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("bin")));
    }

    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // A project folder holding a copy of one of the fixture documents.
    void copyFixture(const char *name) const
    {
        ASSERT_TRUE(writeFile(path(name), readFile(fixture(name)))) << name;
    }

    CliRun run(const QStringList &args) const { return runCli(args); }

    CliRun exportTable(const char *table, const char *out) const
    {
        return run(
            {QStringLiteral("export-table"), m_dir.path(), QString::fromLatin1(table), path(out)});
    }

    CliRun importTable(const char *table, const char *in) const
    {
        return run(
            {QStringLiteral("import-table"), m_dir.path(), QString::fromLatin1(table), path(in)});
    }

    QTemporaryDir m_dir;
};

// The publish table of the fixture as a spreadsheet program gets it, typed out by hand: hidden
// columns included, a template with CR LF, a tab, quotes, commas, semicolons, a leading U+FEFF
// and blanks kept.
TEST_F(TableCommand, ExportWritesTheTableAsCsv)
{
    copyFixture("MQTT_Set_Topic.xml");

    const CliRun result = exportTable("publish", "publish.csv");

    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(readFile(path("publish.csv")),
              QByteArray("\xEF\xBB\xBF"
                         "Topic,Retained,QoS,DataType,Dimension,Position,IPAddress,FormatHex,"
                         "InputTemplate,Template,OnChange,OnCMD,OnTimer,Time,Mnemonic\r\n"
                         "plant/line1/temp,N,1,Float,4,0,192.168.2.10,Y,\"in;\"\"x\"\"\","
                         "\"{\r\n  \"\"t\"\": $VALUE$,\r\n  \"\"unit\"\": \"\"\xC2\xB0"
                         "C\"\"\r\n}\",Y,N,Y,1000,\"Temperatur, Halle 3; \xC3\x96"
                         "fen \"\"A\"\"\"\r\n"
                         " leading blank/\xC3\xBCn\xC3\xAF,,0,Int,2,4,,N,,$VALUE$,,,,,"
                         "\"a,b;c\td\"\r\n"
                         "x,Y,2,SInt,1,$10,,N,,<v>$VALUE$</v>,N,Y,N,0x10,"
                         "\"\xEF\xBB\xBFstarts with a mark, ends with blanks  \"\r\n"));
}

// Export, then import of the same file: the document is written again, byte for byte the same.
TEST_F(TableCommand, ImportOfAnExportLeavesTheDocumentAsItWas)
{
    copyFixture("PDO_CANopen.xml");
    const QByteArray before = readFile(path("PDO_CANopen.xml"));

    ASSERT_EQ(exportTable("pdo-transmit", "tx.csv").exitCode, 0);
    const CliRun result = importTable("pdo-transmit", "tx.csv");

    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, QByteArray("PDO_CANopen.xml: 1 rows imported into Transmit_PDO\n"));
    EXPECT_EQ(readFile(path("PDO_CANopen.xml")), before);
}

// A project without the document: the import creates it, the other table empty.
TEST_F(TableCommand, ImportCreatesTheDocument)
{
    ASSERT_TRUE(writeFile(path("in.csv"),
                          QByteArray("\xEF\xBB\xBFIndex;SubIndex;NByte;Address_B1;Address_B2;"
                                     "Address_B3;Address_B4;Mnemonic\r\n"
                                     "0x2000;0;1;5;;;;\"Z\xC3\xA4hler; 1,5\"\r\n")));

    const CliRun result = importTable("sdo-server-read", "in.csv");

    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(readFile(path("SDO_Server_CANopen.xml")),
              QByteArray("<SDO_Server_CANopen><SDO_Read><row Index=\"0x2000\" SubIndex=\"0\" "
                         "NByte=\"1\" Address_B1=\"5\" Address_B2=\"\" Address_B3=\"\" "
                         "Address_B4=\"\" Mnemonic=\"Z\xC3\xA4hler; 1,5\"/></SDO_Read>"
                         "<SDO_Write/></SDO_Server_CANopen><!--SW_VERSION = 1.001-->"));
}

struct RefusedImport
{
    const char *name;
    const char *table;
    QByteArray csv;
    int exitCode;
    const char *out;      // standard output, whole
    const char *errHolds; // a piece of standard error
};

const QByteArray
    kServerHeader("Index,SubIndex,NByte,Address_B1,Address_B2,Address_B3,Address_B4,Mnemonic\r\n");

const RefusedImport kRefusedImports[] = {
    {"CheckFails", "sdo-server-write", kServerHeader + "0x6000,0,1,0,,,,\r\n", 1,
     "SDO_Server_CANopen.xml: Error row 1!! [SDO in Write] Index must be between 0x2000 and "
     "0x5FFF\n",
     "the check failed; SDO_Server_CANopen.xml is unchanged"},
    // the document would end the table at row 2 and lose row 3 without a word
    {"RowsAfterAGap", "sdo-server-read",
     kServerHeader + "0x2000,0,1,0,,,,\r\n,,,,,,,\r\n0x2001,0,1,1,,,,\r\n", 1, "",
     "data row 2 has an empty Index, which ends the table, but data row 3 holds values"},
    {"BrokenCsv", "sdo-server-read", kServerHeader + "0x2000,0,1,0,,,\r\n", 2, "",
     "in.csv: line 2: the record has 7 fields, the header row 8"},
    {"WrongTableColumns", "sdo-client-read", kServerHeader, 2, "",
     "the column \"Device_ID\" is missing"},
};

class TableImportRefused : public TableCommand, public ::testing::WithParamInterface<RefusedImport>
{
};

// Whatever stops an import, the document keeps its bytes and the reason is printed.
TEST_P(TableImportRefused, LeavesTheDocumentUntouched)
{
    copyFixture("SDO_Server_CANopen.xml");
    copyFixture("SDO_Client_CANopen.xml");
    const QByteArray server = readFile(path("SDO_Server_CANopen.xml"));
    const QByteArray client = readFile(path("SDO_Client_CANopen.xml"));
    ASSERT_TRUE(writeFile(path("in.csv"), GetParam().csv));

    const CliRun result = importTable(GetParam().table, "in.csv");

    EXPECT_EQ(result.exitCode, GetParam().exitCode);
    EXPECT_EQ(result.out.toStdString(), GetParam().out);
    EXPECT_TRUE(result.err.contains(GetParam().errHolds)) << result.err.toStdString();
    EXPECT_EQ(readFile(path("SDO_Server_CANopen.xml")), server);
    EXPECT_EQ(readFile(path("SDO_Client_CANopen.xml")), client);
}

INSTANTIATE_TEST_SUITE_P(Imports, TableImportRefused, ::testing::ValuesIn(kRefusedImports),
                         [](const auto &info) { return std::string(info.param.name); });

// Wrong calls say what is expected; nothing is written.
TEST_F(TableCommand, WrongArgumentsAreRefused)
{
    const CliRun unknown = exportTable("sdo-read", "x.csv");
    const CliRun missing = run({QStringLiteral("import-table"), m_dir.path()});
    const CliRun noFolder = run(
        {QStringLiteral("export-table"), path("none"), QStringLiteral("publish"), path("x.csv")});

    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.err.contains("unknown table 'sdo-read'; the tables are publish, "
                                     "subscribe, sdo-server-read, sdo-server-write, "
                                     "sdo-client-read, sdo-client-write, pdo-receive, "
                                     "pdo-transmit"))
        << unknown.err.toStdString();
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(
        missing.err.contains("usage: dizazuredo-cli import-table PROJECT_DIR TABLE IN.csv"));
    EXPECT_EQ(noFolder.exitCode, 2);
    EXPECT_FALSE(QFile::exists(path("x.csv")));
}

} // namespace
