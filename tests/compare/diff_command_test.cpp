#include "compare_fixture.h"
#include "support/cli_run.h"

// Qt
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// standard
#include <gtest/gtest.h>

// dizazuredo-cli diff on two full configurations: the lines, the JSON and the exit status
// (0 equal, 1 different, 2 a configuration that cannot be read).

namespace {

using DiffCommand = compare_test::TwoProjects;

TEST_F(DiffCommand, EqualProjectsExitZeroAndPrintNothing)
{
    const CliRun run = runCli({QStringLiteral("diff"), a(), b()});

    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(run.out, QByteArray());
}

// A changed setting and a secret: the setting with both values, the secret only as changed,
// its values nowhere in the output; status 1.
TEST_F(DiffCommand, DifferentProjectsExitOneAndNeverPrintASecret)
{
    compare_test::editDocument<ParGenDocument>(b(), ProjectFile::ParGen, [](ParGenDocument &d) {
        d.MQTT_Client_ID = QStringLiteral("gateway-2");
        d.WiFi_PWD = QStringLiteral("new-wifi-secret");
    });
    compare_test::editDocument<MqttTopicDocument>(
        b(), ProjectFile::MqttSetTopic,
        [](MqttTopicDocument &d) { compare_test::moveRow(d.subscribe, 1, 5); });

    const CliRun run = runCli({QStringLiteral("diff"), a(), b()});

    EXPECT_EQ(run.exitCode, 1) << run.err.constData();
    EXPECT_EQ(run.out, "ParGen.xml: MQTT_Client_ID: \"gateway-hall-3-line-7\" -> \"gateway-2\"\n"
                       "ParGen.xml: WiFi_PWD: changed (secret, not shown)\n"
                       "MQTT_Set_Topic.xml MQTT_Subscribe: row 1 moved to row 5 "
                       "(Topic=plant/hall3/line7/in/0)\n");
    EXPECT_TRUE(run.err.startsWith("dizazuredo-cli diff: the device images are not compared: "))
        << run.err.constData();
    for (const QByteArray &secret : {QByteArray("wifi-passphrase"), QByteArray("new-wifi-secret")})
        EXPECT_FALSE(run.out.contains(secret) || run.err.contains(secret));

    const CliRun json = runCli({QStringLiteral("diff"), a(), b(), QStringLiteral("--json")});
    EXPECT_EQ(json.exitCode, 1);
    const QJsonObject object = QJsonDocument::fromJson(json.out).object();
    EXPECT_FALSE(object.value(QStringLiteral("equal")).toBool());
    const QJsonArray settings = object.value(QStringLiteral("settings")).toArray();
    ASSERT_EQ(settings.size(), 2);
    EXPECT_EQ(settings[1].toObject(),
              (QJsonObject{{QStringLiteral("document"), QStringLiteral("ParGen.xml")},
                           {QStringLiteral("name"), QStringLiteral("WiFi_PWD")},
                           {QStringLiteral("secret"), true}}));
    const QJsonObject row = object.value(QStringLiteral("tables"))
                                .toArray()[0]
                                .toObject()
                                .value(QStringLiteral("rows"))
                                .toArray()[0]
                                .toObject();
    EXPECT_EQ(row.value(QStringLiteral("change")).toString(), QStringLiteral("moved"));
    EXPECT_EQ(row.value(QStringLiteral("rowBefore")).toInt(), 1);
    EXPECT_EQ(row.value(QStringLiteral("rowAfter")).toInt(), 5);
    EXPECT_FALSE(json.out.contains("wifi-passphrase") || json.out.contains("new-wifi-secret"));
}

// A document that cannot be read, and a folder that is no configuration: status 2, the file
// named, nothing on standard output.
TEST_F(DiffCommand, UnreadableProjectExitsTwoNamingTheFile)
{
    compare_test::writeFile(b() + QStringLiteral("/SDO_Client_CANopen.xml"), "<SDO_Client_CANopen");
    const CliRun broken = runCli({QStringLiteral("diff"), a(), b()});
    EXPECT_EQ(broken.exitCode, 2);
    EXPECT_TRUE(broken.err.startsWith("dizazuredo-cli diff: ")) << broken.err.constData();
    EXPECT_TRUE(broken.err.contains("SDO_Client_CANopen.xml")) << broken.err.constData();
    EXPECT_TRUE(broken.out.isEmpty());

    const QString missing = dir.filePath(QStringLiteral("nowhere"));
    const CliRun none = runCli({QStringLiteral("diff"), missing, a()});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_TRUE(none.err.contains("nowhere")) << none.err.constData();
}

// Both compiled: the image lines name record and field.
TEST_F(DiffCommand, ImageLinesNameRecordAndField)
{
    compare_test::editDocument<SdoServerDocument>(
        b(), ProjectFile::SdoServer, [](SdoServerDocument &d) {
            d.write.setCell(2, SdoServerColumn::Address_B1, QStringLiteral("1000"));
        });
    compare_test::compile(a());
    compare_test::compile(b());

    const CliRun run = runCli({QStringLiteral("diff"), a(), b()});

    EXPECT_EQ(run.exitCode, 1) << run.err.constData();
    // A 4-byte object's first byte lies in the record's fifth data position.
    EXPECT_TRUE(run.out.contains("bin/bank2.bin SDO server write record 2, data position 5 "
                                 "(0x84034): 4 -> 1000\n"))
        << run.out.constData();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.constData();
}

} // namespace
