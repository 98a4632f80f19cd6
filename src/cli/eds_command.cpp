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

} // namespace

// eds PROJECT_DIR OUT_FILE: the data sheet of the configuration in PROJECT_DIR.
int runEdsCommand(const QStringList &args)
{
    if (args.size() != 2) {
        printError(QStringLiteral("usage: dizazuredo-cli eds PROJECT_DIR OUT_FILE"));
        return 2;
    }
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
