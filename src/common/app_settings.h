#pragma once

#include "common/document_paths.h"

// Qt
#include <QString>

// The application settings: one value for the whole run, owned by the main window.
struct AppSettings
{
    // Workspace folders, without a trailing separator.
    QString workspace;
    QString masterFolder;
    QString projectsFolder;
    QString languageFolder;
    QString libraryFolder; // LIBRARY: the EDS files of other devices, created when first used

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

// Puts the document paths of the project folder into settings (Set_Files of the project
// folder); all empty while no configuration is open.
void Set_Files(AppSettings &settings);

// Makes the configuration called name the open one: its project folder is the folder of
// that name in PROJECTS, and the document paths follow. An empty name closes the open
// configuration instead.
void openConfiguration(AppSettings &settings, const QString &name);

// No configuration open: name, project folder and document paths empty.
void closeConfiguration(AppSettings &settings);
