#include "canopen/ui/device_library_dialog.h"

#include "common/message_sink.h"
#include "common/product.h"
#include "common/ui/button_panel.h"
#include "common/ui/common_look.h"
#include "common/ui/title_panel.h"

// Qt
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

DeviceLibraryDialog::DeviceLibraryDialog(QString libraryFolder, MessageSink &messages,
                                         QWidget *parent)
    : QDialog(parent), m_folder(std::move(libraryFolder)), m_messages(messages)
{
    setObjectName(QStringLiteral("FDeviceLibrary"));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowTitleHint);
    CommonLook::apply(this);
    m_title = new TitlePanel(this);
    m_title->setCode(Product::code());

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("LV_Devices"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAlternatingRowColors(true);
    m_list->setColumnCount(4);

    auto *buttons = new ButtonPanel(this);
    auto *row = static_cast<QHBoxLayout *>(buttons->layout());
    const auto leftButton = [&](const char *name) {
        auto *button = new QPushButton(buttons);
        button->setObjectName(QString::fromLatin1(name));
        button->setFixedSize(ButtonPanel::kButtonWidth, ButtonPanel::kButtonHeight);
        button->setAutoDefault(false);
        row->insertWidget(row->count() - 1, button);
        return button;
    };
    m_add = leftButton("Btn_AddDevice");
    m_remove = leftButton("Btn_RemoveDevice");
    m_close = buttons->addButton("Btn_Close");
    connect(m_add, &QPushButton::clicked, this, [this] {
        const QString path = chooseFile();
        if (!path.isEmpty())
            addFile(path);
    });
    connect(m_remove, &QPushButton::clicked, this, [this] { removeSelected(); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this,
            [this] { m_remove->setEnabled(!m_list->selectedItems().isEmpty()); });
    CommonLook::frame(this, m_title, m_list, QMargins(8, 6, 8, 6), buttons);

    Set_Lang();
    resize(640, 360);
    setMinimumSize(480, 260);
    reload();
}

void DeviceLibraryDialog::Set_Lang()
{
    setWindowTitle(tr("Device Library"));
    m_title->setDescription(tr("Data sheets of the devices on the bus"));
    m_list->setHeaderLabels({tr("Device"), tr("Maker"), tr("File"), tr("State")});
    m_add->setText(tr("Add…"));
    m_add->setToolTip(tr("Copy an EDS or DCF file of a device into the library"));
    m_remove->setText(tr("Remove"));
    m_remove->setToolTip(tr("Take the selected data sheet out of the library"));
    m_close->setText(tr("Close"));
    reload();
}

void DeviceLibraryDialog::reload()
{
    const QString selected = m_list->currentItem() ? m_list->currentItem()->text(2) : QString();
    m_list->clear();
    for (const LibraryEntry &entry : listLibrary(m_folder)) {
        auto *item = new QTreeWidgetItem(m_list);
        item->setText(0, entry.deviceName);
        item->setText(1, entry.vendorName);
        item->setText(2, entry.fileName);
        if (!entry.usable()) {
            item->setText(3, tr("cannot be used"));
            item->setForeground(3, QColor(170, 0, 0));
            for (int column = 0; column < 4; ++column)
                item->setToolTip(column, entry.problem);
        } else {
            item->setText(3, entry.readProblems > 0 ? tr("objects: %1, problems read over: %2")
                                                          .arg(entry.objectCount)
                                                          .arg(entry.readProblems)
                                                    : tr("objects: %1").arg(entry.objectCount));
            item->setToolTip(2, entry.path);
        }
        if (entry.fileName == selected)
            m_list->setCurrentItem(item);
    }
    for (int column = 0; column < 3; ++column)
        m_list->resizeColumnToContents(column);
    m_remove->setEnabled(m_list->currentItem() != nullptr);
}

QString DeviceLibraryDialog::chooseFile()
{
    if (m_chooseFile)
        return m_chooseFile();
    return QFileDialog::getOpenFileName(this, tr("Add a Data Sheet to the Device Library"),
                                        QString(), tr("Data sheets (*.eds *.dcf *.EDS *.DCF)"));
}

bool DeviceLibraryDialog::addFile(const QString &path)
{
    std::variant<QString, LibraryAddError> added = addToLibrary(m_folder, path);
    if (auto *error = std::get_if<LibraryAddError>(&added);
        error && error->kind == LibraryAddFailure::Exists) {
        if (!m_messages.question(error->message))
            return false;
        added = addToLibrary(m_folder, path, true);
    }
    if (auto *error = std::get_if<LibraryAddError>(&added)) {
        m_messages.error(error->message);
        return false;
    }
    reload();
    const QString fileName = QFileInfo(std::get<QString>(added)).fileName();
    for (int row = 0; row < m_list->topLevelItemCount(); ++row)
        if (m_list->topLevelItem(row)->text(2) == fileName)
            m_list->setCurrentItem(m_list->topLevelItem(row));
    return true;
}

bool DeviceLibraryDialog::removeSelected()
{
    const QTreeWidgetItem *item = m_list->currentItem();
    if (!item)
        return false;
    const QString fileName = item->text(2);
    if (!m_messages.question(
            tr("Remove %1 from the device library? Rows picked from it keep their values; the "
               "Project Check then reports the file as missing.")
                .arg(fileName)))
        return false;
    if (const Status removed = removeFromLibrary(m_folder, fileName); !removed) {
        m_messages.error(removed.error().message);
        return false;
    }
    reload();
    return true;
}
