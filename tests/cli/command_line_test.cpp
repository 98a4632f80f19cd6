// One grammar for every command of dizazuredo-cli, run as a real process: the exit status and
// the "dizazuredo-cli COMMAND: " prefix of each kind of wrong call, the help of every command
// laid out for 80 columns, --version, and "-" as standard output.

#include "common/maker_site.h"
#include "support/cli_run.h"
#include "support/file_size_limit.h"

// Qt
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

// standard
#include <cctype>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// The commands the program's own help lists: the lines of its "Commands:" block that start
// with two blanks and a name.
QStringList listedCommands()
{
    const QString help = QString::fromUtf8(runCli({QStringLiteral("--help")}).out);
    const qsizetype start = help.indexOf(QLatin1String("Commands:\n"));
    const qsizetype end = help.indexOf(QLatin1String("\n\n"), start);
    QStringList names;
    if (start < 0 || end < 0)
        return names;
    static const QRegularExpression row(QStringLiteral("^  ([a-z][a-z-]*) "));
    for (const QString &line : help.mid(start, end - start).split(QLatin1Char('\n')))
        if (const QRegularExpressionMatch match = row.match(line); match.hasMatch())
            names.append(match.captured(1));
    return names;
}

// A workspace and three project folders: a missing one, a new one (its bin folder and no
// document yet), and one whose settings and PDO documents are damaged.
class CommandLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("ws/PROJECTS/Empty/bin")));
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("ws/PROJECTS/Damaged")));
        ASSERT_TRUE(writeFile(path("ws/PROJECTS/Damaged/ParGen.xml"), "<Par_Gen><Unclosed>"));
        ASSERT_TRUE(writeFile(path("ws/PROJECTS/Damaged/PDO_CANopen.xml"), "<PDO_CANopen>"));
    }

    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_dir;
};

// One wrong call of one command. Placeholders in args: @WS the workspace, @NONE a folder that
// does not exist, @EMPTY a new project, @DAMAGED the damaged project, @OUT a file in the
// temporary folder.
struct WrongCall
{
    const char *name;
    const char *command;
    std::vector<const char *> args;
    int exitCode;
    const char *errStart; // what standard error starts with, after the placeholders
};

