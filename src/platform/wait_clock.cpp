#include "platform/wait_clock.h"

// Qt
#include <QEventLoop>
#include <QTimer>

void EventLoopWaitClock::wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}
