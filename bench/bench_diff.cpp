// Speed of comparing two full, compiled configurations (2 x 1024 topics, 2 x 500 SDO server
// rows, 2 x 256 SDO client rows, 2 x 30 PDOs, certificates, both device images) against
// loading the five documents of both alone, in the same run. The second configuration has a
// changed setting, a moved topic row and a changed SDO row, so every part of the compare has
// work. Each is measured in repetitions, the two interleaved; the closing line gives the
// medians and their ratio.

#include "compare/project_compare.h"
#include "full_configuration.h"
#include "image/image_compiler.h"
#include "median_reporter.h"
#include "project/project.h"

// Qt
#include <QTemporaryDir>

// standard
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

namespace {

QString g_before;
QString g_after;

// What an editor does on opening, for the five documents of both configurations.
void BM_LoadBothProjects(benchmark::State &state)
{
    for (auto _ : state) {
        const Project before = Project::load(g_before);
        const Project after = Project::load(g_after);
        if (!before.pdo.readable() || !after.pdo.readable()) {
            state.SkipWithError("a PDO document cannot be read");
            return;
        }
        benchmark::DoNotOptimize(&before);
        benchmark::DoNotOptimize(&after);
    }
}
BENCHMARK(BM_LoadBothProjects)->Unit(benchmark::kMillisecond)->Repetitions(9);

// The whole compare from the two folders: both loaded, settings, every table by its keys,
// the certificates hashed, both image pairs read, checked against their records and compared
// field by field.
void BM_DiffProjects(benchmark::State &state)
{
    int differences = 0;
    for (auto _ : state) {
        const Result<ProjectDiff> diff = compareProjects(g_before, g_after);
        if (!diff || diff->images.state != ImageChanges::State::Compared) {
            state.SkipWithError("the compare failed or did not compare the images");
            return;
        }
        differences = diff->count();
        benchmark::DoNotOptimize(&diff);
    }
    state.counters["differences"] = double(differences);
}
BENCHMARK(BM_DiffProjects)->Unit(benchmark::kMillisecond)->Repetitions(9);

bool compile(const QString &folder)
{
    ImageCompiler compiler;
    const Result<DeviceImages> images = compiler.Compile_Image(Project::load(folder));
    return images &&
           ImageCompiler::Write_Image_Files(*images, QDir(folder).filePath(QStringLiteral("bin")));
}

// The edits of the second configuration, through the documents' own load and save.
bool edit(const QString &folder)
{
    const QDir dir(folder);
    Result<ParGenDocument> settings =
        ParGenDocument::load(dir.filePath(QStringLiteral("ParGen.xml")));
    Result<MqttTopicDocument> topics =
        MqttTopicDocument::load(dir.filePath(QStringLiteral("MQTT_Set_Topic.xml")));
    Result<SdoServerDocument> server =
        SdoServerDocument::load(dir.filePath(QStringLiteral("SDO_Server_CANopen.xml")));
    if (!settings || !topics || !server)
        return false;
    settings->CANopen_IDDev = QStringLiteral("6");
    const QStringList moved = topics->publish.rowCells(3);
    for (int row = 3; row < 500; ++row)
        topics->publish.setRowCells(row, topics->publish.rowCells(row + 1));
    topics->publish.setRowCells(500, moved);
    server->read.setCell(7, SdoServerColumn::NByte, QStringLiteral("2"));
    return settings->save(dir.filePath(QStringLiteral("ParGen.xml"))) &&
           topics->save(dir.filePath(QStringLiteral("MQTT_Set_Topic.xml"))) &&
           server->save(dir.filePath(QStringLiteral("SDO_Server_CANopen.xml")));
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir folder;
    g_before = folder.filePath(QStringLiteral("Plant"));
    g_after = folder.filePath(QStringLiteral("Plant 2"));
    if (!folder.isValid() || !bench::writeFullConfiguration(g_before) ||
        !bench::writeFullConfiguration(g_after) || !edit(g_after) || !compile(g_before) ||
        !compile(g_after)) {
        std::fputs("cannot write the two full configurations\n", stderr);
        return 1;
    }

    bench::MedianReporter reporter;
    bench::runInterleaved(argc, argv, reporter);
    const auto *diff = reporter.median("BM_DiffProjects");
    const auto *load = reporter.median("BM_LoadBothProjects");
    if (diff && load)
        std::printf("median diff %.2f ms, median load of both %.2f ms, diff / load: %.2f\n",
                    diff->real, load->real, diff->real / load->real);
    return 0;
}
