#include "common/cell_number.h"

namespace {

bool allDigits(QStringView digits, int base)
{
    if (digits.isEmpty())
        return false;
    for (const QChar c : digits) {
        const bool decimal = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool hex = (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
                         (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        if (!decimal && !(base == 16 && hex))
            return false;
    }
    return true;
}

} // namespace

std::optional<long long> tryParseCellNumber(const QString &text)
{
    QStringView rest(text);
    while (!rest.isEmpty() && rest.front() == QLatin1Char(' '))
        rest = rest.mid(1);

    int base = 10;
    if (rest.startsWith(QLatin1Char('$'))) {
        base = 16;
        rest = rest.mid(1);
    } else if (rest.startsWith(QLatin1String("0x")) || rest.startsWith(QLatin1String("0X"))) {
        base = 16;
        rest = rest.mid(2);
    }

    QStringView digits = rest;
    if (base == 10 && (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'))))
        digits = digits.mid(1);
    if (!allDigits(digits, base))
        return std::nullopt;

    bool ok = false;
    const long long value = rest.toLongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    return value;
}

long long parseCellNumber(const QString &text)
{
    return tryParseCellNumber(text).value_or(-1);
}
