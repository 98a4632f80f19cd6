#include "settings/ui/certificate_status_label.h"

// Qt
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QStyle>

// standard
#include <algorithm>

namespace {

constexpr int kIconSize = 16;

QIcon levelIcon(const QStyle *style, CertificateLevel level)
{
    switch (level) {
    case CertificateLevel::Ok:
        return style->standardIcon(QStyle::SP_DialogApplyButton);
    case CertificateLevel::Warning:
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case CertificateLevel::Error:
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case CertificateLevel::None:
        break;
    }
    return {};
}

} // namespace

CertificateStatusLabel::CertificateStatusLabel(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_icon = new QLabel(this);
    m_icon->setFixedSize(kIconSize, kIconSize);
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setMinimumWidth(40);
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(m_icon);
    layout->addWidget(m_text, 1);
}

void CertificateStatusLabel::setStatus(const CertificateStatus &status)
{
    m_level = status.level;
    const QIcon icon = levelIcon(style(), status.level);
    m_icon->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(kIconSize, kIconSize));
    m_summary = status.summary;
    elide();
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::WindowText, status.level == CertificateLevel::None
                                               ? QColor(128, 128, 128)
                                               : QColor(0, 0, 0));
    m_text->setPalette(palette);
    QString tip = tlsRoleName(status.role);
    if (!status.fileName.isEmpty())
        tip += QStringLiteral(" ") + status.fileName;
    // the summary heads the hover text, whole even where the line cuts it short
    tip += QStringLiteral(": ") + status.summary;
    for (const QString &detail : status.details)
        tip += QLatin1Char('\n') + detail;
    setToolTip(tip);
}

QString CertificateStatusLabel::text() const
{
    return m_summary;
}

void CertificateStatusLabel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    elide();
}

// A summary longer than the line ends in "..."; the hover text has it whole.
void CertificateStatusLabel::elide()
{
    const int room = std::max(0, width() - m_icon->width() - 4);
    m_text->setText(m_text->fontMetrics().elidedText(m_summary, Qt::ElideRight, room));
}
