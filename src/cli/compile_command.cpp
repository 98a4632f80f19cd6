#include "cli/commands.h"
#include "image/image_compiler.h"

// Qt
#include <QDir>
#include <QFileInfo>

// standard
#include <cstdio>

namespace {

constexpr CliArgument kArguments[] = {{"PROJECT_DIR", "The project folder."}};
constexpr CliOption kOptions[] = {
    {"out", "DIR",
     "The folder the two images go into, created when missing; by default the project's bin "
     "folder."},
};

// Compiles the configuration in PROJECT_DIR and writes bank1.bin and bank2.bin into DIR
// (created when missing), by default the project's bin folder. A compile that stops writes
// no file.
int runCompileCommand(const CliCall &call)
{
    const std::optional<QString> projectFolder = call.projectFolder();
    if (!projectFolder)
        return CliExit::kUsage;
    QString outFolder = call.value("out");
    if (isStandardOutput(outFolder))
        return call.usageError(
            QStringLiteral("--out names a folder; the two images cannot go to standard output"));

    const Project project = Project::readFiles(Set_Files(QDir(*projectFolder).absolutePath()));
    for (ProjectFile file : kProjectFiles)
        if (!call.readable(project.xml(file)))
            return CliExit::kUsage;
    const DocumentPaths &paths = project.paths;
    ImageCompiler compiler;
    const Result<DeviceImages> images = compiler.Compile_Image(project);
    if (!images) {
        call.printError(images.error().message);
        return statusOfStoppedRun(*projectFolder, images.error());
    }

    if (outFolder.isEmpty()) {
        outFolder = paths.binFolder;
    } else if (!QDir().mkpath(outFolder)) {
        call.printError(
            QStringLiteral("cannot create the folder %1").arg(QDir::toNativeSeparators(outFolder)));
        return CliExit::kRefused;
    } else { // a folder named on the command line may be reached through a link of the user's own
        outFolder = QFileInfo(outFolder).canonicalFilePath();
    }
    if (Status written = ImageCompiler::Write_Image_Files(*images, outFolder); !written) {
        call.printError(written.error().message);
        return CliExit::kRefused;
    }

    std::printf("bank1.bin: %lld bytes\nbank2.bin: %lld bytes\nwritten to %s\n",
                static_cast<long long>(images->bank1.size()),
                static_cast<long long>(images->bank2.size()),
                qPrintable(QDir::toNativeSeparators(QDir(outFolder).absolutePath())));
    return CliExit::kSuccess;
}

} // namespace

CliCommand compileCommand()
{
    return {"compile", "Compiles a configuration into bank1.bin and bank2.bin.", kArguments,
            kOptions, runCompileCommand};
}