const WrongCall kWrongCalls[] = {
    // a project folder (or workspace folder) that does not exist
    {"StringsMissingWorkspace",
     "strings",
     {"--workspace", "@NONE"},
     2,
     "dizazuredo-cli strings: @NONE is not a workspace folder: it does not exist\n"},
    {"CheckMissingFolder",
     "check",
     {"@NONE"},
     2,
     "dizazuredo-cli check: @NONE is not a project folder: it does not exist\n"},
    {"MapMissingFolder",
     "map",
     {"@NONE"},
     2,
     "dizazuredo-cli map: @NONE is not a project folder: it does not exist\n"},
    {"CompileMissingFolder",
     "compile",
     {"@NONE"},
     2,
     "dizazuredo-cli compile: @NONE is not a project folder: it does not exist\n"},
    {"SimulateMissingFolder",
     "simulate",
     {"@NONE"},
     2,
     "dizazuredo-cli simulate: @NONE is not a project folder: it does not exist\n"},
    {"EdsMissingFolder",
     "eds",
     {"@NONE", "@OUT"},
     2,
     "dizazuredo-cli eds: @NONE is not a project folder: it does not exist\n"},
    {"UpdateMissingFolder",
     "update",
     {"@NONE", "--address", "127.0.0.1", "--workspace", "@WS"},
     2,
     "dizazuredo-cli update: @NONE is not a project folder: it does not exist\n"},
    {"TestConnectionMissingFolder",
     "test-connection",
     {"@NONE"},
     2,
     "dizazuredo-cli test-connection: @NONE is not a project folder: it does not exist\n"},
    {"CheckCertificatesMissingFolder",
     "check-certificates",
     {"@NONE"},
     2,
     "dizazuredo-cli check-certificates: @NONE is not a project folder: it does not exist\n"},
    {"ReportMissingFolder",
     "report",
     {"@NONE", "@OUT"},
     2,
     "dizazuredo-cli report: @NONE is not a project folder: it does not exist\n"},
    {"ExportTableMissingFolder",
     "export-table",
     {"@NONE", "publish", "@OUT"},
     2,
     "dizazuredo-cli export-table: @NONE is not a project folder: it does not exist\n"},
    {"ImportTableMissingFolder",
     "import-table",
     {"@NONE", "publish", "@OUT"},
     2,
     "dizazuredo-cli import-table: @NONE is not a project folder: it does not exist\n"},
    {"ArchiveMissingFolder",
     "archive",
     {"@NONE", "@OUT"},
     2,
     "dizazuredo-cli archive: @NONE is not a project folder: it does not exist\n"},
    {"UnarchiveMissingWorkspace",
     "unarchive",
     {"@OUT", "@NONE"},
     2,
     "dizazuredo-cli unarchive: @NONE is not a workspace folder: it does not exist\n"},
    {"UnarchiveMissingFile",
     "unarchive",
     {"@OUT", "@WS"},
     2,
     "dizazuredo-cli unarchive: cannot read @OUT: "},
    // a folder that holds no configuration: none of the five documents and no bin folder (here
    // the PROJECTS folder itself); check --json printed [] and ended with 0
    {"CheckJsonNotAProject",
     "check",
     {"@WS/PROJECTS", "--json"},
     2,
     "dizazuredo-cli check: @WS/PROJECTS is not a project folder: it holds none of the five "
     "documents and no bin folder\n"},
    {"MapNotAProject",
     "map",
     {"@WS/PROJECTS"},
     2,
     "dizazuredo-cli map: @WS/PROJECTS is not a project folder: it holds none of the five "
     "documents and no bin folder\n"},
    {"ImportTableNotAProject",
     "import-table",
     {"@WS", "publish", "@OUT"},
     2,
     "dizazuredo-cli import-table: @WS is not a project folder: it holds none of the five "
     "documents and no bin folder\n"},
    {"CheckFileAsFolder",
     "check",
     {"@DAMAGED/ParGen.xml"},
     2,
     "dizazuredo-cli check: @DAMAGED/ParGen.xml is not a project folder: it is not a folder\n"},
    // a file that is missing, or a document that cannot be read
    {"DumpMissingFile", "dump", {"@NONE"}, 2, "dizazuredo-cli dump: cannot read @NONE: "},
    {"EdsInfoMissingFile",
     "eds-info",
     {"@NONE"},
     2,
     "dizazuredo-cli eds-info: cannot read @NONE: "},
    {"ImportTableMissingFile",
     "import-table",
     {"@EMPTY", "publish", "@NONE"},
     2,
     "dizazuredo-cli import-table: cannot read @NONE"},
    {"TestConnectionMissingSettings",
     "test-connection",
     {"@EMPTY"},
     2,
     "dizazuredo-cli test-connection: @EMPTY/ParGen.xml does not exist"},
    {"CheckCertificatesMissingSettings",
     "check-certificates",
     {"@EMPTY"},
     2,
     "dizazuredo-cli check-certificates: @EMPTY/ParGen.xml does not exist"},
    {"CheckDamaged", "check", {"@DAMAGED", "--workspace", "@WS"}, 2, "dizazuredo-cli check: "},
    {"MapDamaged", "map", {"@DAMAGED"}, 2, "dizazuredo-cli map: "},
    {"CompileDamaged", "compile", {"@DAMAGED"}, 2, "dizazuredo-cli compile: "},
    {"SimulateDamaged", "simulate", {"@DAMAGED"}, 2, "dizazuredo-cli simulate: "},
    {"SimulateMissingFile",
     "simulate",
     {"@EMPTY", "--images", "@NONE"},
     2,
     "dizazuredo-cli simulate: "},
    {"EdsDamaged", "eds", {"@DAMAGED", "@OUT"}, 2, "dizazuredo-cli eds: "},
    {"ReportDamaged", "report", {"@DAMAGED", "@OUT"}, 2, "dizazuredo-cli report: "},
    {"UpdateDamaged",
     "update",
     {"@DAMAGED", "--address", "127.0.0.1", "--workspace", "@WS"},
     2,
     "dizazuredo-cli update: "},
    {"TestConnectionDamaged",
     "test-connection",
     {"@DAMAGED"},
     2,
     "dizazuredo-cli test-connection: "},
    {"CheckCertificatesDamaged",
     "check-certificates",
     {"@DAMAGED"},
     2,
     "dizazuredo-cli check-certificates: "},
    {"ExportTableDamaged",
     "export-table",
     {"@DAMAGED", "pdo-receive", "@OUT"},
     2,
     "dizazuredo-cli export-table: "},
    {"ImportTableDamaged",
     "import-table",
     {"@DAMAGED", "pdo-receive", "@OUT"},
     2,
     "dizazuredo-cli import-table: "},
    // an option no command knows, and wrong values
    {"StringsUnknownOption",
     "strings",
     {"--bogus"},
     2,
     "dizazuredo-cli strings: unknown option 'bogus'\nusage: dizazuredo-cli strings [options]\n"},
    {"CheckUnknownOption",
     "check",
     {"@EMPTY", "--bogus"},
     2,
     "dizazuredo-cli check: unknown option 'bogus'\nusage: dizazuredo-cli check PROJECT_DIR"},
    {"MapUnknownOption",
     "map",
     {"@EMPTY", "--bogus"},
     2,
     "dizazuredo-cli map: unknown option 'bogus'\nusage: dizazuredo-cli map PROJECT_DIR"},
    {"CompileUnknownOption",
     "compile",
     {"@EMPTY", "--bogus"},
     2,
     "dizazuredo-cli compile: unknown option 'bogus'\nusage: dizazuredo-cli compile PROJECT_DIR"},
    {"SimulateUnknownOption",
     "simulate",
     {"@EMPTY", "--bogus"},
     2,
     "dizazuredo-cli simulate: unknown option 'bogus'\nusage: dizazuredo-cli simulate PROJECT_DIR"},
    {"DumpUnknownOption",
     "dump",
     {"@OUT", "--bogus"},
     2,
     "dizazuredo-cli dump: unknown option 'bogus'\nusage: dizazuredo-cli dump FILE"},
    {"EdsInfoUnknownOption",
     "eds-info",
     {"@OUT", "--bogus"},
     2,
     "dizazuredo-cli eds-info: unknown option 'bogus'\nusage: dizazuredo-cli eds-info FILE"},
    {"EdsUnknownOption",
     "eds",
     {"@EMPTY", "@OUT", "--bogus"},
     2,
     "dizazuredo-cli eds: unknown option 'bogus'\nusage: dizazuredo-cli eds PROJECT_DIR OUT_FILE"},
    {"UpdateUnknownOption",
     "update",
     {"@EMPTY", "--bogus"},
     2,
     "dizazuredo-cli update: unknown option 'bogus'\nusage: dizazuredo-cli update PROJECT_DIR"},
    {"TestConnectionUnknownOption",
     "test-connection",
     {"@EMPTY", "-x"},
     2,
     "dizazuredo-cli test-connection: unknown option 'x'\n"
     "usage: dizazuredo-cli test-connection PROJECT_DIR"},
    {"CheckCertificatesUnknownOption",
     "check-certificates",
     {"@EMPTY", "--bogus"},
     2,
     "dizazuredo-cli check-certificates: unknown option 'bogus'\n"
     "usage: dizazuredo-cli check-certificates PROJECT_DIR"},
    {"ExportTableUnknownOption",
     "export-table",
     {"@EMPTY", "publish", "@OUT", "--bogus"},
     2,
     "dizazuredo-cli export-table: unknown option 'bogus'\n"
     "usage: dizazuredo-cli export-table PROJECT_DIR TABLE OUT.csv"},
    {"ImportTableUnknownOption",
     "import-table",
     {"@EMPTY", "publish", "@OUT", "--bogus"},
     2,
     "dizazuredo-cli import-table: unknown option 'bogus'\n"
     "usage: dizazuredo-cli import-table PROJECT_DIR TABLE IN.csv"},
    {"ArchiveUnknownOption",
     "archive",
     {"@EMPTY", "@OUT", "--bogus"},
     2,
     "dizazuredo-cli archive: unknown option 'bogus'\n"
     "usage: dizazuredo-cli archive PROJECT_DIR OUT.zip"},
    {"UnarchiveUnknownOption",
     "unarchive",
     {"@OUT", "@WS", "--bogus"},
     2,
     "dizazuredo-cli unarchive: unknown option 'bogus'\n"
     "usage: dizazuredo-cli unarchive IN.zip WORKSPACE"},
    {"DiffUnknownOption",
     "diff",
     {"@EMPTY", "@EMPTY", "--bogus"},
     2,
     "dizazuredo-cli diff: unknown option 'bogus'\n"
     "usage: dizazuredo-cli diff PROJECT_A PROJECT_B"},
    {"DiffMissingFolder",
     "diff",
     {"@EMPTY", "@NONE"},
     2,
     "dizazuredo-cli diff: @NONE is not a project folder: it does not exist\n"},
    {"DiffDamaged", "diff", {"@EMPTY", "@DAMAGED"}, 2, "dizazuredo-cli diff: "},
    {"DiffMissingArgument", "diff", {"@EMPTY"}, 2, "dizazuredo-cli diff: missing PROJECT_B\n"},
    {"ReportUnknownOption",
     "report",
     {"@EMPTY", "@OUT", "--bogus"},
     2,
     "dizazuredo-cli report: unknown option 'bogus'\n"
     "usage: dizazuredo-cli report PROJECT_DIR OUT.pdf"},
    {"MissingValue",
     "check",
     {"@EMPTY", "--workspace"},
     2,
     "dizazuredo-cli check: missing value after '--workspace'\n"},
    {"OptionTwice",
     "map",
     {"@EMPTY", "--json", "--json"},
     2,
     "dizazuredo-cli map: --json is given more than once\n"},
    {"MissingArgument", "eds", {"@EMPTY"}, 2, "dizazuredo-cli eds: missing OUT_FILE\n"},
    {"UnknownTable",
     "export-table",
     {"@EMPTY", "sdo-read", "@OUT"},
     2,
     "dizazuredo-cli export-table: unknown table 'sdo-read'; the tables are publish, "},
    {"OutFolderAsStandardOutput",
     "compile",
     {"@EMPTY", "--out", "-"},
     2,
     "dizazuredo-cli compile: --out names a folder"},
};

