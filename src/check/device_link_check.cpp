#include "check/device_link_check.h"

#include "canopen/device_library.h"
#include "canopen/device_links.h"
#include "canopen/pdo_document.h"
#include "canopen/sdo_client_document.h"
#include "common/workspace.h"

// Qt
#include <QCoreApplication>
#include <QFileInfo>

// standard
#include <map>

namespace {

struct TablePlace
{
    DataTable table;
    const GridTable *grid;
};

TablePlace placeOf(const Project &project, LinkTable table)
{
    switch (table) {
    case LinkTable::SdoRead:
        return {DataTable::SdoClientRead, projectTable(project, DataTable::SdoClientRead)};
    case LinkTable::SdoWrite:
        return {DataTable::SdoClientWrite, projectTable(project, DataTable::SdoClientWrite)};
    case LinkTable::PdoReceive:
        return {DataTable::PdoReceive, projectTable(project, DataTable::PdoReceive)};
    case LinkTable::PdoTransmit:
        break;
    }
    return {DataTable::PdoTransmit, projectTable(project, DataTable::PdoTransmit)};
}

// The device files read once for all their rows: the device, or why there is none.
class Devices
{
public:
    explicit Devices(QString folder) : m_folder(std::move(folder)) {}

    const Result<EdsDevice> &device(const QString &fileName)
    {
        auto found = m_read.find(fileName);
        if (found == m_read.end()) {
            const QString path = joinPath(m_folder, fileName);
            Result<EdsDevice> read =
                m_folder.isEmpty() || !QFileInfo::exists(path)
                    ? Result<EdsDevice>(
                          Error{QCoreApplication::translate("ProjectCheck",
                                                            "The device file %1 of this row is "
                                                            "missing from the device library.")
                                    .arg(fileName)})
                    : readEdsFile(path);
            found = m_read.emplace(fileName, std::move(read)).first;
        }
        return found->second;
    }

private:
    QString m_folder;
    std::map<QString, Result<EdsDevice>> m_read;
};

QString sdoMismatch(const DeviceLink &link, const EdsDevice &device, int &column)
{
    const QString object = linkObjectText(link);
    const EdsDeviceSubObject *value = device.find(link.index, link.subIndex);
    column = SdoClientReadColumn::Index;
    if (!value)
        return QCoreApplication::translate("ProjectCheck", "%1 is no longer in its device file.")
            .arg(object);
    if (value->size != link.size) {
        column = SdoClientReadColumn::NByte;
        return QCoreApplication::translate(
                   "ProjectCheck", "%1 is now %2 bytes in its device file; it was %3 when picked.")
            .arg(object)
            .arg(value->size)
            .arg(link.size);
    }
    const bool write = link.table == LinkTable::SdoWrite;
    if (write && !edsWritable(value->access))
        return QCoreApplication::translate(
                   "ProjectCheck", "%1 is now read-only (%2) in its device file: the row cannot "
                                   "write it.")
            .arg(object, edsAccessText(value->access));
    if (!write && !edsReadable(value->access))
        return QCoreApplication::translate(
                   "ProjectCheck", "%1 is now write-only (%2) in its device file: the row cannot "
                                   "read it.")
            .arg(object, edsAccessText(value->access));
    return QString();
}

QString pdoMismatch(const DeviceLink &link, const EdsDevice &device, int &column)
{
    const QString object = linkObjectText(link);
    column = PdoReceiveColumn::COB_ID;
    // The gateway receives what the device transmits.
    const EdsPdoDirection direction =
        link.table == LinkTable::PdoReceive ? EdsPdoDirection::Transmit : EdsPdoDirection::Receive;
    for (const EdsDevicePdo &pdo : edsDevicePdos(device, link.nodeId)) {
        if (pdo.direction != direction || pdo.number != link.pdoNumber)
            continue;
        if (!pdo.cobId || pdo.canId() != link.cobId)
            return QCoreApplication::translate(
                       "ProjectCheck", "The COB-ID of %1 for node %2 is now %3 in its device file; "
                                       "it was %4 when picked.")
                .arg(object)
                .arg(link.nodeId)
                .arg(pdo.cobId ? hexCell(pdo.canId(), 3)
                               : QCoreApplication::translate("ProjectCheck", "unreadable"),
                     hexCell(link.cobId, 3));
        if (pdo.dataBytes() != link.dimension) {
            column = PdoReceiveColumn::Dimension;
            return QCoreApplication::translate(
                       "ProjectCheck", "%1 now maps %2 bytes in its device file; it mapped %3 when "
                                       "picked.")
                .arg(object)
                .arg(pdo.dataBytes())
                .arg(link.dimension);
        }
        return QString();
    }
    return QCoreApplication::translate("ProjectCheck", "%1 is no longer in its device file.")
        .arg(object);
}

} // namespace

QList<Finding> deviceLinkWarnings(const Project &project)
{
    QList<Finding> findings;
    if (project.folder.isEmpty())
        return findings;
    const DeviceLinksFile file = readDeviceLinks(deviceLinksPath(project.folder));
    for (const QString &problem : file.problems)
        findings.append(Finding{
            FindingSeverity::Warning, ProjectFile::SdoClient, std::nullopt, 0, 0, QString(),
            problem + QLatin1Char(' ') +
                QCoreApplication::translate("ProjectCheck", "The rows picked from devices are not "
                                                            "compared with their device files."),
            false});
    Devices devices(libraryFolderOfProject(project.folder));
    for (const DeviceLink &link : file.links) {
        const TablePlace place = placeOf(project, link.table);
        if (!place.grid)
            continue;
        // A row changed by hand since it was picked no longer stands for the link.
        const int row = linkedRow(link, *place.grid);
        if (row == 0)
            continue;
        const Result<EdsDevice> &device = devices.device(link.deviceFile);
        int column = 1;
        QString sentence;
        if (!device)
            sentence = device.error().message;
        else if (isPdoTable(link.table))
            sentence = pdoMismatch(link, *device, column);
        else
            sentence = sdoMismatch(link, *device, column);
        if (sentence.isEmpty())
            continue;
        findings.append(Finding{FindingSeverity::Warning, dataTableInfo(place.table).document,
                                place.table, row, column, QString(), sentence, false});
    }
    return findings;
}
