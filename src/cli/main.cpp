#include "cli/commands.h"

// Qt
#include <QCoreApplication>

// standard
#include <cstdio>

namespace {

struct Command
{
    const char *name;
    int (*run)(const QStringList &);
    const char *usage;
};

constexpr Command kCommands[] = {
    {"strings", runStringsCommand, "strings [--workspace DIR] [--language NAME]"},
    {"check", runCheckCommand, "check PROJECT_DIR [--workspace DIR]"},
    {"compile", runCompileCommand, "compile PROJECT_DIR [--out DIR]"},
    {"dump", runDumpCommand, "dump FILE"},
    {"eds", runEdsCommand, "eds PROJECT_DIR OUT_FILE"},
    {"update", runUpdateCommand,
     "update PROJECT_DIR --address A.B.C.D [--option firmware+configuration|firmware|"
     "configuration] [--no-read-back] [--workspace DIR]"},
    {"test-connection", runTestConnectionCommand, "test-connection PROJECT_DIR [--timeout S]"},
    {"check-certificates", runCheckCertificatesCommand, "check-certificates PROJECT_DIR"},
    {"export-table", runExportTableCommand,
     "export-table PROJECT_DIR TABLE OUT.csv    (TABLE: publish, subscribe, sdo-server-read, "
     "sdo-server-write, sdo-client-read, sdo-client-write, pdo-receive, pdo-transmit)"},
    {"import-table", runImportTableCommand, "import-table PROJECT_DIR TABLE IN.csv"},
};

void printUsage()
{
    std::fputs("usage: dizazuredo-cli COMMAND ...\n", stderr);
    for (const Command &command : kCommands)
        std::fprintf(stderr, "  dizazuredo-cli %s\n", command.usage);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    if (args.isEmpty()) {
        printUsage();
        return 2;
    }
    const QString name = args.takeFirst();
    for (const Command &command : kCommands)
        if (name == QLatin1String(command.name))
            return command.run(args);
    std::fprintf(stderr, "dizazuredo-cli: unknown command '%s'\n", qPrintable(name));
    printUsage();
    return 2;
}
