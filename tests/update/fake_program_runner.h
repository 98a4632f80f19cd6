#pragma once

#include "platform/program_runner.h"

// Qt
#include <QStringList>

// A program that ends after a given number of polls with a given exit code.
class FakeProgramRunner final : public ProgramRunner
{
public:
    Status start(const QString &programPath) override
    {
        started.append(programPath);
        if (!startError.isEmpty())
            return Error{startError};
        m_polls = 0;
        return Status::success();
    }

    std::optional<ProgramExit> exit() override
    {
        if (pollsUntilExit >= 0 && m_polls++ >= pollsUntilExit)
            return ProgramExit{false, exitCode};
        return std::nullopt;
    }

    qint64 processId() const override { return 4242; }
    void abandon() override { ++abandoned; }

    QStringList started;
    QString startError;
    int pollsUntilExit = 0; // -1: never ends
    int exitCode = 0;
    int abandoned = 0;

private:
    int m_polls = 0;
};
