#include "common/cell_number.h"

// Qt
#include <QCoreApplication>

// standard
#include <limits>

namespace {

using Magnitude = unsigned long long;

char16_t codeUnit(char c)
{
    return char16_t(static_cast<unsigned char>(c));
}

char16_t codeUnit(char16_t c)
{
    return c;
}

// The value of one digit in Base, or Base for a character that is none.
template <unsigned Base> unsigned digitValue(char16_t c)
{
    const unsigned decimal = unsigned(c) - u'0';
    if (decimal < 10)
        return decimal;
    if constexpr (Base == 16) {
        const unsigned letter = (unsigned(c) | 0x20u) - u'a'; // A-F onto a-f
        if (letter < 6)
            return letter + 10;
    }
    return Base;
}

// The digits from at to end in Base, or nothing when one is no digit or the value passes
// limit.
template <unsigned Base, typename Char>
std::optional<Magnitude> magnitude(const Char *at, const Char *end, Magnitude limit)
{
    // Up to this many digits no value can pass the limit of either sign.
    constexpr qsizetype kSafeDigits = Base == 10 ? 18 : 15;
    Magnitude value = 0;
    if (end - at <= kSafeDigits) {
        for (; at != end; ++at) {
            const unsigned digit = digitValue<Base>(codeUnit(*at));
            if (digit >= Base)
                return std::nullopt;
            value = value * Base + digit;
        }
        return value;
    }
    // One division for the whole number: a digit may follow value only while value stays
    // below cutoff, or equals it and the digit is at most lastDigit.
    const Magnitude cutoff = limit / Base;
    const Magnitude lastDigit = limit % Base;
    for (; at != end; ++at) {
        const unsigned digit = digitValue<Base>(codeUnit(*at));
        if (digit >= Base)
            return std::nullopt;
        if (value > cutoff || (value == cutoff && digit > lastDigit))
            return std::nullopt;
        value = value * Base + digit;
    }
    return value;
}

// Whether the blanks after a number are left out too, or make it no number.
enum class TrailingBlanks
{
    Allowed,
    Refused,
};

// Every check, the compile and the data-array map read thousands of cells; the digits are
// read here directly, from the text or from a document's UTF-8 bytes, rather than through a
// copy for QString::toLongLong. A byte or character beyond ASCII is never part of a number.
template <typename Char>
std::optional<long long> parseNumber(const Char *at, const Char *end, TrailingBlanks trailing)
{
    while (at != end && *at == ' ')
        ++at;
    if (trailing == TrailingBlanks::Allowed)
        while (end != at && end[-1] == ' ')
            --end;

    bool hex = false;
    if (at != end && *at == '$') {
        hex = true;
        ++at;
    } else if (end - at >= 2 && at[0] == '0' && (at[1] == 'x' || at[1] == 'X')) {
        hex = true;
        at += 2;
    }

    bool negative = false;
    if (!hex && at != end && (*at == '-' || *at == '+')) {
        negative = *at == '-';
        ++at;
    }
    if (at == end)
        return std::nullopt;

    // The magnitude, up to the largest a long long can take with this sign.
    const Magnitude limit = negative ? Magnitude(std::numeric_limits<long long>::max()) + 1
                                     : Magnitude(std::numeric_limits<long long>::max());
    const std::optional<Magnitude> value =
        hex ? magnitude<16>(at, end, limit) : magnitude<10>(at, end, limit);
    if (!value)
        return std::nullopt;
    if (negative)
        return *value == limit ? std::numeric_limits<long long>::min() : -(long long)(*value);
    return (long long)(*value);
}

} // namespace

std::optional<long long> tryParseCellNumber(QStringView text)
{
    const char16_t *begin = text.utf16();
    return parseNumber(begin, begin + text.size(), TrailingBlanks::Allowed);
}

std::optional<long long> tryParseCellNumber(QByteArrayView utf8)
{
    return parseNumber(utf8.data(), utf8.data() + utf8.size(), TrailingBlanks::Allowed);
}

long long parseCellNumber(QStringView text)
{
    return tryParseCellNumber(text).value_or(-1);
}

bool blankKeepsFromNumber(QStringView text)
{
    if (!text.contains(u' ') || tryParseCellNumber(text))
        return false;
    QString joined = text.toString();
    joined.remove(u' ');
    return tryParseCellNumber(joined).has_value();
}

QString blankInNumberNote(QStringView text)
{
    return blankKeepsFromNumber(text)
               ? QCoreApplication::translate(
                     "CellNumber", " (a number may have blanks before and after it, not inside)")
               : QString();
}

std::optional<long long> tryParseSettingNumber(QStringView text)
{
    const char16_t *begin = text.utf16();
    return parseNumber(begin, begin + text.size(), TrailingBlanks::Refused);
}

std::optional<long long> tryParseSettingNumber(QByteArrayView utf8)
{
    return parseNumber(utf8.data(), utf8.data() + utf8.size(), TrailingBlanks::Refused);
}
