#pragma once

// Qt
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// standard
#include <memory>

// A small HTTP server on 127.0.0.1 for the tests: it answers every request with the same
// canned reply, or never answers at all, and keeps the requests it received.
class LoopbackHttpServer : public QObject
{
public:
    LoopbackHttpServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, this,
                         [this] { acceptConnections(); });
    }

    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    // The server's scheme, host and port, as the maker's site of the program.
    QUrl site() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
    }

    void reply(int status, const QByteArray &body)
    {
        m_silent = false;
        m_status = status;
        m_body = body;
    }
    // Accept connections and read the requests, but never send anything back.
    void neverAnswer() { m_silent = true; }

    // The raw head (request line and header lines) of every request received so far.
    QList<QByteArray> requests;

private:
    void acceptConnections()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                buffer->append(socket->readAll());
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                requests.append(buffer->left(end));
                buffer->clear();
                if (m_silent)
                    return;
                const QByteArray reason =
                    m_status == 200 ? QByteArrayLiteral("OK") : QByteArrayLiteral("Error");
                socket->write("HTTP/1.1 " + QByteArray::number(m_status) + ' ' + reason +
                              "\r\nContent-Type: text/html\r\nContent-Length: " +
                              QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" +
                              m_body);
                socket->disconnectFromHost();
            });
        }
    }

    QTcpServer m_server;
    bool m_silent = false;
    int m_status = 200;
    QByteArray m_body;
};
