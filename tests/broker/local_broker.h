#pragma once

#include "broker/connection_settings.h"
#include "image/image_compiler.h"
#include "mqtt/mqtt_topic_document.h"
#include "settings/par_gen_document.h"

// Qt
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

// standard
#include <gtest/gtest.h>
#include <memory>
#include <pwd.h>
#include <unistd.h>

// A certificate authority, broker and client certificates, keys and a password file made
// with the openssl tool and mosquitto_passwd, and a mosquitto broker that serves them on free
// loopback ports. Generating keys is the slow part, so the files are made once in the build
// folder and shared (under a lock) by every test process for a month; each process starts
// its own broker.
class LocalBroker
{
public:
    static constexpr const char *kUser = "gateway";
    static constexpr const char *kPassword = "s3cret";
    static constexpr const char *kKeyPassword = "keypass";

    quint16 plainPort = 0;   // user name and password
    quint16 tlsPort = 0;     // TLS, client certificate required, user name and password
    quint16 expiredPort = 0; // TLS with an expired broker certificate
    quint16 maxQosPort = 0;  // plain, grants at most QoS 1

    // The folder of every generated file.
    QString folder() const { return m_pki; }
    QString file(const QString &name) const { return QDir(m_pki).filePath(name); }
    bool started() const { return m_started; }
    QString problem() const { return m_problem; }

    LocalBroker()
    {
        if (!makePki())
            return;
        // another test process may take a chosen port before the broker binds it
        for (int attempt = 0; attempt < 5 && !m_started; ++attempt) {
            if (m_broker.state() != QProcess::NotRunning) {
                m_broker.kill();
                m_broker.waitForFinished(5000);
            }
            m_started = writeConfig() && start();
        }
    }

    ~LocalBroker()
    {
        if (m_broker.state() != QProcess::NotRunning) {
            m_broker.kill();
            m_broker.waitForFinished(5000);
        }
    }

    // A port on which nothing listens (it was free a moment ago).
    static quint16 freePort()
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        return server.serverPort();
    }

