#include "cli/commands.h"
#include "image/image_compiler.h"

// Qt
#include <QDir>
#include <QFileInfo>

// standard
#include <cstdio>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "dizazuredo-cli compile: %s\n", qPrintable(message));
    return 1;
}

constexpr CliArgument kArguments[] = {{"PROJECT_DIR", "The project folder."}};
constexpr CliOption kOptions[] = {
    {"out", "DIR", "Where the images go (created when missing); by default the project's bin."},
};

// Compiles the configuration in PROJECT_DIR and writes bank1.bin and bank2.bin into DIR
// (created when missing), by default the project's bin folder. A compile that stops writes
// no file.
int runCompileCommand(const CliCall &call)
{
    const QString projectFolder = call.argument(0);
    QString outFolder = call.value("out");
    if (!QFileInfo(projectFolder).isDir())
        return fail(
            QStringLiteral("%1 is not a folder").arg(QDir::toNativeSeparators(projectFolder)));

    const Project project = Project::readFiles(Set_Files(QDir(projectFolder).absolutePath()));
    const DocumentPaths &paths = project.paths;
    ImageCompiler compiler;
    const Result<DeviceImages> images = compiler.Compile_Image(project);
    if (!images)
        return fail(images.error().message);

    if (outFolder.isEmpty())
        outFolder = paths.binFolder;
    else if (!QDir().mkpath(outFolder))
        return fail(
            QStringLiteral("cannot create the folder %1").arg(QDir::toNativeSeparators(outFolder)));
    else // a folder named on the command line may be reached through a link of the user's own
        outFolder = QFileInfo(outFolder).canonicalFilePath();
    if (Status written = ImageCompiler::Write_Image_Files(*images, outFolder); !written)
        return fail(written.error().message);

    std::printf("bank1.bin: %lld bytes\nbank2.bin: %lld bytes\nwritten to %s\n",
                static_cast<long long>(images->bank1.size()),
                static_cast<long long>(images->bank2.size()),
                qPrintable(QDir::toNativeSeparators(QDir(outFolder).absolutePath())));
    return 0;
}

} // namespace

CliCommand compileCommand()
{
    return {"compile", "Compiles a configuration into bank1.bin and bank2.bin.", kArguments,
            kOptions, runCompileCommand};
}
