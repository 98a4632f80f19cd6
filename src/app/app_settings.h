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

// Computes the document paths from the project folder; all empty while no configuration is
// open.
void Set_Files(AppSettings &settings);

// Makes the configuration called name the open one: its project folder is the folder of
// that name in PROJECTS, and the document paths follow. An empty name closes the open
// configuration instead.
void openConfiguration(AppSettings &settings, const QString &name);

// No configuration open: name, project folder and document paths empty.
void closeConfiguration(AppSettings &settings);