private:
    bool run(const QString &program, const QStringList &args)
    {
        QProcess process;
        process.setWorkingDirectory(m_pki);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, args);
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            m_problem = program + QLatin1Char(' ') + args.join(QLatin1Char(' ')) +
                        QStringLiteral(": ") + QString::fromLocal8Bit(process.readAll());
            return false;
        }
        return true;
    }

    bool openssl(const QString &args)
    {
        return run(QStringLiteral("openssl"), args.split(QLatin1Char(' ')));
    }

    bool write(const QString &name, const QByteArray &text)
    {
        QFile f(file(name));
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    }

    // A key pair and a certificate signed by the authority ca (or self-signed without one).
    bool issue(const QString &name, const QString &subject, const QString &ca, int days,
               const QString &extensions = {})
    {
        const QString newKey =
            QStringLiteral(
                "req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout %1.key "
                "-out %1.csr -subj /CN=%2")
                .arg(name, subject);
        if (!openssl(newKey))
            return false;
        QString sign =
            QStringLiteral("x509 -req -in %1.csr -out %1.pem -days %2").arg(name).arg(days);
        if (ca.isEmpty())
            sign += QStringLiteral(" -key %1.key").arg(name);
        else
            sign += QStringLiteral(" -CA %1.pem -CAkey %1.key -CAcreateserial").arg(ca);
        if (!extensions.isEmpty())
            sign += QStringLiteral(" -extfile ") + extensions;
        return openssl(sign);
    }

    bool makePki()
    {
        if (!m_dir.isValid())
            return false;
        QLockFile lock(m_pki + QStringLiteral(".lock"));
        lock.setStaleLockTime(120000);
        if (!lock.lock()) {
            m_problem = QStringLiteral("cannot lock ") + m_pki;
            return false;
        }
        const QFileInfo ready(file(QStringLiteral("ready")));
        if (ready.exists() && ready.lastModified().daysTo(QDateTime::currentDateTime()) < 30)
            return true;
        QDir(m_pki).removeRecursively();
        QDir().mkpath(m_pki);
        return generate() && write(QStringLiteral("ready"), "1\n");
    }

    bool generate()
    {
        return write(QStringLiteral("ca.ext"), "basicConstraints=critical,CA:TRUE\n") &&
               write(QStringLiteral("server.ext"), "subjectAltName=DNS:localhost,IP:127.0.0.1\n") &&
               issue(QStringLiteral("ca"), QStringLiteral("TestCA"), {}, 3650,
                     QStringLiteral("ca.ext")) &&
               issue(QStringLiteral("otherca"), QStringLiteral("OtherCA"), {}, 3650,
                     QStringLiteral("ca.ext")) &&
               issue(QStringLiteral("server"), QStringLiteral("localhost"), QStringLiteral("ca"),
                     365, QStringLiteral("server.ext")) &&
               issue(QStringLiteral("expired"), QStringLiteral("localhost"), QStringLiteral("ca"),
                     -1, QStringLiteral("server.ext")) &&
               issue(QStringLiteral("client"), QStringLiteral("gw-52318"), QStringLiteral("ca"),
                     365) &&
               issue(QStringLiteral("otherclient"), QStringLiteral("someone-else"),
                     QStringLiteral("ca"), 365) &&
               openssl(QStringLiteral("pkey -in client.key -out client_enc.key -aes256 "
                                      "-passout pass:%1")
                           .arg(QLatin1String(kKeyPassword))) &&
               openssl(QStringLiteral("x509 -in server.pem -outform DER -out server.der")) &&
               openssl(QStringLiteral("pkey -in client.key -outform DER -out client_key.der")) &&
               run(QStringLiteral("mosquitto_passwd"),
                   {QStringLiteral("-c"), QStringLiteral("-b"), file(QStringLiteral("passwords")),
                    QLatin1String(kUser), QLatin1String(kPassword)});
    }

    bool writeConfig()
    {
        plainPort = freePort();
        tlsPort = freePort();
        expiredPort = freePort();
        maxQosPort = freePort();
        const passwd *me = getpwuid(getuid());
        QString config;
        // as root the broker would switch to its own user, who cannot read this folder
        config +=
            QStringLiteral("user %1\n").arg(QString::fromLocal8Bit(me ? me->pw_name : "root"));
        config += QStringLiteral("log_dest stderr\nallow_anonymous false\npassword_file %1\n")
                      .arg(file(QStringLiteral("passwords")));
        config += QStringLiteral("listener %1 127.0.0.1\n").arg(plainPort);
        config += QStringLiteral("listener %1 127.0.0.1\ncafile %2\ncertfile %3\nkeyfile %4\n"
                                 "require_certificate true\n")
                      .arg(tlsPort)
                      .arg(file(QStringLiteral("ca.pem")), file(QStringLiteral("server.pem")),
                           file(QStringLiteral("server.key")));
        config +=
            QStringLiteral("listener %1 127.0.0.1\ncertfile %2\nkeyfile %3\n")
                .arg(expiredPort)
                .arg(file(QStringLiteral("expired.pem")), file(QStringLiteral("expired.key")));
        config += QStringLiteral("listener %1 127.0.0.1\nmax_qos 1\n").arg(maxQosPort);
        QFile f(m_dir.filePath(QStringLiteral("mosquitto.conf")));
        return f.open(QIODevice::WriteOnly) && f.write(config.toUtf8()) == config.toUtf8().size();
    }

    bool start()
    {
        m_broker.setProcessChannelMode(QProcess::MergedChannels);
        m_broker.start(QStringLiteral("mosquitto"),
                       {QStringLiteral("-c"), m_dir.filePath(QStringLiteral("mosquitto.conf"))});
        QByteArray output;
        while (!output.contains(" running")) {
            if (!m_broker.waitForReadyRead(10000)) {
                m_problem = QStringLiteral("mosquitto did not start: ") +
                            QString::fromLocal8Bit(output + m_broker.readAll());
                return false;
            }
            output += m_broker.readAll();
        }
        return true;
    }

    QString m_pki = QStringLiteral(DIZ_BROKER_PKI_DIR);
    QTemporaryDir m_dir; // the broker's configuration
    QProcess m_broker;
    bool m_started = false;
    QString m_problem;
};