class WrongCallOfACommand : public CommandLine, public ::testing::WithParamInterface<WrongCall>
{
protected:
    QString expand(const char *text) const
    {
        QString expanded = QString::fromUtf8(text);
        expanded.replace(QLatin1String("@WS"), QDir::toNativeSeparators(path("ws")));
        expanded.replace(QLatin1String("@NONE"), QDir::toNativeSeparators(path("none")));
        expanded.replace(QLatin1String("@EMPTY"),
                         QDir::toNativeSeparators(path("ws/PROJECTS/Empty")));
        expanded.replace(QLatin1String("@DAMAGED"),
                         QDir::toNativeSeparators(path("ws/PROJECTS/Damaged")));
        expanded.replace(QLatin1String("@OUT"), QDir::toNativeSeparators(path("out.file")));
        return expanded;
    }
};

// Every kind of wrong call gives the usage status 2 and a message that starts with the
// command's prefix, whatever the command; nothing goes to standard output and nothing is
// written (no output file, no images, no job, the damaged documents as they were).
TEST_P(WrongCallOfACommand, GivesStatus2AndThePrefixedMessage)
{
    QStringList args{QString::fromLatin1(GetParam().command)};
    for (const char *arg : GetParam().args)
        args.append(expand(arg));

    const CliRun run = runCli(args, m_dir.path());

    EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.err.toStdString();
    EXPECT_TRUE(run.err.startsWith(expand(GetParam().errStart).toUtf8())) << run.err.toStdString();
    if (std::string(GetParam().name) != "MapDamaged") { // the map of the readable documents
        EXPECT_EQ(run.out.toStdString(), std::string());
    }
    EXPECT_FALSE(QFile::exists(path("out.file")));
    EXPECT_FALSE(QFile::exists(path("-")));
    EXPECT_TRUE(QDir(path("ws")).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QFile::exists(path("ws/PROJECTS/Damaged/bin")));
    EXPECT_EQ(QDir(path("ws/PROJECTS/Empty")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("bin")});
    EXPECT_TRUE(QDir(path("ws/PROJECTS/Empty/bin")).isEmpty());
    EXPECT_EQ(QDir(path("ws")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("PROJECTS")});
}

