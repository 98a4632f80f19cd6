/*
 * Lets the user pick a device from the library folder, set its node ID and tick SDO values or
 * PDOs, and shows where in the IN and OUT data arrays the resulting rows would store. The
 * constructor builds the widgets, applies the texts and calls reloadLibrary. reloadLibrary fills
 * the device combo and calls loadDevice, which reads the chosen file and rebuilds the tree with
 * fillObjects or fillPdos, depending on the mode. Every tick, node ID or first-position change
 * runs updatePlan, which calls picks() to place the ticked values with placeValues and marks the
 * result in the PlannedBytesViews. m_filling is set while the combo or tree is rebuilt so that the
 * signals those rebuilds raise are ignored.
 */
#include "canopen/ui/device_picker_dialog.h"

#include "canopen/ui/device_library_dialog.h"
#include "canopen/ui/planned_bytes_view.h"
#include "common/message_sink.h"
#include "common/product.h"
#include "common/ui/button_panel.h"
#include "common/ui/common_look.h"
#include "common/ui/title_panel.h"

// Qt
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Per-item data kept in column 0 of each tree item, starting at Qt::UserRole so it never collides
// with the roles Qt itself uses.
enum ItemRole : int
{
    KindRole = Qt::UserRole,
    IndexRole,
    SubRole, // sub-index, or the PDO's direction
    NumberRole,
};

// Stored under KindRole; picks, valueItem, pdoItem and the itemChanged handler decide what a row
// is by this value alone, not by its depth in the tree.
enum ItemKind : int
{
    ObjectItem, // an ARRAY or RECORD, holding its values
    ValueItem,  // a value that can be picked
    GroupItem,  // the device's transmit or receive PDOs
    PdoItem,
    MappedItem, // an object mapped into a PDO
};

