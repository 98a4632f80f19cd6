#include "broker/ui/broker_connection_tools.h"

#include "broker/certificate_check.h"
#include "broker/connection_settings.h"
#include "broker/ui/connection_test_window.h"
#include "common/document_paths.h"
#include "settings/par_gen_document.h"

// Qt
#include <QCoreApplication>
#include <QDateTime>

ConnectionTools::CertificateStatuses
BrokerConnectionTools::checkCertificates(const ParGenDocument &settings,
                                         const DocumentPaths &paths) const
{
    // The topics play no part in the files' check.
    const Result<ConnectionSettings> connection =
        readConnectionSettings(settings, paths.certificates, {});
    if (!connection) {
        CertificateStatuses unreadable;
        for (int i = 0; i < kTlsRoleCount; ++i) {
            CertificateStatus &status = unreadable[size_t(i)];
            status.role = TlsRole(i);
            status.level = CertificateLevel::Error;
            status.summary = QCoreApplication::translate("BrokerConnectionTools", "cannot be read");
            status.details = {connection.error().message};
        }
        return unreadable;
    }
    return ::checkCertificates(*connection, QDateTime::currentDateTimeUtc()).files;
}

Result<QWidget *> BrokerConnectionTools::openConnectionTest(const ParGenDocument &settings,
                                                            const DocumentPaths &paths,
                                                            QWidget *parent) const
{
    Result<ConnectionSettings> connection =
        readConnectionSettings(settings, paths.certificates, paths.mqttSetTopic);
    if (!connection)
        return connection.error();
    auto *window = new ConnectionTestWindow(std::move(*connection), parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Modal to the dialog it tests: the keys (Escape among them) stay in the window until it
    // is closed, and the dialog cannot be confirmed or cancelled under it.
    window->setWindowModality(Qt::WindowModal);
    window->show();
    window->activateWindow();
    window->start();
    return static_cast<QWidget *>(window);
}
