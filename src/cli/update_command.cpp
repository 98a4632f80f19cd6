#include "cli/commands.h"
#include "common/workspace.h"
#include "image/image_compiler.h"
#include "platform/icmp_echo.h"
#include "platform/program_runner.h"
#include "platform/wait_clock.h"
#include "update/address_check.h"
#include "update/update_job.h"
#include "update/updater_start.h"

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

// The update road without windows: compile and write the images, check that the gateway
// answers, write the job and run the updater. 0 only when the updater ran and ended with 0.
int runUpdateCommand(const CliCall &call)
{
    int usageStatus = 2;
    const std::optional<UpdateOptions> options = parseOptions(call, usageStatus);
    if (!options)
        return usageStatus;

    const QFileInfo project(options->projectFolder);
    if (!project.isDir()) {
        printError(QStringLiteral("%1 is not a project folder")
                       .arg(QDir::toNativeSeparators(options->projectFolder)));
        return 1;
    }
    const QString projectFolder = QDir::toNativeSeparators(project.absoluteFilePath());
    AppSettings settings;
    setWorkspace(settings,
                 workspaceFolder(options->workspace, QCoreApplication::applicationDirPath()));

    const DocumentPaths paths = ImageCompiler::pathsInProject(projectFolder);
    ImageCompiler compiler;
    const Result<DeviceImages> images = compiler.Compile_Image(paths);
    if (!images) {
        printError(QStringLiteral("compile refused: %1").arg(images.error().message));
        return 1;
    }
    if (const Status written = ImageCompiler::Write_Image_Files(*images, paths.binFolder);
        !written) {
        printError(written.error().message);
        return 1;
    }

    EventLoopWaitClock clock;
    const std::unique_ptr<IcmpEcho> echo = createSystemIcmpEcho();
    const AddressCheckResult check = Send_Ping(options->address, *echo, clock);
    if (!check.answered) {
        if (!check.failure.isEmpty())
            printError(QStringLiteral("cannot check the device: %1").arg(check.failure));
        else
            printError(
                QStringLiteral("device not found: no echo reply from %1").arg(options->address));
        return 1;
    }

    if (options->option != UpdateOption::Firmware) {
        // another run may have written the bin folder meanwhile; the pair must still match
        if (const Status pair = ImageCompiler::checkImagePair(paths.binFolder); !pair) {
            printError(pair.error().message);
            return 1;
        }
    }
    // The job names the address that answered, in the form every reader takes alike.
    const UpdateJob job = makeUpdateJob(dottedDecimal(*check.checkedAddress), options->option,
                                        options->readBack, settings.masterFolder, projectFolder);
    if (const Status written = Compile_XML_Parameter_New_Boot(job, settings.workspace); !written) {
        printError(written.error().message);
        return 1;
    }

    const std::unique_ptr<ProgramRunner> runner = createSystemProgramRunner();
    const QString program = Updater::programPath(settings.workspace);
    const Result<UpdaterOutcome> outcome = Start_Program(*runner, program, clock);
    if (!outcome) {
        printError(outcome.error().message);
        return 1;
    }
    if (!outcome->ended) {
        printError(QStringLiteral("the updater %1 is still running after %2 s; it was left "
                                  "running")
                       .arg(program)
                       .arg(Updater::kWaitLimitMs / 1000));
        return 1;
    }
    if (outcome->exit.crashed) {
        printError(QStringLiteral("the updater %1 crashed").arg(program));
        return 1;
    }
    if (outcome->exit.exitCode != 0) {
        printError(QStringLiteral("the updater %1 failed with exit status %2")
                       .arg(program)
                       .arg(outcome->exit.exitCode));
        return 1;
    }
    return 0;
}

} // namespace

CliCommand updateCommand()
{
    return {"update", "Compiles a configuration and has the updater write it into the gateway.",
            kArguments, kOptions, runUpdateCommand};
}