INSTANTIATE_TEST_SUITE_P(Commands, WrongCallOfACommand, ::testing::ValuesIn(kWrongCalls),
                         [](const auto &info) { return std::string(info.param.name); });

// A number option takes a decimal number within its range, nothing else: not NaN (which
// passed a range test written with < and >, and then made the time limit undefined), not an
// infinity, nor a value beyond the range or the double, nor hexadecimal, blanks or nothing.
// An accepted value reaches the project, here one without settings.
struct NumberValue
{
    const char *value;
    bool accepted;
};

const NumberValue kTimeouts[] = {
    {"nan", false},    {"NaN", false},    {"inf", false},   {"-inf", false},   {"0.05", false},
    {"0.0999", false}, {"3600.1", false}, {"1e309", false}, {"-1e309", false}, {"0x10", false},
    {"", false},       {" 5", false},     {"5 ", false},    {"1,5", false},    {"5s", false},
    {"-1", false},     {"0.1", true},     {"3600", true},   {"3.6e3", true},   {".5", true},
    {"10", true},      {"+2", true},
};

class TimeoutValue : public CommandLine, public ::testing::WithParamInterface<NumberValue>
{
};

TEST_P(TimeoutValue, IsADecimalNumberFromTheRange)
{
    const QString project = path("ws/PROJECTS/Empty");
    const CliRun run = runCli({QStringLiteral("test-connection"), project,
                               QStringLiteral("--timeout"), QString::fromLatin1(GetParam().value)});

    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    const QByteArray refusal =
        "dizazuredo-cli test-connection: --timeout needs a number of seconds from 0.1 to 3600\n"
        "usage: dizazuredo-cli test-connection PROJECT_DIR [options]\n";
    if (GetParam().accepted)
        EXPECT_EQ(run.err.toStdString(), "dizazuredo-cli test-connection: " +
                                             QDir::toNativeSeparators(project).toStdString() +
                                             "/ParGen.xml does not exist: there are no settings "
                                             "to test\n");
    else
        EXPECT_TRUE(run.err.startsWith(refusal)) << run.err.toStdString();
}

