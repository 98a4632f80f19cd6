// Speed of the commissioning report of a full configuration (2 x 1024 topics, 2 x 500 SDO
// server rows, 2 x 256 SDO client rows, 2 x 30 PDOs, certificates present) against loading its
// five documents alone, in the same run. Each is measured in repetitions, the two
// interleaved; the closing line gives the medians and their ratio.

#include "full_configuration.h"
#include "lang/string_table.h"
#include "load_five_documents.h"
#include "median_reporter.h"
#include "project/project.h"
#include "report/commissioning_report.h"

// Qt
#include <QGuiApplication>
#include <QTemporaryDir>

// standard
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

QString g_project;

void BM_LoadFiveDocuments(benchmark::State &state)
{
    bench::loadFiveDocuments(state, g_project);
}
BENCHMARK(BM_LoadFiveDocuments)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The whole report from the folder to the PDF bytes in memory: load, check, map, layout and
// painting of every page.
void BM_Report(benchmark::State &state)
{
    const StringTable strings;
    qsizetype bytes = 0;
    for (auto _ : state) {
        const Result<QByteArray> pdf = commissioningReport(g_project, strings);
        if (!pdf) {
            state.SkipWithError(qPrintable(pdf.error().message));
            return;
        }
        bytes = pdf->size();
        benchmark::DoNotOptimize(pdf->constData());
    }
    state.counters["kB"] = double(bytes) / 1024;
}
BENCHMARK(BM_Report)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid() || !bench::writeFullConfiguration(folder.path())) {
        std::fputs("cannot write the full configuration\n", stderr);
        return 1;
    }
    g_project = folder.path();

    bench::MedianReporter reporter;
    bench::runInterleaved(argc, argv, reporter);
    const auto *report = reporter.median("BM_Report");
    const auto *load = reporter.median("BM_LoadFiveDocuments");
    if (report && load)
        std::printf("median report %.2f ms, median load %.2f ms, report / load: %.2f\n",
                    report->real, load->real, report->real / load->real);
    return 0;
}
