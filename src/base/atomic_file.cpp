#include "base/atomic_file.h"

// Qt
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>

// standard
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <io.h>
#endif

namespace {

namespace fs = std::filesystem;

// The one fault the test seam has set, and the room left on its pretended disk.
const SaveFaultForTests *g_fault = nullptr;
qint64 g_spaceLeft = 0;

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

Error cannotWrite(const QString &path, const QString &reason)
{
    return Error{QStringLiteral("Cannot write %1: %2").arg(native(path), reason)};
}

Error cannotRead(const QString &path, const QString &reason)
{
    return Error{QStringLiteral("Cannot read %1: %2").arg(native(path), reason)};
}

fs::path fsPath(const QString &path)
{
#ifdef Q_OS_WIN
    return fs::path(path.toStdWString());
#else
    return fs::path(QFile::encodeName(path).toStdString());
#endif
}

QString systemMessage(const std::error_code &error)
{
    return QString::fromLocal8Bit(error.message());
}

QString errnoMessage(int error)
{
    return systemMessage(std::error_code(error, std::generic_category()));
}

// The kind of entry at path, not following a link there.
fs::file_status entryStatus(const QString &path, std::error_code &error)
{
    return fs::symlink_status(fsPath(path), error);
}

QString temporaryName(const QString &path)
{
    return path + QStringLiteral(".diz-%1.tmp")
                      .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

// Writes all of data to file, a temporary, or says why it could not.
Status writeAll(QFile &file, const QString &path, const QByteArray &data)
{
    qint64 done = 0;
    while (done < data.size()) {
        qint64 chunk = data.size() - done;
        if (g_fault && g_fault->step() == SaveFaultForTests::Step::Write) {
            if (g_spaceLeft <= 0)
                return cannotWrite(path, errnoMessage(ENOSPC));
            chunk = std::min(chunk, g_spaceLeft);
        }
        const qint64 written = file.write(data.constData() + done, chunk);
        if (written <= 0)
            return cannotWrite(path, file.errorString());
        if (g_fault && g_fault->step() == SaveFaultForTests::Step::Write)
            g_spaceLeft -= written;
        done += written;
    }
    if (!file.flush())
        return cannotWrite(path, file.errorString());
    return Status::success();
}

// Asks the system to put the file's data on the disk before the rename makes it visible.
Status syncToDisk(QFile &file, const QString &path)
{
    if (g_fault && g_fault->step() == SaveFaultForTests::Step::Sync)
        return cannotWrite(path, errnoMessage(EIO));
#if defined(Q_OS_UNIX)
    if (::fsync(file.handle()) != 0)
        return cannotWrite(path, errnoMessage(errno));
#elif defined(Q_OS_WIN)
    if (::_commit(file.handle()) != 0)
        return cannotWrite(path, errnoMessage(errno));
#else
    Q_UNUSED(file);
#endif
    return Status::success();
}

// After a rename the folder entry itself has to reach the disk, or a power cut can bring
// the old file back.
Status syncFolder(const QString &path)
{
#ifdef Q_OS_UNIX
    const QString folder = QFileInfo(path).absolutePath();
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return cannotWrite(path, errnoMessage(errno));
    const int synced = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    // some file systems cannot sync a folder; the rename is then as safe as they allow
    if (synced != 0 && error != EINVAL && error != ENOTSUP)
        return cannotWrite(path, errnoMessage(error));
#else
    Q_UNUSED(path);
#endif
    return Status::success();
}

} // namespace

QString atomicTemporaryPattern(const QString &fileName)
{
    return QRegularExpression::escape(fileName) + QStringLiteral("\\.diz-[0-9a-f]{8}\\.tmp");
}

void removeStaleTemporaries(const QString &folder, const QString &fileName)
{
    const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(atomicTemporaryPattern(fileName)));
    const QDir dir(folder);
    const QStringList candidates =
        dir.entryList({fileName + QStringLiteral(".diz-*.tmp")},
                      QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &candidate : candidates) {
        if (!pattern.match(candidate).hasMatch())
            continue;
        // a link of that name is removed itself; what it points to is never touched
        std::error_code error;
        fs::remove(fsPath(dir.filePath(candidate)), error);
    }
}

