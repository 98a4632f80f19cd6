#pragma once

// Qt
#include <QByteArray>

// standard
#include <chrono>

// One frame on the virtual CAN bus: the identifier (11 bits, or 29 with extended), the remote
// flag and up to 8 data bytes. The bus carries every frame; the gateway's CANopen node acts
// only on 11-bit data frames.
struct CanFrame
{
    quint32 id = 0;
    bool extended = false;
    bool remote = false;
    QByteArray data;

    friend bool operator==(const CanFrame &, const CanFrame &) = default;
};

// The clock of the bus and of the CANopen node's timers.
using CanClock = std::chrono::steady_clock;
