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

// Prints what a bank1.bin or bank2.bin holds, one field a line. A file that cannot be read or
// is neither image is input that cannot be read.
int runDumpCommand(const CliCall &call)
{
    const QString file = call.argument(0);
    // no device image is larger than the table area; a pipe or a device is never read
    const Result<QByteArray> data = readRegularFile(file, qint64(ImageCompiler::kTableImageSize));
    if (!data) {
        call.printError(data.error().message);
        return CliExit::kUsage;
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
        call.printError(
            QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file), dumped.error().message));
        return CliExit::kUsage;
    }
    if (!written || std::fflush(stdout) != 0) {
        call.printError(QStringLiteral("cannot write to standard output"));
        return CliExit::kRefused;
    }
    return CliExit::kSuccess;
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
