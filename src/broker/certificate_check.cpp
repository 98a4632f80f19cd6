#include "broker/certificate_check.h"

#include "base/atomic_file.h"
#include "broker/openssl_support.h"

// Qt
#include <QCoreApplication>

// OpenSSL
#include <openssl/err.h>
#include <openssl/x509_vfy.h>

namespace {

constexpr qint64 kSoonDays = 30;

const TlsFile &fileOf(const ConnectionSettings &s, TlsRole role)
{
    switch (role) {
    case TlsRole::ServerCertificate:
        return s.serverCertificate;
    case TlsRole::CaCertificate:
        return s.caCertificate;
    case TlsRole::ClientCertificate:
        return s.clientCertificate;
    case TlsRole::ClientKey:
        break;
    }
    return s.clientKey;
}

QString dateText(const QDateTime &time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd"));
}

void raise(CertificateStatus &status, CertificateLevel level)
{
    if (int(level) > int(status.level))
        status.level = level;
}

void finding(CertificateStatus &status, CertificateLevel level, const QString &text)
{
    raise(status, level);
    status.details.append(text);
}

// The file's bytes as they lie on disk, for telling PEM from DER.
QByteArray rawBytes(const TlsFile &file)
{
    // the same rule as the compile: a regular file of the folder itself, of bounded size
    const Result<QByteArray> bytes =
        readRegularFile(file.path, ReadLimit::kCertificate, LinkPolicy::Refuse);
    return bytes ? *bytes : QByteArray();
}

// Present and PEM, or a finding that says what is wrong; false stops the other checks.
bool isUsable(const TlsFile &file, TlsRole role, CertificateStatus &status)
{
    if (!file.found) {
        finding(status, CertificateLevel::Error,
                QCoreApplication::translate(
                    "CertificateCheck",
                    "%1 is not in the Certificates folder (%2): the gateway would "
                    "receive the file name instead of its content.")
                    .arg(file.fileName, file.path));
        status.summary =
            QCoreApplication::translate("CertificateCheck", "missing from the Certificates folder");
        return false;
    }
    const QByteArray raw = rawBytes(file);
    if (openssl::looksLikePem(raw))
        return true;
    const bool key = role == TlsRole::ClientKey;
    if (key ? openssl::isDerKey(raw) : openssl::isDerCertificate(raw)) {
        const QString command =
            key ? QStringLiteral("openssl pkey -inform DER -in \"%1\" -out \"%1.pem\"")
                : QStringLiteral("openssl x509 -inform DER -in \"%1\" -out \"%1.pem\"");
        finding(status, CertificateLevel::Error,
                (key ? QCoreApplication::translate(
                           "CertificateCheck",
                           "%1 is binary DER, but the gateway reads keys as PEM text, "
                           "so it would arrive damaged. Convert it to PEM, for "
                           "example with: %2, and choose the .pem file.")
                     : QCoreApplication::translate(
                           "CertificateCheck",
                           "%1 is binary DER, but the gateway reads certificates as "
                           "PEM text, so it would arrive damaged. Convert it to PEM, "
                           "for example with: %2, and choose the .pem file."))
                    .arg(file.fileName, command.arg(file.fileName)));
        status.summary =
            QCoreApplication::translate("CertificateCheck", "binary DER: convert it to PEM");
        return false;
    }
    finding(status, CertificateLevel::Error,
            (key ? QCoreApplication::translate("CertificateCheck", "%1 holds no PEM private key.")
                 : QCoreApplication::translate("CertificateCheck", "%1 holds no PEM certificate."))
                .arg(file.fileName));
    status.summary =
        key ? QCoreApplication::translate("CertificateCheck", "no private key in the file")
            : QCoreApplication::translate("CertificateCheck", "no certificate in the file");
    return false;
}

// Subject, issuer and dates of the first certificate; further ones are noted as a chain.
void describeCertificate(X509 *certificate, int count, const QDateTime &now,
                         CertificateStatus &status)
{
    const QDateTime from = openssl::notBefore(certificate);
    const QDateTime until = openssl::notAfter(certificate);
    status.subject = openssl::subjectText(certificate);
    status.issuer = openssl::issuerText(certificate);
    status.validFrom = from;
    status.validUntil = until;
    status.details.append(QCoreApplication::translate("CertificateCheck", "Subject: %1")
                              .arg(openssl::shortened(status.subject)));
    status.details.append(QCoreApplication::translate("CertificateCheck", "Issuer: %1")
                              .arg(openssl::shortened(status.issuer)));
    status.details.append(QCoreApplication::translate("CertificateCheck", "Valid from %1 until %2")
                              .arg(dateText(from), dateText(until)));
    if (count > 1)
        status.details.append(
            QCoreApplication::translate(
                "CertificateCheck", "The file holds %1 certificates; the first one is described.")
                .arg(count));
    QString when;
    if (until.isValid() && until < now) {
        finding(
            status, CertificateLevel::Error,
            QCoreApplication::translate("CertificateCheck", "Expired on %1.").arg(dateText(until)));
        when = QCoreApplication::translate("CertificateCheck", "expired %1").arg(dateText(until));
    } else if (from.isValid() && from > now) {
        finding(status, CertificateLevel::Error,
                QCoreApplication::translate("CertificateCheck", "Not yet valid: valid from %1.")
                    .arg(dateText(from)));
        when = QCoreApplication::translate("CertificateCheck", "not yet valid (from %1)")
                   .arg(dateText(from));
    } else {
        if (until.isValid() && now.daysTo(until) <= kSoonDays)
            finding(status, CertificateLevel::Warning,
                    QCoreApplication::translate("CertificateCheck", "Expires soon, on %1.")
                        .arg(dateText(until)));
        when =
            QCoreApplication::translate("CertificateCheck", "valid until %1").arg(dateText(until));
    }
    status.summary = QStringLiteral("%1, %2").arg(openssl::shortened(status.subject), when);
}

// Verifies certificate against the certificates of authority, at the time now.
QString verifyAgainst(X509 *certificate, const std::vector<openssl::Certificate> &authority,
                      const QDateTime &now)
{
    openssl::Store store(X509_STORE_new());
    for (const openssl::Certificate &anchor : authority)
        X509_STORE_add_cert(store.get(), anchor.get());
    X509_STORE_CTX *context = X509_STORE_CTX_new();
    X509_STORE_CTX_init(context, store.get(), certificate, nullptr);
    X509_STORE_CTX_set_time(context, 0, time_t(now.toSecsSinceEpoch()));
    const bool ok = X509_verify_cert(context) == 1;
    const long error = X509_STORE_CTX_get_error(context);
    X509_STORE_CTX_free(context);
    ERR_clear_error();
    return ok ? QString() : openssl::verifyErrorText(error);
}

// A PEM block of the file that cannot be read: the gateway would receive the damaged text.
void reportDamage(const TlsFile &file, int block, int count, const QString &damage,
                  CertificateStatus &status)
{
    finding(status, CertificateLevel::Error,
            QCoreApplication::translate("CertificateCheck", "%1 is damaged: PEM block %2 of %3 %4.")
                .arg(file.fileName)
                .arg(block)
                .arg(count)
                .arg(damage));
    status.summary =
        QCoreApplication::translate("CertificateCheck", "damaged: PEM block %1 of %2 %3")
            .arg(block)
            .arg(count)
            .arg(damage);
}

} // namespace

