#pragma once

#include "broker/connection_settings.h"
#include "settings/certificate_status.h"

// Qt
#include <QDateTime>

// standard
#include <array>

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
