#include "cli/commands.h"
#include "common/workspace.h"
#include "update/update_service.h"

// Qt
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// standard
#include <cstdio>
#include <optional>

namespace {

struct UpdateOptions
{
    QString projectFolder;
    QString address;
    UpdateOption option = UpdateOption::FirmwareAndConfiguration;
    bool readBack = true;
    QString workspace; // empty: the folder of the program
};

void printError(const QString &message)
{
    std::fprintf(stderr, "dizazuredo-cli update: %s\n", message.toLocal8Bit().constData());
}

std::optional<UpdateOption> optionNamed(const QString &name)
{
    if (name == QLatin1String("firmware+configuration"))
        return UpdateOption::FirmwareAndConfiguration;
    if (name == QLatin1String("firmware"))
        return UpdateOption::Firmware;
    if (name == QLatin1String("configuration"))
        return UpdateOption::Configuration;
    return std::nullopt;
}

constexpr CliArgument kArguments[] = {{"PROJECT_DIR", "The project folder."}};
constexpr CliOption kOptions[] = {
    {"address", "A.B.C.D", "The gateway's IPv4 address (required)."},
    {"option", "firmware+configuration|firmware|configuration",
     "What the updater writes; by default firmware+configuration."},
    {"no-read-back", nullptr, "The updater does not read the images back."},
    {"workspace", "DIR", "The workspace; by default the folder of the program."},
};

std::optional<UpdateOptions> parseOptions(const CliCall &call, int &status)
{
    status = 2;
    UpdateOptions options;
    options.projectFolder = call.argument(0);
    options.readBack = !call.isSet("no-read-back");
    options.workspace = call.value("workspace");
    if (!call.isSet("address")) {
        status = call.usageError(QStringLiteral("--address is required"));
        return std::nullopt;
    }
    options.address = call.value("address");
    if (call.isSet("option")) {
        const QString value = call.value("option");
        const std::optional<UpdateOption> option = optionNamed(value);
        if (!option) {
            status = call.usageError(QStringLiteral("unknown update option '%1' "
                                                    "(firmware+configuration, firmware or "
                                                    "configuration)")
                                         .arg(value));
            return std::nullopt;
        }
        options.option = *option;
    }
    return options;
}

// The update road without windows: the arguments checked before anything is written, then
// the images, the address check, the job and the updater (UpdateService). 0 only when the
// updater ran and ended with 0; 2 for a wrong command line, an unusable address included.
int runUpdateCommand(const CliCall &call)
{
    int usageStatus = 2;
    const std::optional<UpdateOptions> options = parseOptions(call, usageStatus);
    if (!options)
        return usageStatus;
    const UpdateRequest request{options->address, options->option, options->readBack};
    if (const Status usable = UpdateService::checkRequest(request); !usable)
        return call.usageError(usable.error().message);

    const QFileInfo project(options->projectFolder);
    if (!project.isDir()) {
        printError(QStringLiteral("%1 is not a project folder")
                       .arg(QDir::toNativeSeparators(options->projectFolder)));
        return 1;
    }
    AppSettings settings;
    setWorkspace(settings,
                 workspaceFolder(options->workspace, QCoreApplication::applicationDirPath()));

    UpdateServices services = UpdateServices::system();
    UpdateService service(services, {settings.workspace, settings.masterFolder,
                                     QDir::toNativeSeparators(project.absoluteFilePath())});
    const UpdateOutcome outcome = service.run(request);
    if (outcome.succeeded())
        return 0;
    if (outcome.failedStep() == UpdateStep::Compile)
        printError(QStringLiteral("compile refused: %1").arg(outcome.failure()));
    else
        printError(outcome.failure());
    return 1;
}

} // namespace

CliCommand updateCommand()
{
    return {"update",
            "Compiles a configuration and has the updater write it into the gateway.",
            kArguments,
            kOptions,
            runUpdateCommand,
            "Exit status: 0 the updater ended with 0, 1 a step failed (compile, device not "
            "found, images, job, updater), 2 a wrong command line, an address that is not four "
            "decimal fields from 0 to 255 included; then nothing is written."};
}
