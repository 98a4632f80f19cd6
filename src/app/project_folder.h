#pragma once

// Qt
#include <QString>
#include <QStringList>

// Refusals of a new configuration name, as indices of their texts in the string table.
namespace ProjectRefusal {
constexpr int kNone = 0;
constexpr int kCannotCreate = 105; // "Error! Name project is not valid"
constexpr int kExists = 106;       // "... because directory already exists"
constexpr int kEmpty = 107;        // "Error! Name Project is not valid"
} // namespace ProjectRefusal

// True when name can be a folder name on Windows and on Linux alike: not empty, not "." or
// "..", none of / \ : * ? " < > | and no control character, no trailing blank or dot, and
// not a device name of Windows (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9), also not with an
// extension such as "CON.txt".
bool isPortableFolderName(const QString &name);

// True when name stands for one entry directly inside a folder: not empty, not "." or "..",
// no separator. Names read from files are checked with this before they become paths.
bool isPlainEntryName(const QString &name);

// Creates the project folder name in projectsFolder with its bin subfolder. The name is
// taken exactly as typed. Returns ProjectRefusal::kNone on success, else the refusal: an
// empty name, a name that is not portable or whose folder cannot be created, a folder of
// that name that exists already (by the file system's own rule on letter case).
int createProjectFolder(const QString &projectsFolder, const QString &name);

// The configurations in projectsFolder: the names of its subfolders, hidden ones included,
// sorted without regard to letter case. A missing folder gives an empty list.
QStringList Load_Existing_Configuration(const QString &projectsFolder);

// The position of the first of names that equals name when both are in upper case, or -1.
int Search_Open_Conf(const QStringList &names, const QString &name);
