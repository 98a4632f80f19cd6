#include "base/atomic_file.h"
#include "common/xml_file.h"

// Qt
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// standard
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

class AtomicFile : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    void put(const char *name, const QByteArray &data) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(data), data.size());
    }

    QStringList entries() const
    {
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                       QDir::Name);
    }

    QTemporaryDir dir;
};

struct FaultCase
{
    const char *name;
    SaveFaultForTests::Step step;
    qint64 bytesThatFit;
};

void PrintTo(const FaultCase &c, std::ostream *os)
{
    *os << c.name;
}

const FaultCase kFaultCases[] = {
    {"DiskAlreadyFull", SaveFaultForTests::Step::Write, 0},
    {"DiskFullHalfway", SaveFaultForTests::Step::Write, 5000},
    {"SyncFails", SaveFaultForTests::Step::Sync, 0},
    {"RenameFails", SaveFaultForTests::Step::Rename, 0},
};

class AtomicFileFault : public AtomicFile, public ::testing::WithParamInterface<FaultCase>
{
};

// A disk that fills up or fails at any step of a save: the failure is reported naming the
// file, the old file keeps every byte, and no temporary stays behind.
TEST_P(AtomicFileFault, OldFileKeptAndFailureReported)
{
    put("doc.xml", "old document");
    const QByteArray newer(10000, 'n');

    Status saved = Status::success();
    {
        const SaveFaultForTests fault(GetParam().step, GetParam().bytesThatFit);
        saved = writeFileAtomically(path("doc.xml"), newer);
    }

    ASSERT_FALSE(saved.ok());
    EXPECT_TRUE(saved.error().message.startsWith(QStringLiteral("Cannot write ") +
                                                 QDir::toNativeSeparators(path("doc.xml"))))
        << saved.error().message.toStdString();
    EXPECT_EQ(contents(path("doc.xml")), QByteArray("old document"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("doc.xml")});
    // once the disk has room again the same save goes through
    ASSERT_TRUE(writeFileAtomically(path("doc.xml"), newer).ok());
    EXPECT_EQ(contents(path("doc.xml")), newer);
}

INSTANTIATE_TEST_SUITE_P(Steps, AtomicFileFault, ::testing::ValuesIn(kFaultCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The document savers go through the helper: a full disk during a document save leaves the
// old document and says so.
TEST_F(AtomicFile, DocumentSaveOnAFullDisk)
{
    put("PDO_CANopen.xml", "<PDO_CANopen/>");
    pugi::xml_document doc;
    doc.append_child("PDO_CANopen").append_child("Receive_PDO");

    const SaveFaultForTests fault(SaveFaultForTests::Step::Write, 4);
    const Status saved = saveXmlFile(doc, path("PDO_CANopen.xml"));

    ASSERT_FALSE(saved.ok());
    EXPECT_TRUE(saved.error().message.contains(QStringLiteral("PDO_CANopen.xml")));
    EXPECT_EQ(contents(path("PDO_CANopen.xml")), QByteArray("<PDO_CANopen/>"));
}

// A link where the file is saved is replaced by the new file; the file it pointed to, here
// outside the folder, is never written.
TEST_F(AtomicFile, LinkAtTheTargetIsReplacedNotFollowed)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString victim = outside.filePath(QStringLiteral("passwd"));
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    ASSERT_TRUE(QFile::link(victim, path("ParGen.xml")));
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("nothing")), path("dangling.xml")));

    ASSERT_TRUE(writeFileAtomically(path("ParGen.xml"), "<Par_Gen/>").ok());
    ASSERT_TRUE(writeFileAtomically(path("dangling.xml"), "<x/>").ok());

    EXPECT_EQ(contents(victim), QByteArray("keep me"));
    EXPECT_FALSE(QFileInfo::exists(outside.filePath(QStringLiteral("nothing"))));
    for (const char *name : {"ParGen.xml", "dangling.xml"}) {
        EXPECT_FALSE(QFileInfo(path(name)).isSymLink()) << name;
        EXPECT_TRUE(QFileInfo(path(name)).isFile()) << name;
    }
    EXPECT_EQ(contents(path("ParGen.xml")), QByteArray("<Par_Gen/>"));
}

