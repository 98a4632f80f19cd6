#pragma once

// Qt
#include <QString>

// The paths of the documents and folders of one project folder; all empty while no
// configuration is open.
struct DocumentPaths
{
    QString parGen;       // ParGen.xml
    QString mqttSetTopic; // MQTT_Set_Topic.xml
    QString sdoServer;    // SDO_Server_CANopen.xml
    QString sdoClient;    // SDO_Client_CANopen.xml
    QString pdo;          // PDO_CANopen.xml
    QString binFolder;    // bin
    QString certificates; // Certificates

    friend bool operator==(const DocumentPaths &, const DocumentPaths &) = default;
};

// folder, the platform's separator, name.
QString joinPath(const QString &folder, const QString &name);

// The document paths inside projectFolder (the folder, the separator, the fixed name); all
// empty when projectFolder is empty.
DocumentPaths Set_Files(const QString &projectFolder);
