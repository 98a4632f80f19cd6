// Start-up of the desktop program up to its main window on screen, against a bare QMainWindow
// shown the same way, in the same run. The main window starts on a workspace that restores a
// full configuration (every table at the capacity of its editor), so whatever the start reads
// of the open project is read at full size. Each is measured in repetitions, the two
// interleaved; the closing lines give the medians and their ratios.
//
// Two views of the start:
// - BM_BareProgram / BM_Program: a whole start in a fresh process, the way a user starts the
//   program (libraries, QApplication, fonts, the window, its first paint, the exit). The bare
//   program is this benchmark itself with --bare-window; the program is dizazuredo beside it
//   with --quit-after-show, or the one DIZ_PROGRAM names. Both leave their event loop once the
//   window is on screen without closing it, so the program's save of its settings on close is
//   not counted.
// - BM_BareMainWindow / BM_MainWindow: the window alone, in this warm process.
//
// For figures that do not follow the machine's speed, count instructions with callgrind:
//   valgrind --tool=callgrind build/bin/bench_startup --bare-window
//   valgrind --tool=callgrind build/bin/dizazuredo --workspace WS --quit-after-show
// where WS is a workspace written by build/bin/bench_startup --write-workspace WS.

#include "app/ui/main_window.h"
#include "common/app_settings.h"
#include "common/settings_file.h"
#include "common/ui/quit_when_exposed.h"
#include "common/workspace.h"
#include "full_configuration.h"
#include "median_reporter.h"

// Qt
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

// standard
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

const char kConfiguration[] = "Full";

QString g_workspace;
QString g_program;

// A workspace whose Dizazuredo.xml names the configuration kConfiguration, and that
// configuration's folder in PROJECTS with its five documents at full size.
bool writeWorkspace(const QString &workspace)
{
    AppSettings settings;
    setWorkspace(settings, workspace);
    createWorkspaceFolders(settings);
    settings.configurationName = QString::fromLatin1(kConfiguration);
    const QString project =
        QDir(settings.projectsFolder).filePath(QString::fromLatin1(kConfiguration));
    return QDir().mkpath(project) && bench::writeFullConfiguration(project) &&
           Save_Setting(settingsFilePath(settings), settings).ok();
}

// Shows window and waits until it is mapped and its first paint is done.
bool showUntilExposed(QWidget &window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    QCoreApplication::processEvents();
    return true;
}

// The floor every Qt program pays: a bare main window, created, shown and painted.
void BM_BareMainWindow(benchmark::State &state)
{
    for (auto _ : state) {
        auto window = std::make_unique<QMainWindow>();
        window->resize(694, 572);
        if (!showUntilExposed(*window)) {
            state.SkipWithError("the window was not exposed");
            return;
        }
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareMainWindow)->Unit(benchmark::kMillisecond)->Repetitions(15);

// The program's start: the main window's start sequence on the workspace (settings, string
// table, the restored configuration, every dialog created), then shown and painted.
void BM_MainWindow(benchmark::State &state)
{
    for (auto _ : state) {
        auto window = std::make_unique<TFDizazuredoeFirmWare>(g_workspace);
        if (!window->context().settings.isConfigurationOpen()) {
            state.SkipWithError("the configuration was not restored");
            return;
        }
        if (!showUntilExposed(*window)) {
            state.SkipWithError("the window was not exposed");
            return;
        }
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainWindow)->Unit(benchmark::kMillisecond)->Repetitions(15);

// The bare program: QApplication and a QMainWindow of the main window's size, until it is on
// screen.
int runBareWindow(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(694, 572);
    QuitWhenExposed quitWhenExposed;
    window.winId();
    window.windowHandle()->installEventFilter(&quitWhenExposed);
    window.show();
    return app.exec();
}

// Runs program with arguments to its end; false when it did not end well.
bool runProcess(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// A fresh process with a bare main window, up to the window on screen and out.
void BM_BareProgram(benchmark::State &state)
{
    const QString self = QCoreApplication::applicationFilePath();
    for (auto _ : state) {
        if (!runProcess(self, {QStringLiteral("--bare-window")})) {
            state.SkipWithError("the bare program failed");
            return;
        }
    }
}
BENCHMARK(BM_BareProgram)->Unit(benchmark::kMillisecond)->Repetitions(15)->UseRealTime();

// A fresh process of the program on the full workspace, up to its main window on screen and
// out.
void BM_Program(benchmark::State &state)
{
    for (auto _ : state) {
        if (!runProcess(g_program, {QStringLiteral("--workspace"), g_workspace,
                                    QStringLiteral("--quit-after-show")})) {
            state.SkipWithError("the program failed");
            return;
        }
    }
}
BENCHMARK(BM_Program)->Unit(benchmark::kMillisecond)->Repetitions(15)->UseRealTime();

// "what: median PROGRAM x ms, median BARE y ms, ratio r", when both ran.
void printRatio(const bench::MedianReporter &reporter, const char *what, const char *program,
                const char *bare)
{
    const auto *mine = reporter.median(program);
    const auto *floor = reporter.median(bare);
    if (mine && floor)
        std::printf("%s: median %s %.2f ms, median %s %.2f ms, ratio %.3f\n", what, program,
                    mine->real, bare, floor->real, mine->real / floor->real);
}

} // namespace

int main(int argc, char **argv)
{
    // Set here, so that the programs started from here inherit it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 2 && std::strcmp(argv[1], "--bare-window") == 0)
        return runBareWindow(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dizazuredo"));
    if (argc == 3 && std::strcmp(argv[1], "--write-workspace") == 0)
        return writeWorkspace(QString::fromLocal8Bit(argv[2])) ? 0 : 1;

    QTemporaryDir folder;
    if (!folder.isValid() || !writeWorkspace(folder.path())) {
        std::fputs("cannot write the workspace\n", stderr);
        return 1;
    }
    g_workspace = folder.path();
    g_program =
        qEnvironmentVariableIsEmpty("DIZ_PROGRAM")
            ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("dizazuredo"))
            : qEnvironmentVariable("DIZ_PROGRAM");

    bench::MedianReporter reporter;
    bench::runInterleaved(argc, argv, reporter);
    printRatio(reporter, "whole start", "BM_Program", "BM_BareProgram");
    printRatio(reporter, "window alone", "BM_MainWindow", "BM_BareMainWindow");
    return 0;
}
