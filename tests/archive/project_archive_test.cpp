#include "archive/project_archive.h"
#include "base/atomic_file.h"

// Qt
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

// standard
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <zip.h>

namespace {

constexpr zip_uint32_t kFileMode = 0100644;
constexpr zip_uint32_t kLinkMode = 0120777;
constexpr qint64 kOneGigabyte = qint64(1) << 30;

// One entry of an archive the test writes with libzip: a name exactly as it goes into the zip,
// its bytes (or zeros of a size, made while libzip packs them) and its unix mode.
struct TestEntry
{
    std::string name;
    QByteArray bytes;
    zip_uint32_t mode = kFileMode;
    qint64 zeros = 0;
};

QByteArray sha256Hex(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// A libzip source of count zero bytes, so a gigabyte is packed without being held anywhere.
struct Zeros
{
    zip_uint64_t count = 0;
    zip_uint64_t position = 0;
};

zip_int64_t zerosSource(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *zeros = static_cast<Zeros *>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        zeros->position = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const zip_uint64_t n = std::min(length, zeros->count - zeros->position);
        std::memset(data, 0, n);
        zeros->position += n;
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_STAT: {
        auto *stat = static_cast<zip_stat_t *>(data);
        zip_stat_init(stat);
        stat->size = zeros->count;
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_FREE, -1);
    default:
        return -1;
    }
}

// Writes entries as a zip file at path with libzip, deflated, the names taken as they are.
void writeZip(const QString &path, const std::vector<TestEntry> &entries)
{
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(zip, nullptr) << code;
    std::vector<Zeros> zeros(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const TestEntry &entry = entries[i];
        zip_source_t *source = nullptr;
        if (entry.zeros > 0) {
            zeros[i].count = zip_uint64_t(entry.zeros);
            source = zip_source_function(zip, zerosSource, &zeros[i]);
        } else {
            source = zip_source_buffer(zip, entry.bytes.constData(),
                                       zip_uint64_t(entry.bytes.size()), 0);
        }
        ASSERT_NE(source, nullptr);
        const zip_int64_t index = zip_file_add(zip, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << entry.name << ": " << zip_strerror(zip);
        ASSERT_EQ(zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 1), 0);
        ASSERT_EQ(zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                                   entry.mode << 16),
                  0);
    }
    ASSERT_EQ(zip_close(zip), 0) << zip_strerror(zip);
}

// A manifest listing files with their true sizes and SHA-256, written out here as a reader of
// the format would; size and sha256 replace the values of the file named by lie.
QByteArray manifestOf(const std::vector<TestEntry> &files, const std::string &lie = {},
                      qint64 size = -1, const QByteArray &sha256 = {})
{
    QByteArray listed;
    for (const TestEntry &file : files) {
        qint64 fileSize = file.zeros > 0 ? file.zeros : file.bytes.size();
        QByteArray hash = file.zeros > 0 ? QByteArray(64, '0') : sha256Hex(file.bytes);
        if (file.name == lie) {
            if (size >= 0)
                fileSize = size;
            if (!sha256.isEmpty())
                hash = sha256;
        }
        if (!listed.isEmpty())
            listed += ',';
        listed += "{\"name\":\"" + QByteArray::fromStdString(file.name) +
                  "\",\"size\":" + QByteArray::number(fileSize) + ",\"sha256\":\"" + hash + "\"}";
    }
    return "{\"format\":\"Dizazuredo project archive\",\"version\":1,\"program\":\"dizazuredo "
           "1.001\",\"created\":\"2026-12-01T10:00:00Z\",\"project\":\"Plant\",\"files\":[" +
           listed + "]}";
}

// The files of a small configuration, as a hand-made archive holds them.
std::vector<TestEntry> plainFiles()
{
    return {{"ParGen.xml", "<ParGen><Host_Name>gw</Host_Name></ParGen>"},
            {"bin/bank1.bin", QByteArray("\x00\x01\xfe\xff", 4)},
            {"Certificates/ca.pem", "-----BEGIN CERTIFICATE-----\r\n"}};
}

