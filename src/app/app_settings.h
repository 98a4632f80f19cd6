#pragma once

// Qt
#include <QString>

// The paths of the documents of the open configuration; empty while none is open.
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

// The application settings: one value for the whole run, owned by the main window.
struct AppSettings
{
    // Workspace folders, without a trailing separator.
    QString workspace;
    QString masterFolder;
    QString projectsFolder;
    QString languageFolder;

    // The open configuration: it is open exactly when projectFolder is not empty.
    QString configurationName;
    QString projectFolder;
    DocumentPaths documents;

    QString ipAddress = QStringLiteral("192.168.2.205");
    QString language = QStringLiteral("English");
    bool enableInternet = false;
    bool enableUpdate = false;
    bool enableJumpFieldTables = false;
    bool doubleClickAutoSize = false;

    // Remembered by the update dialog for the run only.
    int updateOption = 0;
    bool readBack = true;

    bool isConfigurationOpen() const { return !projectFolder.isEmpty(); }

    friend bool operator==(const AppSettings &, const AppSettings &) = default;
};
