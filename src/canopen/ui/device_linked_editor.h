#pragma once

#include "canopen/ui/device_rows.h"
#include "common/ui/grid_editor_dialog.h"

// Qt
#include <QDialog>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QToolButton>

// standard
#include <array>
#include <memory>

// A table editor whose rows can be picked from the devices of the library: its "Add from
// device…" button, and the picked rows' links to their device files, kept in devices.xml
// beside the document and saved with it.
template <class Document> class DeviceLinkedEditor : public DocumentEditor<Document>
{
public:
    // The bytes the project's other documents use, for the positions of picked rows.
    void setUsedBytesSource(UsedBytesSource source) { m_deviceRows.setUsedBytesSource(source); }
    // "Add from device…": the picker for the active page; its rows are added on OK.
    void Btn_AddFromDeviceClick()
    {
        std::unique_ptr<DevicePickerDialog> picker = makeDevicePicker();
        if (picker->exec() == QDialog::Accepted)
            addPicks(picker->picks());
    }
    // A picker set up as the button sets it up, not yet shown.
    virtual std::unique_ptr<DevicePickerDialog> makeDevicePicker() = 0;
    // Adds the picked rows to their tables, each table one undo step; false when a table has
    // no room for them (nothing of that table is added).
    bool addPicks(const QList<DevicePick> &picks)
    {
        bool added = true;
        for (int page = 0; page < GridEditorDialog::kPageCount; ++page)
            if (!m_deviceRows.addPicks(*this->model(page), m_linkTables[size_t(page)], picks,
                                       this->pages()->tabText(page)))
                added = false;
        return added;
    }
    const DeviceRows &deviceRows() const { return m_deviceRows; }
    QToolButton *addFromDeviceButton() const
    {
        this->ensureBuilt();
        return m_addFromDevice;
    }

protected:
    // linkTables: the table of devices.xml that each page's rows are linked in.
    DeviceLinkedEditor(GridEditorServices services, const GridEditorDescription &description,
                       typename DocumentEditor<Document>::Tables tables,
                       TableRowCheck (*rowCheck)(int),
                       std::array<LinkTable, GridEditorDialog::kPageCount> linkTables,
                       QWidget *parent)
        : DocumentEditor<Document>(services, description, tables, rowCheck, parent),
          m_deviceRows(services), m_linkTables(linkTables)
    {
    }

    Status loadDocument(const QString &path) override
    {
        const Status loaded = DocumentEditor<Document>::loadDocument(path);
        if (loaded)
            m_deviceRows.load();
        return loaded;
    }
    Status saveDocument(const QString &path) const override
    {
        // devices.xml is ready on the disk before the document replaces its old file, and
        // follows it only when the document was saved.
        Result<std::optional<PendingFile>> links =
            m_deviceRows.prepareSave([this](LinkTable table) { return linkGrid(table); });
        if (!links)
            return links.error();
        if (const Status saved = DocumentEditor<Document>::saveDocument(path); !saved)
            return saved;
        if (*links)
            return (*links)->commit();
        return Status::success();
    }
    void addControls(QHBoxLayout *) override
    {
        auto *tabs = this->template findChild<QTabWidget *>(QStringLiteral("PageControl1"));
        m_addFromDevice = m_deviceRows.makeButton(tabs);
        QObject::connect(m_addFromDevice, &QToolButton::clicked, this,
                         [this] { Btn_AddFromDeviceClick(); });
    }
    void setLangExtras() override
    {
        m_addFromDevice->setText(DeviceRows::buttonText());
        m_addFromDevice->setToolTip(DeviceRows::buttonHint());
    }

    DeviceRows m_deviceRows;

private:
    const GridTable *linkGrid(LinkTable table) const
    {
        for (int page = 0; page < GridEditorDialog::kPageCount; ++page)
            if (m_linkTables[size_t(page)] == table)
                return &this->table(page);
        return nullptr;
    }

    std::array<LinkTable, GridEditorDialog::kPageCount> m_linkTables;
    QToolButton *m_addFromDevice = nullptr;
};
