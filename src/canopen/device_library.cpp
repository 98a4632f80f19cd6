#include "canopen/device_library.h"

#include "base/atomic_file.h"
#include "common/document_paths.h"

// Qt
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// standard
#include <algorithm>

namespace {

bool isDataSheetName(const QString &name)
{
    return name.endsWith(QLatin1String(".eds"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String(".dcf"), Qt::CaseInsensitive);
}

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Why device cannot be picked from; empty when it can.
QString unusableReason(const EdsDevice &device)
{
    if (!device.objects.isEmpty())
        return QString();
    if (!device.problems.isEmpty())
        return device.problemText(device.problems.constFirst());
    return QCoreApplication::translate("DeviceLibrary", "%1: the file declares no object")
        .arg(shownPath(device.path));
}

QString nameOf(const EdsDevice &device, const QString &fileName)
{
    if (!device.productName.trimmed().isEmpty())
        return device.productName.trimmed();
    if (!device.description.trimmed().isEmpty())
        return device.description.trimmed();
    return fileName;
}

} // namespace

QList<LibraryEntry> listLibrary(const QString &folder)
{
    QList<LibraryEntry> entries;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return entries;
    QStringList names = dir.entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    for (const QString &name : std::as_const(names)) {
        if (!isDataSheetName(name))
            continue;
        LibraryEntry entry;
        entry.fileName = name;
        entry.path = joinPath(folder, name);
        entry.deviceName = name;
        const Result<EdsDevice> device = readEdsFile(entry.path);
        if (!device) {
            entry.problem = device.error().message;
        } else {
            entry.deviceName = nameOf(*device, name);
            entry.vendorName = device->vendorName.trimmed();
            entry.objectCount = int(device->objects.size());
            entry.problem = unusableReason(*device);
            entry.readProblems = int(device->problems.size()) + device->problemsLeftOut;
        }
        entries.append(entry);
    }
    return entries;
}

QString libraryPathFor(const QString &folder, const QString &source)
{
    return joinPath(folder, QFileInfo(source).fileName());
}

std::variant<QString, LibraryAddError> addToLibrary(const QString &folder, const QString &source,
                                                    bool replace)
{
    const QString fileName = QFileInfo(source).fileName();
    if (!isDataSheetName(fileName))
        return LibraryAddError{
            LibraryAddFailure::Unusable,
            QCoreApplication::translate("DeviceLibrary",
                                        "%1: only .eds and .dcf files can be added to the device "
                                        "library")
                .arg(shownPath(source))};
    // Read once: the bytes checked are the bytes copied.
    const Result<QByteArray> bytes = readRegularFile(source, ReadLimit::kDataSheet);
    if (!bytes)
        return LibraryAddError{LibraryAddFailure::Unusable, bytes.error().message};
    const EdsDevice device = parseEds(*bytes, source);
    if (const QString reason = unusableReason(device); !reason.isEmpty())
        return LibraryAddError{LibraryAddFailure::Unusable, reason};

    const QString target = joinPath(folder, fileName);
    if (QFileInfo::exists(target) || isSymbolicLinkEntry(target)) {
        if (!replace)
            return LibraryAddError{
                LibraryAddFailure::Exists,
                QCoreApplication::translate("DeviceLibrary",
                                            "%1 is already in the device library. Replace it?")
                    .arg(fileName)};
        if (QFileInfo(target).isDir() && !isSymbolicLinkEntry(target))
            return LibraryAddError{
                LibraryAddFailure::Write,
                QCoreApplication::translate("DeviceLibrary",
                                            "%1: a folder stands in the place of the file")
                    .arg(shownPath(target))};
    }
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath() &&
        QFileInfo::exists(target))
        return QString(target);
    if (const Status made = ensureRealFolder(folder); !made)
        return LibraryAddError{LibraryAddFailure::Write, made.error().message};
    if (const Status written = writeFileAtomically(target, *bytes); !written)
        return LibraryAddError{LibraryAddFailure::Write, written.error().message};
    return target;
}

Status removeFromLibrary(const QString &folder, const QString &fileName)
{
    if (fileName.isEmpty() || fileName != QFileInfo(fileName).fileName() ||
        fileName == QLatin1String("..") || fileName == QLatin1String("."))
        return Error{
            QCoreApplication::translate("DeviceLibrary", "%1: not a file of the device library")
                .arg(fileName)};
    const QString path = joinPath(folder, fileName);
    if (!QFileInfo(path).isFile() && !isSymbolicLinkEntry(path))
        return Error{QCoreApplication::translate("DeviceLibrary",
                                                 "%1: the file is not in the device library")
                         .arg(shownPath(path))};
    if (!QFile::remove(path))
        return Error{
            QCoreApplication::translate("DeviceLibrary", "%1: the file could not be removed")
                .arg(shownPath(path))};
    return Status::success();
}

Result<EdsDevice> readLibraryDevice(const QString &folder, const QString &fileName)
{
    return readEdsFile(joinPath(folder, fileName));
}
