#include "update/updater_start.h"

#include "platform/wait_clock.h"

// Qt
#include <QCoreApplication>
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

QString Updater::startFailureText(const StartFailure &failure, const QString &programPath)
{
    const QString path = QDir::toNativeSeparators(programPath);
    switch (failure.kind) {
    case StartFailure::Kind::NotFound:
        return QCoreApplication::translate("Updater", "The updater program was not found: %1")
            .arg(path);
    case StartFailure::Kind::NotExecutable:
        return QCoreApplication::translate("Updater", "The updater program is not executable: %1")
            .arg(path);
    case StartFailure::Kind::Failed:
        break;
    }
    return QCoreApplication::translate("Updater",
                                       "The updater program could not be started (%1): %2")
        .arg(failure.reason, path);
}

QString Updater::endText(const UpdaterOutcome &outcome, const QString &programPath, qint64 limitMs)
{
    const QString path = QDir::toNativeSeparators(programPath);
    if (!outcome.ended)
        return QCoreApplication::translate("Updater",
                                           "The updater program is still running after %1; it "
                                           "goes on without the configurator waiting for it: %2")
            .arg(limitMs % 1000 == 0 ? QStringLiteral("%1 s").arg(limitMs / 1000)
                                     : QStringLiteral("%1 ms").arg(limitMs),
                 path);
    if (outcome.exit.crashed)
        return QCoreApplication::translate("Updater", "The updater program crashed: %1").arg(path);
    if (outcome.exit.exitCode != 0)
        return QCoreApplication::translate("Updater",
                                           "The updater program ended with exit code %1: %2")
            .arg(outcome.exit.exitCode)
            .arg(path);
    return QString();
}

Result<UpdaterOutcome> Start_Program(ProgramRunner &runner, const QString &programPath,
                                     WaitClock &clock, qint64 limitMs,
                                     const std::function<void(qint64)> &onWait)
{
    if (const std::optional<StartFailure> failure = runner.start(programPath))
        return Error{Updater::startFailureText(*failure, programPath)};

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