bool isSymbolicLinkEntry(const QString &path)
{
    std::error_code error;
    return fs::is_symlink(entryStatus(path, error));
}

PendingFile::PendingFile(QString path, QString temporary)
    : m_path(std::move(path)), m_temporary(std::move(temporary))
{
}

PendingFile::PendingFile(PendingFile &&other) noexcept
    : m_path(std::move(other.m_path)), m_temporary(std::exchange(other.m_temporary, QString()))
{
}

PendingFile &PendingFile::operator=(PendingFile &&other) noexcept
{
    if (this != &other) {
        if (!m_temporary.isEmpty())
            QFile::remove(m_temporary);
        m_path = std::move(other.m_path);
        m_temporary = std::exchange(other.m_temporary, QString());
    }
    return *this;
}

PendingFile::~PendingFile()
{
    if (!m_temporary.isEmpty())
        QFile::remove(m_temporary);
}

Result<PendingFile> PendingFile::write(const QString &path, const QByteArray &data)
{
    std::error_code error;
    const fs::file_status old = entryStatus(path, error);
    const bool replacesLink = fs::is_symlink(old);
    if (fs::exists(old) && !replacesLink && !fs::is_regular_file(old))
        return cannotWrite(path, QStringLiteral("it is not a regular file"));
    const QFileInfo info(path);
    // A file made read-only on purpose is not replaced behind its owner's back. Its mode says
    // so (no write bit for anyone), also to root, for whom every file counts as writable.
    constexpr fs::perms kAnyWrite =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if (fs::is_regular_file(old) &&
        ((old.permissions() & kAnyWrite) == fs::perms::none || !info.isWritable()))
        return cannotWrite(path, QStringLiteral("the file is read-only"));

    removeStaleTemporaries(info.absolutePath(), info.fileName());

    // A new name every time, created only when nothing stands there: a link planted under the
    // temporary's name is never followed either.
    QFile file;
    for (int attempt = 0; !file.isOpen(); ++attempt) {
        file.setFileName(temporaryName(path));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            break;
        const bool nameTaken =
            QFileInfo::exists(file.fileName()) || isSymbolicLinkEntry(file.fileName());
        if (!nameTaken || attempt == 7)
            return cannotWrite(path, file.errorString());
    }
    PendingFile pending(path, file.fileName());

    // The new file keeps the mode of the one it replaces, as its bits stand: QFile's
    // permissions would mix in what the current user may do.
    if (fs::is_regular_file(old)) {
        fs::permissions(fsPath(file.fileName()), old.permissions() & fs::perms::all, error);
        if (error)
            return cannotWrite(path, systemMessage(error));
    }
    if (Status written = writeAll(file, path, data); !written)
        return written.error();
    if (Status synced = syncToDisk(file, path); !synced)
        return synced.error();
    file.close();
    if (file.error() != QFileDevice::NoError)
        return cannotWrite(path, file.errorString());
    return pending;
}

Status PendingFile::commit()
{
    if (m_temporary.isEmpty())
        return cannotWrite(m_path, QStringLiteral("the new file is no longer there"));
    if (g_fault && g_fault->step() == SaveFaultForTests::Step::Rename)
        return cannotWrite(m_path, errnoMessage(EACCES));
    // a rename replaces the folder entry: a link at m_path goes, its target stays untouched
    std::error_code error;
    fs::rename(fsPath(m_temporary), fsPath(m_path), error);
    if (error)
        return cannotWrite(m_path, systemMessage(error));
    m_temporary.clear();
    return syncFolder(m_path);
}

Status writeFileAtomically(const QString &path, const QByteArray &data)
{
    Result<PendingFile> pending = PendingFile::write(path, data);
    if (!pending)
        return pending.error();
    return pending->commit();
}

Status copyFileAtomically(const QString &source, const QString &target, qint64 sizeLimit)
{
    const Result<QByteArray> data = readRegularFile(source, sizeLimit);
    if (!data)
        return data.error();
    return writeFileAtomically(target, *data);
}

Result<QByteArray> readWholeFile(const QString &path)
{
    return readRegularFile(path, ReadLimit::kDocument);
}

