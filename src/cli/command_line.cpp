#include "cli/command_line.h"

// standard
#include <cstdio>

namespace {

constexpr int kUsage = 2;

void printTo(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

QString commandList(std::span<const CliCommand> commands)
{
    QString text = QStringLiteral("usage: dizazuredo-cli COMMAND [options] ...\n\ncommands:\n");
    for (const CliCommand &command : commands)
        text += QStringLiteral("  %1  %2\n")
                    .arg(QString::fromLatin1(command.name).leftJustified(18),
                         QString::fromLatin1(command.summary));
    text += QStringLiteral("\n'dizazuredo-cli COMMAND --help' describes one command.\n");
    return text;
}

// Qt's help with our own first line: "usage: dizazuredo-cli NAME ARGUMENTS [options]", so the
// usage reads the way the command is typed.
QString helpOf(const QCommandLineParser &parser, const CliCommand &command)
{
    QString usage = QStringLiteral("usage: dizazuredo-cli ") + QLatin1String(command.name);
    for (const CliArgument &argument : command.arguments)
        usage += argument.optional ? QStringLiteral(" [%1]").arg(QLatin1String(argument.name))
                                   : QLatin1Char(' ') + QLatin1String(argument.name);
    usage += QStringLiteral(" [options]");
    const QString qtHelp = parser.helpText();
    const qsizetype firstLineEnd = qtHelp.indexOf(QLatin1Char('\n'));
    return usage + (firstLineEnd < 0 ? QStringLiteral("\n") : qtHelp.mid(firstLineEnd));
}

} // namespace

void CliCall::printError(const QString &message) const
{
    printTo(stderr,
            QStringLiteral("dizazuredo-cli %1: %2\n").arg(QString::fromLatin1(m_command), message));
}

int CliCall::usageError(const QString &message) const
{
    printError(message);
    printTo(stderr, m_help);
    return kUsage;
}

int runCommandLine(std::span<const CliCommand> commands, QStringList args)
{
    if (args.isEmpty()) {
        printTo(stderr, commandList(commands));
        return kUsage;
    }
    const QString name = args.first();
    if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
        printTo(stdout, commandList(commands));
        return 0;
    }
    const CliCommand *command = nullptr;
    for (const CliCommand &candidate : commands)
        if (name == QLatin1String(candidate.name))
            command = &candidate;
    if (!command) {
        printTo(stderr, QStringLiteral("dizazuredo-cli: unknown command '%1'\n").arg(name));
        printTo(stderr, commandList(commands));
        return kUsage;
    }

    QCommandLineParser parser;
    QString description = QString::fromLatin1(command->summary);
    if (command->details)
        description += QLatin1Char('\n') + QString::fromLatin1(command->details);
    parser.setApplicationDescription(description);
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help."));
    parser.addOption(help);
    // The command name is the first positional argument, so the usage line shows it.
    parser.addPositionalArgument(name, QStringLiteral("The command."), name);
    for (const CliOption &option : command->options) {
        QCommandLineOption parsed(QString::fromLatin1(option.name),
                                  QString::fromLatin1(option.description));
        if (option.valueName)
            parsed.setValueName(QString::fromLatin1(option.valueName));
        parser.addOption(parsed);
    }
    qsizetype required = 0;
    for (const CliArgument &argument : command->arguments) {
        const QString argumentName = QString::fromLatin1(argument.name);
        parser.addPositionalArgument(argumentName, QString::fromLatin1(argument.description),
                                     argument.optional ? QStringLiteral("[%1]").arg(argumentName)
                                                       : argumentName);
        if (!argument.optional)
            ++required;
    }

    args.prepend(QStringLiteral("dizazuredo-cli"));
    const bool parsed = parser.parse(args);
    QStringList positional = parser.positionalArguments();
    positional.removeFirst();
    const CliCall call(command->name, parser, positional, helpOf(parser, *command));
    if (!parsed)
        return call.usageError(parser.errorText());
    if (parser.isSet(help)) {
        printTo(stdout, helpOf(parser, *command));
        return 0;
    }
    for (const CliOption &option : command->options)
        if (parser.values(QString::fromLatin1(option.name)).size() > 1 ||
            (!option.valueName && parser.optionNames().count(QString::fromLatin1(option.name)) > 1))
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
    return command->run(call);
}
