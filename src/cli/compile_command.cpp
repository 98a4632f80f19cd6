#include "cli/commands.h"
#include "image/image_compiler.h"

// Qt
#include <QDir>
#include <QFileInfo>

// standard
#include <cstdio>

namespace {

int usage()
{
    std::fputs("usage: dizazuredo-cli compile PROJECT_DIR [--out DIR]\n", stderr);
    return 2;
}

int fail(const QString &message)
{
    std::fprintf(stderr, "dizazuredo-cli compile: %s\n", qPrintable(message));
    return 1;
}

} // namespace

// Compiles the configuration in PROJECT_DIR and writes bank1.bin and bank2.bin into DIR
// (created when missing), by default the project's bin folder. A compile that stops writes
// no file.
int runCompileCommand(const QStringList &args)
{
    QString projectFolder;
    QString outFolder;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--out")) {
            if (i + 1 >= args.size() || !outFolder.isEmpty())
                return usage();
            outFolder = args[++i];
        } else if (args[i].startsWith(QLatin1Char('-')) || !projectFolder.isEmpty()) {
            return usage();
        } else {
            projectFolder = args[i];
        }
    }
    if (projectFolder.isEmpty())
        return usage();
    if (!QFileInfo(projectFolder).isDir())
        return fail(
            QStringLiteral("%1 is not a folder").arg(QDir::toNativeSeparators(projectFolder)));

    const DocumentPaths paths = ImageCompiler::pathsInProject(QDir(projectFolder).absolutePath());
    ImageCompiler compiler;
    const Result<DeviceImages> images = compiler.Compile_Image(paths);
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
