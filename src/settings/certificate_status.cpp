#include "settings/certificate_status.h"

QString tlsRoleName(TlsRole role)
{
    switch (role) {
    case TlsRole::ServerCertificate:
        return QStringLiteral("Server certificate");
    case TlsRole::CaCertificate:
        return QStringLiteral("CA certificate");
    case TlsRole::ClientCertificate:
        return QStringLiteral("Client certificate");
    case TlsRole::ClientKey:
        break;
    }
    return QStringLiteral("Client key");
}