// files with their manifest in front.
std::vector<TestEntry> withManifest(std::vector<TestEntry> files)
{
    files.insert(files.begin(), TestEntry{"manifest.json", manifestOf(files)});
    return files;
}

// Every file and folder under root with its bytes, relative names with "/"; a folder as "NAME/".
QMap<QString, QByteArray> tree(const QString &root)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString name = QDir(root).relativeFilePath(info.filePath());
        if (info.isSymLink()) {
            entries.insert(name + QStringLiteral(" -> ") + info.symLinkTarget(), {});
        } else if (info.isDir()) {
            entries.insert(name + QLatin1Char('/'), {});
        } else {
            QFile file(info.filePath());
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(name);
            entries.insert(name, file.readAll());
        }
    }
    return entries;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class ProjectArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("ws/PROJECTS")));
    }

    QString path(const QString &name) const { return root.filePath(name); }
    QString workspace() const { return path(QStringLiteral("ws")); }

    // Reads the archive and, when it is accepted, imports it; the error or refusal text.
    QString importFile(const QString &zip, const QString &name = QStringLiteral("Plant"),
                       bool replace = false)
    {
        const Result<ProjectArchive> archive = ProjectArchive::read(zip);
        if (!archive)
            return archive.error().message;
        const ArchiveImport imported = importProjectArchive(*archive, workspace(), name, replace);
        if (imported.refusal != ProjectRefusal::kNone)
            return QStringLiteral("refusal %1").arg(imported.refusal);
        return imported.error ? imported.error->message : QString();
    }

    QTemporaryDir root;
};

// A configuration with every kind of file goes into an archive and comes back in another
// workspace with every byte as it was: documents with CR LF and non-ASCII text, the device
// links, binary images, a certificate whose name has a blank, a hidden certificate, an empty
// file.
TEST_F(ProjectArchiveTest, RoundTripKeepsEveryByte)
{
    const QString project = path(QStringLiteral("ws/PROJECTS/Plant"));
    const QMap<QString, QByteArray> files{
        {QStringLiteral("ParGen.xml"), "<ParGen><Host_Name>K\xc3\xa4lte</Host_Name></ParGen>"},
        {QStringLiteral("MQTT_Set_Topic.xml"), "<MQTT_Set_Topic>\r\n</MQTT_Set_Topic>\r\n"},
        {QStringLiteral("SDO_Server_CANopen.xml"), "<SDO_Server_CANopen/>"},
        {QStringLiteral("SDO_Client_CANopen.xml"), ""},
        {QStringLiteral("PDO_CANopen.xml"), "<PDO_CANopen/>"},
        {QStringLiteral("devices.xml"), "<Devices><Link File=\"drive.eds\"/></Devices>"},
        {QStringLiteral("bin/bank1.bin"), QByteArray("\x00\xff\x00\x80\r\n\x1a", 7)},
        {QStringLiteral("bin/bank2.bin"), QByteArray(4096, '\x5a')},
        {QStringLiteral("bin/images.sha256"), "0123  bank1.bin\n"},
        {QStringLiteral("Certificates/abc.pem"), "abc"},
        {QStringLiteral("Certificates/client key.pem"), "-----BEGIN PRIVATE KEY-----\n"},
        {QStringLiteral("Certificates/.hidden"), "h"},
    };
    for (auto file = files.cbegin(); file != files.cend(); ++file)
        writeFile(project + QLatin1Char('/') + file.key(), file.value());
    const QString zip = path(QStringLiteral("plant.zip"));

    ASSERT_TRUE(writeProjectArchive(project, zip));
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("other/PROJECTS")));
    const Result<ProjectArchive> archive = ProjectArchive::read(zip);
    ASSERT_TRUE(archive) << qPrintable(archive.error().message);
    const ArchiveImport imported =
        importProjectArchive(*archive, path(QStringLiteral("other")), archive->projectName, false);

    ASSERT_TRUE(imported.ok()) << (imported.error ? qPrintable(imported.error->message) : "");
    EXPECT_EQ(archive->projectName, QStringLiteral("Plant"));
    EXPECT_EQ(archive->program, QStringLiteral("dizazuredo 1.001"));
    EXPECT_EQ(tree(imported.folder), tree(project));
    EXPECT_EQ(tree(path(QStringLiteral("other"))).size(), tree(imported.folder).size() + 2)
        << "only PROJECTS and the configuration's folder are added to the workspace";
    // SHA-256 of "abc", as published with the algorithm.
    for (const ArchiveFile &file : archive->files) {
        if (file.name == QLatin1String("Certificates/abc.pem")) {
            EXPECT_EQ(sha256Hex(file.bytes),
                      "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
        }
    }
}

