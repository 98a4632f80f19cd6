#include "cli/command_line.h"

#include "common/app_settings.h"
#include "common/document_paths.h"
#include "common/maker_site.h"
#include "common/settings_file.h"
#include "common/workspace.h"
#include "lang/language_file.h"
#include "lang/string_table.h"
#include "project/project.h"
#include "project/project_folder.h"

// Qt
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

// standard
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The help is laid out for a terminal this wide.
constexpr qsizetype kColumns = 80;
// A name column (option or argument) is at most this wide; a longer name stands on a line of
// its own, its description below it.
constexpr qsizetype kNameColumn = 22;

const QString kProgram = QStringLiteral("dizazuredo-cli");

void printTo(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

void appendLine(QString &out, const QString &line)
{
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1) == QLatin1Char(' '))
        --end;
    out += line.left(end) + QLatin1Char('\n');
}

// text laid out in lines of at most kColumns, broken only between words; each line after the
// first starts with indent blanks, the first with lead (padded to indent; a lead wider than
// that takes the first line alone). A line break in text starts a new paragraph. A word wider
// than a line stands alone on its line rather than being cut.
QString laidOut(const QString &lead, const QString &text, qsizetype indent)
{
    QString out;
    QString line = lead;
    qsizetype leadEnd = lead.size();
    while (leadEnd > 0 && lead.at(leadEnd - 1) == QLatin1Char(' '))
        --leadEnd;
    if (leadEnd > 0 && leadEnd + 1 > indent && !text.isEmpty()) {
        appendLine(out, lead);
        line.clear();
    }
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        line = line.leftJustified(indent, QLatin1Char(' '));
        bool lineHasWord = false;
        for (const QString &word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (lineHasWord && line.size() + 1 + word.size() > kColumns) {
                appendLine(out, line);
                line = QString(indent, QLatin1Char(' '));
                lineHasWord = false;
            }
            if (lineHasWord)
                line += QLatin1Char(' ');
            line += word;
            lineHasWord = true;
        }
        appendLine(out, line);
        line.clear();
    }
    return out;
}

struct HelpRow
{
    QString name;
    QString description;
};

// Rows of names and descriptions, the descriptions in one column.
QString table(const QList<HelpRow> &rows)
{
    qsizetype width = 0;
    for (const HelpRow &row : rows)
        if (row.name.size() <= kNameColumn)
            width = std::max(width, row.name.size());
    QString out;
    for (const HelpRow &row : rows)
        out += laidOut(QStringLiteral("  ") + row.name, row.description, 2 + width + 2);
    return out;
}

QString usageLine(const CliCommand &command)
{
    QString usage = kProgram + QLatin1Char(' ') + QLatin1String(command.name);
    for (const CliArgument &argument : command.arguments)
        usage += argument.optional ? QStringLiteral(" [%1]").arg(QLatin1String(argument.name))
                                   : QLatin1Char(' ') + QLatin1String(argument.name);
    usage += QStringLiteral(" [options]");
    return laidOut(QStringLiteral("usage: "), usage, 7);
}

QString optionName(const CliOption &option)
{
    QString name = QStringLiteral("--") + QLatin1String(option.name);
    if (option.valueName)
        name += QStringLiteral(" <%1>").arg(QLatin1String(option.valueName));
    return name;
}

const HelpRow kHelpRow{QStringLiteral("-h, --help"), QStringLiteral("Shows this help.")};

