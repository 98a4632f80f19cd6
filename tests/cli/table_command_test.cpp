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
#include <ostream>
#include <string>
#include <sys/stat.h>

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
    EXPECT_EQ(result.out, QByteArray("PDO_CANopen.xml: 1 row imported into Transmit_PDO\n"));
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

// One row of each document kind, every attribute given; key is the text of the key attribute
// as it stands in the XML.
QByteArray pdoRow(const char *key, bool transmit)
{
    return QByteArray("<row COB-ID=\"") + key +
           "\" Dimension=\"1\" Address_B1=\"0\" Address_B2=\"\" Address_B3=\"\" Address_B4=\"\" "
           "Address_B5=\"\" Address_B6=\"\" Address_B7=\"\" Address_B8=\"\" " +
           (transmit ? "Send_Time=\"0\" On_Change=\"N\"" : "TimeOut=\"0\"") + " Mnemonic=\"\"/>";
}

QByteArray topicRow(const char *key, bool publish)
{
    return QByteArray("<row Topic=\"") + key +
           "\" Retained=\"N\" QoS=\"0\" DataType=\"Int\" Dimension=\"1\" Position=\"0\" "
           "IPAddress=\"\" " +
           (publish ? "FormatHex=\"N\" InputTemplate=\"\" Template=\"$VALUE$\" OnChange=\"N\" "
                      "OnCMD=\"N\" OnTimer=\"N\" Time=\"\""
                    : "Port=\"\" EthType=\"\" InputTemplate=\"\" FormatHex=\"N\" "
                      "Template=\"$VALUE$\"") +
           " Mnemonic=\"\"/>";
}

QByteArray serverRow(const char *key)
{
    return QByteArray("<row Index=\"") + key +
           "\" SubIndex=\"0\" NByte=\"1\" Address_B1=\"0\" Address_B2=\"\" Address_B3=\"\" "
           "Address_B4=\"\" Mnemonic=\"\"/>";
}

struct OtherTableCase
{
    const char *name;
    const char *table; // the table imported
    const char *document;
    QByteArray xml; // the document before: the other table holds rows after an odd key
    QByteArray csv; // one valid row for the imported table
    const char *out;
    const char *errHolds;
};

void PrintTo(const OtherTableCase &c, std::ostream *os)
{
    *os << c.name;
}

const QByteArray kPdoCsv("COB-ID,Dimension,Address_B1,Address_B2,Address_B3,Address_B4,Address_B5,"
                         "Address_B6,Address_B7,Address_B8,TimeOut,Mnemonic\r\n"
                         "0x181,1,0,,,,,,,,0,\r\n");

// A document written by hand (or by an older program) can hold rows after a blank key in the
// table the import does not touch; the save would end that table there.
const OtherTableCase kOtherTableCases[] = {
    {"PdoTransmitAfterABlankKey", "pdo-receive", "PDO_CANopen.xml",
     "<PDO_CANopen><Receive_PDO/><Transmit_PDO>" + pdoRow("0x201", true) + pdoRow(" ", true) +
         pdoRow("0x202", true) + "</Transmit_PDO></PDO_CANopen>",
     kPdoCsv, "",
     "PDO_CANopen.xml: row 2 of Transmit_PDO holds data but has an empty COB-ID, which ends the "
     "table: the row would be lost; PDO_CANopen.xml is unchanged"},
    {"SubscribeAfterABlankTopic", "publish", "MQTT_Set_Topic.xml",
     "<MQTT_Set_Topic><MQTT_Publish/><MQTT_Subscribe>" + topicRow("   ", false) +
         topicRow("b", false) + "</MQTT_Subscribe></MQTT_Set_Topic>",
     "Topic,Retained,QoS,DataType,Dimension,Position,IPAddress,FormatHex,InputTemplate,"
     "Template,OnChange,OnCMD,OnTimer,Time,Mnemonic\r\n"
     "a,N,0,Int,1,0,,N,,$VALUE$,N,N,N,,\r\n",
     "", "MQTT_Set_Topic.xml: row 1 of MQTT_Subscribe holds data but has an empty Topic"},
    {"ServerReadAfterABlankIndex", "sdo-server-write", "SDO_Server_CANopen.xml",
     // the row with the empty Index holds nothing else
     "<SDO_Server_CANopen><SDO_Read><row Index=\"\" SubIndex=\"\" NByte=\"\" Address_B1=\"\" "
     "Address_B2=\"\" Address_B3=\"\" Address_B4=\"\" Mnemonic=\"\"/>" +
         serverRow("0x2000") + "</SDO_Read><SDO_Write/></SDO_Server_CANopen>",
     kServerHeader + "0x2001,0,1,0,,,,\r\n", "",
     "SDO_Server_CANopen.xml: row 2 of SDO_Read holds data, but row 1 has an empty Index"},
    // A key of control characters is no blank: the row stays in its table, and the check
    // refuses its key.
    {"PdoTransmitKeyOfAControlCharacter", "pdo-receive", "PDO_CANopen.xml",
     "<PDO_CANopen><Receive_PDO/><Transmit_PDO>" + pdoRow("&#22;", true) + pdoRow("0x202", true) +
         "</Transmit_PDO></PDO_CANopen>",
     kPdoCsv,
     "PDO_CANopen.xml: Error row 1!! [Transmit PDO] COB-ID must be between 0x000 and 0x7FF\n",
     "the check failed; PDO_CANopen.xml is unchanged"},
    {"SubscribeTopicOfAControlCharacter", "publish", "MQTT_Set_Topic.xml",
     "<MQTT_Set_Topic><MQTT_Publish/><MQTT_Subscribe>" + topicRow("&#22;", false) +
         topicRow("b", false) + "</MQTT_Subscribe></MQTT_Set_Topic>",
     "Topic,Retained,QoS,DataType,Dimension,Position,IPAddress,FormatHex,InputTemplate,"
     "Template,OnChange,OnCMD,OnTimer,Time,Mnemonic\r\n"
     "a,N,0,Int,1,0,,N,,$VALUE$,N,N,N,,\r\n",
     "MQTT_Set_Topic.xml: Error row 1!! [MQTT Subscribe] Topic must not hold control "
     "characters\n",
     "the check failed; MQTT_Set_Topic.xml is unchanged"},
};

