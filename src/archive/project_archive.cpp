#include "archive/project_archive.h"

#include "base/atomic_file.h"
#include "canopen/device_links.h"
#include "common/document_paths.h"
#include "common/maker_site.h"
#include "image/image_compiler.h"
#include "project/project.h"

// Qt
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>

// standard
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <zip.h>

namespace {

namespace fs = std::filesystem;

const QString kManifestName = QStringLiteral("manifest.json");
const QString kFormat = QStringLiteral("Dizazuredo project archive");
constexpr int kFormatVersion = 1;
const QString kBinFolder = QStringLiteral("bin");
const QString kCertificatesFolder = QStringLiteral("Certificates");

// The unix file types in the upper half of a zip entry's external attributes.
constexpr zip_uint32_t kTypeMask = 0170000;
constexpr zip_uint32_t kTypeLink = 0120000;
constexpr zip_uint32_t kTypeFile = 0100000;
constexpr zip_uint32_t kTypeFolder = 0040000;

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

fs::path fsPath(const QString &path)
{
#ifdef Q_OS_WIN
    return fs::path(path.toStdWString());
#else
    return fs::path(QFile::encodeName(path).toStdString());
#endif
}

QByteArray sha256Hex(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The files of a configuration an archive may hold, by their name in the archive, with the
// most each may hold; nothing for any other name.
std::optional<qint64> fileLimit(const QString &name)
{
    for (ProjectFile file : kProjectFiles)
        if (name == projectFileName(file))
            return ReadLimit::kDocument;
    if (name == deviceLinksFileName())
        return ReadLimit::kDocument;
    if (name == QStringLiteral("bin/bank1.bin"))
        return qint64(ImageCompiler::kParameterImageSize);
    if (name == QStringLiteral("bin/bank2.bin"))
        return qint64(ImageCompiler::kTableImageSize);
    if (name == QStringLiteral("bin/") + ImageCompiler::pairRecordName())
        return qint64(1024);
    const QString certificates = kCertificatesFolder + QLatin1Char('/');
    if (name.startsWith(certificates) && isPortableFolderName(name.mid(certificates.size())))
        return ReadLimit::kCertificate;
    return std::nullopt;
}

bool isFolderName(const QString &name)
{
    return name == kBinFolder + QLatin1Char('/') || name == kCertificatesFolder + QLatin1Char('/');
}

// Why an entry name could lead outside the folder it is unpacked into; empty when it cannot.
QString escapingName(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("it has no name");
    if (name.contains(QLatin1Char('\\')))
        return QStringLiteral("its name holds a backslash");
    if (name.startsWith(QLatin1Char('/')))
        return QStringLiteral("its name is an absolute path");
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter() &&
        name.at(0).unicode() < 0x80)
        return QStringLiteral("its name begins with a drive letter");
    QStringList parts = name.split(QLatin1Char('/'));
    if (name.endsWith(QLatin1Char('/')))
        parts.removeLast();
    if (parts.contains(QStringLiteral("..")))
        return QStringLiteral("its name climbs out of the folder with \"..\"");
    for (const QString &part : parts)
        if (part.isEmpty() || part == QLatin1String("."))
            return QStringLiteral("its name has an empty or \".\" part");
    return {};
}

// The text of a libzip error code.
QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

class ArchiveReader
{
public:
    ArchiveReader(const QString &path, const ArchiveLimits &limits) : m_path(path), m_limits(limits)
    {
    }
    ~ArchiveReader()
    {
        if (m_zip)
            zip_discard(m_zip);
    }
    ArchiveReader(const ArchiveReader &) = delete;
    ArchiveReader &operator=(const ArchiveReader &) = delete;

    Result<ProjectArchive> read();

private:
    // An entry that is a file, as the zip's own directory gives it.
    struct Entry
    {
        zip_uint64_t index = 0;
        QString name;
        qint64 size = 0;
    };
    struct Listed
    {
        qint64 size = 0;
        QByteArray sha256;
    };

