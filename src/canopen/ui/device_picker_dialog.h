#pragma once

#include "canopen/device_library.h"
#include "canopen/device_links.h"

// Qt
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

// standard
#include <optional>

class MessageSink;
class PlannedBytesView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TitlePanel;

// One row to add to a table, picked from a device of the library, with its link.
struct DevicePick
{
    LinkTable table = LinkTable::SdoRead;
    QStringList cells; // data columns 1..last of the new row
    DeviceLink link;   // row still 0: the editor sets it
};

// "Add from device…" of the SDO client and PDO editors: a device of the library and its node
// ID (1 to 127), then either its objects and sub-objects (name, type, size, access; searchable
// by name or index) or its PDOs (COB-ID for the node ID, mapped objects). The user ticks one or
// many; a value the table cannot hold is greyed, with the reason as its hover text. The
// positions start at the first free byte of the table's area and follow one after the other
// over the free bytes; the first position can be changed. Beside the tree, a picture of each
// area the rows go to shows the bytes in use and those the ticked rows would take.
class DevicePickerDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Mode
    {
        SdoRead,  // objects an SDO Read row can read
        SdoWrite, // objects an SDO Write row can write
        Pdos,     // the device's PDOs, for both PDO tables
    };

    // usedIn and usedOut: the bytes of the IN and OUT areas the project uses already.
    DevicePickerDialog(Mode mode, QString libraryFolder, MessageSink &messages, UsedBytes usedIn,
                       UsedBytes usedOut, QWidget *parent = nullptr);

    // Shows the library's devices again (after the library dialog).
    void reloadLibrary();
    // Chooses a device of the library by file name; false when it is not there or unusable.
    bool setDevice(const QString &fileName);
    void setNodeId(int nodeId);
    void setSearch(const QString &text);
    void setFirstPosition(int position);
    int firstPosition() const;

    // The tree item of an object's value (objects) or of a PDO (Pdos: direction and number).
    QTreeWidgetItem *valueItem(quint16 index, quint8 subIndex) const;
    QTreeWidgetItem *pdoItem(EdsPdoDirection direction, int number) const;
    // Ticks an item; false when it cannot be picked.
    bool pick(QTreeWidgetItem *item, bool picked = true);

    // The rows the ticked items become, in the order of the tree, with their positions.
    QList<DevicePick> picks() const;
    // The positions text under the tree.
    QString plannedText() const;
    // The picture of the IN (false) or OUT (true) area; null for an area the rows do not use.
    const PlannedBytesView *areaView(bool outArea) const { return m_views[outArea ? 1 : 0]; }

    QTreeWidget *tree() const { return m_tree; }
    QComboBox *deviceList() const { return m_deviceList; }
    QSpinBox *nodeIdField() const { return m_nodeId; }
    QLineEdit *searchField() const { return m_search; }

    void Set_Lang();

private:
    void loadDevice();
    void fillObjects();
    void fillPdos();
    void applySearch();
    void updatePlan();
    void showPlannedBytes(const QList<int> (&planned)[2], const QStringList (&names)[2]);
    void openLibrary();

    Mode m_mode;
    QString m_folder;
    MessageSink &m_messages;
    UsedBytes m_usedIn;
    UsedBytes m_usedOut;
    std::optional<EdsDevice> m_device;
    QString m_deviceFile;
    QList<EdsDevicePdo> m_pdos;

    TitlePanel *m_title = nullptr;
    QLabel *m_deviceLabel = nullptr;
    QComboBox *m_deviceList = nullptr;
    QPushButton *m_library = nullptr;
    QLabel *m_nodeLabel = nullptr;
    QSpinBox *m_nodeId = nullptr;
    QLabel *m_searchLabel = nullptr;
    QLineEdit *m_search = nullptr;
    QTreeWidget *m_tree = nullptr;
    QLabel *m_firstLabel = nullptr;
    QSpinBox *m_first = nullptr;
    QLabel *m_plan = nullptr;
    QTabWidget *m_areas = nullptr;
    PlannedBytesView *m_views[2] = {nullptr, nullptr}; // IN, OUT
    QLabel *m_legend = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_filling = false;
};