// Two upper-case hex digits, zero-padded: sub-index 1 gives "01", 10 gives "0A".
QString subText(quint8 sub)
{
    return QString::number(sub, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

// The column-0 text of every value row and of mapped PDO entries; valueItem finds a value by
// comparing against exactly this text, so both must be built the same way.
QString valueKey(quint16 index, quint8 sub)
{
    return hexCell(index, 4) + QLatin1Char(':') + subText(sub);
}

// Only the ends of the list are shown, so {10, 11, 12, 13} reads "10–13"; an empty list (no room
// found) reads "-".
QString positionsText(const QList<int> &positions)
{
    if (positions.isEmpty())
        return QStringLiteral("-");
    if (positions.size() == 1)
        return QString::number(positions.constFirst());
    return QStringLiteral("%1–%2").arg(positions.constFirst()).arg(positions.constLast());
}

} // namespace

// Set_Lang and reloadLibrary run last because both touch every widget and the connections;
// reloadLibrary loads the first usable device and fills the tree.
DevicePickerDialog::DevicePickerDialog(Mode mode, QString libraryFolder, MessageSink &messages,
                                       UsedBytes usedIn, UsedBytes usedOut, QWidget *parent)
    : QDialog(parent), m_mode(mode), m_folder(std::move(libraryFolder)), m_messages(messages),
      m_usedIn(usedIn), m_usedOut(usedOut)
{
    setObjectName(QStringLiteral("FDevicePicker"));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowTitleHint);
    CommonLook::apply(this);

    m_title = new TitlePanel(this);
    m_title->setCode(Product::code());

    auto *body = new QWidget(this);
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    m_deviceLabel = new QLabel(body);
    m_deviceList = new QComboBox(body);
    m_deviceList->setObjectName(QStringLiteral("CB_Device"));
    m_deviceList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_deviceList->setMinimumContentsLength(24);
    m_library = new QPushButton(body);
    m_library->setObjectName(QStringLiteral("Btn_Library"));
    m_library->setAutoDefault(false);
    m_nodeLabel = new QLabel(body);
    m_nodeId = new QSpinBox(body);
    m_nodeId->setObjectName(QStringLiteral("E_NodeID"));
    // CANopen node IDs; loadDevice adopts a node ID from the file only inside this same range.
    m_nodeId->setRange(1, 127);
    m_searchLabel = new QLabel(body);
    m_search = new QLineEdit(body);
    m_search->setObjectName(QStringLiteral("E_Search"));
    m_search->setClearButtonEnabled(true);
    m_tree = new QTreeWidget(body);
    m_tree->setObjectName(QStringLiteral("TV_Objects"));
    m_tree->setUniformRowHeights(true);
    m_tree->setAlternatingRowColors(true);
    m_firstLabel = new QLabel(body);
    m_first = new QSpinBox(body);
    m_first->setObjectName(QStringLiteral("E_FirstPosition"));
    // Any byte of the data array may start the placement; QSpinBox clamps values set from outside,
    // such as byte clicks.
    m_first->setRange(0, kDataArraySize - 1);
    m_plan = new QLabel(body);
    m_plan->setObjectName(QStringLiteral("L_Positions"));
    m_plan->setWordWrap(true);
    m_plan->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // The picture of each area the rows go to: IN for SDO Read and Receive PDO rows, OUT for
    // SDO Write and Transmit PDO rows.
    auto *areaBox = new QWidget(body);
    auto *areaLayout = new QVBoxLayout(areaBox);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    m_areas = new QTabWidget(areaBox);
    m_areas->setObjectName(QStringLiteral("TC_Areas"));
    // One view per area the mode can write to: SdoRead gets only IN, SdoWrite only OUT, Pdos both.
    // Slot 0 is IN, slot 1 OUT; a skipped area's slot is tested for null wherever it is used.
    for (const bool out : {false, true}) {
        if ((m_mode == Mode::SdoRead && out) || (m_mode == Mode::SdoWrite && !out))
            continue;
        auto *view = new PlannedBytesView(m_areas);
        view->setObjectName(out ? QStringLiteral("PB_Out") : QStringLiteral("PB_In"));
        view->setUsed(out ? m_usedOut : m_usedIn);
        m_views[out ? 1 : 0] = view;
        // Clicking a byte moves the first position there, and the spin box's valueChanged then
        // reruns updatePlan.
        connect(view, &PlannedBytesView::byteClicked, this, &DevicePickerDialog::setFirstPosition);
        m_areas->addTab(view, QString());
    }
    m_legend = new QLabel(areaBox);
    m_legend->setObjectName(QStringLiteral("L_AreaLegend"));
    m_legend->setWordWrap(true);
    areaLayout->addWidget(m_areas, 1);
    areaLayout->addWidget(m_legend);

    grid->addWidget(m_deviceLabel, 0, 0);
    grid->addWidget(m_deviceList, 0, 1);
    grid->addWidget(m_library, 0, 2);
    grid->addWidget(m_nodeLabel, 0, 3);
    grid->addWidget(m_nodeId, 0, 4);
    grid->addWidget(m_searchLabel, 1, 0);
    grid->addWidget(m_search, 1, 1, 1, 4);
    grid->addWidget(m_tree, 2, 0, 1, 5);
    grid->addWidget(m_firstLabel, 3, 0);
    grid->addWidget(m_first, 3, 1, Qt::AlignLeft);
    grid->addWidget(m_plan, 4, 0, 1, 5);
    // The area pictures take a column of their own, spanning all five grid rows.
    grid->addWidget(areaBox, 0, 5, 5, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    // The search only filters object rows; fillPdos never calls applySearch.
    m_searchLabel->setVisible(m_mode != Mode::Pdos);
    m_search->setVisible(m_mode != Mode::Pdos);

    auto *buttons = new ButtonPanel(this);
    m_ok = buttons->addButton("Btn_OK");
    m_cancel = buttons->addButton("Btn_Cancel");
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    CommonLook::frame(this, m_title, body, QMargins(8, 6, 8, 6), buttons);

    // During reloadLibrary this signal fires while m_filling is set, and loadDevice returns at
    // once; the explicit call afterwards does the real load.
    connect(m_deviceList, &QComboBox::currentIndexChanged, this, [this] { loadDevice(); });
    // PDO COB-IDs are computed with the node ID, so the PDO tree is rebuilt; that rebuild also
    // clears every tick.
    connect(m_nodeId, &QSpinBox::valueChanged, this, [this] {
        if (m_mode == Mode::Pdos)
            fillPdos();
        updatePlan();
    });
    connect(m_search, &QLineEdit::textChanged, this, [this] { applySearch(); });
    connect(m_first, &QSpinBox::valueChanged, this, [this] { updatePlan(); });
    // Setting check states while filling the tree also emits itemChanged; the m_filling test keeps
    // those from running updatePlan against a half-built tree.
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) {
        if (m_filling)
            return;
        // A ticked PDO shows the area its row goes to: what the device transmits, IN.
        if (item->data(0, KindRole).toInt() == PdoItem && item->checkState(0) == Qt::Checked) {
            // A device Receive PDO becomes a gateway Transmit row and so selects the OUT view.
            const bool out = item->data(0, SubRole).toInt() == int(EdsPdoDirection::Receive);
            if (m_views[out ? 1 : 0])
                m_areas->setCurrentWidget(m_views[out ? 1 : 0]);
        }
        updatePlan();
    });
    connect(m_library, &QPushButton::clicked, this, &DevicePickerDialog::openLibrary);

    // Set_Lang ends in updatePlan; with no device loaded yet, picks() is empty, so OK starts
    // disabled.
    Set_Lang();
    resize(1080, 600);
    setMinimumSize(860, 480);
    reloadLibrary();
}

