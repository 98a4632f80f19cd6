#pragma once

// standard
#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

namespace bench {

// The usual console table, and the median of every benchmark kept for the closing ratio of
// each program.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    struct Times
    {
        double real = 0;
        double cpu = 0;
    };

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (!run.error_occurred && run.aggregate_name == "median")
                m_medians[run.run_name.function_name] = {run.GetAdjustedRealTime(),
                                                         run.GetAdjustedCPUTime()};
        ConsoleReporter::ReportRuns(runs);
    }

    // The medians of the benchmark function name; null when it did not run or took no time.
    const Times *median(const std::string &name) const
    {
        const auto found = m_medians.find(name);
        return found != m_medians.end() && found->second.real > 0 && found->second.cpu > 0
                   ? &found->second
                   : nullptr;
    }

private:
    std::map<std::string, Times> m_medians;
};

// Runs the benchmarks with their repetitions in random order, so that a change of the
// machine's speed during the run (other work, frequency steps) reaches every median alike. A
// flag given on the command line comes later and wins.
inline void runInterleaved(int argc, char **argv, MedianReporter &reporter)
{
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char *> arguments(argv, argv + argc);
    arguments.insert(arguments.begin() + (argc > 0 ? 1 : 0), interleave);
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

} // namespace bench
