#include "update/update_service.h"

#include "image/image_compiler.h"
#include "project/project.h"

// Qt
#include <QCoreApplication>

UpdateServices UpdateServices::system()
{
    return UpdateServices{createSystemIcmpEcho(), std::make_unique<EventLoopWaitClock>(),
                          createSystemProgramRunner(), std::make_unique<EventLoopWaitClock>(),
                          Updater::kWaitLimitMs};
}

bool UpdateOutcome::succeeded() const
{
    return !steps.empty() && steps.back().step == UpdateStep::UpdaterEnd &&
           steps.back().status.ok();
}

std::optional<UpdateStep> UpdateOutcome::failedStep() const
{
    if (steps.empty() || steps.back().status.ok())
        return std::nullopt;
    return steps.back().step;
}

bool UpdateOutcome::passed(UpdateStep step) const
{
    for (const UpdateStepResult &result : steps)
        if (result.step == step)
            return result.status.ok();
    return false;
}

QString UpdateOutcome::failure() const
{
    return failedStep() ? steps.back().status.error().message : QString();
}

UpdateService::UpdateService(UpdateServices &services, UpdateFolders folders)
    : m_services(services), m_folders(std::move(folders))
{
}

Status UpdateService::checkRequest(const UpdateRequest &request)
{
    // The echo and the job must name the same device that the user typed; a name, a hex or
    // short form would be read by the name service in its own way ("0x7f.1" is 127.0.0.1).
    if (!readDecimalIPv4(request.address))
        return Error{QStringLiteral("%1 is not an IPv4 address of four decimal fields from 0 "
                                    "to 255")
                         .arg(request.address)};
    return Status::success();
}

Status UpdateService::writeImages(const QString &projectFolder)
{
    const DocumentPaths paths = ImageCompiler::pathsInProject(projectFolder);
    ImageCompiler compiler;
    const Result<DeviceImages> images = compiler.Compile_Image(paths);
    if (!images)
        return images.error();
    return ImageCompiler::Write_Image_Files(*images, paths.binFolder);
}

namespace {

// Runs one step and records its result; true when it passed.
bool record(UpdateOutcome &outcome, const UpdateHooks &hooks, UpdateStep step,
            const std::function<Status()> &action)
{
    if (hooks.stepStarting)
        hooks.stepStarting(step);
    outcome.steps.push_back({step, action()});
    return outcome.steps.back().status.ok();
}

} // namespace

UpdateOutcome UpdateService::run(const UpdateRequest &request, const UpdateHooks &hooks)
{
    // A request that is refused reads nothing.
    if (!checkRequest(request))
        return run(request, Project{}, hooks);
    return run(request, Project::readFiles(ImageCompiler::pathsInProject(m_folders.projectFolder)),
               hooks);
}

UpdateOutcome UpdateService::run(const UpdateRequest &request, const Project &project,
                                 const UpdateHooks &hooks)
{
    UpdateOutcome outcome;
    if (!record(outcome, hooks, UpdateStep::Arguments, [&] { return checkRequest(request); }))
        return outcome;
    const DocumentPaths paths = ImageCompiler::pathsInProject(m_folders.projectFolder);
    std::optional<DeviceImages> images;
    if (!record(outcome, hooks, UpdateStep::Compile, [&]() -> Status {
            Result<DeviceImages> compiled = ImageCompiler().Compile_Image(project);
            if (!compiled)
                return compiled.error();
            images = std::move(compiled).value();
            return Status::success();
        }))
        return outcome;
    if (!record(outcome, hooks, UpdateStep::Images,
                [&] { return ImageCompiler::Write_Image_Files(*images, paths.binFolder); }))
        return outcome;
    continueRoad(request, hooks, outcome);
    return outcome;
}

UpdateOutcome UpdateService::updateDevice(const UpdateRequest &request, const UpdateHooks &hooks)
{
    UpdateOutcome outcome;
    if (!record(outcome, hooks, UpdateStep::Arguments, [&] { return checkRequest(request); }))
        return outcome;
    continueRoad(request, hooks, outcome);
    return outcome;
}

void UpdateService::continueRoad(const UpdateRequest &request, const UpdateHooks &hooks,
                                 UpdateOutcome &outcome)
{
    const bool answered = record(outcome, hooks, UpdateStep::AddressCheck, [&]() -> Status {
        outcome.addressCheck = Send_Ping(request.address, *m_services.echo, *m_services.pingClock);
        const AddressCheckResult &check = outcome.addressCheck;
        if (check.answered)
            return Status::success();
        if (!check.failure.isEmpty())
            return Error{
                QCoreApplication::translate("UpdateService", "The device cannot be checked: %1")
                    .arg(check.failure)};
        return Error{
            QCoreApplication::translate("UpdateService", "Device not found: no echo reply from %1")
                .arg(request.address)};
    });
    // The presenter's window keeps working during the check; once it no longer wants the
    // update, nothing is written or started.
    if (hooks.stillWanted && !hooks.stillWanted()) {
        outcome.cancelled = true;
        return;
    }
    if (!answered)
        return;

    // The updater must never get a new image beside an old one (a compile cut short, or
    // another run writing the bin folder meanwhile). The firmware alone needs no images.
    if (request.option != UpdateOption::Firmware &&
        !record(outcome, hooks, UpdateStep::ImagePair, [&] {
            return ImageCompiler::checkImagePair(
                ImageCompiler::pathsInProject(m_folders.projectFolder).binFolder);
        }))
        return;

    // The job names the address that answered, in the form every reader takes alike.
    const QString address = dottedDecimal(*outcome.addressCheck.checkedAddress);
    if (!record(outcome, hooks, UpdateStep::Job, [&]() -> Status {
            const UpdateJob job = makeUpdateJob(address, request.option, request.readBack,
                                                m_folders.masterFolder, m_folders.projectFolder);
            return Compile_XML_Parameter_New_Boot(job, m_folders.workspace);
        }))
        return;
    outcome.jobAddress = address;

    const QString program = Updater::programPath(m_folders.workspace);
    if (hooks.stepStarting)
        hooks.stepStarting(UpdateStep::UpdaterStart);
    const Result<UpdaterOutcome> ran =
        Start_Program(*m_services.runner, program, *m_services.updaterClock,
                      m_services.updaterLimitMs, hooks.updaterWaiting);
    if (!ran) {
        outcome.steps.push_back({UpdateStep::UpdaterStart, ran.error()});
        return;
    }
    outcome.steps.push_back({UpdateStep::UpdaterStart, Status::success()});
    outcome.updater = *ran;
    const QString end = Updater::endText(*ran, program, m_services.updaterLimitMs);
    outcome.steps.push_back(
        {UpdateStep::UpdaterEnd, end.isEmpty() ? Status::success() : Status(Error{end})});
}
