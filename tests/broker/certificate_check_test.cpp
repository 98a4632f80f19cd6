#include "broker/certificate_check.h"
#include "broker/openssl_support.h"
#include "local_broker.h"

// Qt
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

// standard
#include <functional>
#include <gtest/gtest.h>

namespace {

struct CertificateCase
{
    const char *name;
    void (*arrange)(TestProject &project);
    TlsRole role;
    CertificateLevel level;
    const char *words; // in the summary or the details of that file
};

// A complete, sound set: the broker's own certificate as server certificate, the client pair with
// its password.
void soundSet(TestProject &p)
{
    p.useTls(sharedBroker().tlsPort, QStringLiteral("server.pem"));
    p.useClientCertificate();
}

QByteArray brokerFile(const char *name)
{
    QFile file(sharedBroker().file(QString::fromLatin1(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes bytes as name into the project's Certificates folder and returns the name.
QString craftedFile(TestProject &p, const char *name, const QByteArray &bytes)
{
    QFile file(QDir(p.paths().certificates).filePath(QString::fromLatin1(name)));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    return QString::fromLatin1(name);
}

// A chain of three certificates whose last block is changed by damage.
QByteArray damagedChain(const std::function<void(QByteArray &lastBlock)> &damage)
{
    QByteArray last = brokerFile("server.pem");
    damage(last);
    return brokerFile("ca.pem") + brokerFile("otherca.pem") + last;
}

const CertificateCase kCases[] = {
    {"SoundServerCertificate", soundSet, TlsRole::ServerCertificate, CertificateLevel::Ok,
     "Verifies against the CA certificate ca.pem"},
    {"SoundKey", soundSet, TlsRole::ClientKey, CertificateLevel::Ok,
     "matches the client certificate"},
    {"SubjectAndIssuerShown", soundSet, TlsRole::ClientCertificate, CertificateLevel::Ok,
     "Issuer: CN=TestCA"},
    {"DerCertificate",
     [](TestProject &p) {
         soundSet(p);
         p.settings.TLS_Server_Auth_Certificate = p.certificate(QStringLiteral("server.der"));
     },
     TlsRole::ServerCertificate, CertificateLevel::Error,
     "openssl x509 -inform DER -in \"server.der\" -out \"server.der.pem\""},
    {"DerKey",
     [](TestProject &p) {
         soundSet(p);
         p.settings.TLS_Client_Auth_Key = p.certificate(QStringLiteral("client_key.der"));
     },
     TlsRole::ClientKey, CertificateLevel::Error, "openssl pkey -inform DER"},
    {"KeyOfAnotherCertificate",
     [](TestProject &p) {
         soundSet(p);
         p.settings.TLS_Client_Auth_Key = p.certificate(QStringLiteral("otherclient.key"));
     },
     TlsRole::ClientKey, CertificateLevel::Error, "does not belong to the client certificate"},
    {"WrongKeyPassword",
     [](TestProject &p) {
         soundSet(p);
         p.settings.TLS_Client_Auth_Key_Password = QStringLiteral("guess");
     },
     TlsRole::ClientKey, CertificateLevel::Error, "does not open with the password"},
    {"EncryptedKeyWithoutPassword",
     [](TestProject &p) {
         soundSet(p);
         p.settings.TLS_Client_Auth_Key_Password.clear();
     },
     TlsRole::ClientKey, CertificateLevel::Error, "the password is missing"},
    {"ExpiredCertificate",
     [](TestProject &p) {
         soundSet(p);
         p.settings.TLS_Server_Auth_Certificate = p.certificate(QStringLiteral("expired.pem"));
     },
     TlsRole::ServerCertificate, CertificateLevel::Error, "Expired on"},
    {"HostNameMismatch",
     [](TestProject &p) {
         soundSet(p);
         p.settings.MQTT_Server_URL = QStringLiteral("broker.example.com");
     },
     TlsRole::ServerCertificate, CertificateLevel::Warning,
     "The broker host broker.example.com is not among the certificate's names (localhost, "
     "127.0.0.1)"},
    {"ServerCertificateOfAnotherCa",
     [](TestProject &p) {
         soundSet(p);
         p.settings.TLS_Client_CA_Certificate = p.certificate(QStringLiteral("otherca.pem"));
     },
     TlsRole::ServerCertificate, CertificateLevel::Warning, "Does not verify against the CA"},
    {"FileNotInCertificates",
     [](TestProject &p) {
         soundSet(p);
         p.settings.TLS_Client_Auth_Certificate = QStringLiteral("lost.pem");
     },
     TlsRole::ClientCertificate, CertificateLevel::Error, "not in the Certificates folder"},
    {"NoFileChosen", [](TestProject &) {}, TlsRole::CaCertificate, CertificateLevel::None,
     "no file chosen"},
    // a PEM file cut off inside its last block was read as the blocks before it, silently
    {"ChainCutOff",
     [](TestProject &p) {
         soundSet(p);
         p.settings.TLS_Client_CA_Certificate =
             craftedFile(p, "chain.pem", damagedChain([](QByteArray &last) { last.chop(200); }));
     },
     TlsRole::CaCertificate, CertificateLevel::Error,
     "chain.pem is damaged: PEM block 3 of 3 has no END line: the file is cut off."},
    {"ChainWithBadBase64",
     [](TestProject &p) {
         soundSet(p);
         p.settings.TLS_Client_CA_Certificate =
             craftedFile(p, "chain.pem", damagedChain([](QByteArray &last) { last[100] = '!'; }));
     },
     TlsRole::CaCertificate, CertificateLevel::Error,
     "chain.pem is damaged: PEM block 3 of 3 has base64 text that does not decode."},
    {"ChainWithDamagedCertificate",
     [](TestProject &p) {
         soundSet(p);
         p.settings.TLS_Client_CA_Certificate =
             craftedFile(p, "chain.pem", damagedChain([](QByteArray &last) {
                             // the first letters of the base64 text, the certificate's header
                             const qsizetype text = last.indexOf('\n') + 1;
                             last.replace(text, 4, "AAAA");
                         }));
     },
     TlsRole::CaCertificate, CertificateLevel::Error,
     "chain.pem is damaged: PEM block 3 of 3 holds no certificate that can be read."},
    {"MiddleBlockWithoutEnd",
     [](TestProject &p) {
         soundSet(p);
         QByteArray ca = brokerFile("ca.pem");
         ca.truncate(ca.indexOf("-----END"));
         p.settings.TLS_Client_CA_Certificate =
             craftedFile(p, "chain.pem", ca + brokerFile("server.pem"));
     },
     TlsRole::CaCertificate, CertificateLevel::Error,
     "chain.pem is damaged: PEM block 1 of 2 has no END line before the next block."},
    {"KeyCutOff",
     [](TestProject &p) {
         soundSet(p);
         QByteArray key = brokerFile("client_enc.key");
         key.chop(40);
         p.settings.TLS_Client_Auth_Key = craftedFile(p, "cut.key", key);
     },
     TlsRole::ClientKey, CertificateLevel::Error,
     "cut.key is damaged: PEM block 1 of 1 has no END line: the file is cut off."},
};

class CertificateCheck : public ::testing::TestWithParam<CertificateCase>
{
};

// Each generated file (or a deliberately wrong one) in the project's Certificates folder,
// checked today; the one file the case is about gets the level and words expected.
TEST_P(CertificateCheck, NamesWhatIsWrongWithEachFile)
{
    ASSERT_TRUE(sharedBroker().started()) << sharedBroker().problem().toStdString();
    const CertificateCase &c = GetParam();
    TestProject project(sharedBroker());
    c.arrange(project);

    const CertificateReport report =
        checkCertificates(project.connection(), QDateTime::currentDateTimeUtc());

    const CertificateStatus &status = report.status(c.role);
    const QString text =
        status.summary + QLatin1Char('\n') + status.details.join(QLatin1Char('\n'));
    EXPECT_EQ(status.level, c.level) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.words))) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(GeneratedFiles, CertificateCheck, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// dizazuredo-cli check-certificates on the project's own files: a sound set passes, a warning
// alone (the broker host missing from the server certificate's names) is success with
// warnings, an error (an expired server certificate) refuses the work.
struct CertificateCommandCase
{
    const char *name;
    void (*arrange)(TestProject &project);
    int exitCode;
    const char *words; // in what the command prints
};

const CertificateCommandCase kCommandCases[] = {
    {"SoundSet", soundSet, 0, "OK"},
    {"WarningOnly",
     [](TestProject &p) {
         soundSet(p);
         p.settings.MQTT_Server_URL = QStringLiteral("broker.example.com");
     },
     3, "is not among the certificate's names"},
    {"Error",
     [](TestProject &p) {
         soundSet(p);
         p.settings.TLS_Server_Auth_Certificate = p.certificate(QStringLiteral("expired.pem"));
     },
     1, "Expired on"},
};

class CertificateCommand : public ::testing::TestWithParam<CertificateCommandCase>
{
};

TEST_P(CertificateCommand, ExitCodeFollowsTheWorstLevel)
{
    ASSERT_TRUE(sharedBroker().started()) << sharedBroker().problem().toStdString();
    const CertificateCommandCase &c = GetParam();
    TestProject project(sharedBroker());
    c.arrange(project);
    project.connection(); // writes the documents

    QProcess cli;
    cli.start(QStringLiteral(DIZ_CLI_PATH),
              {QStringLiteral("check-certificates"), project.folder()});
    ASSERT_TRUE(cli.waitForFinished(60000));
    const QString out = QString::fromUtf8(cli.readAllStandardOutput() + cli.readAllStandardError());

    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cli.exitCode(), c.exitCode) << out.toStdString();
    EXPECT_TRUE(out.contains(QString::fromUtf8(c.words))) << out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Levels, CertificateCommand, ::testing::ValuesIn(kCommandCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A certificate whose subject (and issuer) is 68 000 characters, made with openssl: in the
// report's lines and in the command's output it is cut to 200 characters with its length
// said, so no line runs to tens of kilobytes; the JSON of check-certificates has it whole.
TEST(CertificateNames, LongNamesAreCutButWholeInJson)
{
    ASSERT_TRUE(sharedBroker().started()) << sharedBroker().problem().toStdString();
    QTemporaryDir dir;
    QString subject;
    for (int i = 0; i < 1000; ++i)
        subject += QStringLiteral("/OU=%1").arg(i, 3, 10, QLatin1Char('0')) + QString(60, u'x');
    QProcess openssl;
    openssl.setWorkingDirectory(dir.path());
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                   QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), QStringLiteral("long.key"), QStringLiteral("-out"),
                   QStringLiteral("long.pem"), QStringLiteral("-days"), QStringLiteral("365"),
                   QStringLiteral("-subj"), subject});
    ASSERT_TRUE(openssl.waitForFinished(60000));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAll().toStdString();
    QFile pem(dir.filePath(QStringLiteral("long.pem")));
    ASSERT_TRUE(pem.open(QIODevice::ReadOnly));
    TestProject project(sharedBroker());
    soundSet(project);
    project.settings.TLS_Server_Auth_Certificate = craftedFile(project, "long.pem", pem.readAll());
    const ConnectionSettings settings = project.connection();

    const CertificateStatus status = checkCertificates(settings, QDateTime::currentDateTimeUtc())
                                         .status(TlsRole::ServerCertificate);
    const QString whole = status.subject;
    ASSERT_GT(whole.size(), 60000)
        << status.summary.toStdString()
        << status.details.join(QLatin1Char('\n')).left(3000).toStdString();
    EXPECT_EQ(status.issuer, whole); // made by itself
    EXPECT_TRUE(whole.startsWith(QLatin1String("OU=000xxx")));
    EXPECT_TRUE(whole.endsWith(QStringLiteral("OU=999") + QString(60, u'x')));
    const QString cut =
        whole.left(200) + QStringLiteral("\u2026 (%1 characters)").arg(whole.size());
    EXPECT_TRUE(status.details.contains(QStringLiteral("Subject: ") + cut))
        << status.details.join(QLatin1Char('\n')).left(2000).toStdString();
    EXPECT_TRUE(status.details.contains(QStringLiteral("Issuer: ") + cut));
    EXPECT_TRUE(status.summary.startsWith(cut + QStringLiteral(", valid until ")))
        << status.summary.toStdString();

    QProcess text;
    text.start(QStringLiteral(DIZ_CLI_PATH),
               {QStringLiteral("check-certificates"), project.folder()});
    QProcess json;
    json.start(QStringLiteral(DIZ_CLI_PATH),
               {QStringLiteral("check-certificates"), project.folder(), QStringLiteral("--json")});
    ASSERT_TRUE(text.waitForFinished(60000));
    ASSERT_TRUE(json.waitForFinished(60000));

    const QString lines = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(lines.contains(QStringLiteral("Subject: ") + cut))
        << lines.left(2000).toStdString();
    for (const QString &line : lines.split(QLatin1Char('\n')))
        EXPECT_LE(line.size(), 400) << line.left(300).toStdString();
    EXPECT_EQ(json.exitCode(), text.exitCode());
    const QJsonArray files = QJsonDocument::fromJson(json.readAllStandardOutput()).array();
    ASSERT_EQ(files.size(), kTlsRoleCount);
    const QJsonObject server = files.at(int(TlsRole::ServerCertificate)).toObject();
    EXPECT_EQ(server.value(QStringLiteral("file")).toString(), QStringLiteral("long.pem"));
    EXPECT_EQ(server.value(QStringLiteral("subject")).toString(), whole);
    EXPECT_EQ(server.value(QStringLiteral("issuer")).toString(), whole);
    EXPECT_TRUE(server.value(QStringLiteral("details"))
                    .toArray()
                    .contains(QJsonValue(QStringLiteral("Subject: ") + cut)));
    EXPECT_EQ(files.at(int(TlsRole::ClientKey)).toObject().value(QStringLiteral("level")),
              QJsonValue(QStringLiteral("ok")));
}

// Dates are judged against the day given: the sound client certificate is not yet valid a
// day before its first day.
TEST(CertificateDates, NotYetValidBeforeItsFirstDay)
{
    ASSERT_TRUE(sharedBroker().started()) << sharedBroker().problem().toStdString();
    TestProject project(sharedBroker());
    soundSet(project);
    const ConnectionSettings settings = project.connection();
    const std::vector<openssl::Certificate> client =
        openssl::readPemCertificates(settings.clientCertificate.text).certificates;
    ASSERT_EQ(client.size(), 1u);

    const CertificateReport report =
        checkCertificates(settings, openssl::notBefore(client.front().get()).addDays(-1));

    const CertificateStatus &status = report.status(TlsRole::ClientCertificate);
    EXPECT_EQ(status.level, CertificateLevel::Error);
    EXPECT_TRUE(status.summary.contains(QLatin1String("not yet valid")))
        << status.summary.toStdString();
}

} // namespace
