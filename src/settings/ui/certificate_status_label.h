#pragma once

#include "settings/certificate_status.h"

// Qt
#include <QWidget>

class QLabel;

// One line next to a certificate box: an icon for the level and the file's summary; the
// details of the pre-flight appear on hover.
class CertificateStatusLabel : public QWidget
{
    Q_OBJECT

public:
    explicit CertificateStatusLabel(QWidget *parent = nullptr);

    void setStatus(const CertificateStatus &status);
    QString text() const;
    CertificateLevel level() const { return m_level; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void elide();

    QString m_summary;
    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
    CertificateLevel m_level = CertificateLevel::None;
};
