#pragma once

#include "canopen/sdo_client_check.h"
#include "canopen/sdo_client_document.h"
#include "canopen/ui/device_linked_editor.h"

// standard
#include <memory>

// The SDO client dialog (TFSet_SDO_Client_Access): the SDO requests the gateway sends to
// remote devices, reading and writing, SDO_Client_CANopen.xml, 256 rows on each page.
struct AppContext;

class TFSet_SDO_Client_Access : public DeviceLinkedEditor<SdoClientDocument>
{
    Q_OBJECT

public:
    static constexpr int kClientWidth = 798;
    static constexpr int kClientHeight = 337;

    explicit TFSet_SDO_Client_Access(AppContext &context, QWidget *parent = nullptr);

    // A picker set up as the button sets it up, not yet shown.
    std::unique_ptr<DevicePickerDialog> makeDevicePicker() override;

protected:
    QString documentPath() const override;
};
