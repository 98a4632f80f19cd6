#pragma once

#include "common/app_settings.h"
#include "common/document_paths.h"

// Qt
#include <QString>

// The workspace folder: the folder named by the --workspace option when it is given (a
// relative one is taken from the current folder), else the folder of the program. The
// result is absolute, with the platform's separators and no trailing separator.
QString workspaceFolder(const QString &workspaceOption, const QString &programFolder);

// Sets the workspace and the paths of MASTER, PROJECTS, LANGUAGE and LIBRARY inside it.
void setWorkspace(AppSettings &settings, const QString &workspace);

// Creates the workspace when missing, then each of MASTER, PROJECTS and LANGUAGE in it when
// missing, one level each. A folder that cannot be created is left to the code that uses it
// later.
void createWorkspaceFolders(const AppSettings &settings);

// Dizazuredo.xml in the workspace.
QString settingsFilePath(const AppSettings &settings);

// LIBRARY in the workspace: the device library, the EDS files of other CANopen devices that the
// SDO client and PDO editors pick objects from. Created by the first file added to it.
QString libraryFolder(const QString &workspace);
// The LIBRARY beside the PROJECTS folder that holds projectFolder; empty when projectFolder has
// no grandparent.
QString libraryFolderOfProject(const QString &projectFolder);
