#pragma once

// Qt
#include <QString>

// standard
#include <memory>
#include <optional>

// Why a program could not be started.
struct StartFailure
{
    enum class Kind
    {
        NotFound,      // no file at the path
        NotExecutable, // a folder, or a file without the right to run it
        Failed,        // the system refused to start it; reason says why
    };
    Kind kind = Kind::Failed;
    QString reason; // the system's words (for Failed), without the name of a system call
};

// How a started program ended.
struct ProgramExit
{
    bool crashed = false; // ended by a signal or a crash; exitCode means nothing then
    int exitCode = 0;
};

// Starts one program and reports when it has ended, without blocking the caller.
class ProgramRunner
{
public:
    virtual ~ProgramRunner() = default;

    // Starts the executable at programPath with no arguments and without a shell, in the
    // caller's working folder. Nothing when it runs, else why it could not be started.
    virtual std::optional<StartFailure> start(const QString &programPath) = 0;

    // How the program ended, once it has; nothing while it runs. Never waits; the ending is
    // noticed while the thread's events are delivered.
    virtual std::optional<ProgramExit> exit() = 0;

    // The operating system's id of the running program, 0 when none runs.
    virtual qint64 processId() const = 0;

    // Stops watching a program that is still running and leaves it running on its own.
    virtual void abandon() = 0;
};

// Runs programs as processes of the operating system.
std::unique_ptr<ProgramRunner> createSystemProgramRunner();
