#include "canopen/ui/sdo_client_dialog.h"

#include "common/app_context.h"

namespace {

// Header texts from the row-number column on, hints from column 1 on.
constexpr int kFirstHeaders[] = {2416, 2417, 2418, 2419, 2420, 2421, 2422, 2423, 2424, 2425, 2426};
constexpr int kFirstHints[] = {2439, 2440, 2441, 2442, 2443, 2444, 2445, 2446, 2447, 2448};
constexpr int kSecondHeaders[] = {2427, 2428, 2429, 2430, 2431, 2432,
                                  2433, 2434, 2435, 2436, 2437, 2438};
constexpr int kSecondHints[] = {2449, 2450, 2451, 2452, 2453, 2454, 2455, 2456, 2457, 2458, 2459};

const GridEditorDescription kDescription{
    "FSet_SDO_Client_Access",
    2400,
    2479,
    QSize(TFSet_SDO_Client_Access::kClientWidth, TFSet_SDO_Client_Access::kClientHeight),
    {{{"TS_SDO_Read", "sga", 2414, kFirstHeaders, kFirstHints},
      {"TS_SDO_Write", "sgb", 2415, kSecondHeaders, kSecondHints}}}};

} // namespace

TFSet_SDO_Client_Access::TFSet_SDO_Client_Access(AppContext &context, QWidget *parent)
    : DocumentEditor(context.gridEditorServices(), kDescription,
                     {&SdoClientDocument::read, &SdoClientDocument::write}, sdoClientRowCheck,
                     parent)
{
}

QString TFSet_SDO_Client_Access::documentPath() const
{
    return services().settings.documents.sdoClient;
}