    Error refused(const QString &reason) const
    {
        return Error{QStringLiteral("The archive %1 is refused: %2").arg(native(m_path), reason)};
    }
    Status open();
    Status listEntries();
    Status readManifest(ProjectArchive &archive);
    Result<QByteArray> readEntry(const Entry &entry, qint64 size);

    QString m_path;
    ArchiveLimits m_limits;
    zip_t *m_zip = nullptr;
    std::optional<Entry> m_manifest;
    QList<Entry> m_files;
    bool m_hasCertificatesFolder = false;
    QHash<QString, Listed> m_listed;
};

Status ArchiveReader::open()
{
    std::error_code error;
    const fs::file_status status = fs::status(fsPath(m_path), error);
    if (error)
        return Error{QStringLiteral("Cannot read %1: %2")
                         .arg(native(m_path), QString::fromLocal8Bit(error.message()))};
    if (!fs::is_regular_file(status))
        return Error{QStringLiteral("Cannot read %1: it is not a file").arg(native(m_path))};
    // Files and the zip's own records together; anything larger cannot be a configuration.
    const qint64 most = m_limits.total + m_limits.manifest + qint64(m_limits.entries) * 1024;
    if (QFileInfo(m_path).size() > most)
        return refused(
            QStringLiteral("it is larger than the %1 bytes a configuration can take").arg(most));
    int code = 0;
    // ZIP_CHECKCONS compares every entry's local header with the central directory.
    m_zip = zip_open(QFile::encodeName(m_path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!m_zip)
        return refused(QStringLiteral("it is not a whole zip file (%1)").arg(zipErrorText(code)));
    return Status::success();
}

Status ArchiveReader::listEntries()
{
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    if (count < 0 || count > m_limits.entries)
        return refused(QStringLiteral("it holds %1 entries, more than the %2 a configuration can "
                                      "have")
                           .arg(count)
                           .arg(m_limits.entries));
    QSet<QString> seen; // in lower case: two names that differ only so are one file on Windows
    for (zip_uint64_t index = 0; index < zip_uint64_t(count); ++index) {
        const char *raw = zip_get_name(m_zip, index, ZIP_FL_ENC_GUESS);
        if (!raw)
            return refused(QStringLiteral("entry %1 has no readable name").arg(index + 1));
        const QString name = QString::fromUtf8(raw);
        const auto entryRefused = [&](const QString &why) {
            return refused(QStringLiteral("the entry \"%1\": %2").arg(name, why));
        };
        if (const QString why = escapingName(name); !why.isEmpty())
            return entryRefused(why);
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(m_zip, index, 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX) {
            const zip_uint32_t type = (attributes >> 16) & kTypeMask;
            if (type == kTypeLink)
                return entryRefused(QStringLiteral("it is a symbolic link"));
            if (type != 0 && type != kTypeFile && type != kTypeFolder)
                return entryRefused(QStringLiteral("it is neither a file nor a folder"));
            if ((type == kTypeFolder) != name.endsWith(QLatin1Char('/')) && type != 0)
                return entryRefused(QStringLiteral("its kind does not match its name"));
        }
        const bool folder = name.endsWith(QLatin1Char('/'));
        if (name != kManifestName && !(folder ? isFolderName(name) : fileLimit(name).has_value()))
            return entryRefused(QStringLiteral("a configuration has no such file or folder"));
        if (seen.contains(name.toLower()))
            return entryRefused(QStringLiteral("the archive holds it twice"));
        seen.insert(name.toLower());
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(m_zip, index, 0, &stat) != 0)
            return entryRefused(QString::fromUtf8(zip_strerror(m_zip)));
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            return entryRefused(QStringLiteral("it is encrypted"));
        if ((stat.valid & ZIP_STAT_COMP_METHOD) && stat.comp_method != ZIP_CM_STORE &&
            stat.comp_method != ZIP_CM_DEFLATE)
            return entryRefused(QStringLiteral("it is packed with a method other than deflate"));
        if (folder) {
            m_hasCertificatesFolder |= name == kCertificatesFolder + QLatin1Char('/');
            continue;
        }
        // The size is held against the manifest's, which is held against the limits.
        if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > zip_uint64_t(INT64_MAX))
            return entryRefused(QStringLiteral("its size is not recorded"));
        const Entry entry{index, name, qint64(stat.size)};
        if (name == kManifestName)
            m_manifest = entry;
        else
            m_files.append(entry);
    }
    if (!m_manifest)
        return refused(QStringLiteral("it has no %1").arg(kManifestName));
    return Status::success();
}

