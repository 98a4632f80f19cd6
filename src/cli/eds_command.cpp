#include "base/atomic_file.h"
#include "canopen/eds_writer.h"
#include "cli/commands.h"
#include "common/document_paths.h"
#include "common/project_xml.h"

// Qt
#include <QDateTime>
#include <QDir>

namespace {

constexpr CliArgument kArguments[] = {
    {"PROJECT_DIR", "The project folder."},
    {"OUT_FILE", "The data sheet to write, replaced in one step; - for standard output."}};

// eds PROJECT_DIR OUT_FILE: the data sheet of the configuration in PROJECT_DIR, made from its
// PDO and SDO server documents.
int runEdsCommand(const CliCall &call)
{
    const std::optional<QString> projectFolder = call.projectFolder();
    if (!projectFolder)
        return CliExit::kUsage;
    const QString out = call.argument(1);
    if (refusesProjectFile(call, *projectFolder, out))
        return CliExit::kUsage;
    const DocumentPaths paths = Set_Files(QDir::cleanPath(*projectFolder));
    const ProjectXml pdo = ProjectXml::read(paths.pdo);
    const ProjectXml sdoServer = ProjectXml::read(paths.sdoServer);
    if (!call.readable(pdo) || !call.readable(sdoServer))
        return CliExit::kUsage;
    const Result<EdsInputs> inputs = collectEdsInputs(pdo, sdoServer);
    if (!inputs) {
        call.printError(inputs.error().message);
        return statusOfStoppedRun(*projectFolder, inputs.error());
    }
    const QByteArray bytes = edsFileBytes(*inputs, QDateTime::currentDateTime());
    if (isStandardOutput(out)) {
        if (!writeStandardOutput(bytes)) {
            call.printError(QStringLiteral("cannot write to standard output"));
            return CliExit::kRefused;
        }
    } else if (const Status written = writeFileAtomically(out, bytes); !written) {
        call.printError(written.error().message);
        return CliExit::kRefused;
    }
    return CliExit::kSuccess;
}

} // namespace

CliCommand edsCommand()
{
    return {"eds", "Writes the configuration's EDS file.", kArguments, {}, runEdsCommand};
}
