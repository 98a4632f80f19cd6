#pragma once

// Qt
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

// standard
#include <pwd.h>
#include <unistd.h>

namespace bench {

inline quint16 freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// A mosquitto of its own on a free loopback port.
class Broker
{
public:
    bool start()
    {
        port = freePort();
        QFile config(m_dir.filePath(QStringLiteral("mosquitto.conf")));
        if (!config.open(QIODevice::WriteOnly))
            return false;
        // as root the broker would switch to its own user, who cannot read this folder
        const passwd *me = getpwuid(getuid());
        config.write(QStringLiteral("user %1\nlog_dest stderr\nallow_anonymous true\n"
                                    "listener %2 127.0.0.1\n")
                         .arg(QString::fromLocal8Bit(me ? me->pw_name : "root"))
                         .arg(port)
                         .toUtf8());
        config.close();
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral("mosquitto"), {QStringLiteral("-c"), config.fileName()});
        QByteArray output;
        while (!output.contains(" running")) {
            if (!m_process.waitForReadyRead(10000))
                return false;
            output += m_process.readAll();
        }
        return true;
    }
    ~Broker()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    quint16 port = 0;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
};

} // namespace bench
