#pragma once

#include "platform/http_client.h"
#include "platform/url_opener.h"

// Qt
#include <QList>

// standard
#include <functional>

// Answers every GET with the same reply (nothing: no reply) and keeps the requests; onGet,
// when set, runs while the request is open.
class FakeHttpClient final : public HttpClient
{
public:
    std::optional<QByteArray> get(const HttpRequest &request) override
    {
        requests.append(request);
        if (onGet)
            onGet();
        return reply;
    }

    std::optional<QByteArray> reply;
    QList<HttpRequest> requests;
    std::function<void()> onGet;
};

// Keeps the addresses it was asked to open.
class FakeUrlOpener final : public UrlOpener
{
public:
    void open(const QUrl &url) override { opened.append(url); }

    QList<QUrl> opened;
};
