#pragma once

// Qt
#include <QString>
#include <QUrl>

class HttpClient;

// The version number in a version text such as "VER. 1.002": the part after the first blank
// (the whole text without one), trimmed; its first, third, fourth and fifth characters read
// as a decimal number (1002). -1 when that part is shorter than five characters or those
// four characters are not a number.
int Conv_Version(const QString &text);

// Asks the maker's version service on site for the newest version of this configurator.
// True exactly when the service names a version above this one; an unreachable service, an
// error status or a reply that is not a version all give false, and nothing is reported.
bool Check_Version(HttpClient &http, const QUrl &site);
