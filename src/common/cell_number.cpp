#include "common/cell_number.h"

// standard
#include <limits>
#include <type_traits>

namespace {

// The value of one digit in base, or -1.
int digitValue(char16_t c, int base)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (base == 16 && c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (base == 16 && c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Every check, the compile and the data-array map read thousands of cells; the digits are
// read here directly, from the text or from a document's UTF-8 bytes, rather than through a
// copy for QString::toLongLong. A byte or character beyond ASCII is never part of a number.
template <typename Char> std::optional<long long> parseNumber(const Char *at, const Char *end)
{
    while (at != end && *at == ' ')
        ++at;

    int base = 10;
    if (at != end && *at == '$') {
        base = 16;
        ++at;
    } else if (end - at >= 2 && at[0] == '0' && (at[1] == 'x' || at[1] == 'X')) {
        base = 16;
        at += 2;
    }

    bool negative = false;
    if (base == 10 && at != end && (*at == '-' || *at == '+')) {
        negative = *at == '-';
        ++at;
    }
    if (at == end)
        return std::nullopt;

    // The magnitude, up to the largest a long long can take with this sign.
    using Magnitude = unsigned long long;
    const Magnitude limit = negative ? Magnitude(std::numeric_limits<long long>::max()) + 1
                                     : Magnitude(std::numeric_limits<long long>::max());
    Magnitude value = 0;
    for (; at != end; ++at) {
        const int digit = digitValue(char16_t(static_cast<std::make_unsigned_t<Char>>(*at)), base);
        if (digit < 0)
            return std::nullopt;
        if (value > (limit - Magnitude(digit)) / Magnitude(base))
            return std::nullopt;
        value = value * Magnitude(base) + Magnitude(digit);
    }
    if (negative)
        return value == limit ? std::numeric_limits<long long>::min() : -(long long)(value);
    return (long long)(value);
}

} // namespace

std::optional<long long> tryParseCellNumber(QStringView text)
{
    const char16_t *begin = text.utf16();
    return parseNumber(begin, begin + text.size());
}

std::optional<long long> tryParseCellNumber(QByteArrayView utf8)
{
    return parseNumber(utf8.data(), utf8.data() + utf8.size());
}

long long parseCellNumber(QStringView text)
{
    return tryParseCellNumber(text).value_or(-1);
}
