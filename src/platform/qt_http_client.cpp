#include "platform/qt_http_client.h"

// Qt
#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

// standard
#include <memory>

QtHttpClient::QtHttpClient(std::chrono::milliseconds timeout) : m_timeout(timeout)
{
    // Nothing is kept from one query to the next: no cookies, no cache.
    m_manager.setCookieJar(nullptr);
    m_manager.setCache(nullptr);
}

std::optional<QByteArray> QtHttpClient::get(const HttpRequest &request)
{
    if (!request.url.isValid())
        return std::nullopt;

    QNetworkRequest networkRequest(request.url);
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    // One request on its own connection, the plain way: no HTTP/2, no keep-alive, no cookies.
    networkRequest.setRawHeader(QByteArrayLiteral("Connection"), QByteArrayLiteral("close"));
    networkRequest.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute,
                                QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute,
                                QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                                QNetworkRequest::AlwaysNetwork);
    networkRequest.setTransferTimeout(static_cast<int>(m_timeout.count()));

    std::unique_ptr<QNetworkReply> reply(m_manager.get(networkRequest));
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) {
        deadline.start(m_timeout);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // The loop also ends when the application quits; whatever is not finished then failed.
    if (timedOut || !reply->isFinished()) {
        QObject::disconnect(reply.get(), nullptr, &loop, nullptr);
        reply->abort();
        return std::nullopt;
    }
    if (reply->error() != QNetworkReply::NoError)
        return std::nullopt;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299)
        return std::nullopt;
    return reply->readAll();
}
