#include "compare/project_compare.h"
#include "compare_fixture.h"

// Qt
#include <QCryptographicHash>

// standard
#include <functional>
#include <gtest/gtest.h>

// Two full configurations (every table at its editor's capacity, certificates present), B
// edited through the documents' own load and save; what compareProjects finds.

namespace {

using compare_test::editDocument;
using compare_test::moveRow;
using compare_test::writeFile;

struct TableCase
{
    const char *name;
    std::function<void(const QString &folder)> edit;
    QList<SettingChange> settings;
    QList<TableChanges> tables;
};

void PrintTo(const TableCase &c, std::ostream *os)
{
    *os << c.name;
}

} // namespace

// Failures show a difference as the command line prints it.
void PrintTo(const TableChanges &table, std::ostream *os)
{
    ProjectDiff diff;
    diff.tables = {table};
    *os << diffLines(diff).join(QLatin1Char('\n')).toStdString();
}

void PrintTo(const SettingChange &setting, std::ostream *os)
{
    ProjectDiff diff;
    diff.settings = {setting};
    *os << diffLines(diff).join(QLatin1Char('\n')).toStdString();
}

namespace {

const QList<TableCase> &tableCases()
{
    using P = ProjectFile;
    using K = RowChangeKind;
    static const QList<TableCase> cases = {
        {"ChangedSetting",
         [](const QString &folder) {
             editDocument<ParGenDocument>(folder, P::ParGen, [](ParGenDocument &d) {
                 d.MQTT_Server_URL = QStringLiteral("broker2.example.com");
             });
         },
         {{P::ParGen, QStringLiteral("MQTT_Server_URL"), false,
           QStringLiteral("broker.plant.example.com"), QStringLiteral("broker2.example.com")}},
         {}},
        // A list position is compared as the document writes it.
        {"ChangedListPosition",
         [](const QString &folder) {
             editDocument<ParGenDocument>(folder, P::ParGen,
                                          [](ParGenDocument &d) { d.CANopen_BAUDRATE = 6; });
         },
         {{P::ParGen, QStringLiteral("CANopen_BAUDRATE"), false, QStringLiteral("4"),
           QStringLiteral("6")}},
         {}},
        // A password and a key password: only that they changed, never a value.
        {"SecretsCarryNoValue",
         [](const QString &folder) {
             editDocument<ParGenDocument>(folder, P::ParGen, [](ParGenDocument &d) {
                 d.MQTT_Password = QStringLiteral("other-passw0rd");
                 d.TLS_Client_Auth_Key_Password = QString();
             });
         },
         {{P::ParGen, QStringLiteral("MQTT_Password"), true, {}, {}},
          {P::ParGen, QStringLiteral("TLS_Client_Auth_Key_Password"), true, {}, {}}},
         {}},
        {"TopicOption",
         [](const QString &folder) {
             editDocument<MqttTopicDocument>(folder, P::MqttSetTopic,
                                             [](MqttTopicDocument &d) { d.allowCrLf = true; });
         },
         {{P::MqttSetTopic, QStringLiteral("Option_Allow_CR_LF"), false, QStringLiteral("N"),
           QStringLiteral("Y")}},
         {}},
        // Row 3 taken out and put back as row 10: one move; rows 4 to 10 moved up by one
        // are in their order and not reported.
        {"MovedRow",
         [](const QString &folder) {
             editDocument<MqttTopicDocument>(
                 folder, P::MqttSetTopic, [](MqttTopicDocument &d) { moveRow(d.publish, 3, 10); });
         },
         {},
         {{P::MqttSetTopic,
           0,
           QStringLiteral("MQTT_Publish"),
           {{K::Moved, QStringLiteral("Topic=plant/hall3/line7/out/2"), 3, 10, {}}}}}},
        // A moved row that also changed keeps both: the move and its cells.
        {"MovedAndChangedRow",
         [](const QString &folder) {
             editDocument<PdoDocument>(folder, P::Pdo, [](PdoDocument &d) {
                 moveRow(d.transmit, 30, 1);
                 d.transmit.setCell(1, PdoTransmitColumn::Send_Time, QStringLiteral("250"));
             });
         },
         {},
         {{P::Pdo,
           1,
           QStringLiteral("Transmit_PDO"),
           {{K::Moved,
             QStringLiteral("COB-ID=0x210"),
             30,
             1,
             {{QStringLiteral("Send_Time"), QStringLiteral("100"), QStringLiteral("250")}}}}}}},
        {"ChangedRow",
         [](const QString &folder) {
             editDocument<SdoServerDocument>(folder, P::SdoServer, [](SdoServerDocument &d) {
                 d.read.setCell(5, SdoServerColumn::NByte, QStringLiteral("2"));
                 d.read.setCell(5, SdoServerColumn::Mnemonic, QStringLiteral("renamed"));
             });
         },
         {},
         {{P::SdoServer,
           0,
           QStringLiteral("SDO_Read"),
           {{K::Changed,
             QStringLiteral("Index=0x2000, SubIndex=5"),
             5,
             5,
             {{QStringLiteral("NByte"), QStringLiteral("4"), QStringLiteral("2")},
              {QStringLiteral("Mnemonic"), QStringLiteral("value 4"),
               QStringLiteral("renamed")}}}}}}},
        // "0x2000" and "8192" are the same index: the row is the same row, its cell changed.
        {"KeyWrittenOtherwiseIsTheSameRow",
         [](const QString &folder) {
             editDocument<SdoServerDocument>(folder, P::SdoServer, [](SdoServerDocument &d) {
                 d.write.setCell(1, SdoServerColumn::Index, QStringLiteral("8192"));
             });
         },
         {},
         {{P::SdoServer,
           1,
           QStringLiteral("SDO_Write"),
           {{K::Changed,
             QStringLiteral("Index=0x2000, SubIndex=1"),
             1,
             1,
             {{QStringLiteral("Index"), QStringLiteral("0x2000"), QStringLiteral("8192")}}}}}}},
        // A row whose key changed is another row: one removed, one added at its place. Row 256
        // has the old key of row 2 too; it stays itself and is not taken for row 2 moved.
        {"AddedAndRemovedRow",
         [](const QString &folder) {
             editDocument<SdoClientDocument>(folder, P::SdoClient, [](SdoClientDocument &d) {
                 d.read.setCell(2, SdoClientReadColumn::Device_ID, QStringLiteral("99"));
             });
         },
         {},
         {{P::SdoClient,
           0,
           QStringLiteral("SDO_Read"),
           {{K::Added, QStringLiteral("Device_ID=99, Index=0x6000, SubIndex=2"), 0, 2, {}},
            {K::Removed, QStringLiteral("Device_ID=2, Index=0x6000, SubIndex=2"), 2, 0, {}}}}}},
        // The last row cleared: the table ends one row earlier, its row is removed.
        {"RemovedLastRow",
         [](const QString &folder) {
             editDocument<PdoDocument>(folder, P::Pdo,
                                       [](PdoDocument &d) { d.receive.clearRow(30); });
         },
         {},
         {{P::Pdo,
           0,
           QStringLiteral("Receive_PDO"),
           {{K::Removed, QStringLiteral("COB-ID=0x210"), 30, 0, {}}}}}},
    };
    return cases;
}

class ProjectCompareTables : public compare_test::TwoProjects,
                             public ::testing::WithParamInterface<TableCase>
{
};

TEST_P(ProjectCompareTables, FindsExactlyTheEdit)
{
    GetParam().edit(b());

    const Result<ProjectDiff> diff = compareProjects(a(), b());

    ASSERT_TRUE(diff) << diff.error().message.toStdString();
    EXPECT_EQ(diff->settings, GetParam().settings);
    EXPECT_EQ(diff->tables, GetParam().tables);
    EXPECT_TRUE(diff->certificates.isEmpty());
    EXPECT_EQ(diff->images.state, ImageChanges::State::NotCompiled);
    EXPECT_FALSE(diff->equal());
}

INSTANTIATE_TEST_SUITE_P(Edits, ProjectCompareTables, ::testing::ValuesIn(tableCases()),
                         [](const auto &info) { return std::string(info.param.name); });

using ProjectCompare = compare_test::TwoProjects;

// Two configurations written alike are equal, and so is a configuration with itself.
TEST_F(ProjectCompare, EqualProjectsHaveNoDifference)
{
    for (const QString &other : {b(), a()}) {
        const Result<ProjectDiff> diff = compareProjects(a(), other);
        ASSERT_TRUE(diff) << diff.error().message.toStdString();
        EXPECT_TRUE(diff->equal());
        EXPECT_EQ(diff->count(), 0);
        EXPECT_TRUE(diffLines(*diff).isEmpty());
    }
}

// Certificates by the SHA-256 of their content, named by file: a replaced file, a renamed one
// (same content, other name), one that is new and one that is gone.
TEST_F(ProjectCompare, CertificatesByContent)
{
    const auto sha = [](const QByteArray &bytes) {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    };
    const QByteArray server =
        compare_test::readFile(a() + QStringLiteral("/Certificates/server.pem"));
    const QByteArray ca = compare_test::readFile(a() + QStringLiteral("/Certificates/ca.pem"));
    const QByteArray key = compare_test::readFile(a() + QStringLiteral("/Certificates/client.key"));
    writeFile(b() + QStringLiteral("/Certificates/server.pem"),
              "-----BEGIN CERTIFICATE-----\nnew\n");
    ASSERT_TRUE(QFile::rename(b() + QStringLiteral("/Certificates/ca.pem"),
                              b() + QStringLiteral("/Certificates/ca-2027.pem")));
    ASSERT_TRUE(QFile::remove(b() + QStringLiteral("/Certificates/client.key")));
    writeFile(b() + QStringLiteral("/Certificates/extra.pem"), "extra");

    const Result<ProjectDiff> diff = compareProjects(a(), b());

    ASSERT_TRUE(diff) << diff.error().message.toStdString();
    using K = CertificateChangeKind;
    const QList<CertificateChange> expected = {
        {K::Renamed, QStringLiteral("ca.pem"), QStringLiteral("ca-2027.pem"), sha(ca), sha(ca)},
        {K::Removed, QStringLiteral("client.key"), {}, sha(key), {}},
        {K::Added, QStringLiteral("extra.pem"), {}, {}, sha("extra")},
        {K::Replaced,
         QStringLiteral("server.pem"),
         {},
         sha(server),
         sha("-----BEGIN CERTIFICATE-----\nnew\n")},
    };
    EXPECT_EQ(diff->certificates, expected);
    EXPECT_TRUE(diff->settings.isEmpty());
    EXPECT_TRUE(diff->tables.isEmpty());
}

// A configuration that cannot be read is no comparison: the error names the file.
TEST_F(ProjectCompare, UnreadableProjectNamesTheFile)
{
    writeFile(b() + QStringLiteral("/PDO_CANopen.xml"), "<PDO_CANopen><Receive_PDO>");
    const Result<ProjectDiff> broken = compareProjects(a(), b());
    ASSERT_FALSE(broken);
    EXPECT_TRUE(broken.error().message.contains(QStringLiteral("PDO_CANopen.xml")))
        << broken.error().message.toStdString();

    const QString empty = dir.filePath(QStringLiteral("empty"));
    ASSERT_TRUE(QDir().mkpath(empty));
    const Result<ProjectDiff> none = compareProjects(empty, a());
    ASSERT_FALSE(none);
    EXPECT_TRUE(none.error().message.contains(QStringLiteral("not a configuration folder")))
        << none.error().message.toStdString();
}

// Both compiled: the bytes that differ are named by record and field as the image reader
// reads them, with the values of both images; a password in the image carries no value.
TEST_F(ProjectCompare, ImagesDifferingByField)
{
    editDocument<ParGenDocument>(b(), ProjectFile::ParGen, [](ParGenDocument &d) {
        d.CANopen_IDDev = QStringLiteral("6");
        d.MQTT_Password = QStringLiteral("other-passw0rd");
    });
    editDocument<MqttTopicDocument>(b(), ProjectFile::MqttSetTopic, [](MqttTopicDocument &d) {
        d.publish.setCell(7, MqttPublishColumn::QoS, QStringLiteral("2"));
    });
    editDocument<PdoDocument>(b(), ProjectFile::Pdo, [](PdoDocument &d) {
        d.receive.setCell(4, PdoReceiveColumn::TimeOut, QStringLiteral("2000"));
    });
    compare_test::compile(a());
    compare_test::compile(b());

    const Result<ProjectDiff> diff = compareProjects(a(), b());

    ASSERT_TRUE(diff) << diff.error().message.toStdString();
    ASSERT_EQ(diff->images.state, ImageChanges::State::Compared) << diff->images.note.toStdString();
    const auto find = [&](const char *record, const char *field) -> const ImageFieldChange * {
        for (const ImageFieldChange &change : diff->images.fields)
            if (change.record == QLatin1String(record) && change.field == QLatin1String(field))
                return &change;
        return nullptr;
    };
    const ImageFieldChange *node = find("parameter block", "CANopen node ID");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->image, QStringLiteral("bank1.bin"));
    EXPECT_EQ(node->address, 0x7000u + 0x9Cu);
    EXPECT_EQ(node->before, QStringLiteral("5"));
    EXPECT_EQ(node->after, QStringLiteral("6"));

