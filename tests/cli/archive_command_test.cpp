/*
 * Runs the CLI as a separate process through runCli against a throwaway project, and checks the
 * archive and unarchive commands by their exit status, their standard error and the files they
 * leave. SetUp builds a project called Plant with three files: a settings document ending in CRLF,
 * a binary bank holding a NUL byte, and a certificate. It also makes an empty workspace PROJECTS
 * folder. The tests archive Plant to plant.zip first, then unarchive it into the workspace and
 * compare the bytes, so every unarchive depends on that archive step succeeding.
 */
#include "support/cli_run.h"

// Qt
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// standard
#include <gtest/gtest.h>

namespace {

// The parent folder is made first because SetUp writes into bin and Certificates, which do not
// exist yet. A failing ASSERT here only returns from this helper, so gtest records the failure
// while the calling test keeps running.
void writeFile(const QString &path, const QByteArray &bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A file that cannot be opened reads as "(missing)". It therefore compares unequal to any expected
// content, including empty content, and a failure message shows that the file was absent.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

class ArchiveCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The CRLF ending and the 0x00 0xff pair test that the archive keeps line endings and
        // binary bytes, NUL included, exactly as they were.
        writeFile(project() + QStringLiteral("/ParGen.xml"), "<ParGen/>\r\n");
        writeFile(project() + QStringLiteral("/bin/bank1.bin"), QByteArray("\x00\xff", 2));
        writeFile(project() + QStringLiteral("/Certificates/ca.pem"), "ca");
        // PROJECTS is created empty so unarchive has an existing workspace to import into, and
        // UnusableInputGivesTwo can check that it stays empty.
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("ws/PROJECTS")));
    }

    QString project() const { return dir.filePath(QStringLiteral("Plant")); }
    QString zip() const { return dir.filePath(QStringLiteral("plant.zip")); }
    QString workspace() const { return dir.filePath(QStringLiteral("ws")); }
    // Builds the path of a file inside an imported configuration. For example, ("bin/bank1.bin")
    // gives <tmp>/ws/PROJECTS/Plant/bin/bank1.bin, and passing name "Plant 2" puts the file under
    // that folder instead.
    QString imported(const QString &file, const QString &name = QStringLiteral("Plant")) const
    {
        return dir.filePath(QStringLiteral("ws/PROJECTS/%1/%2").arg(name, file));
    }

    // Each test gets a new temporary tree, which is removed when the fixture is destroyed.
    QTemporaryDir dir;
};

// archive, then unarchive into a workspace, gives the configuration back byte for byte; a
// second unarchive of the same name is refused (1) until --replace is given.
TEST_F(ArchiveCommand, ArchiveAndUnarchiveRoundTrip)
{
    // This is an ASSERT because every later step reads plant.zip.
    const CliRun archived = runCli({QStringLiteral("archive"), project(), zip()});
    ASSERT_EQ(archived.exitCode, 0) << archived.err.constData();

    const CliRun first = runCli({QStringLiteral("unarchive"), zip(), workspace()});
    EXPECT_EQ(first.exitCode, 0) << first.err.constData();
    EXPECT_EQ(readFile(imported(QStringLiteral("ParGen.xml"))), "<ParGen/>\r\n");
    EXPECT_EQ(readFile(imported(QStringLiteral("bin/bank1.bin"))), QByteArray("\x00\xff", 2));
    EXPECT_EQ(readFile(imported(QStringLiteral("Certificates/ca.pem"))), "ca");

    // The imported copy is changed so that a refused second unarchive can be seen to have left it
    // alone.
    writeFile(imported(QStringLiteral("ParGen.xml")), "edited");
    const CliRun again = runCli({QStringLiteral("unarchive"), zip(), workspace()});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.startsWith("dizazuredo-cli unarchive: the configuration 'Plant' exists"))
        << again.err.constData();
    EXPECT_EQ(readFile(imported(QStringLiteral("ParGen.xml"))), "edited");

    // With --replace, the existing Plant is overwritten and the original bytes come back.
    const CliRun replaced =
        runCli({QStringLiteral("unarchive"), zip(), workspace(), QStringLiteral("--replace")});
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err.constData();
    EXPECT_EQ(readFile(imported(QStringLiteral("ParGen.xml"))), "<ParGen/>\r\n");

    // With --name, a second copy is imported beside Plant, under a name that contains a space.
    const CliRun renamed = runCli({QStringLiteral("unarchive"), zip(), workspace(),
                                   QStringLiteral("--name"), QStringLiteral("Plant 2")});
    EXPECT_EQ(renamed.exitCode, 0) << renamed.err.constData();
    EXPECT_EQ(readFile(imported(QStringLiteral("ParGen.xml"), QStringLiteral("Plant 2"))),
              "<ParGen/>\r\n");
}

// Input that cannot be used gives 2 and writes nothing: a name that cannot be a configuration's,
// an archive that is not one, a workspace that is not a folder.
TEST_F(ArchiveCommand, UnusableInputGivesTwo)
{
    ASSERT_EQ(runCli({QStringLiteral("archive"), project(), zip()}).exitCode, 0);
    // This file begins with the letters PK but is not a whole zip.
    writeFile(dir.filePath(QStringLiteral("not.zip")), "PK but no zip");

    const CliRun badName = runCli({QStringLiteral("unarchive"), zip(), workspace(),
                                   QStringLiteral("--name"), QStringLiteral("a/b")});
    const CliRun notZip =
        runCli({QStringLiteral("unarchive"), dir.filePath(QStringLiteral("not.zip")), workspace()});
    const CliRun noWorkspace =
        runCli({QStringLiteral("unarchive"), zip(), dir.filePath(QStringLiteral("none"))});

    EXPECT_EQ(badName.exitCode, 2);
    EXPECT_TRUE(badName.err.contains("--name: 'a/b' cannot be a configuration name"))
        << badName.err.constData();
    EXPECT_EQ(notZip.exitCode, 2);
    EXPECT_TRUE(notZip.err.contains("is refused: it is not a whole zip file"))
        << notZip.err.constData();
    EXPECT_EQ(noWorkspace.exitCode, 2);
    // Nothing was written: PROJECTS holds nothing, and ws holds only PROJECTS, with hidden entries
    // counted.
    EXPECT_TRUE(QDir(workspace() + QStringLiteral("/PROJECTS")).isEmpty());
    EXPECT_EQ(QDir(workspace()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("PROJECTS")});
}

// A certificate reached through a link is a file the archive cannot take as the project's
// own: status 2, and no archive.
TEST_F(ArchiveCommand, LinkedCertificateGivesTwo)
{
    // The target lies outside the project, and only the link sits inside Certificates.
    writeFile(dir.filePath(QStringLiteral("secret.pem")), "secret");
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("secret.pem")),
                            project() + QStringLiteral("/Certificates/client.pem")));

    const CliRun run = runCli({QStringLiteral("archive"), project(), zip()});

    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains("client.pem")) << run.err.constData();
    // A refused archive leaves no zip behind, not even a partial one.
    EXPECT_FALSE(QFileInfo::exists(zip()));
}

// The archive never replaces a file of the project it archives.
TEST_F(ArchiveCommand, OutputOverAProjectFileIsRefused)
{
    // The output path is the project's own ParGen.xml.
    const CliRun run =
        runCli({QStringLiteral("archive"), project(), project() + QStringLiteral("/ParGen.xml")});

    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(readFile(project() + QStringLiteral("/ParGen.xml")), "<ParGen/>\r\n");
}

} // namespace
