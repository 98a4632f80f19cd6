// dizazuredo-cli check, run as a real process on a project folder: one line per failing row
// of every table, in the language remembered in the workspace, and the exit status scripts
// rely on (0 all pass, 1 something fails, 2 a document cannot be read).

#include "canopen/pdo_document.h"
#include "canopen/sdo_client_document.h"
#include "canopen/sdo_server_document.h"
#include "mqtt/mqtt_topic_document.h"
#include "settings/par_gen_document.h"
#include "support/cli_run.h"

// Qt
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

// standard
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace {

// Unlike the archive test's helper, this one makes no folders, so the parent must already exist.
// An open failure names the path.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A file that cannot be opened reads as empty, which still differs from the damaged content
// compared later.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class CheckCommand : public ::testing::Test
{
protected:
    // The project sits inside the workspace, and the workspace has a LANGUAGE folder where
    // SpeaksTheRememberedLanguage puts its language file.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("ws/LANGUAGE")));
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("ws/PROJECTS/Plant")));
    }

    QString project() const { return m_dir.filePath(QStringLiteral("ws/PROJECTS/Plant")); }
    QString workspace() const { return m_dir.filePath(QStringLiteral("ws")); }
    QString inProject(const char *name) const
    {
        return project() + QLatin1Char('/') + QString::fromLatin1(name);
    }

    // Every call runs the check subcommand. The arguments follow it as given, so callers can test
    // a bad argument list.
    CliRun run(const QStringList &args) const
    {
        return runCli(QStringList{QStringLiteral("check")} + args);
    }

    // The workspace is passed explicitly, so the language is read from this temporary workspace.
    CliRun check() const { return run({project(), QStringLiteral("--workspace"), workspace()}); }

    // Communication settings that pass and draw no warning.
    void writeValidSettings() const
    {
        // The document's defaults are kept apart from these two fields, which the comment above
        // says are enough to pass with no warning.
        ParGenDocument settings;
        settings.NTP_Poll_Time = QStringLiteral("3600");
        settings.MQTT_Client_ID = QStringLiteral("gateway-1");
        EXPECT_TRUE(settings.save(inProject("ParGen.xml")).ok());
    }

    // One valid row in every table of the four table documents, drawing no warning: no byte
    // stored twice, no request to the gateway's own node.
    void writeValidTables() const
    {
        MqttTopicDocument topics;
        // Cells are given in column order. The map tests expect this publish row to read IN bytes
        // 0 and 1, and ListsEveryFailingRowOfEveryTable copies it to build failing rows.
        topics.publish.setRowCells(1, {QStringLiteral("a/b"),
                                       QStringLiteral("N"),
                                       QStringLiteral("0"),
                                       QStringLiteral("Int"),
                                       QStringLiteral("2"),
                                       QStringLiteral("0"),
                                       {},
                                       {},
                                       {},
                                       QStringLiteral("$VALUE$"),
                                       {},
                                       {},
                                       {},
                                       {},
                                       {}});
        // The map tests expect this Float subscribe row of size 4 to write OUT bytes 20, 21, 22
        // and 23, which shows that the bytes it uses run from its position for its size.
        topics.subscribe.setRowCells(1, {QStringLiteral("a/c"),
                                         {},
                                         QStringLiteral("0"),
                                         QStringLiteral("Float"),
                                         QStringLiteral("4"),
                                         QStringLiteral("20"),
                                         {},
                                         {},
                                         {},
                                         {},
                                         {},
                                         {},
                                         {}});
        EXPECT_TRUE(topics.save(inProject("MQTT_Set_Topic.xml")).ok());

        SdoServerDocument server;
        // The same row is used for the read and write tables. The map expects it on IN byte 0 for
        // read and OUT byte 0 for write, and each table has only one row, so no object is defined
        // twice within a table.
        const QStringList serverRow{QStringLiteral("0x2000"),
                                    QStringLiteral("0"),
                                    QStringLiteral("1"),
                                    QStringLiteral("0"),
                                    {},
                                    {},
                                    {},
                                    {}};
        server.read.setRowCells(1, serverRow);
        server.write.setRowCells(1, serverRow);
        EXPECT_TRUE(server.save(inProject("SDO_Server_CANopen.xml")).ok());

        SdoClientDocument client;
        // The map tests expect this client read row to write IN byte 10, and
        // ListsTheRefusedCommunicationSettings sets its Poll_Time to 0.
        client.read.setRowCells(1, {QStringLiteral("2"),
                                    QStringLiteral("0x1000"),
                                    QStringLiteral("0"),
                                    QStringLiteral("1"),
                                    QStringLiteral("100"),
                                    QStringLiteral("10"),
                                    {},
                                    {},
                                    {},
                                    {}});
        client.write.setRowCells(1, {QStringLiteral("2"),
                                     QStringLiteral("0x1000"),
                                     QStringLiteral("0"),
                                     QStringLiteral("1"),
                                     QStringLiteral("0"),
                                     {},
                                     QStringLiteral("0"),
                                     {},
                                     {},
                                     {},
                                     {}});
        EXPECT_TRUE(client.save(inProject("SDO_Client_CANopen.xml")).ok());

        PdoDocument pdo;
        // The receive and transmit COB-IDs differ. WarningsOnlyGiveStatus3 makes them equal to
        // draw the shared-COB-ID warning.
        pdo.receive.setRowCells(1, {QStringLiteral("0x181"),
                                    QStringLiteral("1"),
                                    QStringLiteral("0"),
                                    {},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {},
                                    QStringLiteral("0"),
                                    {}});
        pdo.transmit.setRowCells(1, {QStringLiteral("0x201"),
                                     QStringLiteral("1"),
                                     QStringLiteral("0"),
                                     {},
                                     {},
                                     {},
                                     {},
                                     {},
                                     {},
                                     {},
                                     QStringLiteral("0"),
                                     {},
                                     {}});
        EXPECT_TRUE(pdo.save(inProject("PDO_CANopen.xml")).ok());
    }

    // A new temporary tree is made for each test and removed afterwards.
    QTemporaryDir m_dir;
};

