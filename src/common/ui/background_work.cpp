#include "common/ui/background_work.h"

#include "common/ui/common_look.h"

// Qt
#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

// standard
#include <memory>

namespace BackgroundWork {

namespace {

// Drops the user's input to every window while the work runs, the busy window's too (so
// neither Escape nor its title bar closes it: the work cannot be stopped halfway). A click or
// key held back and given after the work would act on a state the user no longer sees.
class InputDrop : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::Close:
            event->ignore();
            return true;
        default:
            return false;
        }
    }
};

} // namespace

Status run(QWidget *parent, const QString &what, const std::function<Status()> &work)
{
    Status result;
    const std::unique_ptr<QThread> thread(QThread::create([&result, &work] { result = work(); }));

    // no cancel button: a null text gives none
    QProgressDialog busy(what, QString(), 0, 0, parent);
    busy.setObjectName(QStringLiteral("P_Background_Work"));
    CommonLook::apply(&busy);
    if (parent)
        busy.setWindowTitle(parent->window()->windowTitle());
    busy.setWindowModality(Qt::ApplicationModal);
    // The dialog's own delay restarts only with a value, which a busy bar never has.
    QTimer showLater;
    showLater.setSingleShot(true);
    QObject::connect(&showLater, &QTimer::timeout, &busy, &QWidget::show);

    InputDrop inputDrop;
    qApp->installEventFilter(&inputDrop);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    showLater.start(kShowAfterMs);
    loop.exec();
    thread->wait();
    QApplication::restoreOverrideCursor();
    qApp->removeEventFilter(&inputDrop);
    return result;
}

} // namespace BackgroundWork
