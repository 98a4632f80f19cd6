// CSV import into the publish table (1024 rows) from bytes already read, as Import CSV and
// `import-table` do it after reading the file: a full table of valid rows, the normal case;
// a header followed by 30 000 000 empty lines (30 MB, under the 64 MB limit of a CSV file);
// and 10^6 valid rows, which the import refuses at the first row past the table. The two large
// files must cost time and memory in proportion to their bytes, and the refusal must not wait
// for the rows it cannot use.

#include "common/table_csv.h"
#include "mqtt/mqtt_topic_document.h"

// Qt
#include <QCoreApplication>

// standard
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

QByteArray header()
{
    QByteArray line;
    for (const TableColumn &column : MqttTopicDocument::publishLayout().columns)
        line += QByteArray(column.attribute) + ',';
    line.chop(1);
    return line + "\r\n";
}

// rows valid publish rows: topic, retained, QoS, data type, dimension, position; the other
// nine fields empty.
QByteArray validRows(int rows)
{
    QByteArray csv = "\xEF\xBB\xBF" + header();
    csv.reserve(csv.size() + qsizetype(rows) * 48);
    for (int row = 1; row <= rows; ++row)
        csv += "plant/line" + QByteArray::number(row) + "/value,N,0,Int,2," +
               QByteArray::number((row - 1) % 1440) + ",,,,,,,,,\r\n";
    return csv;
}

void runImport(benchmark::State &state, const QByteArray &csv, bool refused)
{
    const TableLayout &layout = MqttTopicDocument::publishLayout();
    for (auto _ : state) {
        const Result<TableCsvImport> imported =
            importTableCsv(csv, layout, QStringLiteral("bench.csv"));
        if (imported.ok() == refused) {
            state.SkipWithError(imported.ok() ? "the file was not refused"
                                              : qPrintable(imported.error().message));
            return;
        }
        benchmark::DoNotOptimize(imported);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * csv.size());
}

void importFullPublishTable(benchmark::State &state)
{
    runImport(state, validRows(MqttTopicDocument::kTopicRows), false);
}
BENCHMARK(importFullPublishTable)->Unit(benchmark::kMillisecond);

void importHeaderAnd30MillionEmptyLines(benchmark::State &state)
{
    runImport(state, header() + QByteArray(30'000'000, '\n'), false);
}
BENCHMARK(importHeaderAnd30MillionEmptyLines)->Unit(benchmark::kMillisecond);

void refuseMillionRows(benchmark::State &state)
{
    runImport(state, validRows(1'000'000), true);
}
BENCHMARK(refuseMillionRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return EXIT_FAILURE;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