// "Refused_m1e309", "Accepted_3p6e3", "Refused_blank5", ...
std::string valueName(const NumberValue &value)
{
    std::string name = value.accepted ? "Accepted_" : "Refused_";
    const std::string text = value.value;
    if (text.empty())
        name += "empty";
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else
            name += c == '.' ? "p" : c == '-' ? "m" : c == '+' ? "plus" : c == ' ' ? "blank" : "x";
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Values, TimeoutValue, ::testing::ValuesIn(kTimeouts),
                         [](const auto &info) { return valueName(info.param); });

// A name that is not UTF-8 (a byte 0xFF made by a shell's printf) turns into another name when
// decoded; it was said as a folder that "does not exist". It is said as what it is, and
// nothing runs.
TEST_F(CommandLine, ArgumentThatIsNotUtf8IsSaidAsSuch)
{
    const QByteArray folder = QFile::encodeName(path("ws/PROJECTS")) + "/Plant\xFF";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    ASSERT_EQ(::mkdir((folder + "/bin").constData(), 0700), 0);

    QProcess process;
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("exec \"$0\" check \"$1$(printf '\\377')\""),
                   QStringLiteral(DIZ_CLI_PATH), path("ws/PROJECTS/Plant")});
    ASSERT_TRUE(process.waitForFinished(60000));

    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_EQ(process.readAllStandardError().toStdString(),
              "dizazuredo-cli check: " +
                  QDir::toNativeSeparators(path("ws/PROJECTS/Plant")).toStdString() +
                  "\\xFF is not valid UTF-8: this program can use only file and folder names in "
                  "UTF-8; rename it\n");
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
}

