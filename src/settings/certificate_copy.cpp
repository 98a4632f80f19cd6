#include "settings/certificate_copy.h"

#include "base/atomic_file.h"

// Qt
#include <QDir>
#include <QFileInfo>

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
    // the compile reads certificates only from a real folder, and nothing is written through
    // a link to a folder elsewhere
    if (isSymbolicLinkEntry(certificatesFolder))
        return Error{QStringLiteral("The folder %1 is a symbolic link; certificates are kept "
                                    "only in a real folder")
                         .arg(QDir::toNativeSeparators(certificatesFolder))};
    if (QFileInfo(certificatesFolder).isDir() || QDir().mkpath(certificatesFolder))
        return Status::success();
    return Error{QStringLiteral("The folder %1 could not be created")
                     .arg(QDir::toNativeSeparators(certificatesFolder))};
}

Status copyCertificate(const QString &from, const QString &to)
{
    // Only a regular file is copied (a pipe would hang the dialog, a device never end), and
    // none larger than the compile could take; a link at the target is replaced, never
    // written through.
    const Result<QByteArray> data = readRegularFile(from, ReadLimit::kCertificate);
    if (!data)
        return copyError(from, to, data.error().message);
    if (Status written = writeFileAtomically(to, *data); !written)
        return copyError(from, to, written.error().message);
    return Status::success();
}
