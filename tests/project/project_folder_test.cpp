#include "common/app_settings.h"
#include "common/workspace.h"
#include "project/project_folder.h"

// Qt
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

// standard
#include <gtest/gtest.h>

namespace {

struct NameCase
{
    const char *caseName;
    const char *name; // UTF-8
};

// Names that Windows or Linux cannot hold as a folder, or that would leave PROJECTS.
const NameCase kUnsafeNames[] = {
    {"Slash", "a/b"},
    {"ParentPath", "../outside"},
    {"Backslash", "a\\b"},
    {"Colon", "C:"},
    {"Asterisk", "Plant*"},
    {"QuestionMark", "Plant?"},
    {"Quote", "Plant\"1"},
    {"LessThan", "a<b"},
    {"GreaterThan", "a>b"},
    {"Bar", "a|b"},
    {"Tab", "a\tb"},
    {"LineBreak", "a\nb"},
    {"Delete", "a\x7f"},
    {"Dot", "."},
    {"DotDot", ".."},
    {"TrailingBlank", "Plant1 "},
    {"TrailingDot", "Plant1."},
    {"OnlyBlanks", "   "},
    {"Con", "CON"},
    {"NulLowerCase", "nul"},
    {"Prn", "Prn"},
    {"Aux", "AUX"},
    {"Com1", "COM1"},
    {"Com9", "com9"},
    {"ComSuperscriptOne", "COM\xC2\xB9"},
    {"Lpt5", "LPT5"},
    {"ConWithExtension", "CON.txt"},
    {"NulWithTwoExtensions", "nul.tar.gz"},
    {"ConBlankBeforeExtension", "CON .txt"},
};

// Names both systems can hold; some look close to the refused ones.
const NameCase kPortableNames[] = {
    {"Plain", "Plant1"},
    {"InnerBlankAndDot", "Plant 1.v2"},
    {"LeadingBlank", " Plant"},
    {"HiddenStyle", ".plant"},
    {"Umlaut", "Anlage M\xC3\xBCller"},
    {"Com0", "COM0"},
    {"Com10", "COM10"},
    {"Console", "CONSOLE"},
    {"ConPrefix", "CONx.txt"},
    {"Ampersand", "A&B (1)"},
};

class UnsafeName : public ::testing::TestWithParam<NameCase>
{
};
class PortableName : public ::testing::TestWithParam<NameCase>
{
};

// A refused name is answered with string 105 and creates nothing, inside PROJECTS or next
// to it.
TEST_P(UnsafeName, IsRefusedWith105AndCreatesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString projects = dir.filePath(QStringLiteral("PROJECTS"));
    ASSERT_TRUE(QDir().mkdir(projects));
    const QString name = QString::fromUtf8(GetParam().name);

    EXPECT_FALSE(isPortableFolderName(name));
    const ProjectFolderCreation created = createProjectFolder(projects, name);
    EXPECT_EQ(created.refusal, ProjectRefusal::kNotValid);
    EXPECT_TRUE(created.failure.isEmpty()) << qPrintable(created.failure);

    EXPECT_TRUE(QDir(projects).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("PROJECTS")});
}

// A good name gives the folder and its bin subfolder, and nothing else.
TEST_P(PortableName, CreatesTheFolderWithBin)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = QString::fromUtf8(GetParam().name);

    EXPECT_TRUE(isPortableFolderName(name));
    const ProjectFolderCreation created = createProjectFolder(dir.path(), name);
    ASSERT_TRUE(created.ok()) << created.refusal << qPrintable(created.failure);

    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{name});
    EXPECT_EQ(
        QDir(dir.filePath(name)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList{QStringLiteral("bin")});
}

INSTANTIATE_TEST_SUITE_P(Names, UnsafeName, ::testing::ValuesIn(kUnsafeNames),
                         [](const auto &info) { return std::string(info.param.caseName); });
INSTANTIATE_TEST_SUITE_P(Names, PortableName, ::testing::ValuesIn(kPortableNames),
                         [](const auto &info) { return std::string(info.param.caseName); });

// The refusals of a name in their order: empty (107) before anything else, then an existing
// folder (106).
TEST(CreateProjectFolder, RefusesEmptyAndExisting)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Plant1/bin")));

    EXPECT_EQ(createProjectFolder(dir.path(), QString()).refusal, ProjectRefusal::kEmpty);
    EXPECT_EQ(createProjectFolder(dir.path(), QStringLiteral("Plant1")).refusal,
              ProjectRefusal::kExists);
}

// A valid name whose folder the system cannot make is no refusal of the name: the failure
// names the folder and gives the system's reason, and nothing is left behind.
struct FolderFailureCase
{
    const char *caseName;
    const char *projects; // PROJECTS, relative to the workspace
    const char *name;
    const char *folder; // the folder that cannot be made, relative to the workspace
    const char *reason;
};
const FolderFailureCase kFolderFailures[] = {
    {"ProjectsMissing", "missing", "P", "missing/P", "No such file or directory"},
    {"FileInTheWay", "PROJECTS", "Notes", "PROJECTS/Notes", "File exists"},
};

