#include "base/atomic_file.h"
#include "cli/commands.h"
#include "image/image_compiler.h"
#include "image/image_dump.h"

// Qt
#include <QDir>

// standard
#include <cstdio>

namespace {

constexpr CliArgument kArguments[] = {{"FILE", "A bank1.bin or bank2.bin."}};

// Prints what a bank1.bin or bank2.bin holds, one field a line.
int runDumpCommand(const CliCall &call)
{
    const QStringList args{call.argument(0)};
    // no device image is larger than the table area; a pipe or a device is never read
    const Result<QByteArray> data =
        readRegularFile(args[0], qint64(ImageCompiler::kTableImageSize));
    if (!data) {
        std::fprintf(stderr, "dizazuredo-cli dump: %s\n", qPrintable(data.error().message));
        return 1;
    }
    // Each line is written as it is made, so a large image is never held as text.
    bool written = true;
    const Status dumped = dumpDeviceImage(*data, [&written](const QString &line) {
        const QByteArray bytes = line.toUtf8() + '\n';
        if (written)
            written = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) ==
                      size_t(bytes.size());
    });
    if (!dumped) {
        std::fprintf(stderr, "dizazuredo-cli dump: %s: %s\n",
                     qPrintable(QDir::toNativeSeparators(args[0])),
                     qPrintable(dumped.error().message));
        return 1;
    }
    if (!written || std::fflush(stdout) != 0) {
        std::fputs("dizazuredo-cli dump: cannot write to standard output\n", stderr);
        return 1;
    }
    return 0;
}

} // namespace

CliCommand dumpCommand()
{
    return {"dump",
            "Prints what a device image holds, one field a line.",
            kArguments,
            {},
            runDumpCommand};
}