// Sets every caption from the mode, then reruns updatePlan because the plan line itself is
// translated text.
void DevicePickerDialog::Set_Lang()
{
    const bool pdos = m_mode == Mode::Pdos;
    setWindowTitle(pdos ? tr("Add PDOs from a Device") : tr("Add SDO Requests from a Device"));
    m_title->setDescription(m_mode == Mode::SdoRead    ? tr("Objects to read from a device")
                            : m_mode == Mode::SdoWrite ? tr("Objects to write into a device")
                                                       : tr("PDOs of a device"));
    m_deviceLabel->setText(tr("Device"));
    m_library->setText(tr("Device Library…"));
    m_library->setToolTip(tr("Add data sheets of devices to the library, or remove them"));
    m_nodeLabel->setText(tr("Node ID"));
    m_nodeId->setToolTip(tr("The CANopen node ID of the device, from 1 to 127"));
    m_searchLabel->setText(tr("Search"));
    m_search->setPlaceholderText(tr("Name or index, as 6041 or 0x1018:01"));
    m_firstLabel->setText(tr("First position"));
    m_first->setToolTip(tr("The values take the free bytes of the data array from here on"));
    // The tab index is looked up through indexOf because a single-area mode has only one tab, at
    // index 0, whichever area it shows.
    for (const bool out : {false, true})
        if (PlannedBytesView *view = m_views[out ? 1 : 0])
            m_areas->setTabText(m_areas->indexOf(view), m_mode != Mode::Pdos
                                                            ? (out ? tr("OUT area") : tr("IN area"))
                                                        : out ? tr("OUT: Transmit PDO")
                                                              : tr("IN: Receive PDO"));
    // Every tab's whole caption, in every language, rather than scroll buttons.
    m_areas->setMinimumWidth(m_areas->tabBar()->sizeHint().width() + 4);
    m_legend->setText(tr("Grey: bytes in use. Yellow, framed: the bytes of the ticked rows. "
                         "Red, crossed: a byte two rows would store into."));
    m_ok->setText(tr("Add Rows"));
    m_cancel->setText(tr("Cancel"));
    // Column counts must match the fillers: fillObjects writes five columns, fillPdos four.
    m_tree->setHeaderLabels(
        pdos ? QStringList{tr("PDO"), tr("COB-ID"), tr("Bytes"), tr("Transmission")}
             : QStringList{tr("Index"), tr("Name"), tr("Type"), tr("Size"), tr("Access")});
    updatePlan();
}

