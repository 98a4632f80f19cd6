#include "update/updater_start.h"

#include "platform/wait_clock.h"

// Qt
#include <QDir>

QString Updater::programPath(const QString &workspace)
{
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("Ethernet_Update.exe");
#else
    const QString name = QStringLiteral("Ethernet_Update");
#endif
    return QDir::toNativeSeparators(workspace + QLatin1Char('/') + name);
}

Result<UpdaterOutcome> Start_Program(ProgramRunner &runner, const QString &programPath,
                                     WaitClock &clock, qint64 limitMs,
                                     const std::function<void(qint64)> &onWait)
{
    const Status started = runner.start(programPath);
    if (!started)
        return started.error();

    UpdaterOutcome outcome;
    outcome.processId = runner.processId();
    const qint64 start = clock.nowMs();
    for (;;) {
        if (const std::optional<ProgramExit> exit = runner.exit()) {
            outcome.ended = true;
            outcome.exit = *exit;
            return outcome;
        }
        const qint64 waited = clock.nowMs() - start;
        if (waited >= limitMs) {
            runner.abandon();
            return outcome;
        }
        if (onWait)
            onWait(waited);
        clock.wait(Updater::kWaitStepMs);
    }
}
