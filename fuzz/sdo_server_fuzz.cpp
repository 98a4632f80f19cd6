// SDO_Server_CANopen.xml: load, check, save, load again.

#include "canopen/sdo_server_check.h"
#include "canopen/sdo_server_document.h"
#include "table_document_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    tableDocumentRoundTrip<SdoServerDocument>(
        data, size, {&SdoServerDocument::read, &SdoServerDocument::write}, ProjectFile::SdoServer);
    return 0;
}
