#include "project/project_folder.h"

#include "common/document_paths.h"
#include "common/workspace.h"

// Qt
#include <QDir>
#include <QFile>
#include <QFileInfo>

// standard
#include <filesystem>
#include <system_error>

namespace {

bool isForbiddenCharacter(QChar c)
{
    if (c.unicode() < 0x20 || c.unicode() == 0x7F)
        return true;
    return QStringView(u"/\\:*?\"<>|").contains(c);
}

// Windows takes these names as devices, whatever follows the first dot and in any letter
// case; blanks before the dot do not help either.
bool isWindowsDeviceName(const QString &name)
{
    const QString base = name.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    static const QStringList fixed = {QStringLiteral("CON"), QStringLiteral("PRN"),
                                      QStringLiteral("AUX"), QStringLiteral("NUL")};
    if (fixed.contains(base))
        return true;
    if (base.size() == 4 &&
        (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT")))) {
        const QChar digit = base.at(3);
        // Windows also counts the superscript digits one to three as port numbers.
        return (digit >= QLatin1Char('1') && digit <= QLatin1Char('9')) || digit == QChar(0x00B9) ||
               digit == QChar(0x00B2) || digit == QChar(0x00B3);
    }
    return false;
}

// Creates one folder whose parent exists. Empty on success, else the system's reason.
QString makeFolder(const QString &path)
{
#ifdef Q_OS_WIN
    const std::filesystem::path native(path.toStdWString());
#else
    const std::filesystem::path native(QFile::encodeName(path).toStdString());
#endif
    std::error_code error;
    if (std::filesystem::create_directory(native, error))
        return QString();
    if (!error) // something of that name is there already
        error = std::make_error_code(std::errc::file_exists);
    return QString::fromLocal8Bit(error.message());
}

QString cannotCreate(const QString &folder, const QString &reason)
{
    return QStringLiteral("The folder %1 cannot be created: %2")
        .arg(QDir::toNativeSeparators(folder), reason);
}

} // namespace

bool isPortableFolderName(const QString &name)
{
    if (!isPlainEntryName(name))
        return false;
    for (QChar c : name)
        if (isForbiddenCharacter(c))
            return false;
    if (name.endsWith(QLatin1Char(' ')) || name.endsWith(QLatin1Char('.')))
        return false;
    return !isWindowsDeviceName(name);
}

bool isPlainEntryName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

ProjectFolderCreation createProjectFolder(const QString &projectsFolder, const QString &name)
{
    if (name.isEmpty())
        return {ProjectRefusal::kEmpty, QString()};
    if (!isPortableFolderName(name))
        return {ProjectRefusal::kNotValid, QString()};
    const QString folder = joinPath(projectsFolder, name);
    if (QFileInfo(folder).isDir())
        return {ProjectRefusal::kExists, QString()};
    // One level only: a missing PROJECTS is not created here.
    if (const QString reason = makeFolder(folder); !reason.isEmpty())
        return {ProjectRefusal::kNone, cannotCreate(folder, reason)};
    const QString bin = joinPath(folder, QStringLiteral("bin"));
    if (const QString reason = makeFolder(bin); !reason.isEmpty()) {
        // A configuration without its bin folder is not made: the new, empty folder goes.
        QDir().rmdir(folder);
        return {ProjectRefusal::kNone, cannotCreate(bin, reason)};
    }
    return {};
}

bool isProjectFolder(const QString &folder)
{
    const DocumentPaths paths = Set_Files(folder);
    for (const QString &path : {paths.parGen, paths.mqttSetTopic, paths.sdoServer, paths.sdoClient,
                                paths.pdo, paths.binFolder}) {
        const QFileInfo entry(path);
        if (entry.exists() || entry.isSymLink())
            return true;
    }
    return false;
}

QStringList Load_Existing_Configuration(const QString &projectsFolder)
{
    return QDir(projectsFolder)
        .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                   QDir::Name | QDir::IgnoreCase);
}

int Search_Open_Conf(const QStringList &names, const QString &name)
{
    if (const qsizetype exact = names.indexOf(name); exact >= 0)
        return int(exact);
    const QString wanted = name.toUpper();
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names.at(i).toUpper() == wanted)
            return int(i);
    return -1;
}
