// SDO_Client_CANopen.xml: load, check, save, load again.

#include "canopen/sdo_client_check.h"
#include "canopen/sdo_client_document.h"
#include "table_document_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    tableDocumentRoundTrip<SdoClientDocument>(
        data, size, {&SdoClientDocument::read, &SdoClientDocument::write}, ProjectFile::SdoClient);
    return 0;
}