// A pipe or a folder where a file is to be saved is not replaced: the save is refused with
// the name, and the entry stays as it was.
TEST_F(AtomicFile, SpecialEntryAtTheTargetIsRefused)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.eds")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.eds")));

    for (const char *name : {"pipe.eds", "folder.eds"}) {
        const Status saved = writeFileAtomically(path(name), "data");

        ASSERT_FALSE(saved.ok()) << name;
        EXPECT_TRUE(saved.error().message.contains(QDir::toNativeSeparators(path(name))));
    }
    EXPECT_FALSE(QFileInfo(path("pipe.eds")).isFile());
    EXPECT_TRUE(QFileInfo(path("folder.eds")).isDir());
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("folder.eds"), QStringLiteral("pipe.eds")}));
}

// Temporaries that a killed save left behind are removed by the next save of the same file;
// files that only look alike, or belong to another file, stay.
TEST_F(AtomicFile, StaleTemporariesOfTheSameFileRemoved)
{
    put("doc.xml", "old");
    put("doc.xml.diz-0123abcd.tmp", "cut short");
    put("doc.xml.diz-ffffffff.tmp", "cut short too");
    put("doc.xml.diz-backup.tmp", "not ours");
    put("doc.xml.123456", "not ours");
    put("other.xml.diz-0123abcd.tmp", "another file's");

    ASSERT_TRUE(writeFileAtomically(path("doc.xml"), "new").ok());

    EXPECT_EQ(entries(), (QStringList{QStringLiteral("doc.xml"), QStringLiteral("doc.xml.123456"),
                                      QStringLiteral("doc.xml.diz-backup.tmp"),
                                      QStringLiteral("other.xml.diz-0123abcd.tmp")}));
    EXPECT_EQ(contents(path("doc.xml")), QByteArray("new"));
}

mode_t modeOf(const QString &path)
{
    struct stat entry = {};
    return ::stat(QFile::encodeName(path).constData(), &entry) == 0 ? entry.st_mode & 07777
                                                                    : mode_t(-1);
}

struct ModeCase
{
    const char *name;
    mode_t mode;
    bool readOnly; // no write bit for anyone: the save is refused
};

void PrintTo(const ModeCase &c, std::ostream *os)
{
    *os << c.name;
}

// Read-only is what the mode bits say, for every user: root may write any file, and the
// tests run as root here, so a check of "may I write it" would let every one of these through.
const ModeCase kModeCases[] = {
    {"OwnerOnly", 0600, false},       {"GroupReads", 0640, false},
    {"GroupWrites", 0664, false},     {"ReadOnlyForAll", 0444, true},
    {"ReadOnlyForOwner", 0400, true}, {"NoPermissionsAtAll", 0000, true},
};

class AtomicFileMode : public AtomicFile, public ::testing::WithParamInterface<ModeCase>
{
};

