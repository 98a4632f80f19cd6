#include "app/program_options.h"
#include "common/maker_site.h"

// Qt
#include <QProcess>
#include <QProcessEnvironment>

// standard
#include <gtest/gtest.h>

namespace {

using Action = ProgramOptions::Action;

struct OptionsCase
{
    const char *name;
    QStringList arguments; // after the program name
    Action action;
    const char *workspace;
    const char *refusal; // a part of it, for Refuse
};

const OptionsCase kOptionsCases[] = {
    {"None", {}, Action::Run, "", nullptr},
    {"Workspace",
     {QStringLiteral("--workspace"), QStringLiteral("/ws")},
     Action::Run,
     "/ws",
     nullptr},
    {"WorkspaceWithEquals", {QStringLiteral("--workspace=/ws")}, Action::Run, "/ws", nullptr},
    {"QtPlatformOption",
     {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("-reverse")},
     Action::Run,
     "",
     nullptr},
    {"QtStyleWithEquals", {QStringLiteral("-style=fusion")}, Action::Run, "", nullptr},
    {"Help", {QStringLiteral("--help")}, Action::Help, "", nullptr},
    {"ShortHelp", {QStringLiteral("-h")}, Action::Help, "", nullptr},
    {"HelpBeforeAWrongUrl",
     {QStringLiteral("--maker-url"), QStringLiteral("ftp://x"), QStringLiteral("--help")},
     Action::Help,
     "",
     nullptr},
    {"Version", {QStringLiteral("--version")}, Action::Version, "", nullptr},
    {"UnknownOption", {QStringLiteral("--bogus")}, Action::Refuse, "", "Unknown option 'bogus'"},
    {"MissingValue", {QStringLiteral("--workspace")}, Action::Refuse, "", "workspace"},
    {"StrayArgument", {QStringLiteral("Plant1")}, Action::Refuse, "", "'Plant1'"},
    {"MakerUrlNotHttp",
     {QStringLiteral("--maker-url"), QStringLiteral("ftp://host")},
     Action::Refuse,
     "",
     "--maker-url"},
};

class ProgramOptionsParse : public ::testing::TestWithParam<OptionsCase>
{
};

// What the command line asks for; the program reads it before any application object exists.
TEST_P(ProgramOptionsParse, Reads)
{
    const OptionsCase &c = GetParam();

    const ProgramOptions options =
        parseProgramOptions(QStringList{QStringLiteral("dizazuredo")} + c.arguments);

    EXPECT_EQ(options.action, c.action);
    EXPECT_EQ(options.workspace, QString::fromLatin1(c.workspace));
    if (c.refusal) {
        EXPECT_TRUE(options.refusal.contains(QString::fromLatin1(c.refusal)))
            << qPrintable(options.refusal);
    } else {
        EXPECT_TRUE(options.refusal.isEmpty()) << qPrintable(options.refusal);
    }
}

INSTANTIATE_TEST_SUITE_P(CommandLine, ProgramOptionsParse, ::testing::ValuesIn(kOptionsCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ProgramOptions, MakerUrlReplacesTheMakersSite)
{
    const ProgramOptions options = parseProgramOptions(
        {QStringLiteral("dizazuredo"), QStringLiteral("--maker-url=http://127.0.0.1:8080/x")});

    EXPECT_EQ(options.action, Action::Run);
    EXPECT_EQ(options.makerSite, QUrl(QStringLiteral("http://127.0.0.1:8080")));
    EXPECT_EQ(parseProgramOptions({QStringLiteral("dizazuredo")}).makerSite, makerSiteDefault());
}

// The desktop program itself, run where no window system can be reached: --help and
// --version print and end with 0, a wrong option prints the usage and ends with 2; none of
// them needs a display.
struct RunCase
{
    const char *name;
    const char *argument;
    int exitCode;
    const char *out; // a part of standard output
    const char *err; // a part of standard error
};

const RunCase kRunCases[] = {
    {"Help", "--help", 0, "Usage: dizazuredo [options]", ""},
    {"Version", "--version", 0, "dizazuredo 1.001\n", ""},
    {"UnknownOption", "--bogus", 2, "", "Unknown option 'bogus'"},
};

class ProgramWithoutDisplay : public ::testing::TestWithParam<RunCase>
{
};

TEST_P(ProgramWithoutDisplay, EndsWithoutAWindowSystem)
{
    const RunCase &c = GetParam();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    QProcess program;
    program.setProcessEnvironment(environment);

    program.start(QStringLiteral(DIZ_GUI_PATH), {QString::fromLatin1(c.argument)});

    ASSERT_TRUE(program.waitForFinished(60000)) << qPrintable(program.errorString());
    const QByteArray out = program.readAllStandardOutput();
    const QByteArray err = program.readAllStandardError();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << err.constData();
    EXPECT_EQ(program.exitCode(), c.exitCode) << err.constData();
    EXPECT_TRUE(out.contains(c.out)) << out.constData();
    EXPECT_TRUE(err.contains(c.err)) << err.constData();
    if (c.exitCode == 2) {
        EXPECT_TRUE(err.contains("Usage: dizazuredo [options]")) << err.constData();
    }
}

INSTANTIATE_TEST_SUITE_P(CommandLine, ProgramWithoutDisplay, ::testing::ValuesIn(kRunCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
