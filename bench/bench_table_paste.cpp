// Pasting 1024 rows of 6 columns (Topic to Position) into the empty publish table, as Ctrl+V
// does it: clipboard text to block, the paste planned against the columns, the cells written
// and the step kept for undo; once on the bare table, once through the editor's grid model
// (which also re-checks the changed rows and tells its views). Against it, loading the same
// 1024 rows from MQTT_Set_Topic.xml, which is what opening the editor costs for the same data.

#include "common/cell_block.h"
#include "common/grid_table_edits.h"
#include "common/grid_table_model.h"
#include "common/table_history.h"
#include "lang/string_table.h"
#include "mqtt/mqtt_topic_check.h"
#include "mqtt/mqtt_topic_document.h"

// Qt
#include <QCoreApplication>
#include <QTemporaryDir>

// standard
#include <benchmark/benchmark.h>

namespace {

// The 1024 rows of six cells: topic, retained, QoS, data type, dimension, position.
CellBlock sixColumnRows()
{
    CellBlock block;
    for (int row = 1; row <= MqttTopicDocument::kTopicRows; ++row)
        block.append({QStringLiteral("plant/line%1/value").arg(row),
                      row % 2 ? QStringLiteral("Y") : QStringLiteral("N"), QString::number(row % 3),
                      QStringLiteral("Int"), QStringLiteral("2"),
                      QString::number((row - 1) % 1440)});
    return block;
}

QList<QStringList> rowsOf(const GridTable &table, int first, int last)
{
    QList<QStringList> rows;
    rows.reserve(last - first + 1);
    for (int row = first; row <= last; ++row)
        rows.append(table.rowCells(row));
    return rows;
}

void pasteIntoPublishTable(benchmark::State &state)
{
    const TableLayout &layout = MqttTopicDocument::publishLayout();
    const GridTable empty = layout.emptyTable();
    const QString clipboard = cellBlockText(sixColumnRows());
    const CellAccepts accepts = layoutAccepts(layout.columns);
    for (auto _ : state) {
        GridTable table = empty;
        TableHistory history;
        const CellBlock block = parseCellBlock(clipboard);
        const BlockPaste plan = planBlockPaste(table, accepts, 1, 1, block);
        if (plan.refusal || plan.writes.size() != 1024 * 6) {
            state.SkipWithError("the paste was not planned whole");
            return;
        }
        const QList<QStringList> before = rowsOf(table, 1, table.lastRow());
        for (const CellWrite &write : plan.writes)
            table.setCell(write.row, write.column, write.text);
        history.record(1, before, rowsOf(table, 1, table.lastRow()));
        benchmark::DoNotOptimize(table);
    }
}
BENCHMARK(pasteIntoPublishTable)->Unit(benchmark::kMillisecond);

void pasteThroughGridModel(benchmark::State &state)
{
    const TableLayout &layout = MqttTopicDocument::publishLayout();
    const StringTable strings;
    const QString clipboard = cellBlockText(sixColumnRows());
    for (auto _ : state) {
        GridTableModel model(layout.emptyTable());
        model.setPickItems(MqttPublishColumn::QoS,
                           {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
        model.setPickItems(MqttPublishColumn::DataType,
                           {QStringLiteral("Int"), QStringLiteral("SInt"), QStringLiteral("Float"),
                            QStringLiteral("String"), QStringLiteral("Base64")});
        model.setCheck(layout, mqttTopicRowCheck(0), strings);
        GridTableHistory history(model);
        const BlockPaste plan =
            planBlockPaste(model.table(), modelAccepts(model), 1, 1, parseCellBlock(clipboard));
        if (plan.refusal || !writeCells(model, plan.writes) || !history.canUndo()) {
            state.SkipWithError("the paste did not land whole");
            return;
        }
        benchmark::DoNotOptimize(model);
    }
}
BENCHMARK(pasteThroughGridModel)->Unit(benchmark::kMillisecond);

void loadSameRowsFromDocument(benchmark::State &state)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("MQTT_Set_Topic.xml"));
    MqttTopicDocument document;
    int row = 1;
    for (const QStringList &cells : sixColumnRows()) {
        for (int column = 0; column < cells.size(); ++column)
            document.publish.setCell(row, column + 1, cells[column]);
        ++row;
    }
    if (!document.save(path).ok()) {
        state.SkipWithError("cannot write the document");
        return;
    }
    for (auto _ : state) {
        Result<MqttTopicDocument> loaded = MqttTopicDocument::load(path);
        if (!loaded.ok() || loaded->publish != document.publish) {
            state.SkipWithError("the document does not load the same rows");
            return;
        }
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(loadSameRowsFromDocument)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