// A project whose documents all pass: nothing on standard output or standard error, status 0.
TEST_F(CheckCommand, PassingDocumentsGiveStatus0)
{
    writeValidSettings();
    writeValidTables();

    // Both output streams must stay empty: a passing project prints nothing at all.
    const CliRun result = check();

    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out.toStdString(), std::string());
    EXPECT_EQ(result.err.toStdString(), std::string());
}

// Tables that pass with no ParGen.xml: the images would carry the device's default network
// settings, a warning (status 3); the missing file is said on standard error and not made.
TEST_F(CheckCommand, SettingsNeverSavedAreAWarning)
{
    // ParGen.xml is deliberately left unwritten.
    writeValidTables();

    const CliRun result = check();

    EXPECT_EQ(result.exitCode, 3) << result.err.toStdString();
    EXPECT_EQ(result.out.toStdString(),
              std::string("ParGen.xml: Warning!! The communication settings were never saved "
                          "(there is no ParGen.xml): the device images would carry the default "
                          "network settings. Open the settings and press OK to save them.\n"));
    // The missing file goes to standard error, while the warning goes to standard output. The
    // passing tables draw nothing on either stream.
    EXPECT_TRUE(result.err.contains("ParGen.xml is not there")) << result.err.toStdString();
    EXPECT_FALSE(result.err.contains("MQTT_Set_Topic.xml")) << result.err.toStdString();
    EXPECT_FALSE(QFile::exists(inProject("ParGen.xml")));
}

