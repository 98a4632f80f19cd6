#pragma once

#include "canopen/sdo_server_check.h"
#include "canopen/sdo_server_document.h"
#include "common/ui/grid_editor_dialog.h"

// The SDO server dialog (TFSet_SDO_Server_Access): the objects that remote SDO clients read
// from the gateway and write into it, SDO_Server_CANopen.xml, 500 rows on each page.
struct AppContext;

class TFSet_SDO_Server_Access : public DocumentEditor<SdoServerDocument>
{
    Q_OBJECT

public:
    static constexpr int kClientWidth = 749;
    static constexpr int kClientHeight = 337;

    explicit TFSet_SDO_Server_Access(AppContext &context, QWidget *parent = nullptr);

protected:
    QString documentPath() const override;
};