// Under "ulimit -f" a write beyond the limit sends SIGXFSZ, whose default action ended the
// program with nothing said. The program ignores it: the write fails, the output is named,
// the status is 1 and the old file stays.
TEST_F(CommandLine, FileSizeLimitIsAFailedWrite)
{
    const QString project = path("ws/PROJECTS/Empty");
    QFile fixture(QStringLiteral(DIZ_TEST_DATA_DIR "/common/PDO_CANopen.xml"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    ASSERT_TRUE(writeFile(project + QStringLiteral("/PDO_CANopen.xml"), fixture.readAll()));
    const QByteArray old = "the table of yesterday\n";
    ASSERT_TRUE(writeFile(path("rx.csv"), old));

    QProcess process;
    limitFileSizeInChild(process, 64);
    process.start(QStringLiteral(DIZ_CLI_PATH), {QStringLiteral("export-table"), project,
                                                 QStringLiteral("pdo-receive"), path("rx.csv")});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QByteArray err = process.readAllStandardError();

    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "ended by a signal";
    EXPECT_EQ(process.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(err.startsWith("dizazuredo-cli export-table: "));
    EXPECT_TRUE(err.contains(QDir::toNativeSeparators(path("rx.csv")).toUtf8()))
        << err.toStdString();
    QFile kept(path("rx.csv"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), old);
}

// The table above covers every command the program lists: each has a row for an unknown
// option, each that takes a project folder (or a workspace) one for a missing folder, and
// each that reads a file one for a file that is missing or cannot be read.
TEST(WrongCalls, CoverEveryListedCommand)
{
    const QStringList commands = listedCommands();
    ASSERT_GE(commands.size(), 11) << "the program's help lists no commands";
    for (const QString &command : commands) {
        std::set<std::string> kinds;
        for (const WrongCall &call : kWrongCalls) {
            if (command != QLatin1String(call.command))
                continue;
            const std::string name = call.name;
            for (const char *kind : {"MissingFolder", "MissingWorkspace", "UnknownOption",
                                     "MissingFile", "MissingSettings", "Damaged"})
                if (name.find(kind) != std::string::npos)
                    kinds.insert(kind);
        }
        const std::string name = command.toStdString();
        EXPECT_TRUE(kinds.count("UnknownOption")) << name;
        // dump and eds-info take a file, not a folder
        if (command != QLatin1String("dump") && command != QLatin1String("eds-info")) {
            EXPECT_TRUE(kinds.count("MissingFolder") || kinds.count("MissingWorkspace")) << name;
        }
        // strings reads no project and no file; archive takes every file as bytes, so a
        // damaged document goes in as it is (its unreadable files: archive_command_test)
        if (command != QLatin1String("strings") && command != QLatin1String("archive")) {
            EXPECT_TRUE(kinds.count("MissingFile") || kinds.count("MissingSettings") ||
                        kinds.count("Damaged"))
                << name;
        }
    }
}

// Help at 80 columns: no line is wider, words are never cut (as "check-certi" / "ficates" or
// "configur" / "ation" were): the command's name, its arguments, its options and their value
// names each stand whole, and every "<" and "[" closes on its own line. The command is not
// listed among its own arguments.
TEST(CommandHelp, FitsEightyColumnsWithoutBrokenWords)
{
    const QStringList commands = listedCommands();
    ASSERT_GE(commands.size(), 11);
    const QByteArray programHelp = runCli({QStringLiteral("--help")}).out;
    QList<QPair<QString, QByteArray>> helps{{QString(), programHelp}};
    for (const QString &command : commands) {
        const CliRun run = runCli({command, QStringLiteral("--help")});
        EXPECT_EQ(run.exitCode, 0) << command.toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << command.toStdString();
        EXPECT_TRUE(run.out.startsWith("usage: dizazuredo-cli " + command.toUtf8() + ' '))
            << run.out.toStdString();
        helps.append({command, run.out});
    }

    static const QRegularExpression namedRow(
        QStringLiteral("^  (?:-h, )?(--[a-z-]+|[A-Z][A-Z_.a-z]*)(?: <([^>]+)>)?(?:  |$)"));
    static const QRegularExpression separators(QStringLiteral("[\\s<>\\[\\]]+"));
    for (const auto &[command, bytes] : helps) {
        const QString help = QString::fromUtf8(bytes);
        const QStringList words = help.split(separators, Qt::SkipEmptyParts);
        QStringList whole;
        if (!command.isEmpty())
            whole << command;
        QString section;
        for (const QString &line : help.split(QLatin1Char('\n'))) {
            const std::string where =
                (command.isEmpty() ? "program" : command.toStdString()) + ": " + line.toStdString();
            EXPECT_LE(line.size(), 80) << where;
            EXPECT_FALSE(line.endsWith(QLatin1Char(' '))) << where;
            EXPECT_EQ(line.count(QLatin1Char('<')), line.count(QLatin1Char('>'))) << where;
            EXPECT_EQ(line.count(QLatin1Char('[')), line.count(QLatin1Char(']'))) << where;
            if (line.endsWith(QLatin1Char(':')) && !line.startsWith(QLatin1Char(' ')))
                section = line;
            if (section == QLatin1String("Arguments:") && !command.isEmpty()) {
                EXPECT_FALSE(line.trimmed().startsWith(command)) << "lists itself: " << where;
            }
            if (const QRegularExpressionMatch row = namedRow.match(line); row.hasMatch()) {
                whole << row.captured(1);
                if (row.hasCaptured(2))
                    whole << row.captured(2);
            }
        }
        EXPECT_FALSE(help.contains(QLatin1String("The command."))) << command.toStdString();
        for (const QString &word : whole)
            EXPECT_TRUE(words.contains(word))
                << command.toStdString() << ": '" << word.toStdString() << "' is cut";
    }
    // the program's help names every command whole and lists the four exit statuses
    const QStringList programWords = QString::fromUtf8(programHelp).split(separators);
    for (const QString &command : commands)
        EXPECT_TRUE(programWords.contains(command)) << command.toStdString();
    for (const char *status : {"\n  0  ", "\n  1  ", "\n  2  ", "\n  3  "})
        EXPECT_TRUE(programHelp.contains(status)) << status;
}

// Options with a value name their unit and range where they have one.
TEST(CommandHelp, OptionsGiveUnitAndRange)
{
    const QString timeout =
        QString::fromUtf8(runCli({QStringLiteral("test-connection"), QStringLiteral("--help")}).out)
            .simplified();
    const QString update =
        QString::fromUtf8(runCli({QStringLiteral("update"), QStringLiteral("--help")}).out)
            .simplified();

    EXPECT_TRUE(timeout.contains(QLatin1String("--timeout <SECONDS> The time limit of the whole "
                                               "test in seconds, from 0.1 to 3600")))
        << timeout.toStdString();
    EXPECT_TRUE(update.contains(QLatin1String("four decimal fields from 0 to 255")))
        << update.toStdString();
    EXPECT_TRUE(update.contains(
        QLatin1String("firmware+configuration (the default), firmware or configuration")))
        << update.toStdString();
}

// --version prints the same version as the desktop program, from the same source, and ends
// with 0; anything after it is a wrong call.
TEST(ProgramOptions, VersionAndWrongCalls)
{
    const CliRun version = runCli({QStringLiteral("--version")});
    const CliRun shortVersion = runCli({QStringLiteral("-v")});
    const CliRun unknownCommand = runCli({QStringLiteral("frobnicate")});
    const CliRun unknownOption = runCli({QStringLiteral("--frobnicate")});
    const CliRun nothing = runCli({});

    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QByteArray("dizazuredo-cli ") + kConfiguratorVersion + '\n');
    EXPECT_EQ(shortVersion.out, version.out);
    EXPECT_EQ(unknownCommand.exitCode, 2);
    EXPECT_TRUE(unknownCommand.err.startsWith("dizazuredo-cli: unknown command 'frobnicate'\n"));
    EXPECT_EQ(unknownOption.exitCode, 2);
    EXPECT_TRUE(unknownOption.err.startsWith("dizazuredo-cli: unknown option '--frobnicate'\n"));
    EXPECT_EQ(nothing.exitCode, 2);
    EXPECT_TRUE(nothing.out.isEmpty());
}

// "-" as OUT is standard output: the CSV and the data sheet arrive there, byte for byte what
// the file would hold, and no file named "-" is made.
TEST_F(CommandLine, DashIsStandardOutput)
{
    const QString project = path("ws/PROJECTS/Empty");
    QFile fixture(QStringLiteral(DIZ_TEST_DATA_DIR "/common/PDO_CANopen.xml"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    ASSERT_TRUE(writeFile(project + QStringLiteral("/PDO_CANopen.xml"), fixture.readAll()));

    const CliRun csv = runCli({QStringLiteral("export-table"), project,
                               QStringLiteral("pdo-receive"), QStringLiteral("-")},
                              m_dir.path());
    const CliRun csvFile = runCli(
        {QStringLiteral("export-table"), project, QStringLiteral("pdo-receive"), path("rx.csv")});
    const CliRun eds = runCli({QStringLiteral("eds"), project, QStringLiteral("-")}, m_dir.path());

    EXPECT_EQ(csv.exitCode, 0) << csv.err.toStdString();
    ASSERT_EQ(csvFile.exitCode, 0) << csvFile.err.toStdString();
    QFile written(path("rx.csv"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(csv.out, written.readAll());
    EXPECT_TRUE(csv.out.startsWith("\xEF\xBB\xBF"
                                   "COB-ID,"))
        << csv.out.toStdString();
    EXPECT_EQ(eds.exitCode, 0) << eds.err.toStdString();
    EXPECT_TRUE(eds.out.startsWith("[FileInfo]\r\nFileName=CANopen_MQTT.eds\r\n"));
    EXPECT_TRUE(eds.out.contains("\r\nNrOfRXPDO=")) << eds.out.toStdString();
    EXPECT_FALSE(QFile::exists(path("-")));
    EXPECT_FALSE(QFile::exists(project + QStringLiteral("/-")));
}

} // namespace
