#include "cli/commands.h"
#include "common/app_settings.h"
#include "common/workspace.h"
#include "project/project.h"
#include "update/update_service.h"

// Qt
#include <QDir>
#include <QFileInfo>

// standard
#include <optional>

namespace {

struct UpdateOptions
{
    QString projectFolder;
    QString address;
    UpdateOption option = UpdateOption::FirmwareAndConfiguration;
    bool readBack = true;
};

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
    {"address", "A.B.C.D",
     "The gateway's IPv4 address, four decimal fields from 0 to 255 (required)."},
    {"option", "WHAT",
     "What the updater writes: firmware+configuration (the default), firmware or "
     "configuration."},
    {"no-read-back", nullptr, "The updater does not read the images back."},
    {"workspace", "DIR",
     "The workspace folder, which holds MASTER, the updater and its job; by default the "
     "folder of the program."},
};

std::optional<UpdateOptions> parseOptions(const CliCall &call, int &status)
{
    status = CliExit::kUsage;
    UpdateOptions options;
    options.projectFolder = call.argument(0);
    options.readBack = !call.isSet("no-read-back");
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

// The update road without windows: the arguments and the project's documents checked before
// anything is written, then the images, the address check, the job and the updater
// (UpdateService). Success only when the updater ran and ended with 0; a wrong command line
// (an unusable address included) or a document that cannot be read is a usage error.
int runUpdateCommand(const CliCall &call)
{
    int usageStatus = CliExit::kUsage;
    const std::optional<UpdateOptions> options = parseOptions(call, usageStatus);
    if (!options)
        return usageStatus;
    const UpdateRequest request{options->address, options->option, options->readBack};
    if (const Status usable = UpdateService::checkRequest(request); !usable)
        return call.usageError(usable.error().message);
    const std::optional<QString> workspace = call.workspaceFolder();
    if (!workspace || !call.projectFolder())
        return CliExit::kUsage;
    const QFileInfo project(options->projectFolder);
    const QString projectFolder = QDir::toNativeSeparators(project.absoluteFilePath());
    // A damaged document is input that cannot be read, as in every command, not a compile
    // that refused a value.
    const Project documents = Project::readFiles(Set_Files(projectFolder));
    for (ProjectFile file : kProjectFiles)
        if (!call.readable(documents.xml(file)))
            return CliExit::kUsage;

    AppSettings settings;
    setWorkspace(settings, *workspace);

    UpdateServices services = UpdateServices::system();
    UpdateService service(services, {settings.workspace, settings.masterFolder, projectFolder});
    const UpdateOutcome outcome = service.run(request, documents);
    if (outcome.succeeded())
        return CliExit::kSuccess;
    if (outcome.failedStep() == UpdateStep::Compile)
        call.printError(QStringLiteral("compile refused: %1").arg(outcome.failure()));
    else
        call.printError(outcome.failure());
    return CliExit::kRefused;
}

} // namespace

CliCommand updateCommand()
{
    return {"update",
            "Compiles a configuration and has the updater write it into the gateway.",
            kArguments,
            kOptions,
            runUpdateCommand,
            "An address that is not four decimal fields from 0 to 255 is a wrong command line; "
            "then nothing is written."};
}
