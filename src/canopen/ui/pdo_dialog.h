#pragma once

#include "canopen/pdo_check.h"
#include "canopen/pdo_document.h"
#include "common/ui/grid_editor_dialog.h"

// The PDO dialog (TFSet_PDO_Access): the PDOs the gateway receives and sends, PDO_CANopen.xml,
// 30 rows on each page.
struct AppContext;

class TFSet_PDO_Access : public DocumentEditor<PdoDocument>
{
    Q_OBJECT

public:
    static constexpr int kClientWidth = 798;
    static constexpr int kClientHeight = 337;

    explicit TFSet_PDO_Access(AppContext &context, QWidget *parent = nullptr);

protected:
    QString documentPath() const override;
};
