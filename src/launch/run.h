#pragma once
#include "launch/launch_controls.h"
#include "platform/services.h"

#include <string>

class QWidget;

namespace launch {

inline constexpr char kResponseFileName[] = "Pelarune.tmp";
inline constexpr char kNoEmulatorMessage[] = "fMSXの位置を設定しないと、\n設定の保存が出来ません。";

// Writes the response file beside the emulator and starts the emulator with
// "@Pelarune.tmp" in its own folder, without waiting for it. Every refusal or
// failure is a beep and a plain message; a failed write starts nothing.
// Returns true once the emulator has been started.
bool Run(const std::string& emulatorPath, const LaunchControls& controls, platform::Services& services,
         QWidget* owner);

}  // namespace launch
