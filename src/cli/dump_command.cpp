#include "cli/commands.h"
#include "common/atomic_file.h"
#include "image/image_compiler.h"
#include "image/image_dump.h"

// Qt
#include <QDir>

// standard
#include <cstdio>

// Prints what a bank1.bin or bank2.bin holds, one field a line.
int runDumpCommand(const QStringList &args)
{
    if (args.size() != 1 || args[0].startsWith(QLatin1Char('-'))) {
        std::fputs("usage: dizazuredo-cli dump FILE\n", stderr);
        return 2;
    }
    // no device image is larger than the table area; a pipe or a device is never read
    const Result<QByteArray> data =
        readRegularFile(args[0], qint64(ImageCompiler::kTableImageSize));
    if (!data) {
        std::fprintf(stderr, "dizazuredo-cli dump: %s\n", qPrintable(data.error().message));
        return 1;
    }
    const Result<QStringList> lines = dumpDeviceImage(*data);
    if (!lines) {
        std::fprintf(stderr, "dizazuredo-cli dump: %s: %s\n",
                     qPrintable(QDir::toNativeSeparators(args[0])),
                     qPrintable(lines.error().message));
        return 1;
    }
    for (const QString &line : *lines)
        std::printf("%s\n", line.toUtf8().constData());
    return 0;
}
