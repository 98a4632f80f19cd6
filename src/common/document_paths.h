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

// The file of the project in projectFolder that a write to path would replace: one of its five
// documents, or a file in its bin or Certificates folder (the device images, the record of
// the pair, the certificate copies), as "MQTT_Set_Topic.xml" or "bin/bank1.bin". Paths are
// compared as the file system resolves them, so a path through a linked folder and a link to
// one of those files are found too. Empty when path is none of them.
QString projectFileAt(const QString &projectFolder, const QString &path);
