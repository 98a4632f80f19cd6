// Speed of the project check on a full configuration (2 x 1024 topics, 2 x 500 SDO server
// rows, 2 x 256 SDO client rows, 2 x 30 PDOs, certificates present) against loading its five
// documents alone, in the same run. Each is measured in repetitions, the two interleaved;
// the closing line gives the medians and their ratio.

#include "check/data_array_map.h"
#include "check/project_check.h"
#include "full_configuration.h"
#include "lang/string_table.h"
#include "load_five_documents.h"
#include "median_reporter.h"
#include "project/project.h"

// Qt
#include <QTemporaryDir>

// standard
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

namespace {

QString g_project;

void BM_LoadFiveDocuments(benchmark::State &state)
{
    bench::loadFiveDocuments(state, g_project);
}
BENCHMARK(BM_LoadFiveDocuments)->Unit(benchmark::kMillisecond)->Repetitions(9);

// The whole check from the folder: load, map, every editor check, the compile and the data
// sheet, every warning rule.
void BM_ProjectCheck(benchmark::State &state)
{
    const StringTable strings;
    qsizetype findings = 0;
    for (auto _ : state) {
        const Project project = Project::load(g_project);
        const QList<Finding> list = checkProject(project, strings);
        findings = list.size();
        benchmark::DoNotOptimize(list.constData());
    }
    state.counters["findings"] = double(findings);
}
BENCHMARK(BM_ProjectCheck)->Unit(benchmark::kMillisecond)->Repetitions(9);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir folder;
    if (!folder.isValid() || !bench::writeFullConfiguration(folder.path())) {
        std::fputs("cannot write the full configuration\n", stderr);
        return 1;
    }
    g_project = folder.path();

    bench::MedianReporter reporter;
    bench::runInterleaved(argc, argv, reporter);
    const auto *check = reporter.median("BM_ProjectCheck");
    const auto *load = reporter.median("BM_LoadFiveDocuments");
    if (check && load)
        std::printf("median check %.2f ms, median load %.2f ms, check / load: %.2f\n", check->real,
                    load->real, check->real / load->real);
    return 0;
}
