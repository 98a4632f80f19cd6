#include "cli/commands.h"
#include "common/atomic_file.h"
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
    const Result<QByteArray> data = readWholeFile(args[0]);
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

} // namespace

CliCommand dumpCommand()
{
    return {"dump",
            "Prints what a device image holds, one field a line.",
            kArguments,
            {},
            runDumpCommand};
}
