#include "canopen/ui/pdo_dialog.h"

#include "common/app_context.h"

namespace {

// Header texts from the row-number column on, hints from column 1 on.
constexpr int kFirstHeaders[] = {2316, 2317, 2318, 2319, 2320, 2321, 2322,
                                 2323, 2324, 2325, 2326, 2327, 2328};
constexpr int kFirstHints[] = {2343, 2344, 2345, 2346, 2347, 2348,
                               2349, 2350, 2351, 2352, 2353, 2354};
constexpr int kSecondHeaders[] = {2329, 2330, 2331, 2332, 2333, 2334, 2335,
                                  2336, 2337, 2338, 2339, 2340, 2341, 2342};
constexpr int kSecondHints[] = {2355, 2356, 2357, 2358, 2359, 2360, 2361,
                                2362, 2363, 2364, 2365, 2366, 2367};

const GridEditorDescription kDescription{
    "FSet_PDO_Access",
    2300,
    2391,
    QSize(TFSet_PDO_Access::kClientWidth, TFSet_PDO_Access::kClientHeight),
    {{{"TS_Receive_PDO", "sga", 2314, kFirstHeaders, kFirstHints},
      {"TS_Transmit_PDO", "sgb", 2315, kSecondHeaders, kSecondHints}}}};

} // namespace

TFSet_PDO_Access::TFSet_PDO_Access(AppContext &context, QWidget *parent)
    : DocumentEditor(context.gridEditorServices(), kDescription,
                     {&PdoDocument::receive, &PdoDocument::transmit}, pdoRowCheck, parent)
{
}

QString TFSet_PDO_Access::documentPath() const
{
    return services().settings.documents.pdo;
}
