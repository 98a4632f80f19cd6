#include "app/project_folder.h"

#include "app/workspace.h"

// Qt
#include <QDir>
#include <QFileInfo>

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

int createProjectFolder(const QString &projectsFolder, const QString &name)
{
    if (name.isEmpty())
        return ProjectRefusal::kEmpty;
    if (!isPortableFolderName(name))
        return ProjectRefusal::kCannotCreate;
    const QString folder = joinPath(projectsFolder, name);
    if (QFileInfo(folder).isDir())
        return ProjectRefusal::kExists;
    // One level only: a missing PROJECTS is not created here.
    if (!QDir().mkdir(folder))
        return ProjectRefusal::kCannotCreate;
    QDir().mkpath(joinPath(folder, QStringLiteral("bin")));
    return ProjectRefusal::kNone;
}

QStringList Load_Existing_Configuration(const QString &projectsFolder)
{
    return QDir(projectsFolder)
        .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                   QDir::Name | QDir::IgnoreCase);
}

int Search_Open_Conf(const QStringList &names, const QString &name)
{
    const QString wanted = name.toUpper();
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names.at(i).toUpper() == wanted)
            return int(i);
    return -1;
}
