#pragma once

#include "platform/wait_clock.h"

// standard
#include <functional>

// A clock whose time moves only when somebody waits on it: each wait adds its milliseconds.
class FakeWaitClock final : public WaitClock
{
public:
    qint64 nowMs() const override { return now; }
    void wait(int ms) override
    {
        now += ms;
        ++waits;
        if (onWait)
            onWait();
    }

    qint64 now = 0;
    int waits = 0;
    std::function<void()> onWait;
};