// Rebuilds the combo while keeping the loaded device selected when its file is still listed;
// otherwise it selects the first usable row, or none if there is none.
void DevicePickerDialog::reloadLibrary()
{
    const QString current = m_deviceFile;
    m_filling = true;
    m_deviceList->clear();
    for (const LibraryEntry &entry : listLibrary(m_folder)) {
        // Display cases: an unusable file reads "file – cannot be used"; a device named like its
        // file shows just the file name; otherwise "Name (file)". The file name is the item data
        // that findData and currentData use.
        m_deviceList->addItem(
            !entry.usable() ? QStringLiteral("%1 – %2").arg(entry.fileName, tr("cannot be used"))
            : entry.deviceName == entry.fileName
                ? entry.fileName
                : QStringLiteral("%1 (%2)").arg(entry.deviceName, entry.fileName),
            entry.fileName);
        const int row = m_deviceList->count() - 1;
        m_deviceList->setItemData(row, entry.usable() ? entry.path : entry.problem,
                                  Qt::ToolTipRole);
        // Qt::UserRole - 1 holds the item flags in the combo's standard model, so 0 greys the row
        // out. reloadLibrary and setDevice treat any non-null value there as the mark of an
        // unusable row.
        if (!entry.usable())
            m_deviceList->setItemData(row, 0, Qt::UserRole - 1); // no ItemIsEnabled
    }
    m_filling = false;
    int index = m_deviceList->findData(current);
    if (index < 0)
        for (int row = 0; row < m_deviceList->count() && index < 0; ++row)
            if (m_deviceList->itemData(row, Qt::UserRole - 1).isNull())
                index = row;
    // A changed index triggers loadDevice through the signal; the explicit call covers an
    // unchanged index, and loadDevice's same-file check keeps the file from being read twice.
    m_deviceList->setCurrentIndex(index);
    loadDevice();
}

// Returns true only when the file is listed, usable, read successfully and is now the loaded
// device; a read failure leaves m_device empty and yields false.
bool DevicePickerDialog::setDevice(const QString &fileName)
{
    const int index = m_deviceList->findData(fileName);
    if (index < 0 || !m_deviceList->itemData(index, Qt::UserRole - 1).isNull())
        return false;
    m_deviceList->setCurrentIndex(index);
    loadDevice();
    return m_device.has_value() && m_deviceFile == fileName;
}

void DevicePickerDialog::setNodeId(int nodeId)
{
    m_nodeId->setValue(nodeId);
}

void DevicePickerDialog::setSearch(const QString &text)
{
    m_search->setText(text);
}

void DevicePickerDialog::setFirstPosition(int position)
{
    m_first->setValue(position);
}

int DevicePickerDialog::firstPosition() const
{
    return m_first->value();
}

// Reads the combo's current file and rebuilds the tree for it, then moves the first position to
// the first free byte of the target area and refreshes the plan.
void DevicePickerDialog::loadDevice()
{
    if (m_filling)
        return;
    const QString fileName = m_deviceList->currentData().toString();
    // Without this early return, the signal and the explicit call in reloadLibrary would each
    // re-read the file, rebuilding the tree, clearing ticks and resetting the first position.
    if (fileName == m_deviceFile && m_device.has_value())
        return;
    // The old device is dropped before reading, so a failed or empty selection leaves an empty
    // tree rather than the previous device's objects.
    m_device.reset();
    m_deviceFile.clear();
    if (!fileName.isEmpty()) {
        Result<EdsDevice> read = readLibraryDevice(m_folder, fileName);
        if (read) {
            m_device = std::move(*read);
            m_deviceFile = fileName;
            // An out-of-range or absent node ID leaves the spin box as it was; in Pdos mode the
            // change itself already refills the tree once through valueChanged.
            if (m_device->nodeId && *m_device->nodeId >= 1 && *m_device->nodeId <= 127)
                m_nodeId->setValue(*m_device->nodeId);
        } else {
            // The error goes to the message sink; the tree is still refilled, empty.
            m_messages.error(read.error().message);
        }
    }
    if (m_mode == Mode::Pdos)
        fillPdos();
    else
        fillObjects();
    // The first free byte of the area the rows go to.
    const UsedBytes &used = m_mode == Mode::SdoWrite ? m_usedOut : m_usedIn;
    // Pdos mode also takes IN's first free byte, and the same first position is then used for both
    // areas. A negative result from nextFreeRun is clamped to 0.
    m_first->setValue(std::max(nextFreeRun(used, 1), 0));
    updatePlan();
}

