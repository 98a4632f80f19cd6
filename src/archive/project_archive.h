#pragma once

#include "base/result.h"
#include "project/project_folder.h"

// Qt
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// standard
#include <optional>

// A configuration in one zip file, to send to a colleague or to keep: the five documents, the
// bin folder (bank1.bin, bank2.bin, images.sha256) and the Certificates folder, each as it is
// in the project folder, and beside them manifest.json with the program's version, the date
// and the size and SHA-256 of every file. An archive is read as hostile input: everything is
// checked in memory before one byte lands in the workspace.

// How much an archive may hold. A file is read only up to the size its manifest gives, which
// is at most the limit of its kind, so a small archive that unpacks to gigabytes is stopped
// at that size while it is read.
struct ArchiveLimits
{
    int entries = 1024;                // files and folders, the manifest included
    qint64 manifest = qint64(1) << 20; // manifest.json
    qint64 total = qint64(128) << 20;  // all files together, as the manifest gives them
};

// One file of an archive: its name inside the archive ("ParGen.xml", "bin/bank1.bin",
// "Certificates/ca.pem", always with "/") and its bytes.
struct ArchiveFile
{
    QString name;
    QByteArray bytes;
};

// An archive read and checked in full: every name is one a configuration has, every file has
// the size and SHA-256 its manifest gives, nothing is missing or more.
struct ProjectArchive
{
    QString projectName;          // the configuration's name when it was archived
    QString program;              // "dizazuredo 1.001"
    QString created;              // ISO 8601, UTC
    bool hasCertificates = false; // the archive holds the Certificates folder
    QList<ArchiveFile> files;

    // Reads the zip file at path. A damaged or hostile archive is refused with the file, the
    // entry and the reason: a name with "..", an absolute name, a drive letter or a backslash;
    // a link or any entry that is not a plain file or folder; an entry a configuration does
    // not have; a file bigger than its kind allows, than the manifest says, or whose bytes do
    // not match the manifest's SHA-256; more entries or bytes than limits allows; a zip file
    // that is cut short. Nothing is written.
    static Result<ProjectArchive> read(const QString &path, const ArchiveLimits &limits = {});
};

// The configuration in projectFolder as the bytes of a zip file. The archive takes the
// folder's name as the configuration's name and now (UTC) as its date. A file of the project
// that cannot be read (a link in bin or Certificates, a folder or pipe in a file's place, a
// file larger than its kind allows, a certificate whose name another system cannot hold)
// stops the archive with the file named.
Result<QByteArray> projectArchiveBytes(const QString &projectFolder,
                                       const QDateTime &now = QDateTime::currentDateTimeUtc());

// projectArchiveBytes written to out in one step (writeFileAtomically); nothing is written
// when the archive cannot be made.
Status writeProjectArchive(const QString &projectFolder, const QString &out,
                           const QDateTime &now = QDateTime::currentDateTimeUtc());

// The outcome of an import: the name refused (the index of its text in the string table, as
// createProjectFolder gives it), or a failure (error), or the configuration's new folder.
struct ArchiveImport
{
    int refusal = ProjectRefusal::kNone;
    std::optional<Error> error;
    QString folder; // PROJECTS/<name> once imported

    bool ok() const { return refusal == ProjectRefusal::kNone && !error; }
};

// Puts archive into PROJECTS of workspace as the configuration name, checked as a new
// configuration's name is. A configuration of that name is kept and the import refused
// (ProjectRefusal::kExists) unless replace is true; a link or a file in its place is never
// replaced. The files are written into a new folder in the workspace (".diz-import-XXXXXXXX")
// and that folder is renamed into PROJECTS only when every file is on the disk; a replaced
// configuration goes away only then. On any failure the new folder is removed and nothing
// else has changed.
ArchiveImport importProjectArchive(const ProjectArchive &archive, const QString &workspace,
                                   const QString &name, bool replace);

// The name of the folder a configuration of that name has in PROJECTS of workspace.
QString importedProjectFolder(const QString &workspace, const QString &name);