// The archive is a zip file another program opens: it lists manifest.json first, then the
// files under their names in the project folder, and the manifest gives each file's SHA-256.
TEST_F(ProjectArchiveTest, ArchiveIsAPlainZipWithItsManifest)
{
    const QString project = path(QStringLiteral("ws/PROJECTS/Plant"));
    writeFile(project + QStringLiteral("/Certificates/abc.pem"), "abc");
    ASSERT_TRUE(QDir(project).mkdir(QStringLiteral("bin")));
    const QString zipPath = path(QStringLiteral("plant.zip"));

    ASSERT_TRUE(writeProjectArchive(project, zipPath));

    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &code);
    ASSERT_NE(zip, nullptr);
    std::vector<std::string> names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i)
        names.emplace_back(zip_get_name(zip, zip_uint64_t(i), 0));
    EXPECT_EQ(names, (std::vector<std::string>{"manifest.json", "bin/", "Certificates/",
                                               "Certificates/abc.pem"}));
    zip_stat_t stat;
    ASSERT_EQ(zip_stat_index(zip, 0, 0, &stat), 0);
    QByteArray manifest(qsizetype(stat.size), '\0');
    zip_file_t *file = zip_fopen_index(zip, 0, 0);
    ASSERT_EQ(zip_fread(file, manifest.data(), stat.size), zip_int64_t(stat.size));
    zip_fclose(file);
    zip_discard(zip);
    EXPECT_TRUE(
        manifest.contains("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    EXPECT_TRUE(manifest.contains("\"program\": \"dizazuredo 1.001\""));
}

struct HostileCase
{
    const char *caseName;
    std::vector<TestEntry> (*entries)();
    const char *reason; // part of the refusal
};

