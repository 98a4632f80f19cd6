#include "common/maker_site.h"

#include "common/product.h"

// Qt
#include <QUrlQuery>

namespace {

QUrl onSite(const QUrl &site, const QString &path, const QString &query, const QString &fragment)
{
    QUrl url;
    url.setScheme(site.scheme());
    url.setHost(site.host());
    url.setPort(site.port());
    url.setPath(path);
    if (!query.isEmpty())
        url.setQuery(query);
    if (!fragment.isEmpty())
        url.setFragment(fragment);
    return url;
}

} // namespace

std::optional<QUrl> parseMakerSite(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    QUrl site;
    site.setScheme(scheme);
    site.setHost(url.host());
    site.setPort(url.port());
    return site;
}

QUrl makerSiteDefault()
{
    return QUrl(QString::fromLatin1(kMakerSite));
}

QUrl versionServiceUrl(const QUrl &site)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("nomesw"), Product::code());
    return onSite(site, QStringLiteral("/home/download/GetversionSW.asp"), query.toString(),
                  QString());
}

QUrl productPageUrl(const QUrl &site)
{
    return onSite(site, QStringLiteral("/HOME/default.asp"),
                  QStringLiteral("frompg=") + Product::code(), QString());
}

QUrl downloadPageUrl(const QUrl &site)
{
    return onSite(site, QStringLiteral("/Home/download/download.asp"), QString(),
                  QStringLiteral("QH52318"));
}
