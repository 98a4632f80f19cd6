#pragma once

#include "base/result.h"

// Qt
#include <QByteArray>
#include <QString>

// What the updater writes into the gateway; the value is the index in the dialog's list.
enum class UpdateOption
{
    FirmwareAndConfiguration = 0,
    Firmware = 1,
    Configuration = 2,
};

// The values of one update job.
struct UpdateJob
{
    QString address; // the address that answered the check, as four decimal fields
    UpdateOption option = UpdateOption::FirmwareAndConfiguration;
    bool readBack = true;
    QString firmwareFile; // full paths, as the updater shall open them
    QString parameterBlockFile;
    QString tableAreaFile;
};

namespace UpdateFiles {
// The job file, in the workspace.
inline QString jobFileName()
{
    return QStringLiteral("Ethernet_Update.xml");
}
// The firmware file in the MASTER folder of the workspace.
QString firmwarePath(const QString &masterFolder);
// bin/bank1.bin and bin/bank2.bin of a project folder.
QString parameterBlockPath(const QString &projectFolder);
QString tableAreaPath(const QString &projectFolder);
} // namespace UpdateFiles

// The job with the usual file names for a workspace MASTER folder and a project folder.
UpdateJob makeUpdateJob(const QString &address, UpdateOption option, bool readBack,
                        const QString &masterFolder, const QString &projectFolder);

// The bytes of Ethernet_Update.xml: UTF-8, no declaration, no indentation or line breaks.
QByteArray updateJobBytes(const UpdateJob &job);

// Writes Ethernet_Update.xml into the workspace folder, replacing the earlier job in one step.
Status Compile_XML_Parameter_New_Boot(const UpdateJob &job, const QString &workspace);
