#pragma once

// Qt
#include <QString>
#include <QStringList>

// Refusals of a new configuration name, as indices of their texts in the string table.
namespace ProjectRefusal {
constexpr int kNone = 0;
constexpr int kNotValid = 105; // "Error! Name project is not valid"
constexpr int kExists = 106;   // "... because directory already exists"
constexpr int kEmpty = 107;    // "Error! Name Project is not valid"
} // namespace ProjectRefusal

// True when name can be a folder name on Windows and on Linux alike: not empty, not "." or
// "..", none of / \ : * ? " < > | and no control character, no trailing blank or dot, and
// not a device name of Windows (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9), also not with an
// extension such as "CON.txt".
bool isPortableFolderName(const QString &name);

// True when name stands for one entry directly inside a folder: not empty, not "." or "..",
// no separator. Names read from files are checked with this before they become paths.
bool isPlainEntryName(const QString &name);

// The outcome of creating a project folder: a refused name (the index of its text in the
// string table), or a valid name whose folder the system could not create (failure names
// the folder and gives the system's reason), or success (neither).
struct ProjectFolderCreation
{
    int refusal = ProjectRefusal::kNone;
    QString failure;

    bool ok() const { return refusal == ProjectRefusal::kNone && failure.isEmpty(); }
};

// Creates the project folder name in projectsFolder with its bin subfolder. The name is
// taken exactly as typed. Refused: an empty name, a name that is not portable, a folder of
// that name that exists already (by the file system's own rule on letter case). A folder
// that cannot be created (a missing or read-only PROJECTS, a file in the way, a full disk)
// is a failure, and nothing is left behind.
ProjectFolderCreation createProjectFolder(const QString &projectsFolder, const QString &name);

// Whether folder holds a configuration: one createProjectFolder made (it has its bin
// folder; a new configuration has no document yet) or one that holds at least one of the
// five documents (a document or bin that cannot be read still counts: reading it says why).
// A folder with neither is not a configuration, whatever its place.
bool isProjectFolder(const QString &folder);

// The configurations in projectsFolder: the names of its subfolders, hidden ones included,
// sorted without regard to letter case. A missing folder gives an empty list.
QStringList Load_Existing_Configuration(const QString &projectsFolder);

// The position of the entry of names that equals name exactly; without one, of the first
// that equals it when both are in upper case (so "plant1" finds "plant1", not "Plant1" ahead
// of it); -1 when neither is found.
int Search_Open_Conf(const QStringList &names, const QString &name);