CertificateLevel CertificateReport::worst() const
{
    CertificateLevel level = CertificateLevel::None;
    for (const CertificateStatus &file : files)
        if (int(file.level) > int(level))
            level = file.level;
    return level;
}

CertificateReport checkCertificates(const ConnectionSettings &settings, const QDateTime &now)
{
    CertificateReport report;
    std::array<std::vector<openssl::Certificate>, kTlsRoleCount> certificates;
    openssl::KeyReading key;
    for (int i = 0; i < kTlsRoleCount; ++i) {
        const auto role = TlsRole(i);
        const TlsFile &file = fileOf(settings, role);
        CertificateStatus &status = report.files[size_t(i)];
        status.role = role;
        status.fileName = file.fileName;
        if (file.fileName.isEmpty()) {
            status.summary = QCoreApplication::translate("CertificateCheck", "no file chosen");
            continue;
        }
        status.level = CertificateLevel::Ok;
        if (!isUsable(file, role, status))
            continue;
        if (role == TlsRole::ClientKey) {
            if (const openssl::PemText pem = openssl::readPemText(file.text); pem.damagedBlock) {
                reportDamage(file, pem.damagedBlock, pem.count, pem.damage, status);
                continue;
            }
            key = openssl::readPemKey(file.text, settings.keyPassword);
            switch (key.problem) {
            case openssl::KeyProblem::None:
                status.summary =
                    key.encrypted
                        ? QCoreApplication::translate("CertificateCheck", "opens with the password")
                        : QCoreApplication::translate("CertificateCheck",
                                                      "private key, not encrypted");
                status.details.append(
                    key.encrypted ? QCoreApplication::translate(
                                        "CertificateCheck", "Opens with the Client Key Password.")
                                  : QCoreApplication::translate(
                                        "CertificateCheck", "Not encrypted: no password needed."));
                break;
            case openssl::KeyProblem::NoKey:
                finding(status, CertificateLevel::Error,
                        QCoreApplication::translate(
                            "CertificateCheck", "%1 holds no private key that can be read (%2).")
                            .arg(file.fileName, key.rawError));
                status.summary =
                    QCoreApplication::translate("CertificateCheck", "no private key in the file");
                break;
            case openssl::KeyProblem::NeedsPassword:
                finding(status, CertificateLevel::Error,
                        QCoreApplication::translate(
                            "CertificateCheck",
                            "The key is encrypted and no Client Key Password is set."));
                status.summary = QCoreApplication::translate("CertificateCheck",
                                                             "encrypted: the password is missing");
                break;
            case openssl::KeyProblem::WrongPassword:
                finding(status, CertificateLevel::Error,
                        QCoreApplication::translate(
                            "CertificateCheck",
                            "The key does not open with the Client Key Password "
                            "(%1).")
                            .arg(key.rawError));
                status.summary = QCoreApplication::translate("CertificateCheck",
                                                             "does not open with the password");
                break;
            }
            continue;
        }
        openssl::PemCertificates pem = openssl::readPemCertificates(file.text);
        certificates[size_t(i)] = std::move(pem.certificates);
        if (certificates[size_t(i)].empty() && !pem.damagedBlock) {
            finding(status, CertificateLevel::Error,
                    QCoreApplication::translate("CertificateCheck",
                                                "%1 holds no PEM certificate that can be read.")
                        .arg(file.fileName));
            status.summary = QCoreApplication::translate("CertificateCheck",
                                                         "no readable certificate in the file");
            continue;
        }
        if (!certificates[size_t(i)].empty())
            describeCertificate(certificates[size_t(i)].front().get(),
                                int(certificates[size_t(i)].size()), now, status);
        if (pem.damagedBlock)
            reportDamage(file, pem.damagedBlock, pem.count, pem.damage, status);
    }

    // The key against the client certificate.
    CertificateStatus &keyStatus = report.files[size_t(TlsRole::ClientKey)];
    const auto &client = certificates[size_t(TlsRole::ClientCertificate)];
    if (key.key && !client.empty()) {
        if (X509_check_private_key(client.front().get(), key.key.get()) == 1) {
            keyStatus.details.append(QCoreApplication::translate(
                "CertificateCheck", "Belongs to the client certificate."));
            keyStatus.summary +=
                QCoreApplication::translate("CertificateCheck", ", matches the client certificate");
        } else {
            finding(keyStatus, CertificateLevel::Error,
                    QCoreApplication::translate(
                        "CertificateCheck", "The key does not belong to the client certificate %1.")
                        .arg(settings.clientCertificate.fileName));
            keyStatus.summary = QCoreApplication::translate(
                "CertificateCheck", "does not belong to the client certificate");
        }
        ERR_clear_error();
    }

    // The server certificate against the CA, and against the broker's name.
    CertificateStatus &serverStatus = report.files[size_t(TlsRole::ServerCertificate)];
    const auto &server = certificates[size_t(TlsRole::ServerCertificate)];
    const auto &authority = certificates[size_t(TlsRole::CaCertificate)];
    if (!server.empty() && !authority.empty()) {
        const QString problem = verifyAgainst(server.front().get(), authority, now);
        if (problem.isEmpty())
            serverStatus.details.append(
                QCoreApplication::translate("CertificateCheck",
                                            "Verifies against the CA certificate %1.")
                    .arg(settings.caCertificate.fileName));
        else
            finding(serverStatus, CertificateLevel::Warning,
                    QCoreApplication::translate(
                        "CertificateCheck", "Does not verify against the CA certificate %1: %2.")
                        .arg(settings.caCertificate.fileName, problem));
    }
    if (!server.empty() && !settings.host.isEmpty()) {
        X509 *first = server.front().get();
        if (openssl::isCa(first))
            serverStatus.details.append(QCoreApplication::translate(
                "CertificateCheck", "A certificate authority: the broker's own certificate must be "
                                    "issued by it; its names are checked by the connection test."));
        else if (openssl::matchesHost(first, settings.host))
            serverStatus.details.append(
                QCoreApplication::translate("CertificateCheck", "Made out to the broker host %1.")
                    .arg(QString::fromUtf8(settings.host)));
        else
            finding(serverStatus, CertificateLevel::Warning,
                    QCoreApplication::translate(
                        "CertificateCheck",
                        "The broker host %1 is not among the certificate's names "
                        "(%2).")
                        .arg(QString::fromUtf8(settings.host),
                             openssl::shortened(openssl::namesText(first))));
    }
    return report;
}
