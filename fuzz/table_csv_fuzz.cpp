// A CSV file imported into a table, once as the publish table and once as the SDO server's
// read table: the import either refuses with a message or gives a full table of the layout
// whose cells hold only what a document can hold; such a table exported and imported again
// is the same table (the apostrophe the export puts before a formula character is the one the
// import removes).

#include "canopen/sdo_server_document.h"
#include "common/cell_characters.h"
#include "common/table_csv.h"
#include "fuzz_support.h"
#include "mqtt/mqtt_topic_document.h"

namespace {

void importAndRoundTrip(const QString &path, const TableLayout &layout)
{
    const Result<TableCsvImport> imported = readTableCsvFile(path, layout);
    if (!imported) {
        FUZZ_EXPECT(!imported.error().message.isEmpty(), "a refused file says why");
        return;
    }
    FUZZ_EXPECT(imported->table.rowCount() == layout.emptyTable().rowCount(),
                "the table has every row of the layout");
    FUZZ_EXPECT(imported->rows >= 0 && imported->rows < imported->table.rowCount(),
                "no more records than the table has rows");
    for (int row = 1; row <= imported->table.lastRow(); ++row)
        for (int column = 1; column <= imported->table.lastColumn(); ++column)
            FUZZ_EXPECT(firstForbiddenCellCharacter(imported->table.cell(row, column)) < 0,
                        "no cell holds a character that XML 1.0 cannot hold");

    const QByteArray exported = exportTableCsv(layout, imported->table);
    const Result<TableCsvImport> again =
        importTableCsv(exported, layout, QStringLiteral("exported.csv"));
    FUZZ_EXPECT(again.ok(), "an exported table imports");
    FUZZ_EXPECT(again->table == imported->table, "and gives the same cells");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path =
        Fuzz::writeScratchFile(QStringLiteral("table.csv"), Fuzz::bytesOf(data, size));
    importAndRoundTrip(path, MqttTopicDocument::publishLayout());
    importAndRoundTrip(path, SdoServerDocument::readLayout());
    return 0;
}
