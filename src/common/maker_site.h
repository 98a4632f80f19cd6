#pragma once

// Qt
#include <QString>
#include <QUrl>

// standard
#include <optional>

// The configurator's own version and the code of its manual (the product code and
// description are in common/product.h).
inline constexpr char kConfiguratorVersion[] = "1.001";
inline constexpr char kDocumentCode[] = "QM52318";

// The maker's web site: the version service, the product page and the download page all
// live on this one host.
inline constexpr char kMakerSite[] = "https://www.varnex.com";

// The maker's site as given on the command line (--maker-url): only its scheme, host and
// port are used. Nothing when the text is not an http or https address with a host.
std::optional<QUrl> parseMakerSite(const QString &text);

// The addresses on the maker's site; site carries the scheme, host and port.
QUrl makerSiteDefault();
QUrl versionServiceUrl(const QUrl &site);
QUrl productPageUrl(const QUrl &site);
QUrl downloadPageUrl(const QUrl &site);