// Every failing row of every table is listed, not only the first, in document order, with the
// text the dialog's error box shows; a document's warnings follow its errors.
TEST_F(CheckCommand, ListsEveryFailingRowOfEveryTable)
{
    writeValidSettings();
    writeValidTables();
    MqttTopicDocument topics = *MqttTopicDocument::load(inProject("MQTT_Set_Topic.xml"));
    // Row 2 copies row 1 and gets Dimension 3, which is outside 1, 2, 4 and 8. Because it copies
    // row 1, it also repeats row 1's topic, which draws the duplicate-topic warning.
    topics.publish.setRowCells(2, topics.publish.rowCells(1));
    topics.publish.setCell(2, MqttPublishColumn::Dimension, QStringLiteral("3"));
    topics.publish.setRowCells(3, topics.publish.rowCells(1));
    // Row 3 is another copy with OnTimer set to Y. The expected output shows this brings in the
    // Time(ms) range check, which the copied row then fails.
    topics.publish.setCell(3, MqttPublishColumn::OnTimer, QStringLiteral("Y"));
    // 1440 is one past the highest allowed position, 1439.
    topics.subscribe.setCell(1, MqttSubscribeColumn::Position, QStringLiteral("1440"));
    ASSERT_TRUE(topics.save(inProject("MQTT_Set_Topic.xml")).ok());
    SdoServerDocument server = *SdoServerDocument::load(inProject("SDO_Server_CANopen.xml"));
    // Rows 2 and 3 both copy row 1, so each defines object 0x2000 sub-index 0 a second time. Row 3
    // also gets Address_B1 2000, which is above 1439.
    server.read.setRowCells(3, server.read.rowCells(1));
    server.read.setRowCells(2, server.read.rowCells(1));
    server.read.setCell(3, SdoServerColumn::Address_B1, QStringLiteral("2000"));
    ASSERT_TRUE(server.save(inProject("SDO_Server_CANopen.xml")).ok());
    PdoDocument pdo = *PdoDocument::load(inProject("PDO_CANopen.xml"));
    // 100000001 is one above the highest send time, 100000000.
    pdo.transmit.setCell(1, PdoTransmitColumn::Send_Time, QStringLiteral("100000001"));
    ASSERT_TRUE(pdo.save(inProject("PDO_CANopen.xml")).ok());

    const CliRun result = check();

    EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
    // The expected text shows the order. Documents are listed MQTT, SDO server, then PDO. Within a
    // document, all errors come before warnings, and errors are grouped by table (publish rows 2
    // and 3, then subscribe row 1). A row with both an error and a warning appears in both groups.
    EXPECT_EQ(result.out.toStdString(),
              std::string("MQTT_Set_Topic.xml: Error row 2!! [MQTT Publish] Dimension must be "
                          "equal to 1 or 2 or 4 or 8\n"
                          "MQTT_Set_Topic.xml: Error row 3!! [MQTT Publish] Time(ms) must be "
                          "between 1 and 1000000000\n"
                          "MQTT_Set_Topic.xml: Error row 1!! [MQTT Subscribe] Position must be "
                          "beetween 0 and 1439\n"
                          "MQTT_Set_Topic.xml: Warning row 2!! [MQTT Publish] The publish topic "
                          "is the same as in row 1.\n"
                          "MQTT_Set_Topic.xml: Warning row 3!! [MQTT Publish] The publish topic "
                          "is the same as in row 1.\n"
                          "SDO_Server_CANopen.xml: Error row 3!! [SDO in Read] Address Byte1 must "
                          "be between 0 and 1439\n"
                          "SDO_Server_CANopen.xml: Warning row 2!! [SDO in Read] Object 0x2000 "
                          "sub-index 0 is defined twice in this table: row 1 defines it too.\n"
                          "SDO_Server_CANopen.xml: Warning row 3!! [SDO in Read] Object 0x2000 "
                          "sub-index 0 is defined twice in this table: row 1 defines it too.\n"
                          "PDO_CANopen.xml: Error row 1!! [Transmit PDO] Send Time must be between "
                          "0 and 100000000\n"));
}

