#include "common/workspace.h"

// Qt
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// standard
#include <gtest/gtest.h>

namespace {

// The option wins over the program's folder; either way the path is absolute and has no
// trailing separator, so names can be appended to it.
TEST(Workspace, OptionOrProgramFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString native = QDir::toNativeSeparators(dir.path());

    EXPECT_EQ(workspaceFolder(QString(), dir.path()), native);
    EXPECT_EQ(workspaceFolder(dir.path() + QStringLiteral("/"), QStringLiteral("/elsewhere")),
              native);
    EXPECT_EQ(workspaceFolder(dir.path() + QStringLiteral("/sub/.."), QString()), native);
    EXPECT_EQ(workspaceFolder(QStringLiteral("relative"), QString()),
              QDir::toNativeSeparators(QDir::current().filePath(QStringLiteral("relative"))));
}

// MASTER, PROJECTS and LANGUAGE are created when missing; existing ones and their content
// stay; Dizazuredo.xml is not created by the start.
TEST(Workspace, CreatesTheThreeFolders)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("PROJECTS/Plant1")));
    AppSettings settings;

    setWorkspace(settings, workspaceFolder(dir.path(), QString()));
    createWorkspaceFolders(settings);

    EXPECT_EQ(settings.masterFolder,
              QDir::toNativeSeparators(dir.filePath(QStringLiteral("MASTER"))));
    EXPECT_EQ(settings.projectsFolder,
              QDir::toNativeSeparators(dir.filePath(QStringLiteral("PROJECTS"))));
    EXPECT_EQ(settings.languageFolder,
              QDir::toNativeSeparators(dir.filePath(QStringLiteral("LANGUAGE"))));
    EXPECT_EQ(settingsFilePath(settings),
              QDir::toNativeSeparators(dir.filePath(QStringLiteral("Dizazuredo.xml"))));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{QStringLiteral("LANGUAGE"), QStringLiteral("MASTER"),
                           QStringLiteral("PROJECTS")}));
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("PROJECTS/Plant1"))).exists());
}

// A workspace whose folders cannot be created (here: the workspace is a file) is no error
// at start; the folders are simply missing.
TEST(Workspace, UncreatableFoldersAreLeftMissing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("plain-file"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    AppSettings settings;
    setWorkspace(settings, file);

    createWorkspaceFolders(settings);

    EXPECT_FALSE(QFileInfo::exists(settings.projectsFolder));
}

} // namespace