    const ImageFieldChange *qos = find("MQTT publish record 7", "QoS");
    ASSERT_NE(qos, nullptr);
    EXPECT_EQ(qos->image, QStringLiteral("bank2.bin"));
    EXPECT_EQ(qos->before, QStringLiteral("1"));
    EXPECT_EQ(qos->after, QStringLiteral("2"));

    // The receive PDO's time-out is the time field of its record, the fourth of its table.
    const ImageFieldChange *timeout = find("PDO receive record 4", "time");
    ASSERT_NE(timeout, nullptr);
    EXPECT_EQ(timeout->before, QStringLiteral("1000"));
    EXPECT_EQ(timeout->after, QStringLiteral("2000"));
    EXPECT_EQ(timeout->address, 0x8C000u + 3 * 32 + 8);

    const ImageFieldChange *password = find("MQTT configuration", "Password");
    ASSERT_NE(password, nullptr);
    EXPECT_TRUE(password->secret);
    EXPECT_TRUE(password->before.isEmpty());
    EXPECT_TRUE(password->after.isEmpty());

    // Nothing else is named but the checksum that follows the node ID.
    QStringList named;
    for (const ImageFieldChange &change : diff->images.fields)
        named.append(change.record + QStringLiteral(": ") + change.field);
    named.sort();
    EXPECT_EQ(named, (QStringList{QStringLiteral("MQTT configuration: Password"),
                                  QStringLiteral("MQTT publish record 7: QoS"),
                                  QStringLiteral("PDO receive record 4: time"),
                                  QStringLiteral("parameter block: CANopen node ID"),
                                  QStringLiteral("parameter block: checksum")}));
    // The password is never part of the printed lines.
    const QString lines = diffLines(*diff).join(QLatin1Char('\n'));
    EXPECT_FALSE(lines.contains(QStringLiteral("passw0rd"))) << lines.toStdString();
}

// One configuration compiled and the other not: the images are not compared, and said so.
TEST_F(ProjectCompare, ImagesOfOneSideOnlyAreNotCompared)
{
    compare_test::compile(a());

    const Result<ProjectDiff> diff = compareProjects(a(), b());

    ASSERT_TRUE(diff);
    EXPECT_EQ(diff->images.state, ImageChanges::State::NotCompiled);
    EXPECT_TRUE(diff->images.note.contains(QStringLiteral("bank1.bin")))
        << diff->images.note.toStdString();
    EXPECT_TRUE(diff->equal());
}

} // namespace
