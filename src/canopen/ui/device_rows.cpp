#include "canopen/ui/device_rows.h"

#include "common/grid_table_edits.h"
#include "common/grid_table_model.h"
#include "common/message_sink.h"

// Qt
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QToolButton>

QString DeviceRows::buttonText()
{
    return QCoreApplication::translate("DeviceRows", "Add from device…");
}

QString DeviceRows::buttonHint()
{
    return QCoreApplication::translate(
        "DeviceRows", "Pick objects of a device of the library; the rows are filled for you");
}

QToolButton *DeviceRows::makeButton(QTabWidget *tabs) const
{
    // The bottom row is full with the row buttons, OK and Cancel; the corner beside the tabs
    // holds the Edit menu and has room.
    auto *corner = new QWidget(tabs);
    auto *row = new QHBoxLayout(corner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    auto *button = new QToolButton(corner);
    button->setObjectName(QStringLiteral("Btn_AddFromDevice"));
    button->setAutoRaise(true);
    row->addWidget(button);
    QWidget *edit = tabs->cornerWidget(Qt::TopRightCorner);
    if (edit)
        row->addWidget(edit);
    tabs->setCornerWidget(corner, Qt::TopRightCorner);
    // The tab widget hides the corner widget it gives up.
    if (edit)
        edit->show();
    corner->show();
    return button;
}

UsedBytes DeviceRows::otherBytes(bool outArea) const
{
    return m_usedBytes ? m_usedBytes(outArea) : UsedBytes();
}

QString DeviceRows::linksPath() const
{
    return deviceLinksPath(m_services.settings.projectFolder);
}

void DeviceRows::load()
{
    m_links.clear();
    if (m_services.settings.projectFolder.isEmpty())
        return;
    const DeviceLinksFile file = readDeviceLinks(linksPath());
    m_links = file.links;
    if (!file.problems.isEmpty())
        m_services.messages.warning(
            file.problems.join(QLatin1Char('\n')) + QLatin1Char('\n') +
            QCoreApplication::translate(
                "DeviceRows",
                "The table opens without those links; the next save writes the file anew."));
}

bool DeviceRows::addPicks(GridTableModel &model, LinkTable table, const QList<DevicePick> &picks,
                          const QString &tableName)
{
    QList<DevicePick> mine;
    for (const DevicePick &pick : picks)
        if (pick.table == table)
            mine.append(pick);
    if (mine.isEmpty())
        return true;
    const GridTable &grid = model.table();
    int first = grid.lastRow();
    while (first >= 1 && !grid.holdsData(first))
        --first;
    ++first;
    if (first + mine.size() - 1 > grid.lastRow()) {
        m_services.messages.error(
            QCoreApplication::translate(
                "DeviceRows",
                "%1 has room for %2 more rows after its last used row; %3 were picked.")
                .arg(tableName)
                .arg(grid.lastRow() - first + 1)
                .arg(mine.size()));
        return false;
    }
    QList<CellWrite> writes;
    for (qsizetype i = 0; i < mine.size(); ++i) {
        const int row = first + int(i);
        const QStringList &cells = mine.at(i).cells;
        for (qsizetype k = 0; k < cells.size() && k < grid.lastColumn(); ++k)
            writes.append(CellWrite{row, int(k) + 1, cells.at(k)});
        DeviceLink link = mine.at(i).link;
        link.row = row;
        m_links.append(link);
    }
    writeCells(model, writes);
    return true;
}

Result<std::optional<PendingFile>>
DeviceRows::prepareSave(const std::function<const GridTable *(LinkTable)> &grids) const
{
    if (m_services.settings.projectFolder.isEmpty())
        return std::optional<PendingFile>();
    const QString path = linksPath();
    // The links of the other document's tables stay as they are in the file.
    QList<DeviceLink> links = readDeviceLinks(path).links;
    links.removeIf([&](const DeviceLink &link) { return grids(link.table) != nullptr; });
    links.append(currentLinks(m_links, grids));
    if (links.isEmpty() && !QFileInfo::exists(path))
        return std::optional<PendingFile>();
    Result<PendingFile> pending = PendingFile::write(path, deviceLinksXml(links));
    if (!pending)
        return pending.error();
    return std::optional<PendingFile>(std::move(*pending));
}
