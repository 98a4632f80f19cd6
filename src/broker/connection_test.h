#pragma once

#include "broker/connection_settings.h"

// Qt
#include <QList>
#include <QString>
#include <QStringList>

// standard
#include <atomic>
#include <chrono>
#include <functional>

// The steps of a connection test, in the order they run.
enum class ConnectionStepKind
{
    NameLookup,
    TcpConnect,
    TlsHandshake,
    MqttConnect,
    Subscribe,
    Disconnect,
};
inline constexpr int kConnectionStepCount = 6;

enum class StepOutcome
{
    Passed,
    Warning, // passed, with something the engineer should know
    Failed,
    NotUsed, // the settings do not use this step (TLS off, no subscribe topics)
    Skipped, // not run because an earlier step failed, timed out or was cancelled
    Cancelled,
};

struct ConnectionStep
{
    ConnectionStepKind kind = ConnectionStepKind::NameLookup;
    StepOutcome outcome = StepOutcome::Skipped;
    qint64 milliseconds = 0;
    QString summary;   // what happened, in a few words
    QString cause;     // on a failure or warning: the reason in plain words
    QString rawError;  // the library's own error text, when there is one
    QStringList notes; // further lines (one per refused or downgraded topic, ...)
    bool timedOut = false;
};

struct ConnectionTestReport
{
    QList<ConnectionStep> steps;
    qint64 milliseconds = 0;
    // True when no step failed, timed out or was cancelled (warnings pass).
    bool passed() const;
};

// "Name lookup", "TCP connect", ...
QString connectionStepName(ConnectionStepKind kind);
// The lines of a finished step as the window and the command-line program show them.
QStringList formatConnectionStep(const ConnectionStep &step);

// Tests the gateway's broker connection step by step with libmosquitto and OpenSSL: name
// lookup, TCP connect, TLS handshake, MQTT 3.1.1 CONNECT with the configured will, SUBSCRIBE
// to every subscribe topic with its QoS, DISCONNECT. Nothing is ever published. Until CONNACK
// no more is read of what the server sends than a fixed header: anything but a CONNACK of two
// bytes is named (the packet and its length, or bytes that are no MQTT) and ends the step.
// The whole run stays within one time limit; cancel() ends it at any step. run() blocks: call
// it off the user-interface thread. One object runs once.
class ConnectionTest
{
public:
    static constexpr std::chrono::milliseconds kDefaultTimeLimit{10000};

    struct Observer
    {
        std::function<void(ConnectionStepKind)> started;
        std::function<void(const ConnectionStep &)> finished;
    };

    explicit ConnectionTest(ConnectionSettings settings);
    ~ConnectionTest();
    ConnectionTest(const ConnectionTest &) = delete;
    ConnectionTest &operator=(const ConnectionTest &) = delete;

    void setTimeLimit(std::chrono::milliseconds limit) { m_limit = limit; }
    std::chrono::milliseconds timeLimit() const { return m_limit; }

    // Runs every step and returns their results; the observer hears of each step as it
    // starts and ends (on the calling thread).
    ConnectionTestReport run(const Observer &observer = {});

    // Thread-safe; the running step ends within a twentieth of a second or so.
    void cancel() { m_cancelled = true; }

private:
    struct Run;
    ConnectionSettings m_settings;
    std::chrono::milliseconds m_limit = kDefaultTimeLimit;
    std::atomic<bool> m_cancelled{false};
};
