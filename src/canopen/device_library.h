#pragma once

#include "base/result.h"
#include "canopen/eds_reader.h"

// Qt
#include <QList>
#include <QString>

// standard
#include <variant>

// The device library: the EDS and DCF files of other CANopen devices that the user added once
// to LIBRARY in the workspace, so that the SDO client and PDO editors can pick objects and
// PDOs from them instead of typing them.

// One file of the library as the list shows it.
struct LibraryEntry
{
    QString fileName;   // "motor.eds", the key of the entry
    QString path;       // the file in the library folder
    QString deviceName; // the product name, else the file's description, else the file name
    QString vendorName;
    int objectCount = 0;
    // Why the file cannot be used (it cannot be read, or holds no object); empty when it can.
    QString problem;
    // Problems the reader found and read around (the file is usable).
    int readProblems = 0;

    bool usable() const { return problem.isEmpty(); }
};

// The data sheets in folder (files ending in .eds or .dcf, any case), by file name. Each is
// read; a damaged one is listed with its problem. A missing folder is an empty library.
QList<LibraryEntry> listLibrary(const QString &folder);

// The library file that would hold a copy of source: its file name in folder.
QString libraryPathFor(const QString &folder, const QString &source);

enum class LibraryAddFailure
{
    Unusable, // the file cannot be read, or the reader finds nothing to pick in it
    Exists,   // a file of that name is in the library: ask, then add with replace
    Write,    // the copy could not be written (or the folder made)
};

struct LibraryAddError
{
    LibraryAddFailure kind = LibraryAddFailure::Unusable;
    QString message; // names the file and, for an unusable one, the line and key
};

// Adds the data sheet at source to the library in folder (created when missing): read first,
// a file the reader cannot use is refused; then copied in atomically under its own file name.
// A file of that name already there is kept unless replace is set. Gives the library path.
std::variant<QString, LibraryAddError> addToLibrary(const QString &folder, const QString &source,
                                                    bool replace = false);

// Removes fileName (a plain file name of the library) from folder.
Status removeFromLibrary(const QString &folder, const QString &fileName);

// Reads the library file fileName of folder; the error names the file.
Result<EdsDevice> readLibraryDevice(const QString &folder, const QString &fileName);