// Hostile and damaged archives, each built here with libzip as an attacker would.
const HostileCase kHostileCases[] = {
    {"ParentName",
     [] {
         auto files = plainFiles();
         files.push_back({"../evil.txt", "x"});
         return withManifest(files);
     },
     "the entry \"../evil.txt\": its name climbs out of the folder with \"..\""},
    {"ParentInsideName",
     [] {
         auto files = plainFiles();
         files.push_back({"Certificates/../../evil.txt", "x"});
         return withManifest(files);
     },
     "climbs out of the folder"},
    {"AbsoluteName",
     [] {
         auto files = plainFiles();
         files.push_back({"/tmp/evil.txt", "x"});
         return withManifest(files);
     },
     "the entry \"/tmp/evil.txt\": its name is an absolute path"},
    {"DriveLetter",
     [] {
         auto files = plainFiles();
         files.push_back({"C:/evil.txt", "x"});
         return withManifest(files);
     },
     "its name begins with a drive letter"},
    {"Backslash",
     [] {
         auto files = plainFiles();
         files.push_back({"Certificates\\..\\..\\evil.txt", "x"});
         return withManifest(files);
     },
     "its name holds a backslash"},
    {"SymbolicLink",
     [] {
         auto files = plainFiles();
         files.push_back({"Certificates/link.pem", "/etc/passwd", kLinkMode});
         return withManifest(files);
     },
     "the entry \"Certificates/link.pem\": it is a symbolic link"},
    {"FileOfNoConfiguration",
     [] {
         auto files = plainFiles();
         files.push_back({"run.sh", "x"});
         return withManifest(files);
     },
     "the entry \"run.sh\": a configuration has no such file or folder"},
    {"SameNameInOtherCase",
     [] {
         auto files = plainFiles();
         files.push_back({"Certificates/CA.pem", "x"});
         return withManifest(files);
     },
     "the entry \"Certificates/CA.pem\": the archive holds it twice"},
    {"ManifestLiesAboutSize",
     [] {
         auto files = plainFiles();
         files.insert(files.begin(), {"manifest.json", manifestOf(files, "ParGen.xml", 5)});
         return files;
     },
     "the entry \"ParGen.xml\" is 42 bytes by the zip's directory but 5 by the manifest"},
    {"ManifestLiesAboutHash",
     [] {
         auto files = plainFiles();
         files.insert(files.begin(), {"manifest.json",
                                      manifestOf(files, "bin/bank1.bin", -1, QByteArray(64, 'a'))});
         return files;
     },
     "the SHA-256 of \"bin/bank1.bin\" is not the one the manifest gives"},
    {"FileNotInManifest",
     [] {
         auto files = plainFiles();
         auto listed = files;
         listed.pop_back();
         files.insert(files.begin(), {"manifest.json", manifestOf(listed)});
         return files;
     },
     "the entry \"Certificates/ca.pem\" is not in its manifest.json"},
    {"FileOfManifestMissing",
     [] {
         auto files = withManifest(plainFiles());
         files.pop_back();
         return files;
     },
     "\"Certificates/ca.pem\" of its manifest.json is missing"},
    {"NoManifest", [] { return plainFiles(); }, "it has no manifest.json"},
    {"TenThousandTinyEntries",
     [] {
         auto files = plainFiles();
         for (int i = 0; i < 10000; ++i)
             files.push_back({"Certificates/c" + std::to_string(i) + ".pem", "x"});
         return withManifest(files);
     },
     "it holds 10004 entries, more than the 1024 a configuration can have"},
    {"GigabyteThatTheManifestGives",
     [] {
         auto files = plainFiles();
         files.push_back({"Certificates/big.pem", {}, kFileMode, kOneGigabyte});
         return withManifest(files);
     },
     "gives \"Certificates/big.pem\" 1073741824 bytes, more than the 1048576 such a file may "
     "hold"},
    {"GigabyteThatTheManifestHides",
     [] {
         auto files = plainFiles();
         files.push_back({"Certificates/big.pem", {}, kFileMode, kOneGigabyte});
         files.insert(files.begin(),
                      {"manifest.json", manifestOf(files, "Certificates/big.pem", 100)});
         return files;
     },
     "the entry \"Certificates/big.pem\" is 1073741824 bytes by the zip's directory but 100 by "
     "the manifest"},
};

class HostileArchive : public ProjectArchiveTest, public ::testing::WithParamInterface<HostileCase>
{
};

