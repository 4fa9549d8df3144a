#pragma once
#include "launch/dos_environment.h"
#include "launch/launch_settings.h"
#include "launch/run_plan.h"
#include "platform/services.h"

#include <string>

class QWidget;

namespace launch {

// How far a Run got.
struct RunOutcome {
    // The response file holds the settings: from now on they are AsWritten's
    // (the mapper boxes show the type they were written as).
    bool responseWritten = false;
    bool started = false;  // the emulator (or DOSBox) is running
};

// Run: writes the response file beside the emulator and starts the emulator
// with "@Pelarune.tmp" in its own folder, directly or inside DOSBox as the DOS
// environment says, without waiting for it. First it clears the staging
// folders of earlier runs whose DOSBox has ended (staging.h), so that the
// files their emulator made stand beside their media. Every refusal or
// failure is a beep and a plain message, and starts nothing.
RunOutcome Run(const std::string& emulatorPath, const LaunchSettings& settings, const DosEnvironment& dos,
               platform::Services& services, QWidget* owner);

// Carries a plan out: makes this run's staging folder with its configuration
// and links, writes the response file, makes the working folder current and
// starts the program detached; through DOSBox it then records DOSBox's
// process in the staging folder. On a failure whatever this run made is
// removed again and the user gets a beep and a message.
RunOutcome ExecuteRunPlan(const RunPlan& plan, platform::Services& services, QWidget* owner);

}  // namespace launch