QString programHelp(std::span<const CliCommand> commands)
{
    QString text = QStringLiteral("usage: dizazuredo-cli COMMAND [arguments] [options]\n"
                                  "       dizazuredo-cli --help | --version\n\n"
                                  "Commands:\n");
    QList<HelpRow> rows;
    for (const CliCommand &command : commands)
        rows.append({QString::fromLatin1(command.name), QString::fromLatin1(command.summary)});
    text += table(rows);
    text += QStringLiteral("\nOptions:\n");
    text += table(
        {kHelpRow,
         {QStringLiteral("-v, --version"), QStringLiteral("Prints the version of the program.")}});
    text += QStringLiteral("\nExit status, the same in every command:\n");
    text += table({
        {QStringLiteral("0"), QStringLiteral("Success.")},
        {QStringLiteral("1"), QStringLiteral("The work was refused or failed: a check found "
                                             "errors, the compile refused a value, the "
                                             "connection test or the updater failed, an output "
                                             "could not be written.")},
        {QStringLiteral("2"), QStringLiteral("A wrong command line or input that cannot be "
                                             "read: a bad option or argument, a project folder "
                                             "or a file that is missing or cannot be read. "
                                             "Nothing is written.")},
        {QStringLiteral("3"), QStringLiteral("Success with warnings, in the commands whose "
                                             "findings have warnings (check, test-connection, "
                                             "check-certificates).")},
    });
    text += QStringLiteral("\n'dizazuredo-cli COMMAND --help' describes one command.\n");
    return text;
}

QString commandHelp(const CliCommand &command)
{
    QString text = usageLine(command) + QLatin1Char('\n');
    text += laidOut({}, QString::fromLatin1(command.summary), 0);
    if (command.details)
        text += laidOut({}, QString::fromLatin1(command.details), 0);
    if (!command.arguments.empty()) {
        QList<HelpRow> rows;
        for (const CliArgument &argument : command.arguments)
            rows.append(
                {QString::fromLatin1(argument.name), QString::fromLatin1(argument.description)});
        text += QStringLiteral("\nArguments:\n") + table(rows);
    }
    QList<HelpRow> rows{kHelpRow};
    for (const CliOption &option : command.options)
        rows.append({optionName(option), QString::fromLatin1(option.description)});
    text += QStringLiteral("\nOptions:\n") + table(rows);
    text += QLatin1Char('\n') + laidOut({},
                                        QStringLiteral("The exit statuses are the same in every "
                                                       "command; 'dizazuredo-cli --help' lists "
                                                       "them."),
                                        0);
    return text;
}

// The one form of a message after "dizazuredo-cli COMMAND: ". Qt's parser and the core write
// sentences for message boxes ("Unknown option 'x'.", "Cannot read ..."); their first word
// goes to lower case when it is a plain capitalised word (never a file name such as
// "ParGen.xml" nor a name in capitals), and a closing full stop is dropped.
QString messageForm(QString message)
{
    qsizetype wordEnd = 0;
    while (wordEnd < message.size() && message.at(wordEnd).isLetter())
        ++wordEnd;
    const bool plainWord = wordEnd > 0 && message.at(0).isUpper() &&
                           std::all_of(message.begin() + 1, message.begin() + wordEnd,
                                       [](QChar c) { return c.isLower(); }) &&
                           (wordEnd == message.size() || message.at(wordEnd) == QLatin1Char(' '));
    if (plainWord && wordEnd > 1)
        message[0] = message.at(0).toLower();
    if (message.endsWith(QLatin1Char('.')) && !message.endsWith(QLatin1String("..")))
        message.chop(1);
    return message;
}

// raw as text, each byte that is no part of a UTF-8 character written as \xFF; empty when
// raw is all UTF-8.
QString invalidUtf8(const QByteArray &raw)
{
    QString text;
    bool invalid = false;
    for (qsizetype i = 0; i < raw.size();) {
        const auto lead = quint8(raw.at(i));
        const qsizetype length = lead < 0x80             ? 1
                                 : (lead & 0xE0) == 0xC0 ? 2
                                 : (lead & 0xF0) == 0xE0 ? 3
                                 : (lead & 0xF8) == 0xF0 ? 4
                                                         : 0;
        const QByteArray character = raw.mid(i, length);
        // decoding and encoding again also finds over-long forms and surrogates
        const QString decoded = QString::fromUtf8(character);
        if (length > 0 && character.size() == length && decoded.toUtf8() == character) {
            text += decoded;
            i += length;
        } else {
            text += QStringLiteral("\\x") +
                    QString::number(lead, 16).toUpper().rightJustified(2, QLatin1Char('0'));
            invalid = true;
            ++i;
        }
    }
    return invalid ? text : QString();
}

void printProgramError(const QString &message)
{
    printTo(stderr, QStringLiteral("%1: %2\n'%1 --help' lists the commands.\n")
                        .arg(kProgram, messageForm(message)));
}

} // namespace

