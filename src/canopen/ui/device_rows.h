#pragma once

#include "base/atomic_file.h"
#include "canopen/device_links.h"
#include "canopen/ui/device_picker_dialog.h"
#include "common/grid_editor_services.h"

// Qt
#include <QList>
#include <QString>

// standard
#include <functional>
#include <optional>

class GridTableModel;
class QTabWidget;
class QToolButton;

// The bytes of the IN (false) or OUT (true) area that the project's other documents use, as
// saved; handed in by the window that owns the editors (the data-array map lives above them).
using UsedBytesSource = std::function<UsedBytes(bool outArea)>;

// What the SDO client and the PDO editor share for the rows picked from devices: the links of
// the showing (read from devices.xml with the document, a damaged file reported as a warning
// and read over), the rows added through the table's model (one undo step per table), and
// devices.xml written with the document.
class DeviceRows
{
public:
    explicit DeviceRows(GridEditorServices services) : m_services(services) {}

    void setUsedBytesSource(UsedBytesSource source) { m_usedBytes = std::move(source); }
    UsedBytes otherBytes(bool outArea) const;

    // Reads devices.xml of the open project; its problems go to the message sink as a warning.
    void load();
    const QList<DeviceLink> &links() const { return m_links; }

    // Puts the picks of one table into model from the first row after its last used one. False,
    // after an error box, when the table has too few rows left (nothing is added then).
    bool addPicks(GridTableModel &model, LinkTable table, const QList<DevicePick> &picks,
                  const QString &tableName);

    // devices.xml as the tables stand now, written to its temporary; nothing when there is
    // no link and no file to bring up to date. The caller commits it after the document.
    Result<std::optional<PendingFile>>
    prepareSave(const std::function<const GridTable *(LinkTable)> &grids) const;

    // "Add from device…" in the corner of tabs, before the table's Edit menu.
    QToolButton *makeButton(QTabWidget *tabs) const;
    static QString buttonText();
    static QString buttonHint();

private:
    QString linksPath() const;

    GridEditorServices m_services;
    UsedBytesSource m_usedBytes;
    QList<DeviceLink> m_links;
};