// Objects with no sub-objects and exactly one value become a single top-level value row carrying
// the object's name; every other object becomes an unpickable parent row with one child per value.
void DevicePickerDialog::fillObjects()
{
    m_filling = true;
    m_tree->clear();
    if (m_device) {
        const bool write = m_mode == Mode::SdoWrite;
        const auto addValue = [&](QTreeWidgetItem *item, quint16 index,
                                  const EdsDeviceSubObject &value) {
            item->setData(0, KindRole, ValueItem);
            item->setData(0, IndexRole, index);
            item->setData(0, SubRole, value.subIndex);
            item->setText(0, valueKey(index, value.subIndex));
            item->setText(1, value.name);
            item->setText(2, edsDataTypeName(value.dataType));
            item->setText(3, value.size > 0 ? QString::number(value.size) : QStringLiteral("-"));
            item->setText(4, edsAccessText(value.access));
            // An empty reason means pickable. A row only shows a check box once setCheckState has
            // been called, so unpickable rows get no box, are greyed out by lacking ItemIsEnabled,
            // and explain why in every column's tooltip.
            const QString reason = sdoUnpickableReason(value, write);
            if (reason.isEmpty()) {
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
                item->setCheckState(0, Qt::Unchecked);
            } else {
                item->setFlags(Qt::ItemIsSelectable);
                for (int column = 0; column < 5; ++column)
                    item->setToolTip(column, reason);
            }
        };
        for (const EdsDeviceObject &object : std::as_const(m_device->objects)) {
            auto *item = new QTreeWidgetItem(m_tree);
            if (!object.hasSubObjects() && object.subObjects.size() == 1) {
                addValue(item, object.index, object.subObjects.constFirst());
                item->setText(1, object.name);
                continue;
            }
            item->setData(0, KindRole, ObjectItem);
            item->setData(0, IndexRole, object.index);
            item->setText(0, hexCell(object.index, 4));
            item->setText(1, object.name);
            item->setText(2, object.type == EdsObjectType::Array    ? QStringLiteral("ARRAY")
                             : object.type == EdsObjectType::Record ? QStringLiteral("RECORD")
                                                                    : QString());
            // Parent rows are enabled so they can expand, but they have no check box; picks()
            // collects value rows only.
            item->setFlags(Qt::ItemIsEnabled);
            for (const EdsDeviceSubObject &value : object.subObjects)
                addValue(new QTreeWidgetItem(item), object.index, value);
        }
        m_tree->header()->setSectionResizeMode(QHeaderView::Interactive);
        m_tree->resizeColumnToContents(0);
        m_tree->setColumnWidth(1, 220);
    }
    m_filling = false;
    // Reapplies the current search text to the new rows.
    applySearch();
}

// m_pdos is rebuilt together with the tree; picks() stores pointers into m_pdos, so those pointers
// hold only until the next fillPdos.
void DevicePickerDialog::fillPdos()
{
    m_filling = true;
    m_tree->clear();
    m_pdos.clear();
    if (m_device) {
        m_pdos = edsDevicePdos(*m_device, m_nodeId->value());
        // What the device transmits, the gateway receives.
        const struct
        {
            EdsPdoDirection direction;
            QString caption;
        } groups[] = {
            {EdsPdoDirection::Transmit,
             tr("Transmit PDOs of the device: Receive PDO rows of the gateway")},
            {EdsPdoDirection::Receive,
             tr("Receive PDOs of the device: Transmit PDO rows of the gateway")},
        };
        for (const auto &group : groups) {
            auto *top = new QTreeWidgetItem(m_tree);
            top->setText(0, group.caption);
            top->setData(0, KindRole, GroupItem);
            top->setFlags(Qt::ItemIsEnabled);
            top->setFirstColumnSpanned(true);
            for (const EdsDevicePdo &pdo : std::as_const(m_pdos)) {
                if (pdo.direction != group.direction)
                    continue;
                auto *item = new QTreeWidgetItem(top);
                item->setData(0, KindRole, PdoItem);
                item->setData(0, SubRole, int(pdo.direction));
                item->setData(0, NumberRole, pdo.number);
                item->setText(
                    0, (pdo.direction == EdsPdoDirection::Transmit ? tr("TPDO %1") : tr("RPDO %1"))
                           .arg(pdo.number));
                // A parsed COB-ID is shown as three hex digits of its CAN ID; otherwise the file's
                // raw text is shown.
                item->setText(1, pdo.cobId ? hexCell(pdo.canId(), 3) : pdo.cobIdText);
                item->setText(2, QString::number(pdo.dataBytes()));
                QStringList notes;
                if (pdo.transmissionType)
                    notes.append(tr("type %1").arg(*pdo.transmissionType));
                // An event time of 0 is not shown as a period.
                if (pdo.eventTime && *pdo.eventTime > 0)
                    notes.append(tr("every %1 ms").arg(*pdo.eventTime));
                if (pdo.cobId && !pdo.enabled())
                    notes.append(tr("switched off in the device"));
                item->setText(3, notes.join(QStringLiteral(", ")));
                const QString reason = pdoUnpickableReason(pdo);
                if (reason.isEmpty()) {
                    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable |
                                   Qt::ItemIsUserCheckable);
                    item->setCheckState(0, Qt::Unchecked);
                } else {
                    item->setFlags(Qt::ItemIsSelectable);
                    for (int column = 0; column < 4; ++column)
                        item->setToolTip(column, reason);
                }
                // Mapped entries are shown for information only: enabled so they stay readable,
                // but not checkable.
                for (const EdsMappedObject &mapped : pdo.mapped) {
                    auto *child = new QTreeWidgetItem(item);
                    child->setData(0, KindRole, MappedItem);
                    child->setText(0, valueKey(mapped.index, mapped.subIndex));
                    child->setText(1, mapped.name);
                    child->setText(2, QString::number(mapped.bytes()));
                    child->setFlags(Qt::ItemIsEnabled);
                }
            }
        }
        // Opens the two group rows so their PDOs are visible; the mapped entries stay folded.
        m_tree->expandToDepth(0);
        m_tree->resizeColumnToContents(0);
    }
    m_filling = false;
}

