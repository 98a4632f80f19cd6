#pragma once

#include "base/result.h"

// Qt
#include <QByteArray>
#include <QList>
#include <QString>

struct ParGenDocument;

// One certificate or key as the gateway receives it: the text that goes into the device
// image, and whether that text came from a file in the Certificates folder at all (when it
// does not, the gateway receives the bare file name).
struct TlsFile
{
    QString fileName; // as typed in the settings
    QString path;     // where it is looked for; empty when no file is named
    bool found = false;
    QByteArray text; // the bytes the gateway gets
};

// Everything the connection test uses, read from the settings the way the image compiler
// reads them, so the test makes the connection the gateway will make.
struct ConnectionSettings
{
    QByteArray host;
    quint16 port = 1883;
    QByteArray clientId;
    int keepAlive = 0; // seconds, 0 disables
    bool cleanSession = false;

    bool will = false;
    QByteArray willTopic;
    QByteArray willMessage;
    int willQos = 0;
    bool willRetained = false;

    QByteArray username; // empty: none is sent
    QByteArray password; // empty: none is sent
    bool publishOnConnect = false;
    QByteArray connectionTopic;

    bool tls = false;
    bool serverAuthentication = false;
    bool clientAuthentication = false;
    TlsFile serverCertificate;
    TlsFile caCertificate;
    TlsFile clientCertificate;
    TlsFile clientKey;
    QByteArray keyPassword;

    struct Subscription
    {
        QByteArray topic;
        int qos = 0;
    };
    QList<Subscription> subscriptions;
};

// The connection of settings (as the dialog holds them, saved or not), with the certificate
// files of certificatesFolder and the subscribe topics of the topic document at
// topicDocumentPath (none when that file does not exist). Fails, naming the document, when
// the topic document or a certificate file cannot be read.
Result<ConnectionSettings> readConnectionSettings(const ParGenDocument &settings,
                                                  const QString &certificatesFolder,
                                                  const QString &topicDocumentPath);
