#pragma once

// Qt
#include <QElapsedTimer>
#include <QtGlobal>

// Time and waiting for the loops that poll a network reply or a running program.
class WaitClock
{
public:
    virtual ~WaitClock() = default;

    // Milliseconds on a steady clock; only differences mean something.
    virtual qint64 nowMs() const = 0;

    // Waits about ms milliseconds while the thread's events are delivered, so windows keep
    // painting and timers keep running.
    virtual void wait(int ms) = 0;
};

// The real clock: a monotonic timer, and a wait that runs a local event loop.
class EventLoopWaitClock final : public WaitClock
{
public:
    EventLoopWaitClock() { m_timer.start(); }

    qint64 nowMs() const override { return m_timer.elapsed(); }
    void wait(int ms) override;

private:
    QElapsedTimer m_timer;
};