// The communication settings are checked too, before the tables, every refused value on its
// own line with the text of the settings dialog.
TEST_F(CheckCommand, ListsTheRefusedCommunicationSettings)
{
    writeValidTables();
    ParGenDocument settings;
    // 256 is one past 255. "x" is not a number at all, yet it gets the same range message as 256.
    settings.Ethernet_IP1 = QStringLiteral("256");
    settings.Ethernet_SM2 = QStringLiteral("x");
    settings.NTP_Poll_Time = QStringLiteral("3600");
    settings.MQTT_Client_ID = QStringLiteral("gateway-1");
    ASSERT_TRUE(settings.save(inProject("ParGen.xml")).ok());
    SdoClientDocument client = *SdoClientDocument::load(inProject("SDO_Client_CANopen.xml"));
    // A poll time of 0 is below the minimum of 1.
    client.read.setCell(1, SdoClientReadColumn::Poll_Time, QStringLiteral("0"));
    ASSERT_TRUE(client.save(inProject("SDO_Client_CANopen.xml")).ok());

    const CliRun result = check();

    EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
    // The settings lines come before the table lines and read "Error Ethernet" rather than a row
    // number. The passing MQTT, SDO server and PDO tables add nothing.
    EXPECT_EQ(result.out.toStdString(),
              std::string("ParGen.xml: Error Ethernet!! IP Address 1 must be between 0 and 255\n"
                          "ParGen.xml: Error Ethernet!! SubNet Mask 2 must be between 0 and 255\n"
                          "SDO_Client_CANopen.xml: Error row 1!! [SDO Read] Poll Time must be "
                          "between 1 and 100000000\n"));
    // Standard error stays empty here because ParGen.xml exists.
    EXPECT_EQ(result.err.toStdString(), "");
}

// The messages come in the language remembered in the workspace's Dizazuredo.xml.
TEST_F(CheckCommand, SpeaksTheRememberedLanguage)
{
    writeValidSettings();
    writeValidTables();
    PdoDocument pdo = *PdoDocument::load(inProject("PDO_CANopen.xml"));
    // 0x800 is the one failing value, so the expected output is a single translated line.
    pdo.receive.setCell(1, PdoReceiveColumn::COB_ID, QStringLiteral("0x800"));
    ASSERT_TRUE(pdo.save(inProject("PDO_CANopen.xml")).ok());
    // The workspace file remembers the language by name, and the language's strings are read from
    // LANGUAGE/<name>.lng.
    writeFile(workspace() + QStringLiteral("/Dizazuredo.xml"),
              "<Conf_Settings><lastlang><language>Italiano</language></lastlang></Conf_Settings>");
    // The language file supplies the row prefix and the COB-ID message, and the expected line
    // below is built from those two entries.
    writeFile(
        workspace() + QStringLiteral("/LANGUAGE/Italiano.lng"),
        "\xEF\xBB\xBFSTR2368 = \xC2\xB6"
        "Errore riga \xC2\xB6\r\nSTR2369 = \xC2\xB6: COB-ID fuori campo \xC3\xA8\xC2\xB6\r\n");

    const CliRun result = check();

    EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
    EXPECT_EQ(result.out.toStdString(),
              std::string("PDO_CANopen.xml: Errore riga 1: COB-ID fuori campo \xC3\xA8\n"));
}

// A damaged document gives status 2 and names the file and the line on standard error; the
// other documents are still checked and the damaged file stays as it was.
TEST_F(CheckCommand, UnreadableDocumentGivesStatus2)
{
    writeValidSettings();
    writeValidTables();
    const QByteArray damaged("<SDO_Client_CANopen><SDO_Read>\n<row Device_ID=\"1\"/>\n</SDO_Read>"
                             "<SDO_Write/></SDO_Client_CANopen>");
    writeFile(inProject("SDO_Client_CANopen.xml"), damaged);
    SdoServerDocument server = *SdoServerDocument::load(inProject("SDO_Server_CANopen.xml"));
    // An Index of 1 is below 0x2000. This failure shows the server table is still checked after
    // the client document cannot be read.
    server.write.setCell(1, SdoServerColumn::Index, QStringLiteral("1"));
    ASSERT_TRUE(server.save(inProject("SDO_Server_CANopen.xml")).ok());

    const CliRun result = check();

    // Status 2 for an unreadable document takes precedence over the status 1 that the server error
    // would give.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.err.contains("SDO_Client_CANopen.xml: line 2:")) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains("Index")) << result.err.toStdString();
    EXPECT_EQ(result.out.toStdString(),
              std::string("SDO_Server_CANopen.xml: Error row 1!! [SDO in Write] Index "
                          "must be between 0x2000 and 0x5FFF\n"));
    EXPECT_EQ(readFile(inProject("SDO_Client_CANopen.xml")), damaged);
}

