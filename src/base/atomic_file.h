#pragma once

#include "base/result.h"

// Qt
#include <QByteArray>
#include <QString>

// The most a file of each kind may hold when it is read. Every read measures while reading,
// so a file that grows, or a special file that reports size 0, cannot go past its limit.
namespace ReadLimit {
// A project document (the settings document and the four table documents).
inline constexpr qint64 kDocument = qint64(64) << 20;
// Dizazuredo.xml, a handful of values.
inline constexpr qint64 kSettingsFile = qint64(1) << 20;
// A language file: 5100 texts.
inline constexpr qint64 kLanguageFile = qint64(16) << 20;
// A certificate or key: even at two bytes a character a larger one would not fit the table
// area of the device.
inline constexpr qint64 kCertificate = qint64(2) * 0x80000;
// A flag picture of the options dialog.
inline constexpr qint64 kFlagPicture = qint64(4) << 20;
// An EDS or DCF file of another device: the largest dictionaries stay far below this.
inline constexpr qint64 kDataSheet = qint64(16) << 20;
} // namespace ReadLimit

// Whether a read goes through a symbolic link at path.
enum class LinkPolicy
{
    Follow, // a link to a regular file is read
    Refuse, // a link is refused, wherever it points
};

// A file written to a temporary beside its final place and flushed to the disk, put in place
// by commit(). Dropped without commit() it removes the temporary and leaves the old file
// alone. Lets a caller prepare several files completely before it replaces any of them.
class PendingFile
{
public:
    // Writes data to the temporary of path and flushes it to the disk; the checks and the
    // messages are those of writeFileAtomically.
    static Result<PendingFile> write(const QString &path, const QByteArray &data);

    PendingFile(PendingFile &&other) noexcept;
    PendingFile &operator=(PendingFile &&other) noexcept;
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;
    ~PendingFile();

    // Renames the temporary over path (a symbolic link there is replaced, not followed) and
    // flushes the folder entry. After a failure the old file is still in place.
    Status commit();

    const QString &path() const { return m_path; }

private:
    PendingFile(QString path, QString temporary);

    QString m_path;
    QString m_temporary; // empty once committed or moved from
};

// Replaces the file at path with data in one step: the bytes go to a temporary file beside
// it (named "NAME.diz-XXXXXXXX.tmp"), are flushed to the disk, and only then is the
// temporary renamed over the old file. On any failure (a full disk included) the old file
// is left as it was, the temporary is removed and the error names the file and the cause.
// A symbolic link at path is replaced by the new file, never written through; any other
// entry that is not a regular file (a folder, a pipe, a device) is refused. Temporaries of
// earlier saves of the same file that were cut short are removed first.
Status writeFileAtomically(const QString &path, const QByteArray &data);

// Copies the regular file source to target with writeFileAtomically; source is read with
// readRegularFile and the given limit.
Status copyFileAtomically(const QString &source, const QString &target, qint64 sizeLimit);

// Reads a whole project document (ReadLimit::kDocument); see readRegularFile.
Result<QByteArray> readWholeFile(const QString &path);

// Reads a whole file that must be a regular file of at most sizeLimit bytes. A pipe, a device
// or a folder is refused without waiting on it, a file longer than sizeLimit is refused, and
// with LinkPolicy::Refuse so is a symbolic link. The error names the file and the cause.
Result<QByteArray> readRegularFile(const QString &path, qint64 sizeLimit,
                                   LinkPolicy links = LinkPolicy::Follow);

// Makes sure path is a real folder: creates it when nothing is there (its parent must
// exist). A symbolic link in its place is refused, so nothing is ever written through it,
// and so is any other entry that is not a folder. The error names the path.
Status ensureRealFolder(const QString &path);

// True when a symbolic link (also a dangling one) stands at path.
bool isSymbolicLinkEntry(const QString &path);

// The name pattern of the temporaries writeFileAtomically leaves behind when it is killed:
// NAME.diz-XXXXXXXX.tmp, eight lower-case hexadecimal digits.
QString atomicTemporaryPattern(const QString &fileName);

// Removes, in folder, the temporaries of earlier saves of fileName that were cut short.
void removeStaleTemporaries(const QString &folder, const QString &fileName);

// Test seam: while an object of this class lives, every save through writeFileAtomically
// fails at the chosen step as a full or failing disk would. Tests only; one at a time.
class SaveFaultForTests
{
public:
    enum class Step
    {
        Write, // the disk is full after bytesThatFit bytes of a save
        Sync,  // flushing the data to the disk fails
        Rename // putting the new file in place fails
    };
    explicit SaveFaultForTests(Step step, qint64 bytesThatFit = 0);
    ~SaveFaultForTests();
    SaveFaultForTests(const SaveFaultForTests &) = delete;
    SaveFaultForTests &operator=(const SaveFaultForTests &) = delete;

    Step step() const { return m_step; }
    qint64 bytesThatFit() const { return m_bytesThatFit; }

private:
    Step m_step;
    qint64 m_bytesThatFit;
};