Result<QByteArray> ArchiveReader::readEntry(const Entry &entry, qint64 size)
{
    zip_file_t *file = zip_fopen_index(m_zip, entry.index, 0);
    if (!file)
        return refused(QStringLiteral("the entry \"%1\" cannot be opened: %2")
                           .arg(entry.name, QString::fromUtf8(zip_strerror(m_zip))));
    const auto closeFile = qScopeGuard([file] { zip_fclose(file); });
    QByteArray bytes;
    bytes.reserve(size);
    char chunk[64 * 1024];
    for (;;) {
        // Never more than one byte past the size the entry may have: a file that unpacks to
        // more stops here, however much more it would give.
        const qint64 wanted = std::min<qint64>(qint64(sizeof chunk), size - bytes.size() + 1);
        const zip_int64_t got = zip_fread(file, chunk, zip_uint64_t(wanted));
        if (got < 0)
            return refused(QStringLiteral("the entry \"%1\" is damaged: %2")
                               .arg(entry.name, QString::fromUtf8(zip_file_strerror(file))));
        if (got == 0)
            break;
        if (bytes.size() + got > size)
            return refused(QStringLiteral("the entry \"%1\" unpacks to more than the %2 bytes "
                                          "the manifest gives")
                               .arg(entry.name)
                               .arg(size));
        bytes.append(chunk, qsizetype(got));
    }
    if (bytes.size() != size)
        return refused(QStringLiteral("the entry \"%1\" unpacks to %2 bytes, not the %3 the "
                                      "manifest gives")
                           .arg(entry.name)
                           .arg(bytes.size())
                           .arg(size));
    return bytes;
}

Status ArchiveReader::readManifest(ProjectArchive &archive)
{
    if (m_manifest->size > m_limits.manifest)
        return refused(QStringLiteral("its %1 is larger than %2 bytes")
                           .arg(kManifestName)
                           .arg(m_limits.manifest));
    const Result<QByteArray> bytes = readEntry(*m_manifest, m_manifest->size);
    if (!bytes)
        return bytes.error();
    const auto bad = [this](const QString &why) {
        return refused(QStringLiteral("its %1 %2").arg(kManifestName, why));
    };
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &parse);
    if (parse.error != QJsonParseError::NoError || !document.isObject())
        return bad(QStringLiteral("cannot be read: %1").arg(parse.errorString()));
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("format")).toString() != kFormat ||
        root.value(QStringLiteral("version")).toInt(-1) != kFormatVersion)
        return bad(QStringLiteral("is not of the version %1 of this program's archives")
                       .arg(kFormatVersion));
    archive.projectName = root.value(QStringLiteral("project")).toString();
    archive.program = root.value(QStringLiteral("program")).toString();
    archive.created = root.value(QStringLiteral("created")).toString();
    static const QRegularExpression hex(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{64}")));
    qint64 total = 0;
    const QJsonArray files = root.value(QStringLiteral("files")).toArray();
    for (const QJsonValue &value : files) {
        const QJsonObject file = value.toObject();
        const QString name = file.value(QStringLiteral("name")).toString();
        const std::optional<qint64> limit = fileLimit(name);
        if (!limit || !escapingName(name).isEmpty())
            return bad(
                QStringLiteral("lists \"%1\", which a configuration does not have").arg(name));
        if (m_listed.contains(name))
            return bad(QStringLiteral("lists \"%1\" twice").arg(name));
        const QJsonValue sizeValue = file.value(QStringLiteral("size"));
        const double size = sizeValue.toDouble(-1);
        if (!sizeValue.isDouble() || size < 0 || size != std::floor(size))
            return bad(QStringLiteral("gives no size for \"%1\"").arg(name));
        if (size > double(*limit))
            return bad(QStringLiteral("gives \"%1\" %2 bytes, more than the %3 such a file may "
                                      "hold")
                           .arg(name)
                           .arg(qint64(size))
                           .arg(*limit));
        total += qint64(size);
        if (total > m_limits.total)
            return bad(QStringLiteral("gives more than the %1 bytes a configuration can take")
                           .arg(m_limits.total));
        const QString sha256 = file.value(QStringLiteral("sha256")).toString();
        if (!hex.match(sha256).hasMatch())
            return bad(QStringLiteral("gives no SHA-256 for \"%1\"").arg(name));
        m_listed.insert(name, Listed{qint64(size), sha256.toLatin1()});
    }
    return Status::success();
}