Result<QByteArray> readRegularFile(const QString &path, qint64 sizeLimit, LinkPolicy links)
{
    const auto tooLarge = [&path, sizeLimit] {
        return cannotRead(
            path,
            QStringLiteral("it is larger than the %1 bytes such a file may hold").arg(sizeLimit));
    };
    const auto notRegular = [&path] {
        return cannotRead(path, QStringLiteral("it is not a regular file"));
    };
    const auto isLink = [&path] {
        return cannotRead(path, QStringLiteral("it is a symbolic link, which is not followed"));
    };
#ifdef Q_OS_UNIX
    // Checked before opening, so that a pipe is never waited on; opened without blocking and
    // checked again, in case the entry was swapped in between.
    const QByteArray name = QFile::encodeName(path);
    struct stat entry = {};
    const int found = links == LinkPolicy::Refuse ? ::lstat(name.constData(), &entry)
                                                  : ::stat(name.constData(), &entry);
    if (found != 0)
        return cannotRead(path, errnoMessage(errno));
    if (S_ISLNK(entry.st_mode))
        return isLink();
    if (!S_ISREG(entry.st_mode))
        return notRegular();
    const int flags =
        O_RDONLY | O_CLOEXEC | O_NONBLOCK | (links == LinkPolicy::Refuse ? O_NOFOLLOW : 0);
    const int fd = ::open(name.constData(), flags);
    if (fd < 0)
        return errno == ELOOP ? isLink() : cannotRead(path, errnoMessage(errno));
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    if (::fstat(fd, &entry) != 0)
        return cannotRead(path, errnoMessage(errno));
    if (!S_ISREG(entry.st_mode))
        return notRegular();

    // The size is what the reads give, not what the file system reports: files under /proc
    // report 0 and a file can grow meanwhile. The reported size only makes the room for the
    // first read, so that a file takes one read and one allocation, and the next read finds
    // its end.
    constexpr qint64 kChunk = qint64(1) << 16;
    QByteArray data;
    data.resize(
        std::min<qint64>(sizeLimit + 1, std::max<qint64>(qint64(entry.st_size) + 1, kChunk)));
    qint64 size = 0;
    for (;;) {
        if (size == data.size())
            data.resize(size + std::min<qint64>(sizeLimit + 1 - size, kChunk));
        const qint64 room = data.size() - size;
        const ssize_t got = ::read(fd, data.data() + size, size_t(room));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return cannotRead(path, errnoMessage(errno));
        if (got == 0)
            break;
        size += got;
        if (size > sizeLimit)
            return tooLarge();
    }
    data.resize(size);
    return data;
#else
    const QFileInfo info(path);
    if (links == LinkPolicy::Refuse && info.isSymLink())
        return isLink();
    if (!info.exists())
        return cannotRead(path, errnoMessage(ENOENT));
    if (!info.isFile())
        return notRegular();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return cannotRead(path, file.errorString());
    QByteArray data = file.read(sizeLimit + 1);
    if (file.error() != QFileDevice::NoError)
        return cannotRead(path, file.errorString());
    if (data.size() > sizeLimit)
        return tooLarge();
    return data;
#endif
}

Status ensureRealFolder(const QString &path)
{
    std::error_code error;
    const fs::file_status status = entryStatus(path, error);
    if (fs::is_symlink(status))
        return Error{QStringLiteral("%1 is a symbolic link; nothing is written through it: "
                                    "put a real folder in its place")
                         .arg(native(path))};
    if (fs::is_directory(status))
        return Status::success();
    if (fs::exists(status))
        return Error{QStringLiteral("%1 is not a folder").arg(native(path))};
    if (!fs::create_directory(fsPath(path), error) && error)
        return Error{QStringLiteral("Cannot create the folder %1: %2")
                         .arg(native(path), systemMessage(error))};
    // created by someone else meanwhile: look again, a link is still refused
    if (!fs::is_directory(entryStatus(path, error)))
        return Error{QStringLiteral("%1 is not a folder").arg(native(path))};
    return Status::success();
}

SaveFaultForTests::SaveFaultForTests(Step step, qint64 bytesThatFit)
    : m_step(step), m_bytesThatFit(bytesThatFit)
{
    g_fault = this;
    g_spaceLeft = bytesThatFit;
}

SaveFaultForTests::~SaveFaultForTests()
{
    g_fault = nullptr;
    g_spaceLeft = 0;
}
