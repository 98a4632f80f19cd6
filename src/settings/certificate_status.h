#pragma once

// Qt
#include <QDateTime>
#include <QString>
#include <QStringList>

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

// What the settings dialog shows on the status line under one TLS file's box.
struct CertificateStatus
{
    TlsRole role = TlsRole::ServerCertificate;
    QString fileName;
    CertificateLevel level = CertificateLevel::None;
    QString summary;     // one line for the status next to the file's box
    QStringList details; // every finding, one sentence each; long names cut short
    QString subject;     // of the first certificate, whole
    QString issuer;
    QDateTime validFrom; // of the first certificate; invalid for a key or no certificate
    QDateTime validUntil;
};

// "Server certificate", "CA certificate", "Client certificate", "Client key".
QString tlsRoleName(TlsRole role);