// With an empty search every row shows. Otherwise a row matches when column 1 contains the text,
// or when column 0 from its third character on starts with the text minus a leading "0x", so
// "0x1018" and "1018" give the same key.
void DevicePickerDialog::applySearch()
{
    const QString text = m_search->text().trimmed();
    QString key = text;
    if (key.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        key = key.mid(2);
    for (int top = 0; top < m_tree->topLevelItemCount(); ++top) {
        QTreeWidgetItem *object = m_tree->topLevelItem(top);
        const auto matches = [&](const QTreeWidgetItem *item) {
            return text.isEmpty() || item->text(1).contains(text, Qt::CaseInsensitive) ||
                   item->text(0).mid(2).startsWith(key, Qt::CaseInsensitive);
        };
        const bool objectMatches = matches(object);
        bool childMatches = false;
        for (int child = 0; child < object->childCount(); ++child) {
            QTreeWidgetItem *value = object->child(child);
            // A matching parent shows all of its values; otherwise only the matching values show.
            const bool shown = objectMatches || matches(value);
            value->setHidden(!shown);
            childMatches = childMatches || shown;
        }
        object->setHidden(!objectMatches && !childMatches);
        // Parents open only for a non-empty search that matched some child, and fold again when
        // the search is cleared.
        object->setExpanded(!text.isEmpty() && childMatches);
    }
}

// Walks every row in tree order, hidden ones included, and returns the first value row whose
// column-0 text equals the key, or nullptr.
QTreeWidgetItem *DevicePickerDialog::valueItem(quint16 index, quint8 subIndex) const
{
    const QString key = valueKey(index, subIndex);
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->data(0, KindRole).toInt() == ValueItem && (*it)->text(0) == key)
            return *it;
    return nullptr;
}

// Finds a PDO row by direction and number; returns nullptr when the device has no such PDO or the
// tree shows objects.
QTreeWidgetItem *DevicePickerDialog::pdoItem(EdsPdoDirection direction, int number) const
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->data(0, KindRole).toInt() == PdoItem &&
            (*it)->data(0, SubRole).toInt() == int(direction) &&
            (*it)->data(0, NumberRole).toInt() == number)
            return *it;
    return nullptr;
}

// Refuses null rows and rows without a check box (parents, groups, mapped entries, unpickable
// rows). A change of check state emits itemChanged, which reruns updatePlan.
bool DevicePickerDialog::pick(QTreeWidgetItem *item, bool picked)
{
    if (!item || !(item->flags() & Qt::ItemIsUserCheckable))
        return false;
    item->setCheckState(0, picked ? Qt::Checked : Qt::Unchecked);
    return true;
}

