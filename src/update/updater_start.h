#pragma once

#include "base/result.h"
#include "platform/program_runner.h"

// Qt
#include <QString>

// standard
#include <functional>

class WaitClock;

namespace Updater {
// How long the configurator waits for the updater before it leaves it running on its own.
constexpr qint64 kWaitLimitMs = 150000;
constexpr int kWaitStepMs = 10;
// The updater program in the workspace folder.
QString programPath(const QString &workspace);
// Why the updater at programPath could not be started, in the user's words.
QString startFailureText(const StartFailure &failure, const QString &programPath);
} // namespace Updater

struct UpdaterOutcome
{
    bool ended = false; // false: still running when the wait limit was reached
    ProgramExit exit;   // meaningful when ended
    qint64 processId = 0;
};

namespace Updater {
// What the end of the updater means to the user, naming the program: its exit code when not
// 0, a crash, or still running when the wait limit of limitMs was reached. Empty when it
// ended with exit code 0.
QString endText(const UpdaterOutcome &outcome, const QString &programPath, qint64 limitMs);
} // namespace Updater

// Starts the program at programPath without arguments and waits until it ends or limitMs have
// passed on clock, in 10 ms steps; a program still running then is left running. Each step
// first reports the milliseconds waited so far to onWait (when set), so onWait runs only
// once the program has really started. The error says why the program could not be started
// and names it (startFailureText).
Result<UpdaterOutcome> Start_Program(ProgramRunner &runner, const QString &programPath,
                                     WaitClock &clock, qint64 limitMs = Updater::kWaitLimitMs,
                                     const std::function<void(qint64)> &onWait = {});
