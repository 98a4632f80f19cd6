#include "common/app_settings.h"

#include "common/workspace.h"

void Set_Files(AppSettings &settings)
{
    settings.documents = Set_Files(settings.projectFolder);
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
