#include "app/version_check.h"

#include "common/maker_site.h"
#include "platform/http_client.h"

int Conv_Version(const QString &text)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    const QString part = (blank < 0 ? text : text.mid(blank + 1)).trimmed();
    if (part.size() < 5)
        return -1;
    // "1.002": the digit before the point and the three after it.
    const QString digits = QString(part.at(0)) + part.mid(2, 3);
    qsizetype first = 0;
    if (digits.at(0) == QLatin1Char('+') || digits.at(0) == QLatin1Char('-'))
        first = 1;
    if (first == digits.size())
        return -1;
    for (qsizetype i = first; i < digits.size(); ++i) {
        if (digits.at(i) < QLatin1Char('0') || digits.at(i) > QLatin1Char('9'))
            return -1;
    }
    return digits.toInt();
}

bool Check_Version(HttpClient &http, const QUrl &site)
{
    HttpRequest request;
    request.url = versionServiceUrl(site);
    request.headers = {
        {QByteArrayLiteral("Accept"),
         QByteArrayLiteral("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8")},
        {QByteArrayLiteral("User-Agent"),
         QByteArrayLiteral("Dizazuredo/") + QByteArray(kConfiguratorVersion)},
    };
    const QString reply = QString::fromUtf8(http.get(request).value_or(QByteArray())).trimmed();
    if (reply.isEmpty() || reply.toUpper() == QLatin1String("VER. 0.000"))
        return false;
    const int current = Conv_Version(QString::fromLatin1(kConfiguratorVersion));
    const int offered = Conv_Version(reply);
    return current != -1 && offered != -1 && offered > current;
}