Result<ProjectArchive> ArchiveReader::read()
{
    if (Status opened = open(); !opened)
        return opened.error();
    if (Status listed = listEntries(); !listed)
        return listed.error();
    ProjectArchive archive;
    if (Status manifest = readManifest(archive); !manifest)
        return manifest.error();
    for (const Entry &entry : std::as_const(m_files))
        if (!m_listed.contains(entry.name))
            return refused(
                QStringLiteral("the entry \"%1\" is not in its %2").arg(entry.name, kManifestName));
    if (m_files.size() != m_listed.size())
        for (auto listed = m_listed.cbegin(); listed != m_listed.cend(); ++listed)
            if (std::none_of(m_files.cbegin(), m_files.cend(),
                             [&](const Entry &entry) { return entry.name == listed.key(); }))
                return refused(
                    QStringLiteral("\"%1\" of its %2 is missing").arg(listed.key(), kManifestName));
    for (const Entry &entry : std::as_const(m_files)) {
        const Listed listed = m_listed.value(entry.name);
        if (entry.size != listed.size)
            return refused(QStringLiteral("the entry \"%1\" is %2 bytes by the zip's directory "
                                          "but %3 by the manifest")
                               .arg(entry.name)
                               .arg(entry.size)
                               .arg(listed.size));
        Result<QByteArray> bytes = readEntry(entry, listed.size);
        if (!bytes)
            return bytes.error();
        if (sha256Hex(*bytes) != listed.sha256)
            return refused(QStringLiteral("the SHA-256 of \"%1\" is not the one the manifest "
                                          "gives")
                               .arg(entry.name));
        archive.hasCertificates |= entry.name.startsWith(kCertificatesFolder + QLatin1Char('/'));
        archive.files.append(ArchiveFile{entry.name, std::move(*bytes)});
    }
    archive.hasCertificates |= m_hasCertificatesFolder;
    return archive;
}

// --- writing ---

Error cannotArchive(const QString &path, const QString &reason)
{
    return Error{QStringLiteral("Cannot archive %1: %2").arg(native(path), reason)};
}

