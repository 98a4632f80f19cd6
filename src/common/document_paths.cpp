#include "common/document_paths.h"

// Qt
#include <QDir>

QString joinPath(const QString &folder, const QString &name)
{
    return QDir::toNativeSeparators(QDir(folder).filePath(name));
}

DocumentPaths Set_Files(const QString &projectFolder)
{
    DocumentPaths documents;
    if (projectFolder.isEmpty())
        return documents;
    documents.parGen = joinPath(projectFolder, QStringLiteral("ParGen.xml"));
    documents.mqttSetTopic = joinPath(projectFolder, QStringLiteral("MQTT_Set_Topic.xml"));
    documents.sdoServer = joinPath(projectFolder, QStringLiteral("SDO_Server_CANopen.xml"));
    documents.sdoClient = joinPath(projectFolder, QStringLiteral("SDO_Client_CANopen.xml"));
    documents.pdo = joinPath(projectFolder, QStringLiteral("PDO_CANopen.xml"));
    documents.binFolder = joinPath(projectFolder, QStringLiteral("bin"));
    documents.certificates = joinPath(projectFolder, QStringLiteral("Certificates"));
    return documents;
}