// A save keeps the mode of the file it replaces, bit for bit; a file with no write bit for
// anyone is not replaced and says why.
TEST_P(AtomicFileMode, KeptOrRefusedByTheModeBits)
{
    put("PDO_CANopen.xml", "old");
    ASSERT_EQ(::chmod(QFile::encodeName(path("PDO_CANopen.xml")).constData(), GetParam().mode), 0);

    const Status saved = writeFileAtomically(path("PDO_CANopen.xml"), "new");

    EXPECT_EQ(modeOf(path("PDO_CANopen.xml")), GetParam().mode);
    if (GetParam().readOnly) {
        ASSERT_FALSE(saved.ok());
        EXPECT_TRUE(saved.error().message.contains(QStringLiteral("PDO_CANopen.xml")));
        EXPECT_TRUE(saved.error().message.contains(QStringLiteral("the file is read-only")));
        EXPECT_EQ(contents(path("PDO_CANopen.xml")), QByteArray("old"));
        EXPECT_EQ(entries(), QStringList{QStringLiteral("PDO_CANopen.xml")});
    } else {
        ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
        EXPECT_EQ(contents(path("PDO_CANopen.xml")), QByteArray("new"));
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, AtomicFileMode, ::testing::ValuesIn(kModeCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct SpecialInput
{
    const char *name;
    const char *linkTo; // the entry is a link to this path; empty: see the test
    LinkPolicy links;
    qint64 limit;
    const char *reason;
};

void PrintTo(const SpecialInput &c, std::ostream *os)
{
    *os << c.name;
}

// Inputs that must never be read as a file: each is refused at once with the file's name and
// the reason, without blocking on a pipe or reading a device without end.
const SpecialInput kSpecialInputs[] = {
    {"Fifo", "", LinkPolicy::Follow, ReadLimit::kDocument, "it is not a regular file"},
    {"LinkToDevZero", "/dev/zero", LinkPolicy::Follow, ReadLimit::kDocument,
     "it is not a regular file"},
    {"Folder", ".", LinkPolicy::Follow, ReadLimit::kDocument, "it is not a regular file"},
    // /proc files report size 0: the limit holds on what the reads give
    {"ProcFileOverTheLimit", "/proc/self/maps", LinkPolicy::Follow, 16,
     "it is larger than the 16 bytes such a file may hold"},
    {"LinkRefused", "/proc/self/maps", LinkPolicy::Refuse, ReadLimit::kDocument,
     "it is a symbolic link, which is not followed"},
};

class ReadRegularFile : public AtomicFile, public ::testing::WithParamInterface<SpecialInput>
{
};

TEST_P(ReadRegularFile, RefusedWithTheName)
{
    const QString entry = path("ParGen.xml");
    const QString target = QString::fromLatin1(GetParam().linkTo);
    if (target.isEmpty())
        ASSERT_EQ(::mkfifo(QFile::encodeName(entry).constData(), 0600), 0);
    else
        ASSERT_TRUE(QFile::link(target == QStringLiteral(".") ? dir.path() : target, entry));

    const Result<QByteArray> read = readRegularFile(entry, GetParam().limit, GetParam().links);

    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().message,
              QStringLiteral("Cannot read %1: %2")
                  .arg(QDir::toNativeSeparators(entry), QString::fromLatin1(GetParam().reason)));
}

INSTANTIATE_TEST_SUITE_P(Inputs, ReadRegularFile, ::testing::ValuesIn(kSpecialInputs),
                         [](const auto &info) { return std::string(info.param.name); });

// A regular file is read whole up to its limit, also through a link when links are followed;
// one byte more is refused.
TEST_F(AtomicFile, RegularFileReadUpToItsLimit)
{
    put("bank1.bin", QByteArray(2048, '\x5A'));
    ASSERT_TRUE(QFile::link(path("bank1.bin"), path("link.bin")));

    EXPECT_EQ(readRegularFile(path("bank1.bin"), 2048).value(), QByteArray(2048, '\x5A'));
    EXPECT_EQ(readRegularFile(path("link.bin"), 2048).value(), QByteArray(2048, '\x5A'));
    EXPECT_FALSE(readRegularFile(path("bank1.bin"), 2047).ok());
    EXPECT_EQ(readRegularFile(path("bank1.bin"), 4096, LinkPolicy::Refuse).value().size(), 2048);
}

// A missing folder is created; a link in its place or a file is refused and left alone.
TEST_F(AtomicFile, EnsureRealFolder)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    ASSERT_TRUE(QFile::link(outside.path(), path("linked")));
    put("file", "x");

    EXPECT_TRUE(ensureRealFolder(path("bin")).ok());
    EXPECT_TRUE(QFileInfo(path("bin")).isDir());
    EXPECT_TRUE(ensureRealFolder(path("bin")).ok());
    const Status linked = ensureRealFolder(path("linked"));
    ASSERT_FALSE(linked.ok());
    EXPECT_TRUE(linked.error().message.contains(QDir::toNativeSeparators(path("linked"))));
    EXPECT_TRUE(QFileInfo(path("linked")).isSymLink());
    EXPECT_FALSE(ensureRealFolder(path("file")).ok());
    EXPECT_FALSE(ensureRealFolder(path("missing/bin")).ok());
}

// A copy goes through the same save: the target is replaced whole, a link there included.
TEST_F(AtomicFile, CopyReplacesTheTarget)
{
    put("source.pem", "certificate");
    put("elsewhere.pem", "untouched");
    ASSERT_TRUE(QFile::link(path("elsewhere.pem"), path("target.pem")));

    ASSERT_TRUE(copyFileAtomically(path("source.pem"), path("target.pem"), 1024).ok());

    EXPECT_EQ(contents(path("target.pem")), QByteArray("certificate"));
    EXPECT_EQ(contents(path("elsewhere.pem")), QByteArray("untouched"));
    EXPECT_FALSE(copyFileAtomically(path("source.pem"), path("small.pem"), 4).ok());
    EXPECT_FALSE(QFileInfo::exists(path("small.pem")));
}

} // namespace
