#pragma once

// Qt
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

// standard
#include <chrono>
#include <functional>

// The main window's periodic version check (Timer_Update): the first check one minute after
// the timer is enabled, then one every two hours. Each tick runs the check and reports
// whether a newer version is offered.
class VersionTimer : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kFirstInterval{60000};
    static constexpr std::chrono::milliseconds kRepeatInterval{7200000};

    // check is run on every tick; true means a newer version is offered.
    explicit VersionTimer(std::function<bool()> check,
                          std::chrono::milliseconds firstInterval = kFirstInterval,
                          std::chrono::milliseconds repeatInterval = kRepeatInterval,
                          QObject *parent = nullptr);

    // Enabling a stopped timer starts a full interval; enabling a running one changes nothing.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_timer.isActive(); }
    std::chrono::milliseconds interval() const { return m_timer.intervalAsDuration(); }

    // One tick: stop, check, report, then run again with the two-hour interval.
    void Timer_UpdateTimer();

signals:
    void checked(bool newerVersion);

private:
    std::function<bool()> m_check;
    std::chrono::milliseconds m_repeatInterval;
    QTimer m_timer;
};

// The rich text of a link label: an anchor to url showing text.
QString linkHtml(const QUrl &url, const QString &text);
