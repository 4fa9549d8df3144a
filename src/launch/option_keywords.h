#pragma once
// The option file's lines, one row each, in the order the writer writes them:
// the reader and the writer are both driven by this table.
#include "launch/launch_settings.h"

#include <span>
#include <string_view>

namespace launch {

enum class OptionKind {
    Version,       // "-msx" and "1", "2" or "2+", nothing after it
    Choice,        // a radio group: one of `values`; any other number reads as `fallback`
    Number,        // a bar's position, clamped into its range when read
    Flag,          // 1 ticked, anything else not
    Text,          // a free text, written even when empty
    OptionalText,  // a free text, left out when empty
    Path,          // a file name in double quotes, left out when empty
    Cartridge,     // a file name in double quotes on a line of its own
    Mappers,       // "-rom a,b": the two mapper digits at fixed places
};

struct OptionKeyword {
    std::string_view keyword;  // a trailing blank belongs to it; empty for a cartridge
    OptionKind kind;
    int LaunchSettings::*number = nullptr;       // Choice, Number
    bool LaunchSettings::*flag = nullptr;        // Flag
    QString LaunchSettings::*text = nullptr;     // Text, OptionalText, Path, Cartridge
    std::span<const int> values = {};            // Choice
    int fallback = 0;                            // Choice
    int minimum = 0;                             // Number
    int maximum = 0;                             // Number; 0: the settings' CPU-speed maximum
    int onlyWithSound = -1;                      // written only with this sound source; -1 always
};

// One row per line; the other options follow them after an empty line.
extern const std::span<const OptionKeyword> kOptionKeywords;

// The version's text after "-msx".
std::string_view VersionText(MsxVersion version);

}  // namespace launch
