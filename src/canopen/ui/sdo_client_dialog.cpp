#include "canopen/ui/sdo_client_dialog.h"

#include "common/app_context.h"

namespace {

// Hints from column 1 on; the headers are those of the document.
constexpr int kFirstHints[] = {2439, 2440, 2441, 2442, 2443, 2444, 2445, 2446, 2447, 2448};
constexpr int kSecondHints[] = {2449, 2450, 2451, 2452, 2453, 2454, 2455, 2456, 2457, 2458, 2459};

const GridEditorDescription kDescription{
    "FSet_SDO_Client_Access",
    2400,
    2479,
    QSize(TFSet_SDO_Client_Access::kClientWidth, TFSet_SDO_Client_Access::kClientHeight),
    {{{"TS_SDO_Read", "sga", kSdoClientReadPageString, kSdoClientReadHeaderStrings, kFirstHints},
      {"TS_SDO_Write", "sgb", kSdoClientWritePageString, kSdoClientWriteHeaderStrings,
       kSecondHints}}}};

} // namespace

TFSet_SDO_Client_Access::TFSet_SDO_Client_Access(AppContext &context, QWidget *parent)
    : DeviceLinkedEditor(context.gridEditorServices(), kDescription,
                         {&SdoClientDocument::read, &SdoClientDocument::write}, sdoClientRowCheck,
                         {LinkTable::SdoRead, LinkTable::SdoWrite}, parent)
{
}

QString TFSet_SDO_Client_Access::documentPath() const
{
    return services().settings.documents.sdoClient;
}

std::unique_ptr<DevicePickerDialog> TFSet_SDO_Client_Access::makeDevicePicker()
{
    // SDO Read rows fill bytes of IN, SDO Write rows send bytes of OUT.
    const bool write = activePage() == 1;
    UsedBytes used = m_deviceRows.otherBytes(write) | sdoTableBytes(table(write ? 1 : 0));
    return std::make_unique<DevicePickerDialog>(
        write ? DevicePickerDialog::Mode::SdoWrite : DevicePickerDialog::Mode::SdoRead,
        services().settings.libraryFolder, services().messages, write ? UsedBytes() : used,
        write ? used : UsedBytes(), this);
}