// Collects ticked rows in tree order, places their bytes with placeValues from the first position,
// and builds one table row plus its device link for each pick.
QList<DevicePick> DevicePickerDialog::picks() const
{
    QList<DevicePick> picks;
    if (!m_device)
        return picks;
    struct Chosen
    {
        const EdsDeviceSubObject *value = nullptr;
        quint16 index = 0;
        QString name;
        const EdsDevicePdo *pdo = nullptr;
    };
    QList<Chosen> chosen;
    // The Checked filter alone does not skip hidden rows, so ticked rows hidden by the search
    // still count.
    for (QTreeWidgetItemIterator it(m_tree, QTreeWidgetItemIterator::Checked); *it; ++it) {
        const QTreeWidgetItem *item = *it;
        const int kind = item->data(0, KindRole).toInt();
        if (kind == ValueItem) {
            const quint16 index = quint16(item->data(0, IndexRole).toUInt());
            const quint8 sub = quint8(item->data(0, SubRole).toUInt());
            if (const EdsDeviceSubObject *value = m_device->find(index, sub)) {
                const EdsDeviceObject *object = m_device->object(index);
                // Values of an object with sub-objects are named "Object - Value"; a single-value
                // object uses the object's name, falling back to the value's name.
                const QString name = object && object->hasSubObjects()
                                         ? object->name + QStringLiteral(" - ") + value->name
                                         : (object ? object->name : value->name);
                chosen.append({value, index, name, nullptr});
            }
        } else if (kind == PdoItem) {
            // The chosen entry points into m_pdos, matched by direction and number from the row's
            // data.
            for (const EdsDevicePdo &pdo : m_pdos)
                if (int(pdo.direction) == item->data(0, SubRole).toInt() &&
                    pdo.number == item->data(0, NumberRole).toInt())
                    chosen.append({nullptr, 0, QString(), &pdo});
        }
    }
    const int nodeId = m_nodeId->value();
    if (m_mode != Mode::Pdos) {
        const bool write = m_mode == Mode::SdoWrite;
        QList<int> sizes;
        // In the SDO modes only value rows exist, so each chosen entry carries a value. Sizes keep
        // the tick order, so positions[i] belongs to chosen[i].
        for (const Chosen &c : chosen)
            sizes.append(c.value->size);
        const QList<QList<int>> positions =
            placeValues(write ? m_usedOut : m_usedIn, sizes, m_first->value());
        for (qsizetype i = 0; i < chosen.size(); ++i) {
            const Chosen &c = chosen.at(i);
            DevicePick pick;
            pick.table = write ? LinkTable::SdoWrite : LinkTable::SdoRead;
            pick.cells = sdoRow(write, nodeId, *c.value, c.index, positions.at(i), c.name);
            pick.link = DeviceLink{pick.table,    0,
                                   m_deviceFile,  nodeId,
                                   c.index,       c.value->subIndex,
                                   c.value->size, edsAccessText(c.value->access)};
            picks.append(pick);
        }
        return picks;
    }
    // Each PDO table fills its own area.
    for (const bool transmit : {false, true}) {
        QList<const EdsDevicePdo *> pdos;
        QList<int> sizes;
        for (const Chosen &c : chosen)
            if ((c.pdo->direction == EdsPdoDirection::Receive) == transmit) {
                pdos.append(c.pdo);
                sizes.append(c.pdo->dataBytes());
            }
        const QList<QList<int>> positions =
            placeValues(transmit ? m_usedOut : m_usedIn, sizes, m_first->value());
        for (qsizetype i = 0; i < pdos.size(); ++i) {
            const EdsDevicePdo &pdo = *pdos.at(i);
            DevicePick pick;
            pick.table = transmit ? LinkTable::PdoTransmit : LinkTable::PdoReceive;
            const QString name = m_device->productName.trimmed().isEmpty()
                                     ? m_deviceFile
                                     : m_device->productName.trimmed();
            // The row is named from the device's side: product "Drive" with device TPDO 1 gives
            // "Drive TPDO1". A blank product name falls back to the file name.
            pick.cells =
                pdoRow(transmit, pdo, positions.at(i),
                       QStringLiteral("%1 %2%3")
                           .arg(name, transmit ? QStringLiteral("RPDO") : QStringLiteral("TPDO"))
                           .arg(pdo.number));
            pick.link.table = pick.table;
            pick.link.deviceFile = m_deviceFile;
            pick.link.nodeId = nodeId;
            pick.link.pdoNumber = pdo.number;
            pick.link.cobId = pdo.canId();
            pick.link.dimension = pdo.dataBytes();
            picks.append(pick);
        }
    }
    return picks;
}

