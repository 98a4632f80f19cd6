#pragma once

// The baseline of the check and report benchmarks: what every editor does on opening, for all
// five documents (read and parse each file and fill its typed document). One definition, so
// that both ratios stand on the same floor.

#include "project/project.h"

// Qt
#include <QString>

// standard
#include <benchmark/benchmark.h>

namespace bench {

inline void loadFiveDocuments(benchmark::State &state, const QString &projectFolder)
{
    for (auto _ : state) {
        const Project project = Project::load(projectFolder);
        if (!project.pdo.readable()) {
            state.SkipWithError("the PDO document cannot be read");
            return;
        }
        benchmark::DoNotOptimize(&project);
    }
}

} // namespace bench
