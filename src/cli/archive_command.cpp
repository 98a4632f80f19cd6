#include "archive/project_archive.h"
#include "base/atomic_file.h"
#include "cli/commands.h"
#include "lang/string_table.h"

// Qt
#include <QDir>
#include <QFileInfo>

namespace {

constexpr CliArgument kArchiveArguments[] = {
    {"PROJECT_DIR", "The project folder."},
    {"OUT.zip", "The archive to write, replaced in one step; - for standard output."}};

// archive PROJECT_DIR OUT.zip: the five documents, bin and Certificates of the configuration
// with a manifest, as one zip file.
int runArchiveCommand(const CliCall &call)
{
    const std::optional<QString> projectFolder = call.projectFolder();
    if (!projectFolder)
        return CliExit::kUsage;
    const QString out = call.argument(1);
    if (refusesProjectFile(call, *projectFolder, out))
        return CliExit::kUsage;
    const Result<QByteArray> bytes = projectArchiveBytes(*projectFolder);
    if (!bytes) {
        call.printError(bytes.error().message);
        return CliExit::kUsage;
    }
    if (isStandardOutput(out)) {
        if (!writeStandardOutput(*bytes)) {
            call.printError(QStringLiteral("cannot write to standard output"));
            return CliExit::kRefused;
        }
    } else if (const Status written = writeFileAtomically(out, *bytes); !written) {
        call.printError(written.error().message);
        return CliExit::kRefused;
    }
    return CliExit::kSuccess;
}

constexpr CliArgument kUnarchiveArguments[] = {
    {"IN.zip", "The archive to read, as archive writes it."},
    {"WORKSPACE", "The workspace whose PROJECTS folder receives the configuration."}};
constexpr CliOption kUnarchiveOptions[] = {
    {"name", "NEW_NAME",
     "The name of the configuration in PROJECTS, checked as a new configuration's name; by "
     "default the name it was archived under."},
    {"replace", nullptr,
     "Replaces a configuration of that name, with every file of its folder; without it such a "
     "configuration is kept and nothing is imported."},
};

// unarchive IN.zip WORKSPACE [--name NEW_NAME] [--replace]: the configuration of the archive
// into WORKSPACE/PROJECTS, once the whole archive has been checked.
int runUnarchiveCommand(const CliCall &call)
{
    const QString in = call.argument(0);
    const QString workspace = call.argument(1);
    if (const QFileInfo folder(workspace); !folder.isDir()) {
        call.printError(QStringLiteral("%1 is not a workspace folder: %2")
                            .arg(QDir::toNativeSeparators(workspace),
                                 folder.exists() ? QStringLiteral("it is not a folder")
                                                 : QStringLiteral("it does not exist")));
        return CliExit::kUsage;
    }
    const Result<ProjectArchive> archive = ProjectArchive::read(in);
    if (!archive) {
        call.printError(archive.error().message);
        return CliExit::kUsage;
    }
    const bool named = call.isSet("name");
    const QString name = named ? call.value("name") : archive->projectName;
    const ArchiveImport imported =
        importProjectArchive(*archive, QDir(workspace).absolutePath(), name, call.isSet("replace"));
    if (imported.refusal == ProjectRefusal::kExists) {
        call.printError(
            QStringLiteral("the configuration '%1' exists in %2; nothing is "
                           "imported (--replace replaces it)")
                .arg(name, QDir::toNativeSeparators(
                               QFileInfo(importedProjectFolder(workspace, name)).path())));
        return CliExit::kRefused;
    }
    if (imported.refusal != ProjectRefusal::kNone) {
        const StringTable strings;
        const QString why = QStringLiteral("'%1' cannot be a configuration name (%2)")
                                .arg(name, strings.text(imported.refusal));
        if (named)
            return call.usageError(QStringLiteral("--name: ") + why);
        call.printError(QStringLiteral("the archive's name %1; give another with --name").arg(why));
        return CliExit::kUsage;
    }
    if (imported.error) {
        call.printError(imported.error->message);
        return CliExit::kRefused;
    }
    printOutLine(QStringLiteral("%1: %2 files imported into %3")
                     .arg(name)
                     .arg(archive->files.size())
                     .arg(QDir::toNativeSeparators(imported.folder)));
    return CliExit::kSuccess;
}

} // namespace

CliCommand archiveCommand()
{
    return {"archive",
            "Writes a configuration with its images and certificates as one zip file.",
            kArchiveArguments,
            {},
            runArchiveCommand,
            "The archive holds the five documents, the bin folder (bank1.bin, bank2.bin, "
            "images.sha256) and the Certificates folder as they are, and manifest.json with the "
            "program's version, the date and the size and SHA-256 of every file. A link in bin or "
            "Certificates, or a file larger than its kind allows, stops it: nothing is written."};
}

CliCommand unarchiveCommand()
{
    return {"unarchive",
            "Imports a configuration from a zip file that archive wrote.",
            kUnarchiveArguments,
            kUnarchiveOptions,
            runUnarchiveCommand,
            "The whole archive is checked before anything is written: names that leave the "
            "folder (\"..\", absolute paths, drive letters, backslashes), links, files a "
            "configuration does not have, more files or bytes than a configuration can hold, and "
            "every file's size and SHA-256 against the manifest. The files go into a new folder "
            "in the workspace, which becomes PROJECTS/NAME only when all are written; on any "
            "failure it is removed and nothing else has changed."};
}
