// Every command that reads a project document reads it alike: check, compile, eds and
// export-table take the same rows and refuse the same documents with the same message. A
// table holds at most the rows of its editor (1024 topics, 500 SDO server rows, 256 SDO client
// rows, 30 PDOs), and an element with an attribute twice is no XML at all.

#include "support/cli_run.h"

// Qt
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// standard
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// One table of a document: a valid row of it, as the compile and the data sheet read it.
struct TableKind
{
    const char *name; // as export-table names it
    const char *file;
    const char *root;
    const char *section;
    const char *otherSection;
    bool firstTable; // the section comes first in the document
    int rows;        // the rows of the editor's table
    bool inDataSheet;
    const char *row;
};

void PrintTo(const TableKind &c, std::ostream *os)
{
    *os << c.name;
}

const char kPdoReceive[] =
    "<row COB-ID=\"0x181\" Dimension=\"1\" Address_B1=\"0\" Address_B2=\"\" Address_B3=\"\" "
    "Address_B4=\"\" Address_B5=\"\" Address_B6=\"\" Address_B7=\"\" Address_B8=\"\" "
    "TimeOut=\"0\" Mnemonic=\"\"/>";
const char kPdoTransmit[] =
    "<row COB-ID=\"0x201\" Dimension=\"1\" Address_B1=\"0\" Address_B2=\"\" Address_B3=\"\" "
    "Address_B4=\"\" Address_B5=\"\" Address_B6=\"\" Address_B7=\"\" Address_B8=\"\" "
    "Send_Time=\"0\" On_Change=\"N\" Mnemonic=\"\"/>";
const char kServer[] = "<row Index=\"0x2000\" SubIndex=\"0\" NByte=\"1\" Address_B1=\"0\" "
                       "Address_B2=\"\" Address_B3=\"\" Address_B4=\"\" Mnemonic=\"\"/>";
const char kClientRead[] = "<row Device_ID=\"1\" Index=\"0x1000\" SubIndex=\"0\" NByte=\"1\" "
                           "Poll_Time=\"1\" Address_B1=\"0\" Address_B2=\"\" Address_B3=\"\" "
                           "Address_B4=\"\" Mnemonic=\"\"/>";
const char kClientWrite[] =
    "<row Device_ID=\"1\" Index=\"0x1000\" SubIndex=\"0\" NByte=\"1\" Poll_Time=\"0\" "
    "On_Change=\"N\" Address_B1=\"0\" Address_B2=\"\" Address_B3=\"\" Address_B4=\"\" "
    "Mnemonic=\"\"/>";
const char kPublish[] =
    "<row Topic=\"t\" Retained=\"N\" QoS=\"0\" DataType=\"Int\" Dimension=\"1\" Position=\"0\" "
    "IPAddress=\"\" FormatHex=\"N\" InputTemplate=\"\" Template=\"$VALUE$\" OnChange=\"N\" "
    "OnCMD=\"N\" OnTimer=\"N\" Time=\"\" Mnemonic=\"\"/>";
const char kSubscribe[] =
    "<row Topic=\"t\" Retained=\"N\" QoS=\"0\" DataType=\"Int\" Dimension=\"1\" Position=\"0\" "
    "IPAddress=\"\" Port=\"\" EthType=\"\" InputTemplate=\"\" FormatHex=\"N\" "
    "Template=\"$VALUE$\" Mnemonic=\"\"/>";

const TableKind kTables[] = {
    {"publish", "MQTT_Set_Topic.xml", "MQTT_Set_Topic", "MQTT_Publish", "MQTT_Subscribe", true,
     1024, false, kPublish},
    {"subscribe", "MQTT_Set_Topic.xml", "MQTT_Set_Topic", "MQTT_Subscribe", "MQTT_Publish", false,
     1024, false, kSubscribe},
    {"sdo-server-read", "SDO_Server_CANopen.xml", "SDO_Server_CANopen", "SDO_Read", "SDO_Write",
     true, 500, true, kServer},
    {"sdo-server-write", "SDO_Server_CANopen.xml", "SDO_Server_CANopen", "SDO_Write", "SDO_Read",
     false, 500, true, kServer},
    {"sdo-client-read", "SDO_Client_CANopen.xml", "SDO_Client_CANopen", "SDO_Read", "SDO_Write",
     true, 256, false, kClientRead},
    {"sdo-client-write", "SDO_Client_CANopen.xml", "SDO_Client_CANopen", "SDO_Write", "SDO_Read",
     false, 256, false, kClientWrite},
    {"pdo-receive", "PDO_CANopen.xml", "PDO_CANopen", "Receive_PDO", "Transmit_PDO", true, 30, true,
     kPdoReceive},
    {"pdo-transmit", "PDO_CANopen.xml", "PDO_CANopen", "Transmit_PDO", "Receive_PDO", false, 30,
     true, kPdoTransmit},
};

