#pragma once

#include "base/result.h"
#include "settings/certificate_status.h"

// standard
#include <array>

struct DocumentPaths;
struct ParGenDocument;
class QWidget;

// What the settings dialog asks about the broker connection of the values it holds, saved
// or not. The broker floor, above the settings, answers; the main window hands its answer
// to the dialog.
class ConnectionTools
{
public:
    using CertificateStatuses = std::array<CertificateStatus, kTlsRoleCount>;

    virtual ~ConnectionTools() = default;

    // The pre-flight of the four TLS files of settings, one status per TlsRole in that
    // order; the files are looked for in the Certificates folder of paths. Advice only.
    virtual CertificateStatuses checkCertificates(const ParGenDocument &settings,
                                                  const DocumentPaths &paths) const = 0;

    // Opens a window over parent that tests the broker connection of settings (with the
    // subscribe topics of the topic document of paths) and starts the test; the window
    // deletes itself when closed. An error text, and no window, when settings or the files
    // they name cannot be read.
    virtual Result<QWidget *> openConnectionTest(const ParGenDocument &settings,
                                                 const DocumentPaths &paths,
                                                 QWidget *parent) const = 0;
};
