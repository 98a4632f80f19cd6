#include "update/address_check.h"

#include "platform/icmp_echo.h"
#include "platform/wait_clock.h"

// Qt
#include <QStringList>

// standard
#include <algorithm>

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

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// A label the name service reads as a number: decimal (or octal) digits, or "0x" and hex.
bool isNumberLabel(QStringView label)
{
    if (onlyDigits(label))
        return true;
    if (label.size() < 2 || label[0] != u'0' || (label[1] != u'x' && label[1] != u'X'))
        return false;
    return std::all_of(label.begin() + 2, label.end(), isHexDigit);
}

bool isHostLabel(QStringView label)
{
    if (label.isEmpty() || label.size() > 63 || label.front() == u'-' || label.back() == u'-')
        return false;
    return std::all_of(label.begin(), label.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               c == u'-';
    });
}

// The address to send to, or why there is none.
Result<quint32> hostAddress(const QString &host, IcmpEcho &echo)
{
    if (const std::optional<quint32> address = readDecimalIPv4(host))
        return *address;
    // Anything else must be a plain host name. Digits and dots that are not four fields of 0
    // to 255, hex forms and the like are a mistyped address, never a name: the name service
    // would read "010" as octal, "10.1" as 10.0.0.1 and "0x7f.1" as 127.0.0.1, so the device
    // checked would not be the one the text names.
    if (!isHostName(host))
        return Error{
            QStringLiteral("%1 is neither an IPv4 address of four decimal fields nor a host name")
                .arg(host)};
    return echo.resolveHost(host);
}

} // namespace

bool isHostName(const QString &text)
{
    if (text.isEmpty() || text.size() > 253)
        return false;
    const QList<QStringView> labels = QStringView(text).split(u'.');
    return std::all_of(labels.begin(), labels.end(), isHostLabel) && !isNumberLabel(labels.back());
}

QString dottedDecimal(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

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
    result.checkedAddress = *address;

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