class ImportKeepsTheOtherTable : public TableCommand,
                                 public ::testing::WithParamInterface<OtherTableCase>
{
};

// An import into one table never costs rows of the other: it is refused, naming that table
// and its rows, and the document keeps its bytes.
TEST_P(ImportKeepsTheOtherTable, RefusedWithTheDocumentUnchanged)
{
    ASSERT_TRUE(writeFile(path(GetParam().document), GetParam().xml));
    ASSERT_TRUE(writeFile(path("in.csv"), GetParam().csv));

    const CliRun result = importTable(GetParam().table, "in.csv");

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out.toStdString(), GetParam().out);
    EXPECT_TRUE(result.err.contains(GetParam().errHolds)) << result.err.toStdString();
    EXPECT_EQ(readFile(path(GetParam().document)), GetParam().xml);
}

INSTANTIATE_TEST_SUITE_P(Documents, ImportKeepsTheOtherTable, ::testing::ValuesIn(kOtherTableCases),
                         [](const auto &info) { return std::string(info.param.name); });

// 1024 mnemonics of 14 000 "&" each take 14 MB as CSV but 72 MB as XML, where every "&" is
// "&amp;": more than the 64 MiB the program reads back. The import refuses before anything is
// written, so check, compile and export-table can still read the document.
TEST_F(TableCommand, ImportRefusesADocumentTooLargeToReadBack)
{
    copyFixture("MQTT_Set_Topic.xml");
    const QByteArray before = readFile(path("MQTT_Set_Topic.xml"));
    QByteArray csv("Topic,Retained,QoS,DataType,Dimension,Position,IPAddress,FormatHex,"
                   "InputTemplate,Template,OnChange,OnCMD,OnTimer,Time,Mnemonic\r\n");
    const QByteArray ampersands(14000, '&');
    for (int row = 1; row <= 1024; ++row)
        csv += "t" + QByteArray::number(row) + ",N,0,Int,1,0,,N,,$VALUE$,N,N,N,," + ampersands +
               "\r\n";
    ASSERT_TRUE(writeFile(path("in.csv"), csv));

    const CliRun result = importTable("publish", "in.csv");

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, QByteArray());
    EXPECT_TRUE(result.err.contains("MQTT_Set_Topic.xml: the document would take "))
        << result.err.left(500).toStdString();
    EXPECT_TRUE(result.err.contains(" bytes, more than the 67108864 bytes a document may hold to "
                                    "be read again; nothing is written"))
        << result.err.left(500).toStdString();
    EXPECT_EQ(readFile(path("MQTT_Set_Topic.xml")), before);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("in.csv"), QStringLiteral("MQTT_Set_Topic.xml")}));
}

struct ModeCase
{
    const char *name;
    mode_t mode;
    int exitCode;
};

void PrintTo(const ModeCase &c, std::ostream *os)
{
    *os << c.name;
}

// The tests run as root, for whom every file counts as writable: the mode bits decide.
const ModeCase kModeCases[] = {
    {"ReadOnlyIsLeftAlone", 0444, 1},
    {"ModeKept", 0640, 0},
};

class ImportIntoADocumentWithAMode : public TableCommand,
                                     public ::testing::WithParamInterface<ModeCase>
{
};