class FolderFailure : public ::testing::TestWithParam<FolderFailureCase>
{
protected:
    // Every file and folder below folder.
    static QStringList everything(const QString &folder)
    {
        QStringList paths;
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            paths.append(it.next());
        paths.sort();
        return paths;
    }
};

TEST_P(FolderFailure, NamesTheFolderAndTheReason)
{
    const FolderFailureCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir().mkdir(dir.filePath(QStringLiteral("PROJECTS"))));
    QFile notes(dir.filePath(QStringLiteral("PROJECTS/Notes")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    const QString projects = dir.filePath(QString::fromLatin1(c.projects));
    const QStringList before = everything(dir.path());

    const ProjectFolderCreation created =
        createProjectFolder(projects, QString::fromLatin1(c.name));

    EXPECT_EQ(created.refusal, ProjectRefusal::kNone);
    EXPECT_EQ(created.failure,
              QStringLiteral("The folder %1 cannot be created: %2")
                  .arg(QDir::toNativeSeparators(dir.filePath(QString::fromLatin1(c.folder))),
                       QString::fromLatin1(c.reason)));
    EXPECT_EQ(everything(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Folders, FolderFailure, ::testing::ValuesIn(kFolderFailures),
                         [](const auto &info) { return std::string(info.param.caseName); });

// Only folders are configurations, hidden and empty ones included; files are not listed.
TEST(LoadExistingConfiguration, ListsFoldersOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char *folder : {"beta", "Alpha", ".hidden", "Gamma/bin"})
        ASSERT_TRUE(QDir(dir.path()).mkpath(QString::fromUtf8(folder)));
    QFile file(dir.filePath(QStringLiteral("Aardvark.xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    EXPECT_EQ(Load_Existing_Configuration(dir.path()),
              (QStringList{QStringLiteral(".hidden"), QStringLiteral("Alpha"),
                           QStringLiteral("beta"), QStringLiteral("Gamma")}));
    EXPECT_TRUE(Load_Existing_Configuration(dir.filePath(QStringLiteral("missing"))).isEmpty());
}

// The open configuration is found by its exact name first, so that "Plant1" and "plant1"
// side by side each find themselves; only without an exact match does letter case not count,
// and then the first such match wins.
TEST(SearchOpenConf, ExactNameFirstThenInUpperCase)
{
    const QStringList names{QStringLiteral("Alpha"), QStringLiteral("plant1"),
                            QStringLiteral("PLANT1"), QStringLiteral("Plant1")};

    EXPECT_EQ(Search_Open_Conf(names, QStringLiteral("Plant1")), 3);
    EXPECT_EQ(Search_Open_Conf(names, QStringLiteral("PLANT1")), 2);
    EXPECT_EQ(Search_Open_Conf(names, QStringLiteral("pLANT1")), 1);
    EXPECT_EQ(Search_Open_Conf(names, QStringLiteral("alpha")), 0);
    EXPECT_EQ(Search_Open_Conf(names, QStringLiteral("Plant")), -1);
    EXPECT_EQ(Search_Open_Conf(names, QString()), -1);
    EXPECT_EQ(Search_Open_Conf({}, QStringLiteral("Alpha")), -1);
}

// The document paths follow the project folder, joined with the platform's separator; with
// no configuration open they are all empty.
TEST(SetFiles, PathsFollowTheOpenConfiguration)
{
    AppSettings settings;
    setWorkspace(settings, QDir::toNativeSeparators(QStringLiteral("/ws")));
    const QString sep = QString(QDir::separator());
    const QString folder = sep + QStringLiteral("ws") + sep + QStringLiteral("PROJECTS") + sep +
                           QStringLiteral("Plant1");

    openConfiguration(settings, QStringLiteral("Plant1"));

    EXPECT_EQ(settings.configurationName, QStringLiteral("Plant1"));
    EXPECT_EQ(settings.projectFolder, folder);
    EXPECT_TRUE(settings.isConfigurationOpen());
    const DocumentPaths &d = settings.documents;
    EXPECT_EQ(d.parGen, folder + sep + QStringLiteral("ParGen.xml"));
    EXPECT_EQ(d.mqttSetTopic, folder + sep + QStringLiteral("MQTT_Set_Topic.xml"));
    EXPECT_EQ(d.sdoServer, folder + sep + QStringLiteral("SDO_Server_CANopen.xml"));
    EXPECT_EQ(d.sdoClient, folder + sep + QStringLiteral("SDO_Client_CANopen.xml"));
    EXPECT_EQ(d.pdo, folder + sep + QStringLiteral("PDO_CANopen.xml"));
    EXPECT_EQ(d.binFolder, folder + sep + QStringLiteral("bin"));
    EXPECT_EQ(d.certificates, folder + sep + QStringLiteral("Certificates"));

    openConfiguration(settings, QString());

    EXPECT_FALSE(settings.isConfigurationOpen());
    EXPECT_EQ(settings.configurationName, QString());
    EXPECT_EQ(settings.documents, DocumentPaths{});
}

} // namespace
