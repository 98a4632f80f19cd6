// Speed of the image compiler on a full configuration: every table at the capacity of its
// editor (500 SDO server rows per table, 256 SDO client rows, 30 PDO rows, 1024 publish and
// 1024 subscribe topics) and the TLS certificates present. In the same run, pugixml alone
// parses the five documents; the closing line gives the ratio of the two.
//
//   bench_compile                      run the benchmarks
//   bench_compile --write-project DIR  only write the full configuration into DIR (to
//                                      measure dizazuredo-cli compile DIR on it)

#include "full_configuration.h"
#include "image/image_compiler.h"

// Qt
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// standard
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {

using bench::writeFullConfiguration;

QString g_project;

void BM_CompileImage(benchmark::State &state)
{
    const DocumentPaths paths = ImageCompiler::pathsInProject(g_project);
    ImageCompiler compiler;
    qsizetype bank2Size = 0;
    for (auto _ : state) {
        const Result<DeviceImages> images = compiler.Compile_Image(paths);
        if (!images) {
            state.SkipWithError(images.error().message.toStdString().c_str());
            break;
        }
        bank2Size = images->bank2.size();
        benchmark::DoNotOptimize(images->bank2.constData());
    }
    state.counters["bank2_bytes"] = double(bank2Size);
}
BENCHMARK(BM_CompileImage)->Unit(benchmark::kMillisecond);

void BM_PugixmlParsesTheFiveDocuments(benchmark::State &state)
{
    const DocumentPaths paths = ImageCompiler::pathsInProject(g_project);
    const QByteArray files[] = {QFile::encodeName(paths.parGen), QFile::encodeName(paths.sdoServer),
                                QFile::encodeName(paths.sdoClient), QFile::encodeName(paths.pdo),
                                QFile::encodeName(paths.mqttSetTopic)};
    for (auto _ : state) {
        for (const QByteArray &file : files) {
            pugi::xml_document document;
            const pugi::xml_parse_result parsed = document.load_file(file.constData());
            if (!parsed) {
                state.SkipWithError(parsed.description());
                return;
            }
            benchmark::DoNotOptimize(document.first_child());
        }
    }
}
BENCHMARK(BM_PugixmlParsesTheFiveDocuments)->Unit(benchmark::kMillisecond);

// Prints the usual table and keeps each benchmark's mean time for the closing ratio.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            // With repetitions, the mean of the repetitions stands for the benchmark.
            if (!run.error_occurred &&
                (run.run_type == Run::RT_Iteration || run.aggregate_name == "mean"))
                m_times[run.run_name.function_name] = {run.GetAdjustedRealTime(),
                                                       run.GetAdjustedCPUTime()};
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatio() const
    {
        const auto compile = m_times.find("BM_CompileImage");
        const auto parse = m_times.find("BM_PugixmlParsesTheFiveDocuments");
        if (compile == m_times.end() || parse == m_times.end() || parse->second.real <= 0 ||
            parse->second.cpu <= 0)
            return;
        std::printf("whole compile / pugixml parsing the five documents: %.2f (real time), "
                    "%.2f (CPU time)\n",
                    compile->second.real / parse->second.real,
                    compile->second.cpu / parse->second.cpu);
    }

private:
    struct Times
    {
        double real = 0;
        double cpu = 0;
    };
    std::map<std::string, Times> m_times;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::string(argv[1]) == "--write-project") {
        if (!writeFullConfiguration(QString::fromLocal8Bit(argv[2]))) {
            std::fprintf(stderr, "cannot write the configuration into %s\n", argv[2]);
            return 1;
        }
        return 0;
    }

    QTemporaryDir folder;
    if (!folder.isValid() || !writeFullConfiguration(folder.path())) {
        std::fputs("cannot write the full configuration\n", stderr);
        return 1;
    }
    g_project = folder.path();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio();
    benchmark::Shutdown();
    return 0;
}
