// PDO_CANopen.xml: load, check, save, load again.

#include "canopen/pdo_check.h"
#include "canopen/pdo_document.h"
#include "table_document_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    tableDocumentRoundTrip<PdoDocument>(data, size, {&PdoDocument::receive, &PdoDocument::transmit},
                                        ProjectFile::Pdo);
    return 0;
}
