#pragma once

#include "canopen/pdo_check.h"
#include "canopen/pdo_document.h"
#include "canopen/ui/device_rows.h"
#include "common/ui/grid_editor_dialog.h"

// standard
#include <memory>

// The PDO dialog (TFSet_PDO_Access): the PDOs the gateway receives and sends, PDO_CANopen.xml,
// 30 rows on each page.
struct AppContext;
class QToolButton;

class TFSet_PDO_Access : public DocumentEditor<PdoDocument>
{
    Q_OBJECT

public:
    static constexpr int kClientWidth = 798;
    static constexpr int kClientHeight = 337;

    explicit TFSet_PDO_Access(AppContext &context, QWidget *parent = nullptr);

    // The bytes the project's other documents use, for the positions of picked rows.
    void setUsedBytesSource(UsedBytesSource source) { m_deviceRows.setUsedBytesSource(source); }
    // "Add from device…": the picker for the active page; its rows are added on OK.
    void Btn_AddFromDeviceClick();
    // A picker set up as the button sets it up, not yet shown.
    std::unique_ptr<DevicePickerDialog> makeDevicePicker();
    // Adds the picked rows to their tables, each table one undo step; false when a table has
    // no room for them (nothing of that table is added).
    bool addPicks(const QList<DevicePick> &picks);
    const DeviceRows &deviceRows() const { return m_deviceRows; }
    QToolButton *addFromDeviceButton() const
    {
        ensureBuilt();
        return m_addFromDevice;
    }

protected:
    QString documentPath() const override;
    Status loadDocument(const QString &path) override;
    Status saveDocument(const QString &path) const override;
    void addControls(QHBoxLayout *buttonRow) override;
    void setLangExtras() override;

private:
    const GridTable *linkGrid(LinkTable table) const;

    DeviceRows m_deviceRows;
    QToolButton *m_addFromDevice = nullptr;
};
