#pragma once

// Qt
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWindow>

// Ends the event loop as soon as the window it watches is first on screen. Installed on a
// window handle by --quit-after-show, for start-up time measurements; the start-up benchmark
// ends its bare window the same way, so both starts end at the same point. The loop is left
// without closing the windows (exit, not quit), so that what a window does when closed, such
// as saving the settings, is not counted as start-up.
class QuitWhenExposed : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose) {
            const auto *window = qobject_cast<QWindow *>(watched);
            if (window && window->isExposed()) {
                watched->removeEventFilter(this);
                QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
            }
        }
        return false;
    }
};
