#pragma once

#include "platform/program_runner.h"

// Qt
#include <QStringList>

// A program that ends after a given number of polls with a given exit code or a crash.
class FakeProgramRunner final : public ProgramRunner
{
public:
    std::optional<StartFailure> start(const QString &programPath) override
    {
        started.append(programPath);
        if (startFailure)
            return startFailure;
        m_polls = 0;
        return std::nullopt;
    }

    std::optional<ProgramExit> exit() override
    {
        if (pollsUntilExit >= 0 && m_polls++ >= pollsUntilExit)
            return ProgramExit{crashed, exitCode};
        return std::nullopt;
    }

    qint64 processId() const override { return 4242; }
    void abandon() override { ++abandoned; }

    QStringList started;
    std::optional<StartFailure> startFailure;
    int pollsUntilExit = 0; // -1: never ends
    int exitCode = 0;
    bool crashed = false;
    int abandoned = 0;

private:
    int m_polls = 0;
};
