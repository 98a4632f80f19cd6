#pragma once

#include "broker/connection_settings.h"

// Qt
#include <QDateTime>
#include <QString>
#include <QStringList>

// standard
#include <array>

// The four TLS files of the settings, in the order of the settings dialog.
enum class TlsRole
{
    ServerCertificate,
    CaCertificate,
    ClientCertificate,
    ClientKey,
};
inline constexpr int kTlsRoleCount = 4;

// How a file fares. None: no file is named. Warnings and errors are advice: they never stop
// the settings from being saved.
enum class CertificateLevel
{
    None,
    Ok,
    Warning,
    Error,
};

struct CertificateStatus
{
    TlsRole role = TlsRole::ServerCertificate;
    QString fileName;
    CertificateLevel level = CertificateLevel::None;
    QString summary;     // one line for the status next to the file's box
    QStringList details; // every finding, one sentence each
};

struct CertificateReport
{
    std::array<CertificateStatus, kTlsRoleCount> files;
    const CertificateStatus &status(TlsRole role) const { return files[size_t(role)]; }
    CertificateLevel worst() const;
};

// The pre-flight of the four files of settings against today (now): each one lies in the
// Certificates folder; it is PEM text, not binary DER; subject, issuer and validity of each
// certificate; the client key opens with the configured password and belongs to the client
// certificate; the server certificate verifies against the CA; the broker host matches the
// server certificate's names. Pure: reads only settings.
CertificateReport checkCertificates(const ConnectionSettings &settings, const QDateTime &now);

// "Server certificate", "CA certificate", "Client certificate", "Client key".
QString tlsRoleName(TlsRole role);
