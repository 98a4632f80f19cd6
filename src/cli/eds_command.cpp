#include "canopen/eds_writer.h"
#include "cli/commands.h"

// Qt
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

// standard
#include <cstdio>

namespace {

void printError(const QString &message)
{
    std::fprintf(stderr, "dizazuredo-cli eds: %s\n", message.toLocal8Bit().constData());
}

constexpr CliArgument kArguments[] = {{"PROJECT_DIR", "The project folder."},
                                      {"OUT_FILE", "The data sheet to write."}};

// eds PROJECT_DIR OUT_FILE: the data sheet of the configuration in PROJECT_DIR.
int runEdsCommand(const CliCall &call)
{
    const QStringList args{call.argument(0), call.argument(1)};
    const QString projectFolder = args.at(0);
    if (!QFileInfo(projectFolder).isDir()) {
        printError(QStringLiteral("%1 is not a project folder")
                       .arg(QDir::toNativeSeparators(projectFolder)));
        return 1;
    }
    const Status written =
        Write_EDS_File(args.at(1), QDir::cleanPath(projectFolder), QDateTime::currentDateTime());
    if (!written) {
        printError(written.error().message);
        return 1;
    }
    return 0;
}

} // namespace

CliCommand edsCommand()
{
    return {"eds", "Writes the configuration's EDS file.", kArguments, {}, runEdsCommand};
}