// The files of one folder of the project (bin or Certificates): only real files, never
// through a link, each no larger than its kind allows.
Status collectFolder(const QString &projectFolder, const QString &folderName,
                     QList<ArchiveFile> &files, bool &present)
{
    const QString folder = joinPath(projectFolder, folderName);
    if (isSymbolicLinkEntry(folder))
        return cannotArchive(folder, QStringLiteral("it is a link, not the project's own folder"));
    const QFileInfo info(folder);
    present = info.isDir();
    if (!info.exists())
        return Status::success();
    if (!present)
        return cannotArchive(folder, QStringLiteral("it is not a folder"));
    QStringList names;
    if (folderName == kBinFolder) {
        for (const QString &name : {QStringLiteral("bank1.bin"), QStringLiteral("bank2.bin"),
                                    ImageCompiler::pairRecordName()}) {
            const QString path = joinPath(folder, name);
            if (QFileInfo::exists(path) || isSymbolicLinkEntry(path))
                names.append(name);
        }
    } else {
        names = QDir(folder).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    for (const QString &name : std::as_const(names)) {
        const QString path = joinPath(folder, name);
        const QString archiveName = folderName + QLatin1Char('/') + name;
        const std::optional<qint64> limit = fileLimit(archiveName);
        if (!limit)
            return cannotArchive(path, QStringLiteral("its name cannot be held on every system"));
        if (QFileInfo(path).isDir() && !isSymbolicLinkEntry(path))
            return cannotArchive(path, QStringLiteral("it is a folder; the %1 folder holds only "
                                                      "files")
                                           .arg(folderName));
        Result<QByteArray> bytes = readRegularFile(path, *limit, LinkPolicy::Refuse);
        if (!bytes)
            return bytes.error();
        files.append(ArchiveFile{archiveName, std::move(*bytes)});
    }
    return Status::success();
}

// Closes and frees a zip being written into memory unless it was closed.
struct ZipWriting
{
    zip_source_t *buffer = nullptr;
    zip_t *zip = nullptr;
    ~ZipWriting()
    {
        if (zip)
            zip_discard(zip);
        if (buffer)
            zip_source_free(buffer);
    }
};

Result<QByteArray> zipBytes(const QString &projectFolder, const ArchiveFile &manifest,
                            const QList<ArchiveFile> &files, const QStringList &folders,
                            const QDateTime &now)
{
    const auto failed = [&projectFolder](const QString &why) {
        return cannotArchive(projectFolder, why);
    };
    ZipWriting writing;
    zip_error_t error;
    zip_error_init(&error);
    writing.buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (writing.buffer)
        writing.zip = zip_open_from_source(writing.buffer, ZIP_TRUNCATE, &error);
    if (!writing.zip) {
        const QString why = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        return failed(why);
    }
    zip_error_fini(&error);
    zip_source_keep(writing.buffer); // the bytes outlive zip_close
    const time_t stamp = time_t(now.toSecsSinceEpoch());
    const auto zipFailed = [&] { return failed(QString::fromUtf8(zip_strerror(writing.zip))); };

    // The manifest comes first, so a reader meets it before the files it describes.
    const auto addFile = [&](const ArchiveFile &file) {
        // The bytes stay in files until zip_close has read them.
        zip_source_t *source = zip_source_buffer(writing.zip, file.bytes.constData(),
                                                 zip_uint64_t(file.bytes.size()), 0);
        if (!source)
            return false;
        const zip_int64_t index =
            zip_file_add(writing.zip, file.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return false;
        }
        const auto entry = zip_uint64_t(index);
        return zip_set_file_compression(writing.zip, entry, ZIP_CM_DEFLATE, 0) == 0 &&
               zip_file_set_mtime(writing.zip, entry, stamp, 0) == 0 &&
               zip_file_set_external_attributes(writing.zip, entry, 0, ZIP_OPSYS_UNIX,
                                                (kTypeFile | 0644) << 16) == 0;
    };
    if (!addFile(manifest))
        return zipFailed();
    for (const QString &folder : folders) {
        const zip_int64_t index = zip_dir_add(
            writing.zip, (folder + QLatin1Char('/')).toUtf8().constData(), ZIP_FL_ENC_UTF_8);
        if (index < 0 || zip_file_set_mtime(writing.zip, zip_uint64_t(index), stamp, 0) != 0 ||
            zip_file_set_external_attributes(writing.zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             (kTypeFolder | 0755) << 16) != 0)
            return zipFailed();
    }
    for (const ArchiveFile &file : files)
        if (!addFile(file))
            return zipFailed();
    if (zip_close(writing.zip) != 0)
        return zipFailed();
    writing.zip = nullptr;

    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(writing.buffer, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
        zip_source_open(writing.buffer) != 0)
        return failed(QString::fromUtf8(zip_error_strerror(zip_source_error(writing.buffer))));
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t got = zip_source_read(writing.buffer, bytes.data(), stat.size);
    zip_source_close(writing.buffer);
    if (got != zip_int64_t(stat.size))
        return failed(QStringLiteral("the archive could not be built in memory"));
    return bytes;
}

// A folder in the workspace for one import, removed with whatever it holds when the import
// ends; after the rename into PROJECTS it is gone or holds the replaced configuration.
class ImportFolder
{
public:
    explicit ImportFolder(QString path) : m_path(std::move(path)) {}
    ~ImportFolder()
    {
        std::error_code ignored;
        fs::remove_all(fsPath(m_path), ignored); // a link inside is removed, never followed
    }
    ImportFolder(const ImportFolder &) = delete;
    ImportFolder &operator=(const ImportFolder &) = delete;
    const QString &path() const { return m_path; }

private:
    QString m_path;
};

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::error_code(error, std::generic_category()).message());
}

