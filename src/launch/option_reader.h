#pragma once
#include "launch/launch_controls.h"
#include "platform/text_stream.h"

#include <string_view>

namespace launch {

// One recognised option: its keyword (a trailing blank belongs to it) and what
// reading its value does to the controls.
struct OptionKeyword {
    std::string_view keyword;
    void (*apply)(const LaunchControls& controls, std::string_view value);
};

// Table order matters where one keyword starts another ("-msx2+" before "-msx2").
extern const OptionKeyword OptionKeywords[26];

// Reads option lines into the controls: empties the memo and the five media
// fields, applies each line as it is read (setting off the controls' own
// handlers), takes everything after the first empty line as other options,
// and ends with the sound-source rule. Never reports anything.
void LoadOptions(const LaunchControls& controls, platform::TextReader& in);

}  // namespace launch
