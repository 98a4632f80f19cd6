#include "common/value_helpers.h"

// Qt
#include <QStringView>

namespace {

bool isOctet(QStringView part)
{
    if (part.isEmpty() || part.size() > 3)
        return false;
    int value = 0;
    for (const QChar c : part) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        value = value * 10 + (c.unicode() - '0');
    }
    return value <= 255;
}

} // namespace

SplitIPv4 Split_IPv4(const QString &text)
{
    SplitIPv4 result;
    const QString trimmed = text.trimmed();
    qsizetype start = 0;
    for (int part = 0; part < 3; ++part) {
        const qsizetype dot = trimmed.indexOf(QLatin1Char('.'), start);
        if (dot < 0)
            return {};
        result.parts[size_t(part)] = trimmed.mid(start, dot - start).trimmed();
        start = dot + 1;
    }
    result.parts[3] = trimmed.mid(start).trimmed();

    result.valid = true;
    for (const QString &part : result.parts)
        result.valid = result.valid && isOctet(part);
    return result;
}

QString PPP_Auth_Code(const QString &name)
{
    const QString upper = name.toUpper();
    if (upper == QLatin1String("PAP"))
        return QStringLiteral("1");
    if (upper == QLatin1String("CHAP"))
        return QStringLiteral("2");
    if (upper == QLatin1String("PAP OR CHAP"))
        return QStringLiteral("3");
    return QStringLiteral("0"); // "NONE" and every other name
}

ProtocolKind Protocol_Kind()
{
    return {1, QStringLiteral("MQTT"), QString()};
}

QString countText(long long count, const char *singular, const char *plural)
{
    return QString::number(count) + QLatin1Char(' ') +
           QLatin1String(count == 1 ? singular : plural);
}
