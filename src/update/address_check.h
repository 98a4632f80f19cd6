#pragma once

#include "base/result.h"

// Qt
#include <QByteArray>
#include <QString>

// standard
#include <optional>

class IcmpEcho;
class WaitClock;

// The echo status of an address check (ping_res).
enum class EchoStatus
{
    None = 0,     // no exchange has ended yet
    Answered = 1, // a reply carrying data
    NoAnswer = 2, // a reply without data, or none in time
};

struct AddressCheckResult
{
    bool answered = false;
    EchoStatus status = EchoStatus::None;
    // The address the echo requests went to, in host byte order; the update job names this
    // one (dottedDecimal), so the updater talks to the device that answered. Nothing when
    // the text could not be used.
    std::optional<quint32> checkedAddress;
    // Why the echo could not be used at all (an address that is not one, a name that
    // cannot be resolved, a socket that cannot be opened); empty otherwise.
    QString failure;
};

namespace AddressCheck {
constexpr int kAttemptTimeoutMs = 400;
constexpr int kCheckTimeoutMs = 5000;
constexpr int kWaitStepMs = 10;
constexpr int kSuccessesNeeded = 2;
// The payload of every echo request.
inline QByteArray payload()
{
    return QByteArrayLiteral("abcdefghijklmnopqrstuvwa");
}
} // namespace AddressCheck

// An address typed as four fields of decimal digits, each read as decimal even with leading
// zeros ("010" is ten), in host byte order. Nothing for any other text.
std::optional<quint32> readDecimalIPv4(const QString &text);

// True when text is a host name the name service may look up: labels of ASCII letters, digits
// and "-" (not first or last), 1 to 63 characters each, 253 in all, no empty label (so no
// trailing dot), and a last label that is not a number (neither all digits nor "0x" with hex
// digits). The name service would read such a number as an address in its own way:
// "0x7f.1" as 127.0.0.1.
bool isHostName(const QString &text);

// An IPv4 address in host byte order as four decimal fields without leading zeros, the form
// every reader takes for the same address.
QString dottedDecimal(quint32 address);

// The address check of the update: asks host for echo replies until two exchanges have been
// answered, 400 ms per exchange and about 5 s in all, waiting on clock in 10 ms steps (the
// clock's wait delivers events, so the window keeps painting). host is four decimal fields
// (readDecimalIPv4) or a host name (isHostName); any other text fails the check at once,
// without asking the name service. answered is true when the last exchange was answered.
AddressCheckResult Send_Ping(const QString &host, IcmpEcho &echo, WaitClock &clock);
