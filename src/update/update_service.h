#pragma once

#include "base/result.h"
#include "platform/icmp_echo.h"
#include "platform/program_runner.h"
#include "platform/wait_clock.h"
#include "update/address_check.h"
#include "update/update_job.h"
#include "update/updater_start.h"

// Qt
#include <QString>

// standard
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct Project;

// The OS services of the update road; the real ones unless a test hands in others.
struct UpdateServices
{
    std::unique_ptr<IcmpEcho> echo;
    std::unique_ptr<WaitClock> pingClock;
    std::unique_ptr<ProgramRunner> runner;
    std::unique_ptr<WaitClock> updaterClock;
    qint64 updaterLimitMs = Updater::kWaitLimitMs;

    static UpdateServices system();
};

// The folders one update works on.
struct UpdateFolders
{
    QString workspace;     // the job is written here and the updater started from here
    QString masterFolder;  // holds the firmware file
    QString projectFolder; // the configuration; its bin folder holds the images
};

// What the user asked for.
struct UpdateRequest
{
    QString address; // the gateway's address as typed: four decimal fields of 0 to 255
    UpdateOption option = UpdateOption::FirmwareAndConfiguration;
    bool readBack = true;
};

// The steps of the update road, in the order they run.
enum class UpdateStep
{
    Arguments,    // the request is one the road can carry out
    Compile,      // the configuration compiled into the two images
    Images,       // bank1.bin and bank2.bin written into the bin folder
    AddressCheck, // the gateway answered the echo requests
    ImagePair,    // bank1.bin and bank2.bin are the pair one compile wrote
    Job,          // Ethernet_Update.xml written into the workspace
    UpdaterStart, // the updater program started
    UpdaterEnd,   // the updater ended with exit code 0 within the wait limit
};

struct UpdateStepResult
{
    UpdateStep step;
    Status status; // why the step failed, in the user's words
};

// How an update went, as data for whoever shows it. The steps run in order and the first
// one that fails ends the road, so only the last step in the list can have failed.
struct UpdateOutcome
{
    std::vector<UpdateStepResult> steps;
    // The address check, once it ran: its echo status and why the echo could not be used.
    AddressCheckResult addressCheck;
    // True when the presenter no longer wanted the update once the gateway had answered
    // (the window was closed meanwhile); the road ended there and nothing was written.
    bool cancelled = false;
    // The address the job names, once it was written.
    QString jobAddress;
    // How the updater ended, once it started: ended false means it was still running at
    // the wait limit and was left running; otherwise its exit code or a crash.
    std::optional<UpdaterOutcome> updater;

    // Every step ran and passed: the updater ended with exit code 0.
    bool succeeded() const;
    // The step that failed, when one did.
    std::optional<UpdateStep> failedStep() const;
    // Whether step ran and passed.
    bool passed(UpdateStep step) const;
    // The failure of the failed step; empty when none failed.
    QString failure() const;
};

// Hooks for the presenter while the road runs; each may be left empty.
struct UpdateHooks
{
    // Before each step; the updater's end follows its start without a call of its own.
    std::function<void(UpdateStep)> stepStarting;
    // Asked once the address check has ended, before anything is written: false ends the
    // road there.
    std::function<bool()> stillWanted;
    // While the updater runs, the milliseconds waited so far; called only once it started.
    std::function<void(qint64)> updaterWaiting;
};

// The update road: compile and write the images, check that the gateway answers, check that
// the images are one pair, write the update job and run the external updater. Both the
// update dialog and the command line present what it returns; it shows nothing itself.
class UpdateService
{
public:
    UpdateService(UpdateServices &services, UpdateFolders folders);

    // Whether the request can be carried out; checked before anything is written. The address
    // must be four decimal fields of 0 to 255 (leading zeros allowed): anything else is
    // refused without asking the network or the name service.
    static Status checkRequest(const UpdateRequest &request);

    // Compiles the configuration in projectFolder and writes bank1.bin and bank2.bin into its
    // bin folder; the error names the document or file and the cause, and then no image file
    // has changed.
    static Status writeImages(const QString &projectFolder);

    // The whole road: the request checked, the images written, then as updateDevice.
    UpdateOutcome run(const UpdateRequest &request, const UpdateHooks &hooks = {});
    // The same on the project's files as the caller has already read them (a caller that
    // looked at them first does not read them twice).
    UpdateOutcome run(const UpdateRequest &request, const Project &project,
                      const UpdateHooks &hooks = {});

    // The road after the images (they were written when the update was asked for): the
    // request checked, the address check, the image pair (not for the firmware alone), the
    // job and the updater. Nothing is written unless the gateway answered.
    UpdateOutcome updateDevice(const UpdateRequest &request, const UpdateHooks &hooks = {});

private:
    void continueRoad(const UpdateRequest &request, const UpdateHooks &hooks,
                      UpdateOutcome &outcome);

    UpdateServices &m_services;
    UpdateFolders m_folders;
};