// A document made read-only is not replaced; any other keeps its mode through the import.
TEST_P(ImportIntoADocumentWithAMode, FollowsTheModeBits)
{
    copyFixture("PDO_CANopen.xml");
    const QByteArray documentPath = QFile::encodeName(path("PDO_CANopen.xml"));
    ASSERT_EQ(::chmod(documentPath.constData(), GetParam().mode), 0);
    ASSERT_TRUE(writeFile(path("in.csv"), kPdoCsv));
    const QByteArray before = readFile(path("PDO_CANopen.xml"));

    const CliRun result = importTable("pdo-receive", "in.csv");

    EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.err.toStdString();
    struct stat entry = {};
    ASSERT_EQ(::stat(documentPath.constData(), &entry), 0);
    EXPECT_EQ(entry.st_mode & 07777, GetParam().mode);
    if (GetParam().exitCode != 0) {
        EXPECT_TRUE(result.err.contains("PDO_CANopen.xml: the file is read-only"))
            << result.err.toStdString();
        EXPECT_EQ(readFile(path("PDO_CANopen.xml")), before);
    } else {
        EXPECT_NE(readFile(path("PDO_CANopen.xml")), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, ImportIntoADocumentWithAMode, ::testing::ValuesIn(kModeCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct OwnFileCase
{
    const char *name;
    const char *command; // export-table writes the publish table, eds the data sheet
    const char *out;     // relative to the project folder
    const char *owned;   // the project's file that out is
};

void PrintTo(const OwnFileCase &c, std::ostream *os)
{
    *os << c.name;
}

const OwnFileCase kOwnFileCases[] = {
    {"TheDocumentItself", "export-table", "MQTT_Set_Topic.xml", "MQTT_Set_Topic.xml"},
    {"AnotherDocument", "export-table", "ParGen.xml", "ParGen.xml"},
    {"AnImage", "export-table", "bin/bank1.bin", "bin/bank1.bin"},
    {"TheRecordOfTheImages", "export-table", "bin/images.sha256", "bin/images.sha256"},
    {"ACertificateCopy", "export-table", "Certificates/ca.pem", "Certificates/ca.pem"},
    {"AWayRoundThroughASubfolder", "export-table", "Certificates/../MQTT_Set_Topic.xml",
     "MQTT_Set_Topic.xml"},
    {"ThroughALinkedFolder", "export-table", "same/MQTT_Set_Topic.xml", "MQTT_Set_Topic.xml"},
    {"ALinkToTheDocument", "export-table", "topics.csv", "MQTT_Set_Topic.xml"},
    {"TheDataSheetOverADocument", "eds", "PDO_CANopen.xml", "PDO_CANopen.xml"},
};

class OutputIsAProjectFile : public TableCommand, public ::testing::WithParamInterface<OwnFileCase>
{
};

// An output must never replace a file the project keeps: the command refuses as for a wrong
// argument, names the file, and every file stays as it was.
TEST_P(OutputIsAProjectFile, RefusedAndNothingWritten)
{
    copyFixture("MQTT_Set_Topic.xml");
    copyFixture("PDO_CANopen.xml");
    ASSERT_TRUE(writeFile(path("ParGen.xml"), "<ParGen/>"));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("Certificates")));
    ASSERT_TRUE(writeFile(path("bin/bank1.bin"), "image"));
    ASSERT_TRUE(writeFile(path("Certificates/ca.pem"), "certificate"));
    ASSERT_TRUE(QFile::link(m_dir.path(), path("same")));
    ASSERT_TRUE(QFile::link(path("MQTT_Set_Topic.xml"), path("topics.csv")));
    const auto snapshot = [this] {
        QStringList files;
        for (const char *name : {"MQTT_Set_Topic.xml", "PDO_CANopen.xml", "ParGen.xml",
                                 "bin/bank1.bin", "Certificates/ca.pem"})
            files.append(QString::fromLatin1(readFile(path(name)).toHex()));
        files.append(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot));
        files.append(QDir(path("bin")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot));
        return files;
    };
    const QStringList before = snapshot();
    const QString out = path(GetParam().out);
    const QStringList args = QLatin1String(GetParam().command) == QLatin1String("eds")
                                 ? QStringList{QStringLiteral("eds"), m_dir.path(), out}
                                 : QStringList{QStringLiteral("export-table"), m_dir.path(),
                                               QStringLiteral("publish"), out};

    const CliRun result = run(args);

    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, QByteArray());
    EXPECT_EQ(result.err.toStdString(),
              QStringLiteral("dizazuredo-cli %1: %2 is the project's own %3; nothing is written: "
                             "name another file for the output\n")
                  .arg(QLatin1String(GetParam().command), QDir::toNativeSeparators(out),
                       QLatin1String(GetParam().owned))
                  .toStdString());
    EXPECT_EQ(snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Outputs, OutputIsAProjectFile, ::testing::ValuesIn(kOwnFileCases),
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
