#include "app/version_timer.h"

VersionTimer::VersionTimer(std::function<bool()> check, std::chrono::milliseconds firstInterval,
                           std::chrono::milliseconds repeatInterval, QObject *parent)
    : QObject(parent), m_check(std::move(check)), m_repeatInterval(repeatInterval)
{
    m_timer.setInterval(firstInterval);
    connect(&m_timer, &QTimer::timeout, this, &VersionTimer::Timer_UpdateTimer);
}

void VersionTimer::setEnabled(bool enabled)
{
    if (!enabled)
        m_timer.stop();
    else if (!m_timer.isActive())
        m_timer.start();
}

void VersionTimer::Timer_UpdateTimer()
{
    m_timer.stop();
    const bool newer = m_check ? m_check() : false;
    emit checked(newer);
    m_timer.setInterval(m_repeatInterval);
    m_timer.start();
}

QString linkHtml(const QUrl &url, const QString &text)
{
    return QStringLiteral("<a href=\"%1\">%2</a>")
        .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), text.toHtmlEscaped());
}
