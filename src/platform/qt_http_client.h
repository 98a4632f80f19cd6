#pragma once

#include "platform/http_client.h"

// Qt
#include <QNetworkAccessManager>

// standard
#include <chrono>

// HttpClient on QNetworkAccessManager. get() waits in a local event loop that keeps the
// windows painting but holds user input back until the reply is in, so no click can start
// a second query or close a window in the middle of one. A request that has not finished
// within the time-out is aborted and gives no reply.
class QtHttpClient final : public HttpClient
{
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{15000};

    explicit QtHttpClient(std::chrono::milliseconds timeout = kDefaultTimeout);

    std::optional<QByteArray> get(const HttpRequest &request) override;

private:
    std::chrono::milliseconds m_timeout;
    QNetworkAccessManager m_manager;
};