QString DevicePickerDialog::plannedText() const
{
    return m_plan->text();
}

// Clears the old marks first, so the views show none when nothing is ticked, then reads each
// pick's positions back from its row cells and enables OK only when every pick found room.
void DevicePickerDialog::updatePlan()
{
    const QList<DevicePick> planned = picks();
    QList<int> plannedBytes[2];  // IN, OUT
    QStringList plannedNames[2]; // whose each planned byte is
    showPlannedBytes(plannedBytes, plannedNames);
    if (planned.isEmpty()) {
        m_plan->setText(m_mode == Mode::Pdos ? tr("Tick the PDOs to add.")
                                             : tr("Tick the objects to add."));
        m_ok->setEnabled(false);
        return;
    }
    QStringList parts;
    bool missing = false;
    // These are the row-cell indices where positions start in pdoRow and sdoRow output, as this
    // code reads them.
    const int firstAddress = m_mode == Mode::Pdos ? 2 : (m_mode == Mode::SdoWrite ? 6 : 5);
    for (const DevicePick &pick : planned) {
        QList<int> positions;
        // PDO rows carry their byte count in cell 1; SDO picks take the value's size from the
        // link. Cells that are not numbers are skipped, so a pick placeValues could not fit ends
        // with no positions.
        const int count = m_mode == Mode::Pdos ? pick.cells.at(1).toInt() : pick.link.size;
        for (int k = 0; k < count; ++k) {
            bool ok = false;
            const int position = pick.cells.value(firstAddress + k).toInt(&ok);
            if (ok)
                positions.append(position);
        }
        missing = missing || positions.isEmpty();
        const QString what = m_mode == Mode::Pdos ? pick.cells.constLast()
                                                  : valueKey(pick.link.index, pick.link.subIndex);
        // For example, a 4-byte value placed from byte 10 adds "<index:sub>: 10–13"; a pick with
        // no room adds "-".
        parts.append(QStringLiteral("%1: %2").arg(what, positionsText(positions)));
        // Only SdoWrite and PdoTransmit rows go to OUT; the names list gets one entry per byte so
        // each view can say whose byte it is.
        const bool out = pick.table == LinkTable::SdoWrite || pick.table == LinkTable::PdoTransmit;
        plannedBytes[out ? 1 : 0].append(positions);
        for (qsizetype k = 0; k < positions.size(); ++k)
            plannedNames[out ? 1 : 0].append(what);
    }
    const QString area = m_mode == Mode::SdoWrite  ? QStringLiteral("OUT")
                         : m_mode == Mode::SdoRead ? QStringLiteral("IN")
                                                   : tr("IN (Receive PDO), OUT (Transmit PDO)");
    m_plan->setText(tr("Positions in %1: %2").arg(area, parts.join(QStringLiteral("; "))) +
                    (missing ? QLatin1Char(' ') + tr("Not enough free bytes after the first "
                                                     "position.")
                             : QString()));
    m_ok->setEnabled(!missing);
    showPlannedBytes(plannedBytes, plannedNames);
}

// Passes each area's planned bytes only to the views that exist in this mode.
void DevicePickerDialog::showPlannedBytes(const QList<int> (&planned)[2],
                                          const QStringList (&names)[2])
{
    for (int area = 0; area < 2; ++area)
        if (m_views[area])
            m_views[area]->setPlanned(planned[area], names[area]);
}

// The library may gain or lose files while it is open, so the combo is rebuilt afterwards; the
// loaded device stays selected if its file is still listed.
void DevicePickerDialog::openLibrary()
{
    DeviceLibraryDialog library(m_folder, m_messages, this);
    library.exec();
    reloadLibrary();
}