class DocumentReaders : public ::testing::TestWithParam<TableKind>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_project = m_dir.filePath(QStringLiteral("Plant"));
        ASSERT_TRUE(QDir().mkpath(m_project));
    }

    QString documentPath() const
    {
        return QDir(m_project).filePath(QString::fromLatin1(GetParam().file));
    }

    // The document with count rows in the table of the case, each on a line of its own, the
    // first row on line 2; the other table is empty.
    void writeDocument(int count) const
    {
        const TableKind &kind = GetParam();
        QByteArray rows;
        for (int row = 0; row < count; ++row)
            rows += QByteArray("\n") + kind.row;
        const QByteArray table =
            QByteArray("<") + kind.section + ">" + rows + "</" + kind.section + ">";
        const QByteArray other = QByteArray("<") + kind.otherSection + "/>";
        const QByteArray xml = QByteArray("<") + kind.root + ">" +
                               (kind.firstTable ? table + other : other + table) + "</" +
                               kind.root + ">";
        ASSERT_TRUE(writeFile(documentPath(), xml));
    }

    // Each command on the project, with what it printed on both channels.
    struct Runs
    {
        CliRun check;
        CliRun compile;
        CliRun eds; // only for the documents the data sheet reads
        CliRun exportTable;
    };
    Runs runAll() const
    {
        Runs runs;
        runs.check = runCli({QStringLiteral("check"), m_project});
        runs.compile = runCli({QStringLiteral("compile"), m_project, QStringLiteral("--out"),
                               m_dir.filePath(QStringLiteral("images"))});
        if (GetParam().inDataSheet)
            runs.eds = runCli(
                {QStringLiteral("eds"), m_project, m_dir.filePath(QStringLiteral("gateway.eds"))});
        runs.exportTable =
            runCli({QStringLiteral("export-table"), m_project, QString::fromLatin1(GetParam().name),
                    m_dir.filePath(QStringLiteral("t.csv"))});
        return runs;
    }

    QTemporaryDir m_dir;
    QString m_project;
};

// A table full to its last row is read by every command.
TEST_P(DocumentReaders, TakeATableFullToItsLastRow)
{
    writeDocument(GetParam().rows);

    const Runs runs = runAll();

    EXPECT_FALSE((runs.check.out + runs.check.err).contains("holds more than"))
        << runs.check.out.toStdString() << runs.check.err.toStdString();
    EXPECT_EQ(runs.compile.exitCode, 0) << runs.compile.err.toStdString();
    if (GetParam().inDataSheet) {
        EXPECT_EQ(runs.eds.exitCode, 0) << runs.eds.err.toStdString();
    }
    EXPECT_EQ(runs.exportTable.exitCode, 0) << runs.exportTable.err.toStdString();
}

// One row more is refused by every command with one message (the file, the line of the first
// row too many and the limit) and one status, unreadable input. Nothing is written.
TEST_P(DocumentReaders, RefuseOneRowMoreAlike)
{
    writeDocument(GetParam().rows + 1);
    const std::string expected = QStringLiteral("%1: line %2: %3 holds more than %4 rows")
                                     .arg(QDir::toNativeSeparators(documentPath()))
                                     .arg(GetParam().rows + 2)
                                     .arg(QLatin1String(GetParam().section))
                                     .arg(GetParam().rows)
                                     .toStdString();

    const Runs runs = runAll();

    EXPECT_EQ(runs.check.exitCode, 2);
    EXPECT_NE((runs.check.out + runs.check.err).toStdString().find(expected), std::string::npos)
        << runs.check.out.toStdString() << runs.check.err.toStdString();
    EXPECT_EQ(runs.compile.exitCode, 2);
    EXPECT_NE(runs.compile.err.toStdString().find(expected), std::string::npos)
        << runs.compile.err.toStdString();
    if (GetParam().inDataSheet) {
        EXPECT_EQ(runs.eds.exitCode, 2);
        EXPECT_NE(runs.eds.err.toStdString().find(expected), std::string::npos)
            << runs.eds.err.toStdString();
    }
    EXPECT_EQ(runs.exportTable.exitCode, 2);
    EXPECT_NE(runs.exportTable.err.toStdString().find(expected), std::string::npos)
        << runs.exportTable.err.toStdString();
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Plant")});
}

// A row with an attribute twice would be read with the first value by one reader and with the
// last by another; every command refuses it, naming the file, the line and the attribute.
TEST_P(DocumentReaders, RefuseAnAttributeGivenTwice)
{
    const TableKind &kind = GetParam();
    QByteArray second(kind.row);
    const qsizetype end = second.lastIndexOf("/>");
    second.insert(end, " Mnemonic=\"again\"");
    const QByteArray table = QByteArray("<") + kind.section + ">\n" + kind.row + "\n" + second +
                             "</" + kind.section + ">";
    const QByteArray other = QByteArray("<") + kind.otherSection + "/>";
    ASSERT_TRUE(writeFile(documentPath(), QByteArray("<") + kind.root + ">" +
                                              (kind.firstTable ? table + other : other + table) +
                                              "</" + kind.root + ">"));
    const std::string expected =
        QStringLiteral("%1: line 3: the element row has the attribute Mnemonic twice")
            .arg(QDir::toNativeSeparators(documentPath()))
            .toStdString();

    const Runs runs = runAll();

    EXPECT_NE(runs.check.exitCode, 0);
    EXPECT_NE((runs.check.out + runs.check.err).toStdString().find(expected), std::string::npos)
        << runs.check.out.toStdString() << runs.check.err.toStdString();
    EXPECT_NE(runs.compile.exitCode, 0);
    EXPECT_NE(runs.compile.err.toStdString().find(expected), std::string::npos)
        << runs.compile.err.toStdString();
    if (kind.inDataSheet) {
        EXPECT_NE(runs.eds.exitCode, 0);
        EXPECT_NE(runs.eds.err.toStdString().find(expected), std::string::npos)
            << runs.eds.err.toStdString();
    }
    EXPECT_EQ(runs.exportTable.exitCode, 2);
    EXPECT_NE(runs.exportTable.err.toStdString().find(expected), std::string::npos)
        << runs.exportTable.err.toStdString();
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Plant")});
}

INSTANTIATE_TEST_SUITE_P(Tables, DocumentReaders, ::testing::ValuesIn(kTables),
                         [](const auto &info) {
                             std::string name = info.param.name;
                             std::erase(name, '-');
                             return name;
                         });

} // namespace
