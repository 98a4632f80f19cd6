#include "settings/certificate_copy.h"

// Qt
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Paths that differ only in letter case name the same file where the file system ignores
// case; elsewhere they are two files, and taking one for the other would leave the compile
// without the certificate.
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseSensitive;
#endif

Error copyError(const QString &from, const QString &to, const QString &cause)
{
    return Error{QStringLiteral("The file %1 could not be copied to %2: %3")
                     .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to), cause)};
}

} // namespace

CertificatePlacement placeCertificate(const QString &certificatesFolder, const QString &chosen)
{
    const QFileInfo chosenInfo(chosen);
    CertificatePlacement placement;
    placement.name = chosenInfo.fileName();
    placement.target = QDir::cleanPath(certificatesFolder + QLatin1Char('/') + placement.name);
    const QFileInfo targetInfo(placement.target);
    // Links and "." or ".." steps resolved where the files exist.
    const QString chosenPath = chosenInfo.exists() ? chosenInfo.canonicalFilePath()
                                                   : QDir::cleanPath(chosenInfo.absoluteFilePath());
    const QString targetPath = targetInfo.exists() ? targetInfo.canonicalFilePath()
                                                   : QDir::cleanPath(targetInfo.absoluteFilePath());
    placement.inPlace = chosenPath.compare(targetPath, kFileNameCase) == 0;
    placement.targetExists = QFileInfo::exists(placement.target);
    return placement;
}

Status makeCertificatesFolder(const QString &certificatesFolder)
{
    if (QFileInfo(certificatesFolder).isDir() || QDir().mkpath(certificatesFolder))
        return Status::success();
    return Error{QStringLiteral("The folder %1 could not be created")
                     .arg(QDir::toNativeSeparators(certificatesFolder))};
}

Status copyCertificate(const QString &from, const QString &to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return copyError(from, to, source.errorString());
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly))
        return copyError(from, to, target.errorString());
    // In pieces: a key or certificate is small, but the user may pick any file.
    constexpr qint64 kPiece = 64 * 1024;
    while (!source.atEnd()) {
        const QByteArray piece = source.read(kPiece);
        if (piece.isEmpty()) {
            if (source.error() == QFileDevice::NoError)
                break;
            const QString cause = source.errorString();
            target.cancelWriting();
            return copyError(from, to, cause);
        }
        if (target.write(piece) != piece.size()) {
            const QString cause = target.errorString();
            target.cancelWriting();
            return copyError(from, to, cause);
        }
    }
    if (!target.commit())
        return copyError(from, to, target.errorString());
    return Status::success();
}
