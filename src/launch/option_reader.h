#pragma once
#include "launch/launch_settings.h"
#include "platform/text_stream.h"

#include <string_view>

namespace launch {

// Reads option lines over `before`: the memo and the five media fields start
// empty, each line present changes its setting (a later line wins), the
// first line that is no keyword fills cartridge slot 1 and later ones slot 2,
// and everything after the first empty line is the other options. A new
// version presets the memory sizes, as choosing it does. Never fails.
LaunchSettings ReadOptions(platform::TextReader& in, const LaunchSettings& before);
LaunchSettings ReadOptions(std::string_view bytes, const LaunchSettings& before);

}  // namespace launch
