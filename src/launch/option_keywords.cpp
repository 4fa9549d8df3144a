/*
 * The option file's rows as one table, which the reader and the writer both walk, so a row's order
 * here is its order in the written file. Each Choice row points at a list of allowed numbers and a
 * fallback, and each Number row at its range. Two compile-time checks guard how the reader finds
 * keywords. VersionText gives the text that follows "-msx".
 */
#include "launch/option_keywords.h"

#include <algorithm>

namespace launch {

namespace {

using S = LaunchSettings;
using K = OptionKind;

// A Choice row accepts only the numbers listed here and reads any other number as its fallback:
// "-ifreq 55" sets the frequency to 50.
constexpr int kFrequencies[] = {60, 50};
constexpr int kFmSounds[] = {0, 1, 2, 3};
constexpr int kSccs[] = {0, 1};
// The reader tests membership only, so the order of these entries changes nothing.
constexpr int kSoundSources[] = {sound::kSilent, sound::kSpeaker, sound::kAdlib, sound::kSoundBlaster,
                                 sound::kGravis,  sound::kAwe32,   sound::kAuto};
constexpr int kFourModes[] = {0, 1, 2, 3};
// A RAM of 32 is not in the list, so "-ram 32" reads back as the row's fallback, 8.
constexpr int kRams[] = {4, 8, 16};
constexpr int kVrams[] = {2, 4, 8};

// The fallbacks are what the file format gives any other number.
constexpr OptionKeyword kRows[] = {
    {.keyword = "-msx", .kind = K::Version},
    {.keyword = "-ifreq ", .kind = K::Choice, .number = &S::frequency, .values = kFrequencies, .fallback = 50},
    {.keyword = "-cpuspeed ", .kind = K::Number, .number = &S::cpuSpeed, .minimum = kCpuSpeedMinimum},
    {.keyword = "-diska ", .kind = K::Path, .text = &S::driveA},
    {.keyword = "-diskb ", .kind = K::Path, .text = &S::driveB},
    {.keyword = "-rom ", .kind = K::Mappers},
    {.keyword = "", .kind = K::Cartridge, .text = &S::cartridge1},
    {.keyword = "", .kind = K::Cartridge, .text = &S::cartridge2},
    {.keyword = "-tape ", .kind = K::Path, .text = &S::tape},
    {.keyword = "-fmpac ", .kind = K::Choice, .number = &S::fmSound, .values = kFmSounds, .fallback = 0},
    {.keyword = "-scc ", .kind = K::Choice, .number = &S::scc, .values = kSccs, .fallback = 1},
    {.keyword = "-sound ", .kind = K::Choice, .number = &S::soundSource, .values = kSoundSources,
     .fallback = sound::kSilent},
    {.keyword = "-soundquality ", .kind = K::Number, .number = &S::soundQuality, .minimum = kSoundQualityMinimum,
     .maximum = kSoundQualityMaximum, .onlyWithSound = sound::kSoundBlaster},
    {.keyword = "-stereo ", .kind = K::Number, .number = &S::stereoLevel, .minimum = kLevelMinimum,
     .maximum = kLevelMaximum, .onlyWithSound = sound::kAwe32},
    {.keyword = "-reverb ", .kind = K::Number, .number = &S::reverbLevel, .minimum = kLevelMinimum,
     .maximum = kLevelMaximum, .onlyWithSound = sound::kAwe32},
    {.keyword = "-chorus ", .kind = K::Number, .number = &S::chorusLevel, .minimum = kLevelMinimum,
     .maximum = kLevelMaximum, .onlyWithSound = sound::kAwe32},
    {.keyword = "-speakerchannels ", .kind = K::OptionalText, .text = &S::speakerChannels,
     .onlyWithSound = sound::kSpeaker},
    {.keyword = "-video ", .kind = K::Choice, .number = &S::videoMode, .values = kFourModes, .fallback = 0},
    {.keyword = "-modeswitch ", .kind = K::Flag, .flag = &S::vgaMode},
    {.keyword = "-sync ", .kind = K::Flag, .flag = &S::sync},
    {.keyword = "-sprite ", .kind = K::Flag, .flag = &S::spriteLimit},
    {.keyword = "-uperiod ", .kind = K::Text, .text = &S::updatePeriod},
    {.keyword = "-adjust ", .kind = K::Choice, .number = &S::screenAdjust, .values = kFourModes, .fallback = 0},
    {.keyword = "-ram ", .kind = K::Choice, .number = &S::ram, .values = kRams, .fallback = 8},
    {.keyword = "-vram ", .kind = K::Choice, .number = &S::vram, .values = kVrams, .fallback = 8},
    {.keyword = "-swapbuttons ", .kind = K::Flag, .flag = &S::swapButtons},
};

// The reader looks for a keyword only on lines that start with a dash.
static_assert(std::ranges::all_of(kRows, [](const OptionKeyword& row) {
    return row.keyword.empty() || row.keyword.front() == '-';
}));

// A keyword that starts a later one hides it: the longer one must come first.
constexpr bool LongerKeywordsFirst() {
    // Each non-empty keyword is checked against every later row, and the check fails if an earlier
    // keyword is a prefix of a later one. Cartridge rows are skipped because an empty keyword is a
    // prefix of every string. The trailing blank keeps "-sound " from being a prefix of
    // "-soundquality ", since a blank is not the "q" that follows.
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        for (std::size_t j = i + 1; j < std::size(kRows); ++j) {
            if (!kRows[i].keyword.empty() && kRows[j].keyword.starts_with(kRows[i].keyword)) return false;
        }
    }
    return true;
}
// The build fails if a change to the table breaks this order.
static_assert(LongerKeywordsFirst());

}  // namespace

// The span covers every row, including the two empty cartridge rows that the writer fills.
const std::span<const OptionKeyword> kOptionKeywords = kRows;

// Msx2Plus breaks out of the switch to "2+", and so does any value outside the three enumerators.
std::string_view VersionText(MsxVersion version) {
    switch (version) {
        case MsxVersion::Msx1:
            return "1";
        case MsxVersion::Msx2:
            return "2";
        case MsxVersion::Msx2Plus:
            break;
    }
    return "2+";
}

}  // namespace launch
