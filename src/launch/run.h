#pragma once
#include "launch/dos_environment.h"
#include "launch/launch_controls.h"
#include "launch/run_plan.h"
#include "platform/services.h"

#include <string>

class QWidget;

namespace launch {

// Run: writes the response file beside the emulator and starts the emulator
// with "@Pelarune.tmp" in its own folder, directly or inside DOSBox as the DOS
// environment says, without waiting for it. First it clears the staging
// folders of earlier runs whose DOSBox has ended (staging.h), so that the
// files their emulator made stand beside their media. Returns true once the emulator
// (or DOSBox) was started. Every refusal or failure is a beep and a plain
// message, returns false and starts nothing.
bool Run(const std::string& emulatorPath, const LaunchControls& controls, const DosEnvironment& dos,
         platform::Services& services, QWidget* owner);

// Carries a plan out: makes this run's staging folder with its configuration
// and links, writes the response file (the mapper boxes then show what was
// written), makes the working folder current and starts the program detached;
// through DOSBox it then records DOSBox's process in the staging folder. On a
// failure whatever this run made is removed again, the user gets a beep and a
// message, and false is returned.
bool ExecuteRunPlan(const RunPlan& plan, const LaunchControls& controls, platform::Services& services,
                    QWidget* owner);

}  // namespace launch
