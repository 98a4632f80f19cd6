#pragma once

#include "settings/ui/connection_tools.h"

// The settings dialog's connection tools done for real: the certificate pre-flight of
// broker/certificate_check against the clock, and the connection test in a
// ConnectionTestWindow.
class BrokerConnectionTools : public ConnectionTools
{
public:
    CertificateStatuses checkCertificates(const ParGenDocument &settings,
                                          const DocumentPaths &paths) const override;
    Result<QWidget *> openConnectionTest(const ParGenDocument &settings, const DocumentPaths &paths,
                                         QWidget *parent) const override;
};
