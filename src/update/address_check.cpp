#include "update/address_check.h"

#include "platform/icmp_echo.h"
#include "platform/wait_clock.h"

// Qt
#include <QStringList>

namespace {

bool onlyDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool onlyDigitsAndDots(QStringView text)
{
    for (const QChar c : text)
        if (c != QLatin1Char('.') && (c < QLatin1Char('0') || c > QLatin1Char('9')))
            return false;
    return true;
}

// The address to send to, or why there is none.
Result<quint32> hostAddress(const QString &host, IcmpEcho &echo)
{
    if (const std::optional<quint32> address = readDecimalIPv4(host))
        return *address;
    // Digits and dots that are not four fields of 0 to 255 are a mistyped address, never a
    // host name: the name service would read "010" as octal or "10.1" as 10.0.0.1.
    if (onlyDigitsAndDots(host))
        return Error{QStringLiteral("%1 is not an IPv4 address").arg(host)};
    return echo.resolveHost(host);
}

} // namespace

std::optional<quint32> readDecimalIPv4(const QString &text)
{
    const QStringList fields = text.split(QLatin1Char('.'));
    if (fields.size() != 4)
        return std::nullopt;
    quint32 address = 0;
    for (const QString &field : fields) {
        if (!onlyDigits(field))
            return std::nullopt;
        // Leading zeros do not count; more than three significant digits are above 255.
        QStringView digits(field);
        while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
            digits = digits.mid(1);
        const uint value = digits.size() > 3 ? 256 : digits.toUInt();
        if (value > 255)
            return std::nullopt;
        address = (address << 8) | value;
    }
    return address;
}

AddressCheckResult Send_Ping(const QString &host, IcmpEcho &echo, WaitClock &clock)
{
    AddressCheckResult result;
    const qint64 start = clock.nowMs();

    const Result<quint32> address = hostAddress(host, echo);
    if (!address) {
        result.failure = address.error().message;
        return result;
    }

    int successes = 0;
    for (;;) {
        const qint64 attempt = clock.nowMs();
        const Status sent = echo.sendRequest(*address, 0, AddressCheck::payload());
        if (!sent) {
            result.failure = sent.error().message;
            return result;
        }
        // Each exchange ends with its own outcome: a reply, or no data once 400 ms have passed.
        for (;;) {
            if (const std::optional<int> bytes = echo.takeReply()) {
                result.status = *bytes > 0 ? EchoStatus::Answered : EchoStatus::NoAnswer;
                break;
            }
            if (clock.nowMs() - attempt > AddressCheck::kAttemptTimeoutMs) {
                result.status = EchoStatus::NoAnswer;
                break;
            }
            clock.wait(AddressCheck::kWaitStepMs);
        }
        if (result.status == EchoStatus::Answered)
            ++successes;
        if (successes >= AddressCheck::kSuccessesNeeded ||
            clock.nowMs() - start > AddressCheck::kCheckTimeoutMs)
            break;
    }
    result.answered = result.status == EchoStatus::Answered;
    return result;
}
