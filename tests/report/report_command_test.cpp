// dizazuredo-cli report PROJECT_DIR OUT.pdf: the commissioning report, read back from the PDF
// with pdftotext and pdfinfo as a reader of the file would see it.

#include "full_configuration.h"
#include "support/cli_run.h"

// Qt
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

// standard
#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace {

// The output of one of poppler's tools on file, or a text that says it did not run.
QString poppler(const QString &tool, const QStringList &args)
{
    QProcess process;
    process.start(tool, args);
    if (!process.waitForFinished(120'000) || process.exitCode() != 0)
        return QStringLiteral("%1 did not run: %2").arg(tool, process.errorString());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of every page, in page order.
QStringList pagesOf(const QString &pdf)
{
    QStringList pages =
        poppler(QStringLiteral("pdftotext"),
                {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")})
            .split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Replaces the text of one element of a ParGen.xml text.
void setElement(std::string &xml, const std::string &name, const std::string &value)
{
    const std::string open = "<" + name + ">";
    const size_t start = xml.find(open);
    ASSERT_NE(start, std::string::npos) << name;
    const size_t end = xml.find("</" + name + ">", start);
    xml.replace(start + open.size(), end - start - open.size(), value);
}

class ReportCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("PROJECTS"))));
        m_project = m_dir.filePath(QStringLiteral("PROJECTS/Hall 3 Line 7"));
    }

    // The full configuration with secrets that no table holds, so that finding one anywhere in
    // the report can only mean it was printed.
    void writeFullProject(const std::string &parGen)
    {
        ASSERT_TRUE(bench::writeFullConfiguration(m_project));
        ASSERT_TRUE(bench::writeText(path(QStringLiteral("ParGen.xml")), parGen));
    }

    // The settings and certificates of the full configuration with one or two rows in each
    // table: for what does not depend on the tables' size (a full report takes long to lay out).
    void writeSmallProject(const std::string &parGen)
    {
        writeFullProject(parGen);
        ASSERT_TRUE(bench::writeText(
            path(QStringLiteral("MQTT_Set_Topic.xml")),
            "<MQTT_Set_Topic><MQTT_Options><Option_Allow_CR_LF>N</Option_Allow_CR_LF>"
            "</MQTT_Options><MQTT_Publish><row Topic=\"plant/hall3/out/0\" Retained=\"N\" "
            "QoS=\"1\" DataType=\"Int\" Dimension=\"2\" Position=\"0\" IPAddress=\"\" "
            "FormatHex=\"N\" InputTemplate=\"\" Template=\"$VALUE$\" OnChange=\"Y\" "
            "OnCMD=\"N\" OnTimer=\"N\" Time=\"0\" Mnemonic=\"out 0\"/></MQTT_Publish>"
            "<MQTT_Subscribe><row Topic=\"plant/hall3/in/0\" Retained=\"N\" QoS=\"0\" "
            "DataType=\"Int\" Dimension=\"2\" Position=\"0\" IPAddress=\"\" Port=\"\" "
            "EthType=\"\" InputTemplate=\"\" FormatHex=\"N\" Template=\"$VALUE$\" "
            "Mnemonic=\"in 0\"/></MQTT_Subscribe></MQTT_Set_Topic><!--SW_VERSION = 1.001-->"));
        ASSERT_TRUE(bench::writeText(
            path(QStringLiteral("SDO_Server_CANopen.xml")),
            "<SDO_Server_CANopen><SDO_Read><row Index=\"0x2000\" SubIndex=\"1\" NByte=\"2\" "
            "Address_B1=\"2\" Address_B2=\"3\" Address_B3=\"\" Address_B4=\"\" "
            "Mnemonic=\"value 0\"/></SDO_Read><SDO_Write/></SDO_Server_CANopen>"
            "<!--SW_VERSION = 1.001-->"));
        ASSERT_TRUE(bench::writeText(
            path(QStringLiteral("SDO_Client_CANopen.xml")),
            "<SDO_Client_CANopen><SDO_Read><row Device_ID=\"5\" Index=\"0x6000\" "
            "SubIndex=\"1\" NByte=\"1\" Poll_Time=\"100\" Address_B1=\"4\" "
            "Address_B2=\"\" Address_B3=\"\" Address_B4=\"\" Mnemonic=\"node 5\"/>"
            "</SDO_Read><SDO_Write/></SDO_Client_CANopen><!--SW_VERSION = 1.001-->"));
        ASSERT_TRUE(
            bench::writeText(path(QStringLiteral("PDO_CANopen.xml")),
                             "<PDO_CANopen><Receive_PDO><row COB-ID=\"0x185\" Dimension=\"1\" "
                             "Address_B1=\"5\" Address_B2=\"\" Address_B3=\"\" Address_B4=\"\" "
                             "Address_B5=\"\" Address_B6=\"\" Address_B7=\"\" Address_B8=\"\" "
                             "TimeOut=\"1000\" Mnemonic=\"pdo 0\"/></Receive_PDO>"
                             "<Transmit_PDO/></PDO_CANopen><!--SW_VERSION = 1.001-->"));
    }

    static std::string secretParGen()
    {
        std::string xml = bench::parGen();
        setElement(xml, "MQTT_Password", kSecrets[0]);
        setElement(xml, "TLS_Client_Auth_Key_Password", kSecrets[1]);
        setElement(xml, "GSM_GPRS_PASSWORD", kSecrets[2]);
        setElement(xml, "GSM_GPRS_PASSWORD_2", kSecrets[3]);
        setElement(xml, "GSM_GPRS_PIN", kSecrets[4]);
        setElement(xml, "GSM_GPRS_PIN_2", kSecrets[5]);
        setElement(xml, "WiFi_PWD", kSecrets[6]);
        return xml;
    }

    QString path(const QString &name) const { return QDir(m_project).filePath(name); }
    QString out(const QString &name = QStringLiteral("report.pdf")) const
    {
        return m_dir.filePath(name);
    }

    static constexpr const char *kSecrets[] = {
        "mqtt-Secret-4711", "key-Secret-4712", "sim-Secret-4713", "sim-Secret-4714",
        "86429753",         "75319864",        "wifi-Secret-4715"};

    QTemporaryDir m_dir;
    QString m_project;
};

// The report of a full configuration (2 x 1024 topics, every CANopen table full): every section
// in its order, each on its own page and its title found there only; no heading left at the
// foot of a page without its text; no password or PIN in clear; every topic of both tables;
// every page that continues a topic table starts again with its header; every page's footer
// names the configuration and the page; A4 paper.
TEST_F(ReportCommand, FullProjectHasEverySectionEveryTopicAndNoSecret)
{
    writeFullProject(secretParGen());

    const CliRun run = runCli({QStringLiteral("report"), m_project, out()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    const QStringList pages = pagesOf(out());
    ASSERT_GT(pages.size(), 20) << pages.value(0).toStdString();
    const QString text = pages.join(QLatin1Char('\f'));

    const char *const sections[] = {"Commissioning Report",
                                    "Communication Settings",
                                    "Certificates",
                                    "MQTT Topics",
                                    "MQTT Publish",
                                    "MQTT Subscribe",
                                    "CANopen Tables",
                                    "SDO Server Table",
                                    "SDO in Read",
                                    "SDO in Write",
                                    "SDO Client Table",
                                    "SDO Read",
                                    "SDO Write",
                                    "PDO Table",
                                    "Receive PDO",
                                    "Transmit PDO",
                                    "Data Array Map",
                                    "Project Check"};
    qsizetype at = 0;
    for (const char *section : sections) {
        const qsizetype found = text.indexOf(QLatin1String(section), at);
        EXPECT_GE(found, 0) << section << " missing or out of order";
        at = std::max(at, found);
    }
    // A PDF keeps the text of a line drawn outside the page's clip: a title that begins a page
    // must not be drawn, hidden, at the foot of the page before it too.
    for (const char *title : {"Communication Settings", "Certificates", "MQTT Topics",
                              "CANopen Tables", "Data Array Map", "Project Check"})
        EXPECT_EQ(text.count(QLatin1String(title)), 1) << title;
    // The last line of each page above its footer is no heading: neither a section's title nor
    // a numbered group of settings ("6. TLS (Transport Layer Security)").
    const QRegularExpression numberedGroup(QStringLiteral("^\\d+\\. \\S"));
    for (qsizetype page = 0; page < pages.size(); ++page) {
        QStringList lines;
        for (const QString &line : pages.at(page).split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty() && line != QStringLiteral("Hall 3 Line 7") &&
                !line.startsWith(QStringLiteral("Page ")))
                lines.append(line.trimmed());
        if (lines.isEmpty())
            continue;
        const QString last = lines.last();
        EXPECT_FALSE(numberedGroup.match(last).hasMatch() ||
                     std::any_of(std::begin(sections), std::end(sections),
                                 [&](const char *s) { return last == QLatin1String(s); }))
            << "page " << page + 1 << " ends with the heading " << last.toStdString();
    }
    EXPECT_TRUE(pages.at(0).contains(QStringLiteral("QC52318")));
    EXPECT_TRUE(pages.at(0).contains(QStringLiteral("not compiled")));
    // the mobile connection is the configured equipment; Wi-Fi is not
    EXPECT_TRUE(text.contains(QStringLiteral("9. GSM / GPRS / LTE")));
    EXPECT_FALSE(text.contains(QStringLiteral("8. Wi-Fi")));

    for (const char *secret : kSecrets)
        EXPECT_FALSE(text.contains(QLatin1String(secret))) << secret << " is in the report";
    EXPECT_TRUE(text.contains(QStringLiteral("not set")) || text.contains(QStringLiteral("set")));

    // a topic has no blank, so each is one word of the text
    const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")));
    const QSet<QString> cells(words.begin(), words.end());
    for (int row = 0; row < 1024; ++row) {
        EXPECT_TRUE(cells.contains(QStringLiteral("plant/hall3/line7/out/%1").arg(row)))
            << "publish topic " << row;
        EXPECT_TRUE(cells.contains(QStringLiteral("plant/hall3/line7/in/%1").arg(row)))
            << "subscribe topic " << row;
    }

    int topicPages = 0;
    for (qsizetype page = 0; page < pages.size(); ++page) {
        EXPECT_TRUE(pages.at(page).contains(QStringLiteral("Hall 3 Line 7")));
        EXPECT_TRUE(pages.at(page).contains(
            QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages.size())))
            << "footer of page " << page + 1;
        if (pages.at(page).contains(QStringLiteral("plant/hall3/line7/out/"))) {
            ++topicPages;
            EXPECT_TRUE(pages.at(page).contains(QStringLiteral("OnTimer")))
                << "page " << page + 1 << " continues the publish table without its header";
        }
    }
    EXPECT_GT(topicPages, 5);
    EXPECT_TRUE(poppler(QStringLiteral("pdfinfo"), {out()}).contains(QStringLiteral("(A4)")));
}

// Another language file gives the report its texts; Letter paper on request.
TEST_F(ReportCommand, LanguageFileAndLetterPaper)
{
    writeSmallProject(bench::parGen());
    const QString workspace = m_dir.filePath(QStringLiteral("ws"));
    ASSERT_TRUE(QDir().mkpath(workspace + QStringLiteral("/LANGUAGE")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DIZ_LANGUAGE_DIR "/German.lng"),
                            workspace + QStringLiteral("/LANGUAGE/German.lng")));

    const CliRun run =
        runCli({QStringLiteral("report"), m_project, out(), QStringLiteral("--language"),
                QStringLiteral("German"), QStringLiteral("--page-size"), QStringLiteral("Letter"),
                QStringLiteral("--workspace"), workspace});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    const QString text = pagesOf(out()).join(QLatin1Char('\f'));
    for (const char *heading :
         {"Inbetriebnahmebericht", "Kommunikationseinstellungen", "Zertifikate", "MQTT-Topics",
          "CANopen-Tabellen", "Belegung des Datenfelds", "Projektprüfung", "Seite 1 von"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(heading))) << heading;
    EXPECT_FALSE(text.contains(QStringLiteral("Communication Settings")));
    EXPECT_TRUE(poppler(QStringLiteral("pdfinfo"), {out()}).contains(QStringLiteral("(letter)")));
}

// Wi-Fi as the equipment, as a station with DHCP for Wi-Fi and the cable: the Wi-Fi panel
// without addresses and its password only as "set", no mobile panel, no cable address.
TEST_F(ReportCommand, SettingsOfTheChosenEquipmentOnly)
{
    std::string xml = secretParGen();
    setElement(xml, "Select_Device", "1");
    setElement(xml, "WiFi_Type", "1");
    setElement(xml, "Eth_Conn_DHCP_WiFi", "1");
    setElement(xml, "Eth_Conn_DHCP_Cable", "1");
    setElement(xml, "TLS_Enable", "0");
    writeSmallProject(xml);

    const CliRun run = runCli({QStringLiteral("report"), m_project, out()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString text = pagesOf(out()).join(QLatin1Char('\f'));

    EXPECT_TRUE(text.contains(QStringLiteral("8. Wi-Fi")));
    EXPECT_TRUE(text.contains(QStringLiteral("plant-hall-3")));         // the SSID
    EXPECT_FALSE(text.contains(QStringLiteral("192.168.2.205")));       // the cable address
    EXPECT_FALSE(text.contains(QStringLiteral("9. GSM / GPRS / LTE"))); // not the equipment
    EXPECT_TRUE(text.contains(QStringLiteral("TLS is not enabled")));
    for (const char *secret : kSecrets)
        EXPECT_FALSE(text.contains(QLatin1String(secret))) << secret << " is in the report";
}

// Real certificates, made by the openssl tool: subject, issuer and validity as the pre-flight
// reads them. A compiled pair of images: the SHA-256 of each on the title page ("abc" and
// the empty file, whose digests are well known).
TEST_F(ReportCommand, CertificatesAndImageChecksums)
{
    writeSmallProject(bench::parGen());
    const QString certificates = path(QStringLiteral("Certificates"));
    QProcess openssl;
    openssl.setWorkingDirectory(certificates);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                   QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), QStringLiteral("client.key"), QStringLiteral("-out"),
                   QStringLiteral("server.pem"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=broker.plant.example.com/O=Report Test Works"),
                   QStringLiteral("-days"), QStringLiteral("400")});
    ASSERT_TRUE(openssl.waitForFinished(60'000) && openssl.exitCode() == 0)
        << openssl.readAllStandardError().toStdString();
    for (const char *copy : {"ca.pem", "client.pem"}) {
        QFile::remove(QDir(certificates).filePath(QLatin1String(copy)));
        ASSERT_TRUE(QFile::copy(QDir(certificates).filePath(QStringLiteral("server.pem")),
                                QDir(certificates).filePath(QLatin1String(copy))));
    }
    const QString sha256Abc =
        QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const QString sha256Empty =
        QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    ASSERT_TRUE(bench::writeText(path(QStringLiteral("bin/bank1.bin")), "abc"));
    ASSERT_TRUE(bench::writeText(path(QStringLiteral("bin/bank2.bin")), ""));
    ASSERT_TRUE(bench::writeText(path(QStringLiteral("bin/images.sha256")),
                                 (sha256Abc + QStringLiteral("  bank1.bin\n") + sha256Empty +
                                  QStringLiteral("  bank2.bin\n"))
                                     .toStdString()));

    const CliRun run = runCli({QStringLiteral("report"), m_project, out()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList pages = pagesOf(out());
    const QString title = pages.value(0).remove(QLatin1Char('\n'));
    EXPECT_TRUE(title.contains(sha256Abc)) << pages.value(0).toStdString();
    EXPECT_TRUE(title.contains(sha256Empty)) << pages.value(0).toStdString();

    const QString text = pages.join(QLatin1Char('\f'));
    EXPECT_TRUE(text.contains(QStringLiteral("CN=broker.plant.example.com")));
    EXPECT_TRUE(text.contains(QStringLiteral("O=Report Test Works")));
    const QString until =
        QDateTime::currentDateTimeUtc().addDays(400).toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_TRUE(text.contains(until)) << "valid until " << until.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("matches the client certificate")));

    // a pair that no longer belongs together is said, not summed
    ASSERT_TRUE(bench::writeText(path(QStringLiteral("bin/bank2.bin")), "changed"));
    ASSERT_EQ(runCli({QStringLiteral("report"), m_project, out()}).exitCode, 0);
    EXPECT_TRUE(pagesOf(out()).value(0).contains(QStringLiteral("do not belong together")));
}

struct FailureCase
{
    const char *name;
    void (*arrange)(const QString &project, const QString &out);
    QStringList (*extra)();
    int exitCode;
    const char *message; // in standard error
};

const FailureCase kFailures[] = {
    {"OutInAMissingFolder", [](const QString &, const QString &) {}, [] { return QStringList(); },
     1, "missing-folder"},
    {"OutIsAFolder", [](const QString &, const QString &out) { QDir().mkpath(out); },
     [] { return QStringList(); }, 1, "report.pdf"},
    {"NotAProjectFolder",
     [](const QString &project, const QString &) { QDir(project).removeRecursively(); },
     [] { return QStringList(); }, 2, "is not a project folder"},
    {"DamagedDocument",
     [](const QString &project, const QString &) {
         bench::writeText(QDir(project).filePath(QStringLiteral("MQTT_Set_Topic.xml")),
                          "<MQTT_Set_Topic><MQTT_Publish>");
     },
     [] { return QStringList(); }, 2, "MQTT_Set_Topic.xml"},
    {"UnknownPageSize", [](const QString &, const QString &) {},
     [] {
         return QStringList{QStringLiteral("--page-size"), QStringLiteral("A5")};
     },
     2, "--page-size needs A4 or Letter"},
    {"UnknownLanguage", [](const QString &, const QString &) {},
     [] {
         return QStringList{QStringLiteral("--language"), QStringLiteral("Klingon")};
     },
     2, "no language file Klingon.lng"},
};

class ReportFailure : public ReportCommand, public ::testing::WithParamInterface<FailureCase>
{
};

// Each failure is said on standard error with its exit status, and no report is left behind.
TEST_P(ReportFailure, IsSaidAndWritesNothing)
{
    // a small configuration: the failures do not depend on its size
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("bin"))));
    ASSERT_TRUE(bench::writeText(path(QStringLiteral("ParGen.xml")), bench::parGen()));
    const bool missingFolder = std::string(GetParam().name) == "OutInAMissingFolder";
    const QString target = missingFolder ? out(QStringLiteral("missing-folder/report.pdf")) : out();
    GetParam().arrange(m_project, target);

    const CliRun run =
        runCli(QStringList{QStringLiteral("report"), m_project, target} + GetParam().extra());

    EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(GetParam().message)) << run.err.toStdString();
    EXPECT_TRUE(run.err.startsWith("dizazuredo-cli report: ")) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo(target).isFile());
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportFailure, ::testing::ValuesIn(kFailures),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