void CliCall::printError(const QString &message) const
{
    printTo(stderr, QStringLiteral("%1 %2: %3\n")
                        .arg(kProgram, QString::fromLatin1(m_command), messageForm(message)));
}

int CliCall::usageError(const QString &message) const
{
    printError(message);
    printTo(stderr, m_usage + QStringLiteral("'%1 %2 --help' describes the command.\n")
                                  .arg(kProgram, QString::fromLatin1(m_command)));
    return CliExit::kUsage;
}

namespace {

// Why path cannot be used as a folder; empty when it can.
QString folderFault(const QString &path)
{
    const QFileInfo folder(path);
    if (!folder.exists())
        return QStringLiteral("it does not exist");
    if (!folder.isDir())
        return QStringLiteral("it is not a folder");
    if (!folder.isReadable() || !folder.isExecutable())
        return QStringLiteral("it cannot be read");
    return {};
}

} // namespace

std::optional<QString> CliCall::projectFolder(qsizetype index) const
{
    const QString path = argument(index);
    QString fault = folderFault(path);
    if (fault.isEmpty() && !isProjectFolder(path))
        fault = QStringLiteral("it holds none of the five documents and no bin folder");
    if (!fault.isEmpty()) {
        printError(QStringLiteral("%1 is not a project folder: %2")
                       .arg(QDir::toNativeSeparators(path), fault));
        return std::nullopt;
    }
    return path;
}

std::optional<QString> CliCall::workspaceFolder() const
{
    const QString option = value("workspace");
    if (isSet("workspace")) {
        if (const QString fault = folderFault(option); !fault.isEmpty()) {
            printError(QStringLiteral("%1 is not a workspace folder: %2")
                           .arg(QDir::toNativeSeparators(option), fault));
            return std::nullopt;
        }
    }
    return ::workspaceFolder(option, QCoreApplication::applicationDirPath());
}

bool CliCall::readable(const ProjectXml &document) const
{
    if (!document.exists || document.parsed())
        return true;
    printError(
        document.error
            ? document.error->message
            : QStringLiteral("%1 cannot be read").arg(QDir::toNativeSeparators(document.path)));
    return false;
}

std::optional<double> CliCall::numberOption(const char *option, const char *what, double low,
                                            double high, double fallback) const
{
    if (!isSet(option))
        return fallback;
    if (const std::optional<double> number = boundedNumber(value(option), low, high))
        return number;
    usageError(QStringLiteral("--%1 needs %2 from %3 to %4")
                   .arg(QLatin1String(option), QLatin1String(what), QString::number(low),
                        QString::number(high)));
    return std::nullopt;
}

std::optional<double> boundedNumber(const QString &text, double low, double high)
{
    static const QRegularExpression decimal(QRegularExpression::anchoredPattern(
        QStringLiteral("[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?")));
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double number = text.toDouble(&ok); // the C locale's point, whatever the user's
    // a comparison with NaN is false, so the range test alone would let it through
    if (!ok || !std::isfinite(number) || number < low || number > high)
        return std::nullopt;
    return number;
}

bool writeStandardOutput(const QByteArray &bytes)
{
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) ==
               size_t(bytes.size()) &&
           std::fflush(stdout) == 0;
}

void printOutLine(const QString &line)
{
    writeStandardOutput(line.toUtf8() + '\n');
}

int statusOfStoppedRun(const QString &projectFolder, const Error &error)
{
    // Only a failure with a place lies in a document; the documents are read again only here,
    // so a compile that goes through never pays for it.
    if (!error.place)
        return CliExit::kRefused;
    const Project project = Project::load(QDir(projectFolder).absolutePath());
    return project.loadError(error.place->document) ? CliExit::kUsage : CliExit::kRefused;
}

bool refusesProjectFile(const CliCall &call, const QString &projectFolder, const QString &out)
{
    if (isStandardOutput(out))
        return false;
    const QString owned = projectFileAt(projectFolder, out);
    if (owned.isEmpty())
        return false;
    call.printError(QStringLiteral("%1 is the project's own %2; nothing is written: name another "
                                   "file for the output")
                        .arg(QDir::toNativeSeparators(out), owned));
    return true;
}

