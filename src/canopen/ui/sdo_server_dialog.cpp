#include "canopen/ui/sdo_server_dialog.h"

#include "common/app_context.h"

namespace {

// Hints from column 1 on; the headers are those of the document.
constexpr int kFirstHints[] = {2534, 2535, 2536, 2537, 2538, 2539, 2540, 2541};
constexpr int kSecondHints[] = {2542, 2543, 2544, 2545, 2546, 2547, 2548, 2549};

const GridEditorDescription kDescription{
    "FSet_SDO_Server_Access",
    2500,
    2565,
    QSize(TFSet_SDO_Server_Access::kClientWidth, TFSet_SDO_Server_Access::kClientHeight),
    {{{"TS_SDO_Read", "sga", kSdoServerReadPageString, kSdoServerReadHeaderStrings, kFirstHints},
      {"TS_SDO_Write", "sgb", kSdoServerWritePageString, kSdoServerWriteHeaderStrings,
       kSecondHints}}}};

} // namespace

TFSet_SDO_Server_Access::TFSet_SDO_Server_Access(AppContext &context, QWidget *parent)
    : DocumentEditor(context.gridEditorServices(), kDescription,
                     {&SdoServerDocument::read, &SdoServerDocument::write}, sdoServerRowCheck,
                     parent)
{
}

QString TFSet_SDO_Server_Access::documentPath() const
{
    return services().settings.documents.sdoServer;
}
