#pragma once

// Qt
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

// standard
#include <span>

// One positional argument of a command; optional ones come last.
struct CliArgument
{
    const char *name; // "PROJECT_DIR"
    const char *description;
    bool optional = false;
};

// One option of a command: "--name VALUE", or a flag "--name" when valueName is null.
struct CliOption
{
    const char *name;
    const char *valueName;
    const char *description;
};

// A command line that passed the parser: the positional arguments after the command name and
// the options, each given at most once.
class CliCall
{
public:
    CliCall(const char *command, const QCommandLineParser &parser, QStringList positional,
            QString help)
        : m_command(command), m_parser(parser), m_positional(std::move(positional)),
          m_help(std::move(help))
    {
    }

    // The positional argument at index, empty when it was not given.
    QString argument(qsizetype index) const { return m_positional.value(index); }
    qsizetype argumentCount() const { return m_positional.size(); }
    bool isSet(const char *option) const { return m_parser.isSet(QLatin1String(option)); }
    QString value(const char *option) const { return m_parser.value(QLatin1String(option)); }

    // "dizazuredo-cli COMMAND: message" on standard error.
    void printError(const QString &message) const;
    // printError, then the command's help on standard error; returns the usage status 2.
    int usageError(const QString &message) const;

private:
    const char *m_command;
    const QCommandLineParser &m_parser;
    QStringList m_positional;
    QString m_help;
};

// One command of dizazuredo-cli: its name, one line for the command list, its positional
// arguments and options (each gets --help and its usage from them), and the function that
// runs it once the line has been parsed. A wrong line (unknown option, missing value, an
// option twice, too few or too many arguments) never reaches run: it gives status 2.
struct CliCommand
{
    const char *name;
    const char *summary;
    std::span<const CliArgument> arguments;
    std::span<const CliOption> options;
    int (*run)(const CliCall &call);
    const char *details = nullptr; // more lines for --help, such as the exit statuses
};

// Runs the command line args (without the program name) against commands and returns the exit
// status: the command's own, 0 after --help, 2 for a wrong line or an unknown command.
int runCommandLine(std::span<const CliCommand> commands, QStringList args);