int runCommandLine(std::span<const CliCommand> commands, const QList<QByteArray> &rawArgs)
{
    QStringList args;
    for (const QByteArray &raw : rawArgs)
        args.append(QFile::decodeName(raw));
    if (args.isEmpty()) {
        printTo(stderr, programHelp(commands));
        return CliExit::kUsage;
    }
    const QString name = args.first();
    if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
        printTo(stdout, programHelp(commands));
        return CliExit::kSuccess;
    }
    if (name == QLatin1String("--version") || name == QLatin1String("-v")) {
        if (args.size() > 1) {
            printProgramError(QStringLiteral("unexpected argument '%1'").arg(args.at(1)));
            return CliExit::kUsage;
        }
        printTo(stdout,
                QStringLiteral("%1 %2\n").arg(kProgram, QLatin1String(kConfiguratorVersion)));
        return CliExit::kSuccess;
    }
    const auto command = std::find_if(commands.begin(), commands.end(), [&name](const auto &c) {
        return name == QLatin1String(c.name);
    });
    if (command == commands.end()) {
        printProgramError(name.startsWith(QLatin1Char('-'))
                              ? QStringLiteral("unknown option '%1'").arg(name)
                              : QStringLiteral("unknown command '%1'").arg(name));
        return CliExit::kUsage;
    }

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOption(help);
    for (const CliOption &option : command->options) {
        QCommandLineOption parsed(QString::fromLatin1(option.name));
        if (option.valueName)
            parsed.setValueName(QString::fromLatin1(option.valueName));
        parser.addOption(parsed);
    }
    const qsizetype required =
        std::count_if(command->arguments.begin(), command->arguments.end(),
                      [](const CliArgument &argument) { return !argument.optional; });

    // The program name stands first for the parser, the command name is the first positional.
    args.prepend(kProgram);
    const bool parsed = parser.parse(args);
    QStringList positional = parser.positionalArguments();
    positional.removeFirst();
    const CliCall call(command->name, parser, positional, usageLine(*command));
    if (!parsed)
        return call.usageError(parser.errorText());
    if (parser.isSet(help)) {
        printTo(stdout, commandHelp(*command));
        return CliExit::kSuccess;
    }
    for (const CliOption &option : command->options)
        if (!option.repeatable &&
            (parser.values(QString::fromLatin1(option.name)).size() > 1 ||
             (!option.valueName &&
              parser.optionNames().count(QString::fromLatin1(option.name)) > 1)))
            return call.usageError(
                QStringLiteral("--%1 is given more than once").arg(QLatin1String(option.name)));
    if (positional.size() < required)
        return call.usageError(QStringLiteral("missing %1")
                                   .arg(QLatin1String(command->arguments[positional.size()].name)));
    if (positional.size() > qsizetype(command->arguments.size()))
        return call.usageError(QStringLiteral("unexpected argument '%1'")
                                   .arg(positional.at(command->arguments.size())));
    for (const QString &argument : positional)
        if (argument.isEmpty())
            return call.usageError(QStringLiteral("an argument is empty"));
    // Such a name turns into another on decoding (the bytes become U+FFFD), so no file of
    // that name could be found or written: said as it is rather than as a missing file.
    for (const QByteArray &raw : rawArgs)
        if (const QString escaped = invalidUtf8(raw); !escaped.isEmpty()) {
            call.printError(QStringLiteral("%1 is not valid UTF-8: this program can use only "
                                           "file and folder names in UTF-8; rename it")
                                .arg(escaped));
            return CliExit::kUsage;
        }
    return command->run(call);
}

StringTable workspaceStrings(const QString &workspace, const CliCall &call)
{
    AppSettings settings;
    setWorkspace(settings, workspace);
    if (const Status status = loadSettingsFile(settingsFilePath(settings), settings); !status)
        call.printError(status.error().message + QStringLiteral("; using English"));
    const QString requested = settings.language;
    StringTable strings;
    Load_Language(strings, settings.languageFolder, settings.language);
    if (settings.language != requested)
        call.printError(QStringLiteral("no language file for '%1'; using %2")
                            .arg(requested, settings.language));
    return strings;
}
