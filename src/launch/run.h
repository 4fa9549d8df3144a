#pragma once
#include "launch/dos_environment.h"
#include "launch/launch_settings.h"
#include "launch/run_plan.h"
#include "platform/services.h"

#include <functional>
#include <string>

namespace launch {

// How far a Run got, and what the user is to be told.
struct [[nodiscard]] RunOutcome {
    // The response file holds the settings: from now on they are AsWritten's
    // (the mapper boxes show the type they were written as).
    bool responseWritten = false;
    // A failure when nothing runs: why, refused or failed.
    platform::Status status;
    // Once it runs, what was left out (not dropped in silence), and where
    // earlier runs' emulator files went that the user has not heard of; else empty.
    QString notice;
    // The user chose not to run after being asked: nothing to tell them.
    bool declined = false;

    bool started() const { return status.ok() && !declined; }  // the emulator (or DOSBox) is running
};

// Asks the user a yes/no question before Run goes on; true: go on.
using ConfirmRun = std::function<bool(const QString& question)>;

// Run: writes the response file beside the emulator and starts the emulator
// with "@Pelarune.tmp" in its own folder, directly or inside DOSBox as the DOS
// environment says, without waiting for it. First it clears the staging
// folders of earlier runs whose DOSBox has ended (staging.h), so that the
// files their emulator made stand beside their media; a run that starts says
// where those that could not went. A refusal or failure
// starts nothing. `services` only make the folder current and start programs.
// A run that would share a disk or tape image (the same file by any name)
// with a DOSBox of ours that runs or is being started asks `confirm` before
// it writes anything but its own staging folder, which goes again when the
// user says no.
RunOutcome Run(const std::string& emulatorPath, const LaunchSettings& settings, const DosEnvironment& dos,
               platform::Services& services, const ConfirmRun& confirm);

// Carries a plan out: makes this run's staging folder with its configuration
// and links, writes the response file, makes the working folder current and
// starts the program detached; through DOSBox it then records DOSBox's
// process in the staging folder. On a failure whatever this run made is
// removed again.
RunOutcome ExecuteRunPlan(const RunPlan& plan, platform::Services& services);

}  // namespace launch