// A project folder with ParGen settings, certificate files copied from the broker's folder
// and subscribe topics, as the dialog and the command-line program find it.
class TestProject
{
public:
    ParGenDocument settings;
    QList<QPair<QString, QString>> subscriptions; // topic, QoS

    explicit TestProject(const LocalBroker &broker) : m_broker(broker)
    {
        settings.MQTT_Server_URL = QStringLiteral("localhost");
        settings.MQTT_Server_Port = QString::number(broker.plainPort);
        settings.MQTT_Client_ID = QStringLiteral("gw-52318-test");
        settings.MQTT_Keep_Alive = QStringLiteral("30");
        settings.MQTT_Clean_Session = true;
        settings.MQTT_Username = QLatin1String(LocalBroker::kUser);
        settings.MQTT_Password = QLatin1String(LocalBroker::kPassword);
        settings.MQTT_WillFlag = true;
        settings.MQTT_Will_Topic_Name = QStringLiteral("plant/gateway/status");
        settings.MQTT_Will_Message = QStringLiteral("offline");
        settings.MQTT_Will_QoS = 1;
        QDir(m_dir.path()).mkpath(QStringLiteral("Certificates"));
    }

    QString folder() const { return m_dir.path(); }
    DocumentPaths paths() const { return ImageCompiler::pathsInProject(m_dir.path()); }

    // Puts the broker folder's file name into Certificates and returns the name.
    QString certificate(const QString &name)
    {
        QFile::copy(m_broker.file(name), QDir(paths().certificates).filePath(name));
        return name;
    }

    void useTls(quint16 port, const QString &serverCertificate = QStringLiteral("ca.pem"))
    {
        settings.MQTT_Server_Port = QString::number(port);
        settings.TLS_Enable = true;
        settings.TLS_En_Server_Auth = !serverCertificate.isEmpty();
        if (!serverCertificate.isEmpty())
            settings.TLS_Server_Auth_Certificate = certificate(serverCertificate);
    }

    void useClientCertificate(const QString &certificateName = QStringLiteral("client.pem"),
                              const QString &keyName = QStringLiteral("client_enc.key"),
                              const QString &password = QLatin1String(LocalBroker::kKeyPassword))
    {
        settings.TLS_En_Client_Auth = true;
        settings.TLS_Client_CA_Certificate = certificate(QStringLiteral("ca.pem"));
        settings.TLS_Client_Auth_Certificate = certificate(certificateName);
        settings.TLS_Client_Auth_Key = certificate(keyName);
        settings.TLS_Client_Auth_Key_Password = password;
    }

    // Writes the documents and reads the connection back the way the program does.
    ConnectionSettings connection()
    {
        MqttTopicDocument topics;
        for (int i = 0; i < subscriptions.size(); ++i) {
            topics.subscribe.setCell(i + 1, MqttSubscribeColumn::Topic, subscriptions[i].first);
            topics.subscribe.setCell(i + 1, MqttSubscribeColumn::QoS, subscriptions[i].second);
            topics.subscribe.setCell(i + 1, MqttSubscribeColumn::Mnemonic, QStringLiteral("m"));
            topics.subscribe.setCell(i + 1, MqttSubscribeColumn::Retained, QStringLiteral("N"));
        }
        EXPECT_TRUE(topics.save(paths().mqttSetTopic).ok());
        EXPECT_TRUE(settings.save(paths().parGen).ok());
        const Result<ConnectionSettings> connection =
            readConnectionSettings(settings, paths().certificates, paths().mqttSetTopic);
        EXPECT_TRUE(connection.ok()) << connection.error().message.toStdString();
        return connection.ok() ? *connection : ConnectionSettings{};
    }

private:
    const LocalBroker &m_broker;
    QTemporaryDir m_dir;
};

// The one broker of the test program, started before the first test and stopped after the
// last one.
const LocalBroker &sharedBroker();
