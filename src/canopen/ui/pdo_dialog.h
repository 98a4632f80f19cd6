#pragma once

#include "canopen/pdo_check.h"
#include "canopen/pdo_document.h"
#include "canopen/ui/device_linked_editor.h"

// standard
#include <memory>

// The PDO dialog (TFSet_PDO_Access): the PDOs the gateway receives and sends, PDO_CANopen.xml,
// 30 rows on each page.
struct AppContext;

class TFSet_PDO_Access : public DeviceLinkedEditor<PdoDocument>
{
    Q_OBJECT

public:
    static constexpr int kClientWidth = 798;
    static constexpr int kClientHeight = 337;

    explicit TFSet_PDO_Access(AppContext &context, QWidget *parent = nullptr);

    // A picker set up as the button sets it up, not yet shown.
    std::unique_ptr<DevicePickerDialog> makeDevicePicker() override;

protected:
    QString documentPath() const override;
};
