// Speed of the image compiler on a full configuration: every table at the capacity of its
// editor (500 SDO server rows per table, 256 SDO client rows, 30 PDO rows, 1024 publish and
// 1024 subscribe topics) and the TLS certificates present. In the same run, pugixml alone
// parses the five documents. Each is measured in repetitions, the two interleaved in random
// order so that a change of the machine's speed reaches both alike; the closing line gives
// the medians and their ratio.
//
//   bench_compile                      run the benchmarks
//   bench_compile --write-project DIR  only write the full configuration into DIR (to
//                                      measure dizazuredo-cli compile DIR on it)
//   bench_compile --once compile|parse DIR [N]
//                                      N compiles (default 1), or N parses of the five
//                                      documents, of the configuration in DIR and nothing
//                                      else: for counting instructions, where the ratio of the
//                                      two counts does not depend on the machine's load:
//       valgrind --tool=callgrind --toggle-collect='*compileOnce*'
//                bench_compile --once compile DIR 5
//       and the same with '*parseOnce*' and parse

#include "full_configuration.h"
#include "image/image_compiler.h"
#include "median_reporter.h"

// Qt
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// standard
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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
BENCHMARK(BM_CompileImage)->Unit(benchmark::kMillisecond)->Repetitions(9);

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
BENCHMARK(BM_PugixmlParsesTheFiveDocuments)->Unit(benchmark::kMillisecond)->Repetitions(9);

// One compile of the configuration at paths; false when it fails. Kept out of line so that an
// instruction counter can collect this function alone (--toggle-collect). The compiler is
// used again from run to run, as BM_CompileImage does.
[[gnu::noinline]] bool compileOnce(ImageCompiler &compiler, const DocumentPaths &paths)
{
    const Result<DeviceImages> images = compiler.Compile_Image(paths);
    if (!images) {
        std::fprintf(stderr, "%s\n", images.error().message.toLocal8Bit().constData());
        return false;
    }
    benchmark::DoNotOptimize(images->bank2.constData());
    return true;
}

// pugixml parsing the five documents at files once, as BM_PugixmlParsesTheFiveDocuments does.
[[gnu::noinline]] bool parseOnce(const std::vector<QByteArray> &files)
{
    for (const QByteArray &file : files) {
        pugi::xml_document document;
        if (!document.load_file(file.constData())) {
            std::fprintf(stderr, "cannot parse %s\n", file.constData());
            return false;
        }
        benchmark::DoNotOptimize(document.first_child());
    }
    return true;
}

// `--once compile|parse DIR [N]`: N compiles (or parses of the five documents) of the
// configuration in DIR and nothing else; 0 when all succeeded.
int runOnce(const std::string &what, const QString &folder, int times)
{
    const DocumentPaths paths = ImageCompiler::pathsInProject(folder);
    const std::vector<QByteArray> files = {
        QFile::encodeName(paths.parGen), QFile::encodeName(paths.sdoServer),
        QFile::encodeName(paths.sdoClient), QFile::encodeName(paths.pdo),
        QFile::encodeName(paths.mqttSetTopic)};
    if (what != "compile" && what != "parse") {
        std::fprintf(stderr, "--once takes compile or parse\n");
        return 2;
    }
    ImageCompiler compiler;
    for (int i = 0; i < times; ++i)
        if (!(what == "compile" ? compileOnce(compiler, paths) : parseOnce(files)))
            return 1;
    return 0;
}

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
    if ((argc == 4 || argc == 5) && std::string(argv[1]) == "--once")
        return runOnce(argv[2], QString::fromLocal8Bit(argv[3]),
                       argc == 5 ? std::atoi(argv[4]) : 1);

    QTemporaryDir folder;
    if (!folder.isValid() || !writeFullConfiguration(folder.path())) {
        std::fputs("cannot write the full configuration\n", stderr);
        return 1;
    }
    g_project = folder.path();

    bench::MedianReporter reporter;
    bench::runInterleaved(argc, argv, reporter);
    const auto *compile = reporter.median("BM_CompileImage");
    const auto *parse = reporter.median("BM_PugixmlParsesTheFiveDocuments");
    if (compile && parse)
        std::printf("median compile %.2f ms, median parse %.2f ms; whole compile / pugixml "
                    "parsing the five documents: %.2f (real time), %.2f (CPU time)\n",
                    compile->real, parse->real, compile->real / parse->real,
                    compile->cpu / parse->cpu);
    return 0;
}