// A new folder in parent named prefix and eight hexadecimal digits; empty and the reason in
// why when none can be made.
QString makeUniqueFolder(const QString &parent, const QString &prefix, QString &why)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString path = joinPath(
            parent, prefix + QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                      QLatin1Char('0')));
        std::error_code error;
        if (fs::create_directory(fsPath(path), error))
            return path;
        if (error) {
            why = QString::fromLocal8Bit(error.message());
            return {};
        }
    }
    why = QStringLiteral("no free temporary name");
    return {};
}

// Renames from to to when nothing is at to; errno's value on failure (EEXIST when something
// is), 0 on success.
int renameNoReplace(const QString &from, const QString &to)
{
#ifdef __linux__
    if (::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD,
                    QFile::encodeName(to).constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
#endif
    std::error_code error;
    if (fs::exists(fs::symlink_status(fsPath(to), error)))
        return EEXIST;
    fs::rename(fsPath(from), fsPath(to), error);
    return error ? error.value() : 0;
}

// Puts the folder from in place of the folder to and from's name on the old one; 0 on
// success, else errno's value and both are where they were.
int exchangeFolders(const QString &from, const QString &to, const QString &workspace)
{
#ifdef __linux__
    if (::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD,
                    QFile::encodeName(to).constData(), RENAME_EXCHANGE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
#endif
    // Without an atomic exchange: the old folder steps aside, the new one takes its place, and
    // the old one goes back when that fails.
    QString why;
    const QString aside = makeUniqueFolder(workspace, QStringLiteral(".diz-replaced-"), why);
    if (aside.isEmpty())
        return EIO;
    std::error_code error;
    fs::remove(fsPath(aside), error);
    fs::rename(fsPath(to), fsPath(aside), error);
    if (error)
        return error.value();
    fs::rename(fsPath(from), fsPath(to), error);
    if (error) {
        std::error_code ignored;
        fs::rename(fsPath(aside), fsPath(to), ignored);
        return error.value();
    }
    fs::rename(fsPath(aside), fsPath(from), error);
    return 0;
}

} // namespace

Result<ProjectArchive> ProjectArchive::read(const QString &path, const ArchiveLimits &limits)
{
    ArchiveReader reader(path, limits);
    return reader.read();
}

Result<QByteArray> projectArchiveBytes(const QString &projectFolder, const QDateTime &now)
{
    const QString folder = QDir::cleanPath(QDir(projectFolder).absolutePath());
    // The five documents and the links of their rows to the device library's objects.
    QStringList documents;
    for (ProjectFile file : kProjectFiles)
        documents.append(projectFileName(file));
    documents.append(deviceLinksFileName());
    QList<ArchiveFile> files;
    for (const QString &name : std::as_const(documents)) {
        const QString path = joinPath(folder, name);
        if (!QFileInfo::exists(path) && !isSymbolicLinkEntry(path))
            continue;
        Result<QByteArray> bytes = readRegularFile(path, ReadLimit::kDocument);
        if (!bytes)
            return bytes.error();
        files.append(ArchiveFile{name, std::move(*bytes)});
    }
    QStringList folders;
    for (const QString &name : {kBinFolder, kCertificatesFolder}) {
        bool present = false;
        if (Status collected = collectFolder(folder, name, files, present); !collected)
            return collected.error();
        if (present)
            folders.append(name);
    }

    QJsonArray listed;
    for (const ArchiveFile &file : std::as_const(files))
        listed.append(
            QJsonObject{{QStringLiteral("name"), file.name},
                        {QStringLiteral("size"), double(file.bytes.size())},
                        {QStringLiteral("sha256"), QString::fromLatin1(sha256Hex(file.bytes))}});
    const QJsonObject manifest{
        {QStringLiteral("format"), kFormat},
        {QStringLiteral("version"), kFormatVersion},
        {QStringLiteral("program"),
         QStringLiteral("dizazuredo %1").arg(QLatin1String(kConfiguratorVersion))},
        {QStringLiteral("created"), now.toUTC().toString(Qt::ISODate)},
        {QStringLiteral("project"), QFileInfo(folder).fileName()},
        {QStringLiteral("files"), listed}};
    // An archive that the import would refuse is not made.
    const ArchiveLimits limits;
    qint64 total = 0;
    for (const ArchiveFile &file : std::as_const(files))
        total += file.bytes.size();
    if (files.size() + folders.size() + 1 > limits.entries)
        return cannotArchive(folder, QStringLiteral("it holds more than the %1 files an archive "
                                                    "can take")
                                         .arg(limits.entries));
    if (total > limits.total)
        return cannotArchive(folder, QStringLiteral("its files are larger than the %1 bytes an "
                                                    "archive can take")
                                         .arg(limits.total));
    return zipBytes(folder, ArchiveFile{kManifestName, QJsonDocument(manifest).toJson()}, files,
                    folders, now);
}

Status writeProjectArchive(const QString &projectFolder, const QString &out, const QDateTime &now)
{
    const Result<QByteArray> bytes = projectArchiveBytes(projectFolder, now);
    if (!bytes)
        return bytes.error();
    return writeFileAtomically(out, *bytes);
}

QString importedProjectFolder(const QString &workspace, const QString &name)
{
    return joinPath(joinPath(workspace, QStringLiteral("PROJECTS")), name);
}

ArchiveImport importProjectArchive(const ProjectArchive &archive, const QString &workspace,
                                   const QString &name, bool replace)
{
    ArchiveImport outcome;
    if (name.isEmpty()) {
        outcome.refusal = ProjectRefusal::kEmpty;
        return outcome;
    }
    if (!isPortableFolderName(name)) {
        outcome.refusal = ProjectRefusal::kNotValid;
        return outcome;
    }
    const QString projects = joinPath(workspace, QStringLiteral("PROJECTS"));
    const QString target = joinPath(projects, name);
    const auto failed = [&](const QString &why) {
        outcome.error = Error{QStringLiteral("Cannot import the configuration %1 into %2: %3")
                                  .arg(name, native(projects), why)};
        return outcome;
    };
    const bool exists = QFileInfo::exists(target) || isSymbolicLinkEntry(target);
    if (exists && (isSymbolicLinkEntry(target) || !QFileInfo(target).isDir()))
        return failed(QStringLiteral("%1 is not a configuration folder; nothing is replaced")
                          .arg(native(target)));
    if (exists && !replace) {
        outcome.refusal = ProjectRefusal::kExists;
        return outcome;
    }

    QString why;
    const QString temporary = makeUniqueFolder(workspace, QStringLiteral(".diz-import-"), why);
    if (temporary.isEmpty())
        return failed(
            QStringLiteral("no folder can be made in %1: %2").arg(native(workspace), why));
    const ImportFolder folder(temporary);
    QStringList subfolders{kBinFolder}; // every configuration has its bin folder
    if (archive.hasCertificates)
        subfolders.append(kCertificatesFolder);
    for (const QString &subfolder : std::as_const(subfolders))
        if (Status made = ensureRealFolder(joinPath(temporary, subfolder)); !made)
            return failed(made.error().message);
    for (const ArchiveFile &file : archive.files) {
        // Every name passed the reader's checks: a fixed name or a folder and a portable name.
        if (Status written = writeFileAtomically(joinPath(temporary, file.name), file.bytes);
            !written)
            return failed(written.error().message);
    }

    if (!QFileInfo(projects).isDir() && !QDir().mkdir(projects))
        return failed(QStringLiteral("the folder cannot be created"));
    const int error =
        exists ? exchangeFolders(temporary, target, workspace) : renameNoReplace(temporary, target);
    if (error == EEXIST || error == ENOTEMPTY) {
        outcome.refusal = ProjectRefusal::kExists;
        return outcome;
    }
    if (error != 0)
        return failed(errnoText(error));
    outcome.folder = target;
    return outcome; // the temporary folder, with a replaced configuration in it, goes now
}
