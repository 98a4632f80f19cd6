#pragma once

#include "common/project_xml.h"

// Qt
#include <QByteArray>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

// standard
#include <optional>
#include <span>

class StringTable;

// The exit statuses of every command of dizazuredo-cli; scripts rely on them.
namespace CliExit {
constexpr int kSuccess = 0;
// The work was refused or failed: a check found errors, the compile refused a value, the
// connection test or the updater failed, an output could not be written.
constexpr int kRefused = 1;
// A wrong command line or input that cannot be read: a bad option or argument, a project
// folder or an input file that is missing or cannot be read. Nothing was written.
constexpr int kUsage = 2;
// The work was done, with warnings (commands whose findings have a warning level).
constexpr int kWarnings = 3;
} // namespace CliExit

// One positional argument of a command; optional ones come last.
struct CliArgument
{
    const char *name; // "PROJECT_DIR"
    const char *description;
    bool optional = false;
};

// One option of a command: "--name VALUE", or a flag "--name" when valueName is null. The
// description of an option with a value gives its unit and range, or the values it takes.
struct CliOption
{
    const char *name;
    const char *valueName;
    const char *description;
    bool repeatable = false; // may be given more than once (CliCall::values)
};

// A command line that passed the parser: the positional arguments after the command name and
// the options, each given at most once but for the repeatable ones.
class CliCall
{
public:
    CliCall(const char *command, const QCommandLineParser &parser, QStringList positional,
            QString usage)
        : m_command(command), m_parser(parser), m_positional(std::move(positional)),
          m_usage(std::move(usage))
    {
    }

    // The positional argument at index, empty when it was not given.
    QString argument(qsizetype index) const { return m_positional.value(index); }
    qsizetype argumentCount() const { return m_positional.size(); }
    bool isSet(const char *option) const { return m_parser.isSet(QLatin1String(option)); }
    QString value(const char *option) const { return m_parser.value(QLatin1String(option)); }
    // Every value of a repeatable option, in command-line order.
    QStringList values(const char *option) const { return m_parser.values(QLatin1String(option)); }

    // "dizazuredo-cli COMMAND: message" on standard error, in the one form every message of
    // the program has: a first word that is a plain word in lower case, no closing full stop.
    void printError(const QString &message) const;
    // printError, then the command's usage line and where its help is, on standard error;
    // returns CliExit::kUsage.
    int usageError(const QString &message) const;

    // The positional argument at index when it names a folder that can be read and holds a
    // configuration (isProjectFolder: a document or the bin folder); otherwise says "PATH is
    // not a project folder: REASON" and gives nothing (exit with kUsage).
    std::optional<QString> projectFolder(qsizetype index = 0) const;
    // The workspace folder: the one --workspace names when it is given and is a folder (else
    // said as "DIR is not a workspace folder: REASON", and nothing given: exit with kUsage),
    // otherwise the folder of the program.
    std::optional<QString> workspaceFolder() const;
    // Whether a project document can be used: not there, or parsed. A document that is there
    // but cannot be read or parsed is said with its reason (exit with kUsage).
    bool readable(const ProjectXml &document) const;
    // The value of an option that takes a number from low to high (boundedNumber), or
    // fallback when the option is not given. Any other value is said as "--OPTION needs WHAT
    // from LOW to HIGH" with the usage, and nothing is given (exit with kUsage).
    std::optional<double> numberOption(const char *option, const char *what, double low,
                                       double high, double fallback) const;

private:
    const char *m_command;
    const QCommandLineParser &m_parser;
    QStringList m_positional;
    QString m_usage;
};

// A number as people type one on a command line: decimal digits with an optional sign,
// fraction and exponent ("10", "0.5", "2e1", ".5"), from low to high, both included. Nothing
// for anything else: an empty text, blanks, "nan", "inf", hexadecimal ("0x10"), a number too
// large for a double ("1e309") or one outside the range.
std::optional<double> boundedNumber(const QString &text, double low, double high);

// An OUT argument that takes a file: "-" is standard output, never a file of that name.
inline bool isStandardOutput(const QString &out)
{
    return out == QLatin1String("-");
}

// Writes bytes to standard output and flushes it; false when they could not all be written.
bool writeStandardOutput(const QByteArray &bytes);

// Writes line and a line break to standard output as UTF-8.
void printOutLine(const QString &line);

// Whether a command's OUT argument names a file that the project in projectFolder keeps (one
// of its documents, images or certificate copies, projectFileAt), which a command must never
// replace with its output; when it does, says so on standard error. Standard output is none.
bool refusesProjectFile(const CliCall &call, const QString &projectFolder, const QString &out);

// The status of a compile or data sheet that stopped on error: a document that its editor
// cannot read either (more rows than its table, a section missing) is unreadable input, as
// check and export-table report it; anything else is a refused value.
int statusOfStoppedRun(const QString &projectFolder, const Error &error);

// The string table in the language remembered in the workspace's Dizazuredo.xml; a settings
// file that cannot be read or a language without its file is said on standard error, and the
// English texts are used.
StringTable workspaceStrings(const QString &workspace, const CliCall &call);

// One command of dizazuredo-cli: its name, one line for the command list, its positional
// arguments and options (each gets --help and its usage from them), and the function that
// runs it once the line has been parsed. A wrong line (unknown option, missing value, an
// option twice, too few or too many arguments) never reaches run: it gives CliExit::kUsage.
struct CliCommand
{
    const char *name;
    const char *summary;
    std::span<const CliArgument> arguments;
    std::span<const CliOption> options;
    int (*run)(const CliCall &call);
    const char *details = nullptr; // more lines for --help
};

// Runs the command line args (without the program name, the bytes as the system gave them)
// against commands and returns the exit status: the command's own, 0 after --help or
// --version, kUsage for a wrong line, an unknown command or an argument that is not UTF-8.
int runCommandLine(std::span<const CliCommand> commands, const QList<QByteArray> &args);
