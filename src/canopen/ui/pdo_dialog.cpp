#include "canopen/ui/pdo_dialog.h"

#include "common/app_context.h"

namespace {

// Hints from column 1 on; the headers are those of the document.
constexpr int kFirstHints[] = {2343, 2344, 2345, 2346, 2347, 2348,
                               2349, 2350, 2351, 2352, 2353, 2354};
constexpr int kSecondHints[] = {2355, 2356, 2357, 2358, 2359, 2360, 2361,
                                2362, 2363, 2364, 2365, 2366, 2367};

const GridEditorDescription kDescription{
    "FSet_PDO_Access",
    2300,
    2391,
    QSize(TFSet_PDO_Access::kClientWidth, TFSet_PDO_Access::kClientHeight),
    {{{"TS_Receive_PDO", "sga", kPdoReceivePageString, kPdoReceiveHeaderStrings, kFirstHints},
      {"TS_Transmit_PDO", "sgb", kPdoTransmitPageString, kPdoTransmitHeaderStrings,
       kSecondHints}}}};

} // namespace

TFSet_PDO_Access::TFSet_PDO_Access(AppContext &context, QWidget *parent)
    : DeviceLinkedEditor(context.gridEditorServices(), kDescription,
                         {&PdoDocument::receive, &PdoDocument::transmit}, pdoRowCheck,
                         {LinkTable::PdoReceive, LinkTable::PdoTransmit}, parent)
{
}

QString TFSet_PDO_Access::documentPath() const
{
    return services().settings.documents.pdo;
}

std::unique_ptr<DevicePickerDialog> TFSet_PDO_Access::makeDevicePicker()
{
    // Receive PDO rows fill bytes of IN, Transmit PDO rows send bytes of OUT.
    return std::make_unique<DevicePickerDialog>(
        DevicePickerDialog::Mode::Pdos, services().settings.libraryFolder, services().messages,
        m_deviceRows.otherBytes(false) | pdoTableBytes(table(0)),
        m_deviceRows.otherBytes(true) | pdoTableBytes(table(1)), this);
}
