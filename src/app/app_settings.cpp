#include "app/app_settings.h"

#include "app/workspace.h"

void Set_Files(AppSettings &settings)
{
    DocumentPaths &documents = settings.documents;
    if (!settings.isConfigurationOpen()) {
        documents = DocumentPaths{};
        return;
    }
    const QString &folder = settings.projectFolder;
    documents.parGen = joinPath(folder, QStringLiteral("ParGen.xml"));
    documents.mqttSetTopic = joinPath(folder, QStringLiteral("MQTT_Set_Topic.xml"));
    documents.sdoServer = joinPath(folder, QStringLiteral("SDO_Server_CANopen.xml"));
    documents.sdoClient = joinPath(folder, QStringLiteral("SDO_Client_CANopen.xml"));
    documents.pdo = joinPath(folder, QStringLiteral("PDO_CANopen.xml"));
    documents.binFolder = joinPath(folder, QStringLiteral("bin"));
    documents.certificates = joinPath(folder, QStringLiteral("Certificates"));
}

void openConfiguration(AppSettings &settings, const QString &name)
{
    if (name.isEmpty()) {
        closeConfiguration(settings);
        return;
    }
    settings.configurationName = name;
    settings.projectFolder = joinPath(settings.projectsFolder, name);
    Set_Files(settings);
}

void closeConfiguration(AppSettings &settings)
{
    settings.configurationName.clear();
    settings.projectFolder.clear();
    Set_Files(settings);
}
