#include "broker/certificate_check.h"
#include "broker/openssl_support.h"
#include "local_broker.h"

// Qt
#include <QProcess>

// standard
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

// Dates are judged against the day given: the sound client certificate is not yet valid a
// day before its first day.
TEST(CertificateDates, NotYetValidBeforeItsFirstDay)
{
    ASSERT_TRUE(sharedBroker().started()) << sharedBroker().problem().toStdString();
    TestProject project(sharedBroker());
    soundSet(project);
    const ConnectionSettings settings = project.connection();
    const std::vector<openssl::Certificate> client =
        openssl::readPemCertificates(settings.clientCertificate.text);
    ASSERT_EQ(client.size(), 1u);

    const CertificateReport report =
        checkCertificates(settings, openssl::notBefore(client.front().get()).addDays(-1));

    const CertificateStatus &status = report.status(TlsRole::ClientCertificate);
    EXPECT_EQ(status.level, CertificateLevel::Error);
    EXPECT_TRUE(status.summary.contains(QLatin1String("not yet valid")))
        << status.summary.toStdString();
}

} // namespace
