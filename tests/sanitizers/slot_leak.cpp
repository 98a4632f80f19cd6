// A program that loses memory in a timer handler, run by the event loop, and in a slot called
// through a queued connection. Under LeakSanitizer with the project's suppressions, both
// leaks must be reported: the suppressions may name system allocations only, never a frame
// that every slot and timer handler has below it.

// Qt
#include <QCoreApplication>
#include <QObject>
#include <QTimer>

// standard
#include <cstdio>

namespace {

volatile void *g_sink = nullptr;

class Leaker : public QObject
{
    Q_OBJECT

public slots:
    void lose() { g_sink = new char[4096]; }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Leaker leaker;
    QTimer::singleShot(0, &app, [] { g_sink = new int[1000]; });
    QMetaObject::invokeMethod(&leaker, &Leaker::lose, Qt::QueuedConnection);
    QTimer::singleShot(10, &app, &QCoreApplication::quit);
    const int status = app.exec();
    g_sink = nullptr; // nothing points at either block any more
    std::puts("slot_leak: done");
    return status;
}

#include "slot_leak.moc"