// Special files as documents are refused at once, never waited on or read without end: a
// pipe named ParGen.xml and a link to /dev/zero in place of a table document. Each is named
// with the reason, and left as it was.
TEST_F(CheckCommand, SpecialFilesAsDocumentsRefused)
{
    writeValidTables();
    // Opening a FIFO for reading waits for a writer, so the check must refuse it before opening
    // it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(inProject("ParGen.xml")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::remove(inProject("PDO_CANopen.xml")));
    // Reading through this link would never reach an end.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), inProject("PDO_CANopen.xml")));

    const CliRun result = check();

    EXPECT_EQ(result.exitCode, 2) << result.err.toStdString();
    // Each special file is named by its native path followed by the reason.
    for (const char *name : {"ParGen.xml", "PDO_CANopen.xml"})
        EXPECT_TRUE(result.err.contains((QDir::toNativeSeparators(inProject(name)) +
                                         QStringLiteral(": it is not a regular file"))
                                            .toUtf8()))
            << result.err.toStdString();
    // The FIFO is still there and was not replaced by a regular file.
    EXPECT_FALSE(QFileInfo(inProject("ParGen.xml")).isFile());
    EXPECT_TRUE(QFileInfo(inProject("PDO_CANopen.xml")).isSymLink());
}

// A new project (its bin folder, no document yet) fails nothing, but its settings were never
// saved (a warning, status 3): each missing document is named, none is created.
TEST_F(CheckCommand, EmptyProjectNamesEveryMissingDocument)
{
    // Having only a bin folder is enough to count the folder as a project.
    ASSERT_TRUE(QDir(project()).mkdir(QStringLiteral("bin")));

    const CliRun result = check();

    EXPECT_EQ(result.exitCode, 3);
    EXPECT_TRUE(result.out.startsWith("ParGen.xml: Warning!! The communication settings were "
                                      "never saved"))
        << result.out.toStdString();
    // The settings warning is the only line on standard output. The four table documents draw
    // nothing there.
    EXPECT_EQ(result.out.count('\n'), 1) << result.out.toStdString();
    // All five missing documents are named on standard error.
    for (const char *name : {"ParGen.xml", "MQTT_Set_Topic.xml", "SDO_Server_CANopen.xml",
                             "SDO_Client_CANopen.xml", "PDO_CANopen.xml"})
        EXPECT_TRUE(result.err.contains(name)) << name;
    // No document is created: bin is still the only entry.
    EXPECT_EQ(QDir(project()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{QStringLiteral("bin")});
}

// A folder with none of the five documents and no bin folder is no project: check --json gave
// "[]" and status 0 for it, as if a configuration had passed. A project with one document
// and no bin (made outside the program) is checked.
TEST_F(CheckCommand, FolderWithoutDocumentsOrBinIsNoProject)
{
    // This runs before any document exists, so the folder has neither documents nor bin.
    const CliRun none = run({project(), QStringLiteral("--json")});
    // DIZ_TEST_DATA_DIR is a path defined at build time, where a sample PDO document is kept.
    ASSERT_TRUE(QFile::copy(QStringLiteral(DIZ_TEST_DATA_DIR "/common/PDO_CANopen.xml"),
                            inProject("PDO_CANopen.xml")));
    const CliRun one = run({project(), QStringLiteral("--json")});

    EXPECT_EQ(none.exitCode, 2);
    EXPECT_EQ(none.out.toStdString(), std::string());
    EXPECT_EQ(none.err.toStdString(),
              "dizazuredo-cli check: " + QDir::toNativeSeparators(project()).toStdString() +
                  " is not a project folder: it holds none of the five documents and no bin "
                  "folder\n");
    // Status 2 would mean the folder was refused. Any other status shows the single document was
    // checked.
    EXPECT_NE(one.exitCode, 2) << one.err.toStdString();
    EXPECT_TRUE(one.out.startsWith("[")) << one.out.toStdString();
}

// Warnings alone give status 3, one line each after the document's name.
TEST_F(CheckCommand, WarningsOnlyGiveStatus3)
{
    writeValidSettings();
    writeValidTables();
    PdoDocument pdo = *PdoDocument::load(inProject("PDO_CANopen.xml"));
    // Setting the transmit COB-ID to the receive row's 0x181 draws only a warning.
    pdo.transmit.setCell(1, PdoTransmitColumn::COB_ID, QStringLiteral("0x181"));
    ASSERT_TRUE(pdo.save(inProject("PDO_CANopen.xml")).ok());

    const CliRun result = check();

    EXPECT_EQ(result.exitCode, 3) << result.err.toStdString();
    EXPECT_EQ(result.out.toStdString(),
              std::string("PDO_CANopen.xml: Warning row 1!! [Transmit PDO] The COB-ID 0x181 is "
                          "also the COB-ID of Receive PDO row 1.\n"));
}

// --json gives scripts every finding with its place, the unreadable document included, and
// the same exit status.
TEST_F(CheckCommand, JsonListsEveryFinding)
{
    writeValidSettings();
    writeValidTables();
    MqttTopicDocument topics = *MqttTopicDocument::load(inProject("MQTT_Set_Topic.xml"));
    // The topic "a/#" draws a warning on publish row 1.
    topics.publish.setCell(1, MqttPublishColumn::Topic, QStringLiteral("a/#"));
    ASSERT_TRUE(topics.save(inProject("MQTT_Set_Topic.xml")).ok());
    // The root element is never closed, so the document cannot be read.
    writeFile(inProject("PDO_CANopen.xml"), "<PDO_CANopen>");

    const CliRun result =
        run({project(), QStringLiteral("--json"), QStringLiteral("--workspace"), workspace()});

    EXPECT_EQ(result.exitCode, 2) << result.err.toStdString();
    const QJsonArray findings = QJsonDocument::fromJson(result.out).array();
    // There are exactly two findings, in document order: the MQTT warning first, then the
    // unreadable PDO document.
    ASSERT_EQ(findings.size(), 2) << result.out.toStdString();
    const QJsonObject warning = findings.at(0).toObject();
    EXPECT_EQ(warning.value(QLatin1String("severity")).toString(), QLatin1String("warning"));
    EXPECT_EQ(warning.value(QLatin1String("document")).toString(),
              QLatin1String("MQTT_Set_Topic.xml"));
    EXPECT_EQ(warning.value(QLatin1String("table")).toString(), QLatin1String("MQTT Publish"));
    EXPECT_EQ(warning.value(QLatin1String("row")).toInt(), 1);
    const QJsonObject unreadable = findings.at(1).toObject();
    EXPECT_EQ(unreadable.value(QLatin1String("severity")).toString(), QLatin1String("error"));
    // The unreadable finding is flagged as such, and its message names the file.
    EXPECT_TRUE(unreadable.value(QLatin1String("unreadable")).toBool());
    EXPECT_TRUE(unreadable.value(QLatin1String("message"))
                    .toString()
                    .contains(QLatin1String("PDO_CANopen.xml")));
}

// The map: one CSV line per row using a byte, the IN area first.
TEST_F(CheckCommand, MapPrintsEveryUseAsCsv)
{
    writeValidTables();
    QProcess process;
    // The program is started directly with QProcess, and the exit code and both streams are read
    // from it.
    process.start(QStringLiteral(DIZ_CLI_PATH), {QStringLiteral("map"), project()});
    // Waits up to 60 seconds for the process to finish before failing.
    ASSERT_TRUE(process.waitForFinished(60'000));

    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // Lines are sorted by area, then byte, then table. Byte 0 of IN lists MQTT Publish, SDO in
    // Read, then Receive PDO. The Float subscribe row at 20 fills OUT 20 to 23.
    EXPECT_EQ(process.readAllStandardOutput().toStdString(),
              std::string("area,byte,table,row,access\n"
                          "IN,0,MQTT Publish,1,read\n"
                          "IN,0,SDO in Read,1,read\n"
                          "IN,0,Receive PDO,1,write\n"
                          "IN,1,MQTT Publish,1,read\n"
                          "IN,10,SDO Read,1,write\n"
                          "OUT,0,SDO in Write,1,write\n"
                          "OUT,0,SDO Write,1,read\n"
                          "OUT,0,Transmit PDO,1,read\n"
                          "OUT,20,MQTT Subscribe,1,write\n"
                          "OUT,21,MQTT Subscribe,1,write\n"
                          "OUT,22,MQTT Subscribe,1,write\n"
                          "OUT,23,MQTT Subscribe,1,write\n"));
}

// map --json gives scripts the same uses as objects: area, byte, table, row and access.
TEST_F(CheckCommand, MapAsJson)
{
    writeValidTables();
    QProcess process;
    process.start(QStringLiteral(DIZ_CLI_PATH),
                  {QStringLiteral("map"), project(), QStringLiteral("--json")});
    ASSERT_TRUE(process.waitForFinished(60'000));

    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QJsonArray uses = QJsonDocument::fromJson(process.readAllStandardOutput()).array();
    QStringList lines;
    for (const QJsonValue &use : uses) {
        const QJsonObject object = use.toObject();
        // Each object must carry exactly the five keys.
        ASSERT_EQ(object.size(), 5);
        // Each object is rebuilt as a CSV line, so it can be compared with the same uses the CSV
        // test expects, in the same order.
        lines.append(QStringLiteral("%1,%2,%3,%4,%5")
                         .arg(object.value(QLatin1String("area")).toString())
                         .arg(object.value(QLatin1String("byte")).toInt())
                         .arg(object.value(QLatin1String("table")).toString())
                         .arg(object.value(QLatin1String("row")).toInt())
                         .arg(object.value(QLatin1String("access")).toString()));
    }
    EXPECT_EQ(lines,
              QStringList({"IN,0,MQTT Publish,1,read", "IN,0,SDO in Read,1,read",
                           "IN,0,Receive PDO,1,write", "IN,1,MQTT Publish,1,read",
                           "IN,10,SDO Read,1,write", "OUT,0,SDO in Write,1,write",
                           "OUT,0,SDO Write,1,read", "OUT,0,Transmit PDO,1,read",
                           "OUT,20,MQTT Subscribe,1,write", "OUT,21,MQTT Subscribe,1,write",
                           "OUT,22,MQTT Subscribe,1,write", "OUT,23,MQTT Subscribe,1,write"}));
}

// --help describes the command on standard output and ends with 0; the exit statuses are
// listed once, by the program's own help.
TEST_F(CheckCommand, HelpDescribesTheCommand)
{
    // With --help, the project argument is not required.
    const CliRun result = run({QStringLiteral("--help")});

    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.out.startsWith("usage: dizazuredo-cli check PROJECT_DIR [options]\n"))
        << result.out.toStdString();
    EXPECT_TRUE(result.out.contains("--json"));
    EXPECT_TRUE(result.out.contains("'dizazuredo-cli --help' lists"));
}

// The name labels each failing case in the test output.
struct ArgumentCase
{
    const char *name;
    QStringList args;
};

// Wrong calls are refused with status 2 before anything is read; a missing project folder
// is named as such.
TEST_F(CheckCommand, RefusesWrongArguments)
{
    // Each case is one wrong call: no project, a path that does not exist, --workspace with no
    // value, an unknown option, and two projects.
    const ArgumentCase cases[] = {
        {"NoProject", {}},
        {"ProjectNotAFolder", {QStringLiteral("/nonexistent/folder/Plant")}},
        {"WorkspaceWithoutValue", {project(), QStringLiteral("--workspace")}},
        {"UnknownOption", {project(), QStringLiteral("--fast")}},
        {"TwoProjects", {project(), project()}},
    };
    for (const ArgumentCase &c : cases) {
        const CliRun result = run(c.args);
        EXPECT_EQ(result.exitCode, 2) << c.name;
        // Standard output stays empty and standard error says why the call was refused.
        EXPECT_EQ(result.out.toStdString(), std::string()) << c.name;
        EXPECT_FALSE(result.err.isEmpty()) << c.name;
    }
}

} // namespace
