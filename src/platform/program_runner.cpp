#include "platform/program_runner.h"

// Qt
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

// standard
#include <vector>

namespace {

// A QProcess kills its program when it is destroyed. A program that is no longer waited for
// must keep running, so its QProcess is kept here until the configurator ends, and is never
// destroyed (the list is reachable for the whole run on purpose).
std::vector<QProcess *> &abandonedProcesses()
{
    static auto *processes = new std::vector<QProcess *>;
    return *processes;
}

class QtProgramRunner final : public ProgramRunner
{
public:
    ~QtProgramRunner() override
    {
        if (m_process && m_process->state() != QProcess::NotRunning)
            abandon();
    }

    std::optional<StartFailure> start(const QString &programPath) override
    {
        if (m_process && m_process->state() != QProcess::NotRunning)
            abandon();
        // The two common causes are told apart before the system is asked, so that the user
        // reads them in plain words.
        const QFileInfo file(programPath);
        if (!file.exists())
            return StartFailure{StartFailure::Kind::NotFound, QString()};
        if (file.isDir() || !file.isExecutable())
            return StartFailure{StartFailure::Kind::NotExecutable, QString()};
        m_process = std::make_unique<QProcess>();
        m_process->setProgram(programPath);
        m_process->setArguments({});
        // The program's own output goes where the configurator's goes.
        m_process->setProcessChannelMode(QProcess::ForwardedChannels);
        m_process->start(QIODevice::ReadOnly);
        if (!m_process->waitForStarted(-1)) {
            // "execve: Exec format error" tells a user nothing about execve.
            static const QRegularExpression systemCall(
                QStringLiteral("^(execve|execvp|execv|fork|vfork|posix_spawn|chdir)\\s*:\\s*"));
            QString reason = m_process->errorString();
            reason.remove(systemCall);
            m_process.reset();
            return StartFailure{StartFailure::Kind::Failed, reason};
        }
        return std::nullopt;
    }

    std::optional<ProgramExit> exit() override
    {
        if (!m_process)
            return std::nullopt;
        if (m_process->state() != QProcess::NotRunning)
            m_process->waitForFinished(0);
        if (m_process->state() != QProcess::NotRunning)
            return std::nullopt;
        return ProgramExit{m_process->exitStatus() == QProcess::CrashExit, m_process->exitCode()};
    }

    qint64 processId() const override
    {
        return m_process && m_process->state() != QProcess::NotRunning ? m_process->processId() : 0;
    }

    void abandon() override
    {
        if (m_process)
            abandonedProcesses().push_back(m_process.release());
    }

private:
    std::unique_ptr<QProcess> m_process;
};

} // namespace

std::unique_ptr<ProgramRunner> createSystemProgramRunner()
{
    return std::make_unique<QtProgramRunner>();
}
