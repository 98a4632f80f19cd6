#pragma once

// Qt
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

// standard
#include <optional>

// One HTTP GET request: the address and the extra request headers, in order.
struct HttpRequest
{
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
};

// The HTTP client of the program: one GET at a time, answered with the whole body of the
// reply. Any failure (no connection, an error status, a broken transfer, the time-out)
// gives no reply; the caller never sees why.
class HttpClient
{
public:
    virtual ~HttpClient() = default;

    virtual std::optional<QByteArray> get(const HttpRequest &request) = 0;
};
