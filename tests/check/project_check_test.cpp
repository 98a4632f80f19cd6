// The project check: every warning rule with a case that draws it and a near case that must
// not, and the errors of the editors' checks, the compile and the data sheet, also when a
// document cannot be read.

#include "base/atomic_file.h"
#include "canopen/eds_writer.h"
#include "check/findings_model.h"
#include "check/project_check.h"
#include "image/image_compiler.h"
#include "lang/string_table.h"
#include "project/project_test_support.h"

// Qt
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

// standard
#include <gtest/gtest.h>
#include <string>

using namespace project_test;

namespace {

QString certificatesFolder()
{
    // One folder for the whole run, holding the one certificate the near case names.
    static QTemporaryDir folder;
    static const bool filled = [] {
        QFile file(folder.filePath(QStringLiteral("server.pem")));
        return file.open(QIODevice::WriteOnly) && file.write("-----BEGIN CERTIFICATE-----\n") > 0;
    }();
    return filled ? folder.path() : QString();
}

ParGenDocument &settings(Project &project)
{
    return *project.parGen.value;
}

struct WarningCase
{
    const char *name;
    void (*build)(Project &project);
    int warnings; // how many warnings the case draws: 0 for a near case
    std::optional<DataTable> table;
    int row;
    const char *field;
};

const WarningCase kWarningCases[] = {
    // MQTT topics
    {"PublishTopicWithPlus", [](Project &p) { publishRow(p, 1, QStringLiteral("a/+/b")); }, 1,
     DataTable::Publish, 1, ""},
    {"PublishTopicWithHash", [](Project &p) { publishRow(p, 1, QStringLiteral("a/#")); }, 1,
     DataTable::Publish, 1, ""},
    {"PublishTopicPlainWords", [](Project &p) { publishRow(p, 1, QStringLiteral("a/plus/b")); }, 0,
     std::nullopt, 0, ""},
    {"FilterHashNotLast", [](Project &p) { subscribeRow(p, 1, QStringLiteral("a/#/b")); }, 1,
     DataTable::Subscribe, 1, ""},
    {"FilterHashSharesLevel", [](Project &p) { subscribeRow(p, 1, QStringLiteral("a/b#")); }, 1,
     DataTable::Subscribe, 1, ""},
    {"FilterPlusSharesLevel", [](Project &p) { subscribeRow(p, 1, QStringLiteral("a/b+/c")); }, 1,
     DataTable::Subscribe, 1, ""},
    {"FilterWellFormedWildcards", [](Project &p) { subscribeRow(p, 1, QStringLiteral("+/b/+/#")); },
     0, std::nullopt, 0, ""},
    {"EmptyLevelInside", [](Project &p) { subscribeRow(p, 1, QStringLiteral("a//b")); }, 1,
     DataTable::Subscribe, 1, ""},
    {"EmptyLevelAtEnd", [](Project &p) { publishRow(p, 1, QStringLiteral("a/b/")); }, 1,
     DataTable::Publish, 1, ""},
    {"EmptyLevelAtStart", [](Project &p) { subscribeRow(p, 1, QStringLiteral("/a")); }, 1,
     DataTable::Subscribe, 1, ""},
    {"FilterOfHashAlone", [](Project &p) { subscribeRow(p, 1, QStringLiteral("#")); }, 0,
     std::nullopt, 0, ""},
    {"DollarFirst", [](Project &p) { publishRow(p, 1, QStringLiteral("$SYS/load")); }, 1,
     DataTable::Publish, 1, ""},
    {"DollarInside", [](Project &p) { publishRow(p, 1, QStringLiteral("load/$SYS")); }, 0,
     std::nullopt, 0, ""},
    {"SamePublishTopicTwice",
     [](Project &p) {
         publishRow(p, 1, QStringLiteral("plant/temp"), 0);
         publishRow(p, 2, QStringLiteral("plant/temp"), 2);
     },
     1, DataTable::Publish, 2, ""},
    {"PublishTopicsDifferInCase",
     [](Project &p) {
         publishRow(p, 1, QStringLiteral("plant/temp"), 0);
         publishRow(p, 2, QStringLiteral("plant/Temp"), 2);
     },
     0, std::nullopt, 0, ""},
    {"SameTopicPublishedAndSubscribed",
     [](Project &p) {
         publishRow(p, 1, QStringLiteral("plant/temp"));
         subscribeRow(p, 1, QStringLiteral("plant/temp"));
     },
     0, std::nullopt, 0, ""},
    {"TopicOf65536Bytes",
     [](Project &p) { publishRow(p, 1, QString(65534, QLatin1Char('a')) + QChar(0x00E9)); }, 1,
     DataTable::Publish, 1, ""},
    {"TopicOf65535Bytes",
     [](Project &p) { publishRow(p, 1, QString(65533, QLatin1Char('a')) + QChar(0x00E9)); }, 0,
     std::nullopt, 0, ""},
    // MQTT connection
    {"PortZero", [](Project &p) { settings(p).MQTT_Server_Port = QStringLiteral("0"); }, 1,
     std::nullopt, 0, "MQTT_Server_Port"},
    {"Port65536", [](Project &p) { settings(p).MQTT_Server_Port = QStringLiteral("65536"); }, 1,
     std::nullopt, 0, "MQTT_Server_Port"},
    {"PortEmpty", [](Project &p) { settings(p).MQTT_Server_Port.clear(); }, 1, std::nullopt, 0,
     "MQTT_Server_Port"},
    {"Port65535", [](Project &p) { settings(p).MQTT_Server_Port = QStringLiteral("65535"); }, 0,
     std::nullopt, 0, ""},
    {"KeepAlive65536", [](Project &p) { settings(p).MQTT_Keep_Alive = QStringLiteral("65536"); }, 1,
     std::nullopt, 0, "MQTT_Keep_Alive"},
    {"KeepAliveNegative", [](Project &p) { settings(p).MQTT_Keep_Alive = QStringLiteral("-1"); }, 1,
     std::nullopt, 0, "MQTT_Keep_Alive"},
    {"KeepAliveZeroAndEmpty", [](Project &p) { settings(p).MQTT_Keep_Alive = QStringLiteral("0"); },
     0, std::nullopt, 0, ""},
    {"EmptyClientIdCleanSessionOff", [](Project &p) { settings(p).MQTT_Client_ID.clear(); }, 1,
     std::nullopt, 0, "MQTT_Client_ID"},
    {"EmptyClientIdCleanSessionOn",
     [](Project &p) {
         settings(p).MQTT_Client_ID.clear();
         settings(p).MQTT_Clean_Session = true;
     },
     0, std::nullopt, 0, ""},
    {"TlsOnPort1883", [](Project &p) { settings(p).TLS_Enable = true; }, 1, std::nullopt, 0,
     "MQTT_Server_Port"},
    {"TlsOnPort8883",
     [](Project &p) {
         settings(p).TLS_Enable = true;
         settings(p).MQTT_Server_Port = QStringLiteral("8883");
     },
     0, std::nullopt, 0, ""},
    {"TlsOffPort8883", [](Project &p) { settings(p).MQTT_Server_Port = QStringLiteral("8883"); }, 1,
     std::nullopt, 0, "MQTT_Server_Port"},
    {"WillTopicWithWildcard",
     [](Project &p) {
         settings(p).MQTT_WillFlag = true;
         settings(p).MQTT_Will_Topic_Name = QStringLiteral("gw/+/down");
     },
     1, std::nullopt, 0, "MQTT_Will_Topic_Name"},
    {"WillTopicWithWildcardButNoWill",
     [](Project &p) { settings(p).MQTT_Will_Topic_Name = QStringLiteral("gw/+/down"); }, 0,
     std::nullopt, 0, ""},
    {"ConnectionTopicWithWildcard",
     [](Project &p) {
         settings(p).MQTT_PublishTopicConnection = true;
         settings(p).MQTT_Connection_Topic_Name = QStringLiteral("gw/#");
     },
     1, std::nullopt, 0, "MQTT_Connection_Topic_Name"},
    {"ConnectionTopicPlain",
     [](Project &p) {
         settings(p).MQTT_PublishTopicConnection = true;
         settings(p).MQTT_Connection_Topic_Name = QStringLiteral("gw/up");
     },
     0, std::nullopt, 0, ""},
    // Settings never saved: the images would carry the device's network defaults. Every other
    // case has them saved.
    {"SettingsNeverSaved",
     [](Project &p) {
         p.parGen = {false, ParGenDocument{}, std::nullopt};
     },
     1, std::nullopt, 0, ""},
    // Certificates
    {"CertificateMissing",
     [](Project &p) {
         p.paths.certificates = certificatesFolder();
         settings(p).TLS_Enable = true;
         settings(p).MQTT_Server_Port = QStringLiteral("8883");
         settings(p).TLS_Client_Auth_Key = QStringLiteral("client.key");
     },
     1, std::nullopt, 0, "TLS_Client_Auth_Key"},
    {"CertificatePresent",
     [](Project &p) {
         p.paths.certificates = certificatesFolder();
         settings(p).TLS_Enable = true;
         settings(p).MQTT_Server_Port = QStringLiteral("8883");
         settings(p).TLS_Server_Auth_Certificate = QStringLiteral("server.pem");
     },
     0, std::nullopt, 0, ""},
    {"CertificateMissingTlsOff",
     [](Project &p) {
         p.paths.certificates = certificatesFolder();
         settings(p).TLS_Client_Auth_Key = QStringLiteral("client.key");
     },
     0, std::nullopt, 0, ""},
    // CANopen
    {"SameCobIdReceiveAndTransmit",
     [](Project &p) {
         pdoRow(p.pdo.value->receive, 1, QStringLiteral("0x181"), {QStringLiteral("0")});
         pdoRow(p.pdo.value->transmit, 1, QStringLiteral("385"), {QStringLiteral("0")});
     },
     1, DataTable::PdoTransmit, 1, ""},
    {"NeighbouringCobIds",
     [](Project &p) {
         pdoRow(p.pdo.value->receive, 1, QStringLiteral("0x181"), {QStringLiteral("0")});
         pdoRow(p.pdo.value->transmit, 1, QStringLiteral("0x182"), {QStringLiteral("0")});
     },
     0, std::nullopt, 0, ""},
    {"CobIdOfSync",
     [](Project &p) {
         pdoRow(p.pdo.value->receive, 1, QStringLiteral("0x080"), {QStringLiteral("0")});
     },
     0, std::nullopt, 0, ""},
    {"CobIdOfNmt",
     [](Project &p) {
         pdoRow(p.pdo.value->receive, 1, QStringLiteral("0x000"), {QStringLiteral("0")});
     },
     1, DataTable::PdoReceive, 1, ""},
    {"CobIdAtEndOfTimeRange",
     [](Project &p) {
         pdoRow(p.pdo.value->transmit, 1, QStringLiteral("0x180"), {QStringLiteral("0")});
     },
     1, DataTable::PdoTransmit, 1, ""},
    {"CobIdOfSdoRequest",
     [](Project &p) {
         pdoRow(p.pdo.value->transmit, 1, QStringLiteral("0x601"), {QStringLiteral("0")});
     },
     1, DataTable::PdoTransmit, 1, ""},
    {"CobIdBetweenSdoAndLss",
     [](Project &p) {
         pdoRow(p.pdo.value->transmit, 1, QStringLiteral("0x680"), {QStringLiteral("0")});
     },
     0, std::nullopt, 0, ""},
    {"CobIdOfHeartbeat",
     [](Project &p) {
         pdoRow(p.pdo.value->transmit, 1, QStringLiteral("0x701"), {QStringLiteral("0")});
     },
     1, DataTable::PdoTransmit, 1, ""},
    {"SubIndexFF",
     [](Project &p) {
         sdoServerRow(p.sdoServer.value->read, 1, QStringLiteral("0x2000"), QStringLiteral("0xFF"),
                      QStringLiteral("1"));
     },
     1, DataTable::SdoServerRead, 1, ""},
    {"SubIndexFE",
     [](Project &p) {
         sdoServerRow(p.sdoServer.value->read, 1, QStringLiteral("0x2000"), QStringLiteral("0xFE"),
                      QStringLiteral("1"));
     },
     0, std::nullopt, 0, ""},
    {"WideSubIndex0WithOtherSubs",
     [](Project &p) {
         sdoServerRow(p.sdoServer.value->read, 1, QStringLiteral("0x2000"), QStringLiteral("1"),
                      QStringLiteral("1"), {QStringLiteral("0")});
         sdoServerRow(p.sdoServer.value->write, 1, QStringLiteral("0x2000"), QStringLiteral("0"),
                      QStringLiteral("2"), {QStringLiteral("1"), QStringLiteral("2")});
     },
     1, DataTable::SdoServerWrite, 1, ""},
    {"WideSubIndex0Alone",
     [](Project &p) {
         sdoServerRow(
             p.sdoServer.value->read, 1, QStringLiteral("0x2000"), QStringLiteral("0"),
             QStringLiteral("4"),
             {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
     },
     0, std::nullopt, 0, ""},
    {"ObjectTwiceWithTwoSizes",
     [](Project &p) {
         sdoServerRow(p.sdoServer.value->read, 1, QStringLiteral("0x2001"), QStringLiteral("0"),
                      QStringLiteral("1"));
         sdoServerRow(p.sdoServer.value->write, 1, QStringLiteral("0x2001"), QStringLiteral("0"),
                      QStringLiteral("2"), {QStringLiteral("0"), QStringLiteral("1")});
     },
     1, DataTable::SdoServerWrite, 1, ""},
    {"ObjectTwiceWithOneSize",
     [](Project &p) {
         sdoServerRow(p.sdoServer.value->read, 1, QStringLiteral("0x2001"), QStringLiteral("0"),
                      QStringLiteral("2"), {QStringLiteral("0"), QStringLiteral("1")});
         sdoServerRow(p.sdoServer.value->write, 1, QStringLiteral("0x2001"), QStringLiteral("0"),
                      QStringLiteral("2"), {QStringLiteral("0"), QStringLiteral("1")});
     },
     0, std::nullopt, 0, ""},
    {"SdoObjectTwiceInOneTable",
     [](Project &p) {
         sdoServerRow(p.sdoServer.value->read, 1, QStringLiteral("0x2000"), QStringLiteral("1"),
                      QStringLiteral("1"), {QStringLiteral("0")});
         sdoServerRow(p.sdoServer.value->read, 2, QStringLiteral("0x2001"), QStringLiteral("1"),
                      QStringLiteral("1"), {QStringLiteral("1")});
         sdoServerRow(p.sdoServer.value->read, 3, QStringLiteral("8192"), QStringLiteral("0x01"),
                      QStringLiteral("1"), {QStringLiteral("2")});
     },
     1, DataTable::SdoServerRead, 3, ""},
    {"SdoObjectTwiceInWriteTableWithBlanks",
     [](Project &p) {
         sdoServerRow(p.sdoServer.value->write, 1, QStringLiteral("$2000"), QStringLiteral("0"),
                      QStringLiteral("1"), {QStringLiteral("0")});
         sdoServerRow(p.sdoServer.value->write, 2, QStringLiteral(" 0x2000 "), QStringLiteral("0 "),
                      QStringLiteral("1"), {QStringLiteral("1")});
     },
     1, DataTable::SdoServerWrite, 2, ""},
    {"SdoObjectOtherSubIndexInOneTable",
     [](Project &p) {
         sdoServerRow(p.sdoServer.value->read, 1, QStringLiteral("0x2000"), QStringLiteral("1"),
                      QStringLiteral("1"), {QStringLiteral("0")});
         sdoServerRow(p.sdoServer.value->read, 2, QStringLiteral("0x2000"), QStringLiteral("2"),
                      QStringLiteral("1"), {QStringLiteral("1")});
     },
     0, std::nullopt, 0, ""},
    {"SdoObjectReadAndWritten",
     [](Project &p) {
         sdoServerRow(p.sdoServer.value->read, 1, QStringLiteral("0x2000"), QStringLiteral("1"),
                      QStringLiteral("1"), {QStringLiteral("0")});
         sdoServerRow(p.sdoServer.value->write, 1, QStringLiteral("8192"), QStringLiteral("1"),
                      QStringLiteral("1"), {QStringLiteral("0")});
     },
     0, std::nullopt, 0, ""},
    {"SdoClientToOwnNode",
     [](Project &p) { sdoClientReadRow(p, 1, QStringLiteral("1"), {QStringLiteral("0")}); }, 1,
     DataTable::SdoClientRead, 1, ""},
    {"SdoClientToOtherNode",
     [](Project &p) { sdoClientReadRow(p, 1, QStringLiteral("2"), {QStringLiteral("0")}); }, 0,
     std::nullopt, 0, ""},
    // Data arrays
    {"SubscribeAndSdoWriteStoreOneByte",
     [](Project &p) {
         subscribeRow(p, 1, QStringLiteral("plant/set"), 0, 4);
         sdoServerRow(p.sdoServer.value->write, 1, QStringLiteral("0x2000"), QStringLiteral("0"),
                      QStringLiteral("1"), {QStringLiteral("3")});
     },
     1, DataTable::SdoServerWrite, 1, ""},
    {"SubscribeAndSdoWriteSideBySide",
     [](Project &p) {
         subscribeRow(p, 1, QStringLiteral("plant/set"), 0, 4);
         sdoServerRow(p.sdoServer.value->write, 1, QStringLiteral("0x2000"), QStringLiteral("0"),
                      QStringLiteral("1"), {QStringLiteral("4")});
     },
     0, std::nullopt, 0, ""},
    {"PdoReceiveAndSdoClientReadStoreOneByte",
     [](Project &p) {
         pdoRow(p.pdo.value->receive, 1, QStringLiteral("0x181"),
                {QStringLiteral("10"), QStringLiteral("11")});
         sdoClientReadRow(p, 1, QStringLiteral("2"), {QStringLiteral("11")});
     },
     1, DataTable::PdoReceive, 1, ""},
    {"PdoReceiveWritesWhatPublishReads",
     [](Project &p) {
         pdoRow(p.pdo.value->receive, 1, QStringLiteral("0x181"),
                {QStringLiteral("10"), QStringLiteral("11")});
         publishRow(p, 1, QStringLiteral("plant/temp"), 10, 2);
         sdoServerRow(p.sdoServer.value->read, 1, QStringLiteral("0x2000"), QStringLiteral("0"),
                      QStringLiteral("1"), {QStringLiteral("10")});
     },
     0, std::nullopt, 0, ""},
    {"PdoNamesOneByteTwice",
     [](Project &p) {
         pdoRow(p.pdo.value->transmit, 1, QStringLiteral("0x201"),
                {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("5")});
     },
     1, DataTable::PdoTransmit, 1, ""},
    {"PdoNamesTwiceOnlyBeyondItsDimension",
     [](Project &p) {
         pdoRow(p.pdo.value->transmit, 1, QStringLiteral("0x201"),
                {QStringLiteral("5"), QStringLiteral("6")});
         // Address_B3 is not part of a two-byte PDO.
         p.pdo.value->transmit.setCell(1, PdoTransmitColumn::Address_B3, QStringLiteral("5"));
     },
     0, std::nullopt, 0, ""},
};

// Failures name the case, not its bytes.
void PrintTo(const WarningCase &c, std::ostream *out)
{
    *out << c.name;
}

class WarningRule : public ::testing::TestWithParam<WarningCase>
{
};

// Each rule fires on its case, once, at the right place, and stays silent on the near case;
// no case draws an error, so every finding is the rule's own.
TEST_P(WarningRule, FiresOnlyOnItsCase)
{
    const WarningCase &c = GetParam();
    Project project = emptyProject();
    c.build(project);
    const StringTable strings;

    const QList<Finding> findings = checkProject(project, strings);

    for (const Finding &finding : findings)
        EXPECT_EQ(finding.severity, FindingSeverity::Warning) << finding.sentence.toStdString();
    ASSERT_EQ(findings.size(), c.warnings)
        << (findings.isEmpty() ? std::string() : findings.first().lineText().toStdString());
    if (c.warnings == 0)
        return;
    const Finding &finding = findings.first();
    EXPECT_EQ(finding.table, c.table);
    EXPECT_EQ(finding.row, c.row);
    EXPECT_EQ(finding.field, QLatin1String(c.field));
    EXPECT_FALSE(finding.sentence.isEmpty());
    if (c.table)
        EXPECT_EQ(finding.document, dataTableInfo(*c.table).document);
    else
        EXPECT_EQ(finding.document, ProjectFile::ParGen);
}

INSTANTIATE_TEST_SUITE_P(Rules, WarningRule, ::testing::ValuesIn(kWarningCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Two writers over four bytes give one warning naming the range, not one per byte.
TEST(ProjectCheck, OverlapIsOneWarningWithItsRange)
{
    Project project = emptyProject();
    subscribeRow(project, 1, QStringLiteral("plant/set"), 100, 8);
    subscribeRow(project, 2, QStringLiteral("plant/other"), 104, 8);

    const QList<Finding> findings = checkProject(project, StringTable());

    ASSERT_EQ(findings.size(), 1);
    EXPECT_EQ(findings.first().lineText(),
              QStringLiteral("Warning row 2!! [MQTT Subscribe] Stores received data in 4 bytes "
                             "from 104 to 107 of the OUT area, which MQTT Subscribe row 1 "
                             "writes too."));
}

// A settings document that is not there draws one warning that it was never saved, and no
// warning of a setting: the compile takes the device's defaults then, and the engineer has
// not set anything wrong yet (a request to node 1, the default node, is not held against it).
TEST(ProjectCheck, MissingSettingsDocumentDrawsOnlyItsOwnWarning)
{
    Project project = emptyProject();
    project.parGen = {false, ParGenDocument{}, std::nullopt};
    sdoClientReadRow(project, 1, QStringLiteral("1"), {QStringLiteral("0")});

    const QList<Finding> findings = checkProject(project, StringTable());

    ASSERT_EQ(findings.size(), 1);
    EXPECT_EQ(findings[0].severity, FindingSeverity::Warning);
    EXPECT_EQ(findings[0].document, ProjectFile::ParGen);
    EXPECT_EQ(findings[0].lineText(),
              QStringLiteral("Warning!! The communication settings were never saved (there is "
                             "no ParGen.xml): the device images would carry the default network "
                             "settings. Open the settings and press OK to save them."));
}

// Two rows of one SDO server table naming one object, each in its own notation: the warning
// at the later row names the object and the earlier row.
TEST(ProjectCheck, SdoObjectTwiceNamesTheEarlierRow)
{
    Project project = emptyProject();
    sdoServerRow(project.sdoServer.value->read, 1, QStringLiteral("$2000"), QStringLiteral("0x0A"),
                 QStringLiteral("1"), {QStringLiteral("0")});
    sdoServerRow(project.sdoServer.value->read, 2, QStringLiteral("8192"), QStringLiteral("10"),
                 QStringLiteral("1"), {QStringLiteral("1")});

    const QList<Finding> findings = checkProject(project, StringTable());

    ASSERT_EQ(findings.size(), 1);
    EXPECT_EQ(findings[0].column, SdoServerColumn::Index);
    EXPECT_EQ(findings[0].lineText(),
              QStringLiteral("Warning row 2!! [SDO in Read] Object 0x2000 sub-index 10 is "
                             "defined twice in this table: row 1 defines it too."));
}

class ProjectOnDisk : public ::testing::Test
{
protected:
    // Settings that draw no warning are there, so each case shows only its own findings.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(emptyProject().parGen.value->save(path("ParGen.xml")).ok());
    }

    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }
    void write(const char *name, const QByteArray &bytes) const
    {
        ASSERT_TRUE(writeFileAtomically(path(name), bytes).ok());
    }

    QTemporaryDir m_dir;
};

// A damaged document is one unreadable finding; the other documents are still checked (an
// error row, at its cell, and a warning of the topics) and the compile's refusal of the
// damaged document is not told twice.
TEST_F(ProjectOnDisk, DamagedDocumentLeavesTheOthersChecked)
{
    write("SDO_Client_CANopen.xml",
          "<SDO_Client_CANopen><SDO_Read><row Device_ID=\"1\"/></SDO_Read><SDO_Write/>"
          "</SDO_Client_CANopen>");
    Project topics = emptyProject();
    publishRow(topics, 1, QStringLiteral("a/#"));
    publishRow(topics, 2, QStringLiteral("a/b"), 1440);
    ASSERT_TRUE(topics.topics.value->save(path("MQTT_Set_Topic.xml")).ok());

    const Project project = Project::load(m_dir.path());
    const QList<Finding> findings = checkProject(project, StringTable());

    ASSERT_EQ(findings.size(), 3);
    EXPECT_EQ(findings[0].document, ProjectFile::MqttSetTopic);
    EXPECT_EQ(findings[0].severity, FindingSeverity::Error);
    EXPECT_EQ(findings[0].row, 2);
    // at the cell the editor's check points at, where the editor opens
    EXPECT_EQ(findings[0].column, MqttPublishColumn::Position);
    EXPECT_EQ(findings[0].sentence,
              QStringLiteral("Error row 2!! [MQTT Publish] Position must be beetween 0 and 1439"));
    EXPECT_EQ(findings[1].severity, FindingSeverity::Warning);
    EXPECT_EQ(findings[1].row, 1);
    EXPECT_EQ(findings[2].document, ProjectFile::SdoClient);
    EXPECT_TRUE(findings[2].unreadable);
    EXPECT_TRUE(findings[2].sentence.contains(QLatin1String("Index")))
        << findings[2].sentence.toStdString();
}

// What the editors' checks let through but the compile refuses is an error of its document,
// at the place the compile gives: a subscribe QoS that is not a number in the second row opens
// the topic editor at that row's QoS cell, whatever the message says.
TEST_F(ProjectOnDisk, CompileRefusalIsAnErrorAtItsRow)
{
    Project topics = emptyProject();
    // With the settings there the compile reads every subscribe row, not the first alone.
    ASSERT_TRUE(topics.parGen.value->save(path("ParGen.xml")).ok());
    subscribeRow(topics, 1, QStringLiteral("plant/set"), 0);
    subscribeRow(topics, 2, QStringLiteral("plant/other"), 10);
    topics.topics.value->subscribe.setCell(2, MqttSubscribeColumn::QoS, QStringLiteral("one"));
    ASSERT_TRUE(topics.topics.value->save(path("MQTT_Set_Topic.xml")).ok());

    const QList<Finding> findings = checkProject(Project::load(m_dir.path()), StringTable());

    ASSERT_EQ(findings.size(), 1) << findings[0].sentence.toStdString();
    EXPECT_EQ(findings[0].severity, FindingSeverity::Error);
    EXPECT_EQ(findings[0].sentence,
              QStringLiteral("The compile stops here: ") +
                  QDir::toNativeSeparators(path("MQTT_Set_Topic.xml")) +
                  QStringLiteral(": section MQTT_Subscribe, row 2: the attribute QoS holds "
                                 "\"one\", which is not a whole number"));
    FindingsModel model;
    model.setFindings(findings);
    EXPECT_EQ(model.placeOf(0), (EditorPlace{ProjectFile::MqttSetTopic, DataTable::Subscribe, 2,
                                             MqttSubscribeColumn::QoS, QString()}));
}

// A refusal of a settings element opens the settings at that element: a Wi-Fi password longer
// than the 64 bytes the device holds, which the settings dialog cannot have typed.
TEST_F(ProjectOnDisk, CompileRefusalOfASettingIsAnErrorAtItsField)
{
    write("ParGen.xml", "<Par_Gen><WiFi_PWD>" + QByteArray(65, 'p') + "</WiFi_PWD></Par_Gen>");

    const Project project = Project::load(m_dir.path());
    ASSERT_FALSE(project.loadError(ProjectFile::ParGen).has_value())
        << "the settings document must be readable for the compile's refusal to count";
    const QList<Finding> findings = checkProject(project, StringTable());

    QList<Finding> refusals;
    for (const Finding &finding : findings)
        if (finding.sentence.startsWith(QLatin1String("The compile stops here: ")))
            refusals.append(finding);
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_EQ(refusals[0].document, ProjectFile::ParGen);
    EXPECT_FALSE(refusals[0].table.has_value());
    EXPECT_EQ(refusals[0].field, QLatin1String("WiFi_PWD"));
}

// What the data sheet refuses is an error too: one sub-index with two sizes, besides the
// warning that names both rows.
TEST_F(ProjectOnDisk, DataSheetRefusalIsAnError)
{
    Project server = emptyProject();
    sdoServerRow(server.sdoServer.value->read, 1, QStringLiteral("0x2001"), QStringLiteral("0"),
                 QStringLiteral("1"));
    sdoServerRow(server.sdoServer.value->write, 1, QStringLiteral("0x2001"), QStringLiteral("0"),
                 QStringLiteral("2"), {QStringLiteral("0"), QStringLiteral("1")});
    ASSERT_TRUE(server.sdoServer.value->save(path("SDO_Server_CANopen.xml")).ok());

    const QList<Finding> findings = checkProject(Project::load(m_dir.path()), StringTable());

    ASSERT_EQ(findings.size(), 2);
    EXPECT_EQ(findings[0].severity, FindingSeverity::Error);
    EXPECT_EQ(findings[0].document, ProjectFile::SdoServer);
    EXPECT_TRUE(findings[0].sentence.startsWith(QLatin1String("The EDS file cannot be written: ")))
        << findings[0].sentence.toStdString();
    // the row that gives the sub-index its second size, at its NByte cell
    EXPECT_EQ(findings[0].table, DataTable::SdoServerWrite);
    EXPECT_EQ(findings[0].row, 1);
    EXPECT_EQ(findings[0].column, SdoServerColumn::NByte);
    EXPECT_EQ(findings[1].severity, FindingSeverity::Warning);
}

struct ReadingCase
{
    const char *name;
    const char *index; // the Index cell of SDO server read row 1; 0x2100 when read
    bool read;
    bool blankIsWhy = false; // a refusal names the blank inside the number
};

const ReadingCase kReadingCases[] = {
    {"Plain", "0x2100", true},
    {"BlankAfter", "0x2100 ", true},
    {"BlanksAround", "  $2100  ", true},
    {"DecimalBlankBefore", " 8448", true},
    {"BlankInside", "0x21 00", false, true},
    {"NoBreakSpaceAfter", "0x2100\xC2\xA0", false},
};

void PrintTo(const ReadingCase &c, std::ostream *out)
{
    *out << c.name;
}

class CellReading : public ProjectOnDisk, public ::testing::WithParamInterface<ReadingCase>
{
protected:
    void writeServer(const QString &index) const
    {
        Project server = emptyProject();
        sdoServerRow(server.sdoServer.value->read, 1, index, QStringLiteral("1"),
                     QStringLiteral("1"), {QStringLiteral("0")});
        ASSERT_TRUE(server.sdoServer.value->save(path("SDO_Server_CANopen.xml")).ok());
    }
};

// The editor's check, the compile and the data sheet read a number cell the same way: a text
// one takes, all take, and the images are those of the plain number; a text one refuses, all
// refuse, at the cell, and where a blank inside the number is why, each of them says so.
TEST_P(CellReading, CheckCompileAndDataSheetAgree)
{
    const ReadingCase &c = GetParam();
    writeServer(QStringLiteral("0x2100"));
    const Result<DeviceImages> plain = ImageCompiler().Compile_Image(Project::load(m_dir.path()));
    ASSERT_TRUE(plain.ok()) << plain.error().message.toStdString();
    writeServer(QString::fromUtf8(c.index));
    const Project project = Project::load(m_dir.path());

    const QList<Finding> findings = checkProject(project, StringTable());
    const Result<DeviceImages> images = ImageCompiler().Compile_Image(project);
    const Result<EdsInputs> sheet = collectEdsInputs(project.pdoXml, project.sdoServerXml);

    QStringList errors;
    for (const Finding &finding : findings)
        if (finding.severity == FindingSeverity::Error)
            errors.append(finding.sentence);
    if (c.read) {
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(images.ok()) << images.error().message.toStdString();
        EXPECT_EQ(images->bank2, plain->bank2);
        ASSERT_TRUE(sheet.ok()) << sheet.error().message.toStdString();
        ASSERT_EQ(sheet->objects.size(), 1);
        EXPECT_EQ(sheet->objects[0].index, 0x2100);
        return;
    }
    // the editor's rule, the compile and the data sheet
    ASSERT_EQ(errors.size(), 3) << errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_FALSE(images.ok());
    ASSERT_FALSE(sheet.ok());
    const ErrorPlace index{ProjectFile::SdoServer, 0, 1, QStringLiteral("Index")};
    EXPECT_EQ(images.error().place, index);
    EXPECT_EQ(sheet.error().place, index);
    const QString note =
        QStringLiteral("(a number may have blanks before and after it, not inside)");
    for (const QString &error : errors)
        EXPECT_EQ(error.contains(note), c.blankIsWhy) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(IndexCells, CellReading, ::testing::ValuesIn(kReadingCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The JSON form carries every field a script needs, nulls where a finding has no place.
TEST(ProjectCheck, JsonCarriesEveryField)
{
    const QList<Finding> findings{
        {FindingSeverity::Warning, ProjectFile::Pdo, DataTable::PdoTransmit, 3, 1, QString(),
         QStringLiteral("Twice."), false},
        {FindingSeverity::Error, ProjectFile::ParGen, std::nullopt, 0, 0,
         QStringLiteral("Ethernet_IP1"), QStringLiteral("Refused."), false},
    };

    const QJsonArray array = QJsonDocument::fromJson(findingsToJson(findings)).array();

    ASSERT_EQ(array.size(), 2);
    const QJsonObject first = array.at(0).toObject();
    EXPECT_EQ(first.value(QLatin1String("severity")).toString(), QLatin1String("warning"));
    EXPECT_EQ(first.value(QLatin1String("document")).toString(), QLatin1String("PDO_CANopen.xml"));
    EXPECT_EQ(first.value(QLatin1String("table")).toString(), QLatin1String("Transmit PDO"));
    EXPECT_EQ(first.value(QLatin1String("row")).toInt(), 3);
    EXPECT_TRUE(first.value(QLatin1String("field")).isNull());
    EXPECT_EQ(first.value(QLatin1String("message")).toString(), QLatin1String("Twice."));
    const QJsonObject second = array.at(1).toObject();
    EXPECT_TRUE(second.value(QLatin1String("table")).isNull());
    EXPECT_TRUE(second.value(QLatin1String("row")).isNull());
    EXPECT_EQ(second.value(QLatin1String("field")).toString(), QLatin1String("Ethernet_IP1"));
}

} // namespace
