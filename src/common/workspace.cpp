#include "common/workspace.h"

// Qt
#include <QDir>

QString workspaceFolder(const QString &workspaceOption, const QString &programFolder)
{
    const QString folder = workspaceOption.isEmpty() ? programFolder : workspaceOption;
    // cleanPath drops a trailing separator (but keeps a root such as "/").
    return QDir::toNativeSeparators(QDir::cleanPath(QDir(folder).absolutePath()));
}

void setWorkspace(AppSettings &settings, const QString &workspace)
{
    settings.workspace = workspace;
    settings.masterFolder = joinPath(workspace, QStringLiteral("MASTER"));
    settings.projectsFolder = joinPath(workspace, QStringLiteral("PROJECTS"));
    settings.languageFolder = joinPath(workspace, QStringLiteral("LANGUAGE"));
    settings.libraryFolder = libraryFolder(workspace);
}

void createWorkspaceFolders(const AppSettings &settings)
{
    // A workspace named with --workspace may not exist yet.
    QDir().mkpath(settings.workspace);
    for (const QString &folder :
         {settings.masterFolder, settings.projectsFolder, settings.languageFolder}) {
        if (!QDir(folder).exists())
            QDir().mkdir(folder);
    }
}

QString settingsFilePath(const AppSettings &settings)
{
    return joinPath(settings.workspace, QStringLiteral("Dizazuredo.xml"));
}

QString libraryFolder(const QString &workspace)
{
    return joinPath(workspace, QStringLiteral("LIBRARY"));
}

QString libraryFolderOfProject(const QString &projectFolder)
{
    // PROJECTS/<name> in the workspace.
    QDir workspace(QDir::cleanPath(projectFolder));
    if (!workspace.cdUp() || !workspace.cdUp())
        return QString();
    return libraryFolder(QDir::toNativeSeparators(workspace.path()));
}
