#include "base/atomic_file.h"
#include "settings/certificate_copy.h"

// Qt
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// standard
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

class CertificateCopy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Certificates")));
        ASSERT_TRUE(writeFileAtomically(chosen(), "-----BEGIN CERTIFICATE-----\n").ok());
    }

    QString chosen() const { return dir.filePath(QStringLiteral("ca.pem")); }
    QString target() const { return dir.filePath(QStringLiteral("Certificates/ca.pem")); }

    QTemporaryDir dir;
};

// A link already in the Certificates folder under the chosen name is replaced by the copy;
// the file it pointed to keeps its bytes.
TEST_F(CertificateCopy, LinkAtTheTargetReplaced)
{
    const QString victim = dir.filePath(QStringLiteral("victim"));
    ASSERT_TRUE(writeFileAtomically(victim, "keep me").ok());
    ASSERT_TRUE(QFile::link(victim, target()));

    ASSERT_TRUE(copyCertificate(chosen(), target()).ok());

    EXPECT_EQ(contents(victim), QByteArray("keep me"));
    EXPECT_FALSE(QFileInfo(target()).isSymLink());
    EXPECT_EQ(contents(target()), QByteArray("-----BEGIN CERTIFICATE-----\n"));
}

// A pipe or a device chosen as the certificate is refused at once with its name; a full disk
// leaves the old copy. Nothing half-copied stays in the folder.
TEST_F(CertificateCopy, SpecialSourceOrFullDiskKeepsTheOldCopy)
{
    ASSERT_TRUE(writeFileAtomically(target(), "old copy").ok());
    const QString pipe = dir.filePath(QStringLiteral("pipe.pem"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    const Status fromPipe = copyCertificate(pipe, target());
    const Status fromDevice = copyCertificate(QStringLiteral("/dev/zero"), target());
    Status onFullDisk = Status::success();
    {
        const SaveFaultForTests full(SaveFaultForTests::Step::Write, 3);
        onFullDisk = copyCertificate(chosen(), target());
    }

    ASSERT_FALSE(fromPipe.ok());
    EXPECT_TRUE(fromPipe.error().message.contains(QDir::toNativeSeparators(pipe)));
    ASSERT_FALSE(fromDevice.ok());
    EXPECT_TRUE(fromDevice.error().message.contains(QStringLiteral("not a regular file")));
    ASSERT_FALSE(onFullDisk.ok());
    EXPECT_TRUE(onFullDisk.error().message.contains(QDir::toNativeSeparators(target())));
    EXPECT_EQ(contents(target()), QByteArray("old copy"));
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("Certificates"))).entryList(QDir::Files),
              QStringList{QStringLiteral("ca.pem")});
}

// A Certificates folder that is a link to a folder elsewhere is refused by name, so no copy
// is written through it.
TEST_F(CertificateCopy, LinkedCertificatesFolderRefused)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString linked = dir.filePath(QStringLiteral("Linked"));
    ASSERT_TRUE(QFile::link(elsewhere.path(), linked));

    const Status made = makeCertificatesFolder(linked);

    ASSERT_FALSE(made.ok());
    EXPECT_TRUE(made.error().message.contains(QDir::toNativeSeparators(linked)));
    EXPECT_TRUE(makeCertificatesFolder(dir.filePath(QStringLiteral("Certificates"))).ok());
    EXPECT_TRUE(makeCertificatesFolder(dir.filePath(QStringLiteral("New/Certificates"))).ok());
}

} // namespace