// Each hostile archive is refused with its reason, and the workspace is as it was: no
// configuration, no file outside it, no temporary folder left behind.
TEST_P(HostileArchive, IsRefusedAndNothingIsWritten)
{
    const QString zip = path(QStringLiteral("hostile.zip"));
    writeZip(zip, GetParam().entries());
    const QMap<QString, QByteArray> before = tree(root.path());

    const QString refusal = importFile(zip);

    EXPECT_TRUE(refusal.contains(QString::fromUtf8(GetParam().reason))) << qPrintable(refusal);
    EXPECT_TRUE(refusal.startsWith(
        QStringLiteral("The archive %1 is refused: ").arg(QDir::toNativeSeparators(zip))))
        << qPrintable(refusal);
    EXPECT_EQ(tree(root.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Archives, HostileArchive, ::testing::ValuesIn(kHostileCases),
                         [](const auto &info) { return std::string(info.param.caseName); });

// A valid archive cut short (a download that stopped) is refused as damaged.
TEST_F(ProjectArchiveTest, TruncatedArchiveIsRefused)
{
    const QString zip = path(QStringLiteral("cut.zip"));
    writeZip(zip, withManifest(plainFiles()));
    ASSERT_TRUE(ProjectArchive::read(zip)) << "the whole archive is accepted";
    QFile file(zip);
    ASSERT_TRUE(file.resize(file.size() - 30));
    const QMap<QString, QByteArray> before = tree(root.path());

    const QString refusal = importFile(zip);

    EXPECT_TRUE(refusal.contains(QStringLiteral("is refused: it is not a whole zip file")))
        << qPrintable(refusal);
    EXPECT_EQ(tree(root.path()), before);
}

// A bomb whose zip records lie too (they give 100 bytes, the data unpacks to a gigabyte) is
// stopped while it is read, one byte past the 100 bytes, not after a gigabyte.
TEST_F(ProjectArchiveTest, BombWithLyingZipRecordsStopsAtItsSize)
{
    const QString zip = path(QStringLiteral("bomb.zip"));
    auto files = plainFiles();
    files.push_back({"Certificates/big.pem", {}, kFileMode, kOneGigabyte});
    files.insert(files.begin(), {"manifest.json", manifestOf(files, "Certificates/big.pem", 100)});
    writeZip(zip, files);
    // The uncompressed size of big.pem in its local header (offset 22) and in its central
    // directory record (offset 24) becomes 100; the data stays as libzip packed it.
    QFile file(zip);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const QByteArray name = "Certificates/big.pem";
    const QByteArray hundred("\x64\x00\x00\x00", 4);
    int patched = 0;
    for (qsizetype at = bytes.indexOf(name); at >= 0; at = bytes.indexOf(name, at + 1)) {
        if (bytes.mid(at - 30, 4) == QByteArray("PK\x03\x04", 4)) {
            bytes.replace(at - 30 + 22, 4, hundred);
            ++patched;
        } else if (bytes.mid(at - 46, 4) == QByteArray("PK\x01\x02", 4)) {
            bytes.replace(at - 46 + 24, 4, hundred);
            ++patched;
        }
    }
    ASSERT_EQ(patched, 2) << "both records of the entry found";
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    const QMap<QString, QByteArray> before = tree(root.path());

    const QString refusal = importFile(zip);

    EXPECT_TRUE(refusal.contains(
        QStringLiteral("the entry \"Certificates/big.pem\" unpacks to more than the 100 bytes")))
        << qPrintable(refusal);
    EXPECT_EQ(tree(root.path()), before);
}

// An existing configuration is never overwritten unasked; with replace it is, whole: the old
// folder's other files go with it.
TEST_F(ProjectArchiveTest, ExistingConfigurationNeedsReplace)
{
    const QString zip = path(QStringLiteral("plant.zip"));
    writeZip(zip, withManifest(plainFiles()));
    const QString existing = path(QStringLiteral("ws/PROJECTS/Plant"));
    writeFile(existing + QStringLiteral("/ParGen.xml"), "old");
    writeFile(existing + QStringLiteral("/Notes.txt"), "old notes");
    const QMap<QString, QByteArray> before = tree(root.path());

    EXPECT_EQ(importFile(zip), QStringLiteral("refusal %1").arg(ProjectRefusal::kExists));
    EXPECT_EQ(tree(root.path()), before);

    EXPECT_EQ(importFile(zip, QStringLiteral("Plant"), true), QString());
    const QMap<QString, QByteArray> replaced = tree(existing);
    EXPECT_EQ(replaced.keys(),
              (QStringList{QStringLiteral("Certificates/"), QStringLiteral("Certificates/ca.pem"),
                           QStringLiteral("ParGen.xml"), QStringLiteral("bin/"),
                           QStringLiteral("bin/bank1.bin")}));
    EXPECT_EQ(replaced.value(QStringLiteral("ParGen.xml")),
              "<ParGen><Host_Name>gw</Host_Name></ParGen>");
    EXPECT_EQ(QDir(workspace()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("PROJECTS")})
        << "no temporary folder and no old configuration left in the workspace";
}

struct NameCase
{
    const char *caseName;
    const char *name;
    int refusal;
};

// The name of the imported configuration is checked as a new configuration's name is.
const NameCase kNameCases[] = {
    {"Empty", "", ProjectRefusal::kEmpty},
    {"Slash", "a/b", ProjectRefusal::kNotValid},
    {"DotDot", "..", ProjectRefusal::kNotValid},
    {"DeviceName", "CON", ProjectRefusal::kNotValid},
    {"TrailingDot", "Plant.", ProjectRefusal::kNotValid},
};

class ImportName : public ProjectArchiveTest, public ::testing::WithParamInterface<NameCase>
{
};

TEST_P(ImportName, IsRefusedLikeANewConfigurationName)
{
    const QString zip = path(QStringLiteral("plant.zip"));
    writeZip(zip, withManifest(plainFiles()));
    const QMap<QString, QByteArray> before = tree(root.path());

    EXPECT_EQ(importFile(zip, QString::fromUtf8(GetParam().name)),
              QStringLiteral("refusal %1").arg(GetParam().refusal));
    EXPECT_EQ(tree(root.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Names, ImportName, ::testing::ValuesIn(kNameCases),
                         [](const auto &info) { return std::string(info.param.caseName); });

// A link or a file where the configuration would go is never replaced, not even when asked:
// the import would otherwise delete what the link points at.
TEST_F(ProjectArchiveTest, LinkInPlaceIsNeverReplaced)
{
    const QString zip = path(QStringLiteral("plant.zip"));
    writeZip(zip, withManifest(plainFiles()));
    writeFile(path(QStringLiteral("elsewhere/keep.txt")), "keep");
    ASSERT_TRUE(
        QFile::link(path(QStringLiteral("elsewhere")), path(QStringLiteral("ws/PROJECTS/Plant"))));
    const QMap<QString, QByteArray> before = tree(root.path());

    const QString refusal = importFile(zip, QStringLiteral("Plant"), true);

    EXPECT_TRUE(refusal.contains(QStringLiteral("is not a configuration folder; nothing is "
                                                "replaced")))
        << qPrintable(refusal);
    EXPECT_EQ(tree(root.path()), before);
}

// A disk that fills during the import leaves the workspace as it was: the partial folder goes.
TEST_F(ProjectArchiveTest, FullDiskDuringImportLeavesNothing)
{
    const QString zip = path(QStringLiteral("plant.zip"));
    writeZip(zip, withManifest(plainFiles()));
    const Result<ProjectArchive> archive = ProjectArchive::read(zip);
    ASSERT_TRUE(archive);
    const QMap<QString, QByteArray> before = tree(root.path());

    ArchiveImport imported;
    {
        const SaveFaultForTests full(SaveFaultForTests::Step::Write, 10);
        imported = importProjectArchive(*archive, workspace(), QStringLiteral("Plant"), false);
    }

    ASSERT_TRUE(imported.error.has_value());
    EXPECT_TRUE(imported.error->message.startsWith(
        QStringLiteral("Cannot import the configuration Plant into ")))
        << qPrintable(imported.error->message);
    EXPECT_EQ(tree(root.path()), before);
}

// A certificate reached through a link is not the project's own file: the archive is not made
// rather than made without it.
TEST_F(ProjectArchiveTest, LinkInCertificatesStopsTheArchive)
{
    const QString project = path(QStringLiteral("ws/PROJECTS/Plant"));
    writeFile(project + QStringLiteral("/ParGen.xml"), "<ParGen/>");
    writeFile(path(QStringLiteral("secret.pem")), "secret");
    ASSERT_TRUE(QDir(project).mkdir(QStringLiteral("Certificates")));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("secret.pem")),
                            project + QStringLiteral("/Certificates/ca.pem")));
    const QString zip = path(QStringLiteral("plant.zip"));

    const Status written = writeProjectArchive(project, zip);

    ASSERT_FALSE(written);
    EXPECT_TRUE(written.error().message.contains(QStringLiteral("ca.pem")))
        << qPrintable(written.error().message);
    EXPECT_FALSE(QFileInfo::exists(zip));
}

} // namespace
