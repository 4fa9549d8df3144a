#pragma once
#include "launch/launch_settings.h"
#include "platform/text_stream.h"

#include <string_view>

namespace launch {

// Reads option lines over `before`: the memo and the five media fields start
// empty, each line present changes its setting (a later line wins), the
// first line that is no keyword fills cartridge slot 1 and later ones slot 2,
// and everything after the first empty line is the other options. A new
// version presets the memory sizes, as choosing it does. A number outside its
// bar's range is taken as the nearest end; the CPU speed's bar ends at
// `cpuSpeedMaximum`, the user's preference. Never fails.
LaunchSettings ReadOptions(platform::TextReader& in, const LaunchSettings& before, int cpuSpeedMaximum);
LaunchSettings ReadOptions(std::string_view bytes, const LaunchSettings& before, int cpuSpeedMaximum);

}  // namespace launch
