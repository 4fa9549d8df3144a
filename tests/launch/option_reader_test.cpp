/*
 * Checks ReadOptions, which turns option-file bytes into LaunchSettings read over a given starting
 * state. Each table case gives the file, the starting settings and the change it expects; the test
 * copies the start, empties the media and the memo, sets the code page to UTF-8, applies the
 * change and compares the whole value. The round trip writes random settings with OptionBytes,
 * reads them back over defaults and requires the same bytes. Pick and Between draw from one seeded
 * mt19937, so every run draws the same states.
 */
#include "launch/option_keywords.h"
#include "launch/option_reader.h"
#include "support/test_files.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

namespace {

using launch::LaunchSettings;
using launch::MsxVersion;
using Change = std::function<void(LaunchSettings&)>;

struct ReaderCase {
    const char* name;
    std::string file;
    // Left empty, the case reads over default-constructed settings.
    Change before;  // the settings read over; may be empty
    Change change;  // what the file changes besides emptying the media and the memo
    // Passed to ReadOptions as the ceiling that cpuSpeed is clamped to.
    int cpuSpeedMaximum = launch::kDefaultCpuSpeedMaximum;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

// Each kReaderCases entry becomes its own test, named after the entry.
class OptionReaderCases : public testing::TestWithParam<ReaderCase> {};

// The whole value is compared, so a line that changes more than its own
// setting fails too.
TEST_P(OptionReaderCases, ChangesOnlyWhatTheLinesSay) {
    const ReaderCase& tc = GetParam();
    LaunchSettings before;
    if (tc.before) tc.before(before);
    LaunchSettings expected = before;
    for (QString* field : {&expected.cartridge1, &expected.cartridge2, &expected.driveA, &expected.driveB, &expected.tape,
                           &expected.otherOptions}) {
        field->clear();
    }
    // ReadOptions reports the code page it read the file in; only the Shift JIS case changes it.
    expected.codePage = platform::CodePage::Utf8;
    tc.change(expected);
    EXPECT_EQ(launch::ReadOptions(tc.file, before, tc.cpuSpeedMaximum), expected);
}

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

const ReaderCase kReaderCases[] = {
    {"EmptyFileEmptiesMediaAndMemoOnly", "",
     [](LaunchSettings& s) {
         // Media, memo and two other values are set, so the empty file can be seen to clear only
         // the media and the memo while cpuSpeed 200 and frequency 50 stay.
         for (QString* e : {&s.cartridge1, &s.cartridge2, &s.driveA, &s.driveB, &s.tape}) *e = S("x");
         s.otherOptions = S("-joy");
         s.cpuSpeed = 200;
         s.frequency = 50;
     },
     [](LaunchSettings&) {}},
    {"MissingDependentLinesKeepTheirSettings", "-sound 5\r\n",
     [](LaunchSettings& s) {
         // "-sound 5" sets the source to kAwe32 but carries no stereo or speaker line, so 40 and
         // "1,2" stay.
         s.stereoLevel = 40;
         s.speakerChannels = S("1,2");
     },
     [](LaunchSettings& s) { s.soundSource = launch::sound::kAwe32; }},
    {"SingleCartridgeGoesToSlotOne", "-rom 0,3\r\n\"/roms/b.rom\"\r\n", {},
     [](LaunchSettings& s) {
         // The single unquoted-keyword cartridge line fills slot one, and "-rom 0,3" sets the two
         // mapper types to 0 and 3.
         s.cartridge1 = S("/roms/b.rom");
         s.mapper1 = 0;
         s.mapper2 = 3;
     }},
    {"ThirdCartridgeOverwritesSlotTwo", "\"a.rom\"\r\n\"b.rom\"\r\n\"c.rom\"\r\n", {},
     [](LaunchSettings& s) {
         // The first cartridge line fills slot one; each later one goes to slot two, so "c.rom"
         // replaces "b.rom".
         s.cartridge1 = S("a.rom");
         s.cartridge2 = S("c.rom");
     }},
    {"RepeatedLineLastWins", "-cpuspeed 10\r\n-cpuspeed 20\r\n-tape \"a.cas\"\r\n-tape \"b.cas\"\r\n", {},
     [](LaunchSettings& s) {
         // For a repeated keyword, the last line wins: 20 and "b.cas".
         s.cpuSpeed = 20;
         s.tape = S("b.cas");
     }},
    {"RomDigitsAtFixedPlaces", "-rom 3,5\r\n", {},
     [](LaunchSettings& s) {
         s.mapper1 = 3;
         s.mapper2 = 5;
     }},
    {"RomTwelveCommaThreeTakesFirstAndThirdCharacter", "-rom 12,3\r\n", {},
     [](LaunchSettings& s) {
         // The digits are read at characters 0 and 2 of "12,3", that is '1' and ','; ',' is no
         // digit, so slot two gets -1.
         s.mapper1 = 1;
         s.mapper2 = -1;  // the third character is ','
     }},
    {"RomOutOfRangeSelectsNothing", "-rom 7,0\r\n", {},
     [](LaunchSettings& s) {
         // 7 is out of range, so slot one gets -1, while the 0 at character 2 is taken.
         s.mapper1 = -1;
         s.mapper2 = 0;
     }},
    {"RomSelectingNoTypeClearsAChosenOne", "-rom 7\r\n",
     [](LaunchSettings& s) {
         s.mapper1 = 3;
         s.mapper2 = 5;
     },
     [](LaunchSettings& s) {
         // A value read from the file replaces earlier ones even when it selects no type: 3 and 5
         // both become -1.
         s.mapper1 = -1;
         s.mapper2 = -1;
     }},
    {"RomValueTooShortLeavesSlotTwoUnselected", "-rom 3\r\n", [](LaunchSettings& s) { s.mapper2 = 4; },
     [](LaunchSettings& s) {
         // "3" has no character 2, so slot two loses its 4 and gets -1.
         s.mapper1 = 3;
         s.mapper2 = -1;
     }},
    {"CpuSpeedAboveMaximumIsClamped", "-cpuspeed 900\r\n", {}, [](LaunchSettings& s) { s.cpuSpeed = 500; }},
    {"CpuSpeedFollowsALowerMaximum", "-cpuspeed 300\r\n", {}, [](LaunchSettings& s) { s.cpuSpeed = 250; }, 250},
    {"NegativeCpuSpeedStopsAtTheMinimum", "-cpuspeed -5\r\n", {}, [](LaunchSettings& s) { s.cpuSpeed = 0; }},
    {"SoundQualityAboveRange", "-soundquality 9\r\n", {}, [](LaunchSettings& s) { s.soundQuality = 5; }},
    {"SoundQualityBelowRange", "-soundquality 0\r\n", {}, [](LaunchSettings& s) { s.soundQuality = 1; }},
    {"LevelsClampedIntoTheirRange", "-stereo 101\r\n-reverb -1\r\n-chorus 55\r\n", {},
     [](LaunchSettings& s) {
         // 101 becomes 100 and -1 becomes 0; 55 is in range and kept.
         s.stereoLevel = 100;
         s.reverbLevel = 0;
         s.chorusLevel = 55;
     }},
    {"OtherNumbersTakeTheFormatsFallback", "-ifreq 61\r\n-sound 6\r\n-scc 2\r\n-ram abc\r\n-vram 3\r\n-fmpac 9\r\n",
     [](LaunchSettings& s) {
         // fmSound 2 and vram 4 are set first, so their falls to 0 and 8 show up as changes.
         s.fmSound = 2;
         s.vram = 4;
     },
     [](LaunchSettings& s) {
         // Each bad value gets a fixed fallback: 61 gives 50, 6 gives silent, 2 gives 1 for scc,
         // "abc" gives 8, 3 gives 8 for vram and 9 gives 0.
         s.frequency = 50;
         s.soundSource = launch::sound::kSilent;
         s.scc = 1;
         s.ram = 8;
         s.vram = 8;
         s.fmSound = 0;
     }},
    {"FlagsTickOnlyOnOne", "-modeswitch 1\r\n-sync 2\r\n-sprite 1x\r\n-swapbuttons 01\r\n", {},
     [](LaunchSettings& s) {
         // "1" and "1x" and "01" turn their flags on, while "2" turns sync off.
         s.vgaMode = true;
         s.sync = false;
         s.spriteLimit = true;
         s.swapButtons = true;
     }},
    {"UpdatePeriodIsTakenUnchecked", "-uperiod 5000\r\n", {}, [](LaunchSettings& s) { s.updatePeriod = S("5000"); }},
    {"ValuesAreNotCheckedAgainstTheVersion", "-msx1\r\n-vram 8\r\n", {},
     [](LaunchSettings& s) {
         // -msx1 presets ram 4, and "-vram 8" is taken even though it is larger than that preset.
         s.version = MsxVersion::Msx1;
         s.ram = 4;
         s.vram = 8;
     }},
    {"LfOnlyLines", "-ram 16\n-video 2\n\"a.rom\"\n", {},
     [](LaunchSettings& s) {
         s.ram = 16;
         s.videoMode = 2;
         s.cartridge1 = S("a.rom");
     }},
    {"CtrlZEndsTheData", "-ram 16\r\n\x1a-video 2\r\n", {}, [](LaunchSettings& s) { s.ram = 16; }},
    {"LongPathIsReadWhole", "-diska \"" + std::string(300, 'd') + "\"\r\n-ram 4\r\n", {},
     [](LaunchSettings& s) {
         s.driveA = QString(300, QLatin1Char('d'));
         s.ram = 4;
     }},
    {"OtherOptionsBlock", "-ram 4\r\n\r\nA\r\r\n-ram 16\r\r\nB\r\n", {},
     [](LaunchSettings& s) {
         // The empty line starts the memo: lines after it go into otherOptions verbatim, each
         // "\r\r\n" becomes "\r\n", the final line end is dropped, and "-ram 16" inside it is not
         // applied, so ram stays 4.
         s.otherOptions = S("A\r\n-ram 16\r\nB");
         s.ram = 4;
     }},
    {"LastLineWithoutLineEndIsApplied", "-video 1\r\n-ram 16", {},
     [](LaunchSettings& s) {
         s.videoMode = 1;
         s.ram = 16;
     }},
    {"LastMemoLineWithoutLineEndIsKept", "\r\nA\r\r\nB", {}, [](LaunchSettings& s) { s.otherOptions = S("A\r\nB"); }},
    {"AlreadyChosenVersionKeepsTheSizes", "-msx2\r\n",
     [](LaunchSettings& s) {
         // -msx2 leaves the version unchanged here, so no preset replaces ram 16 and vram 4.
         s.vram = 4;
         s.ram = 16;
     },
     [](LaunchSettings&) {}},
    {"NewVersionPresetsThenTheFilesSizesWin", "-msx1\r\n-ram 16\r\n-vram 4\r\n", {},
     [](LaunchSettings& s) {
         // The version line presets the sizes, and the later "-ram 16" and "-vram 4" lines
         // override them.
         s.version = MsxVersion::Msx1;
         s.ram = 16;
         s.vram = 4;
     }},
    {"LeavingMsx1PresetsTheLargerSizes", "-msx2+\r\n",
     [](LaunchSettings& s) {
         s.version = MsxVersion::Msx1;
         s.ram = 4;
         s.vram = 2;
     },
     [](LaunchSettings& s) {
         // Going from Msx1 to Msx2Plus presets ram 8 and vram 8, replacing 4 and 2.
         s.version = MsxVersion::Msx2Plus;
         s.ram = 8;
         s.vram = 8;
     }},
    {"LongerVersionKeywordWins", "-msx2+x\r\n", {}, [](LaunchSettings& s) { s.version = MsxVersion::Msx2Plus; }},
    {"MsxWithoutAVersionIsACartridge", "-msx3\r\n", {}, [](LaunchSettings& s) { s.cartridge1 = S("-msx3"); }},
    {"KeywordInsideACartridgePathIsNoKeyword", "\"C:\\games-msx1\\a.rom\"\r\n", {},
     [](LaunchSettings& s) { s.cartridge1 = S("C:\\games-msx1\\a.rom"); }},
    {"KeywordInsideADiskPathStaysADisk", "-diskb \"/x/-msx1/-ram 4.dsk\"\r\n", {},
     [](LaunchSettings& s) { s.driveB = S("/x/-msx1/-ram 4.dsk"); }},
    {"KeywordAfterLeadingBlanks", "  \t-ram 16\r\n", {}, [](LaunchSettings& s) { s.ram = 16; }},
    {"QuotesKeptInFreeTexts", "-speakerchannels \"1\",2\r\n-tape \"a\"b\".cas\"\r\n", {},
     [](LaunchSettings& s) {
         // Speaker channels keep their quotes as written; in the tape name every quote is removed,
         // so "a"b".cas" gives ab.cas.
         s.speakerChannels = S("\"1\",2");
         s.tape = S("ab.cas");
     }},
    {"ShiftJisFileIsReadInItsCodePage", "\"\x83\x51\x81\x5b\x83\x80.rom\"\r\n", {},
     [](LaunchSettings& s) {
         s.cartridge1 = S("ゲーム.rom");
         // Bytes that are not UTF-8 are read in Cp932, and ReadOptions reports that code page.
         s.codePage = platform::CodePage::Cp932;
     }},
};

// gtest only accepts letters, digits and underscores in parameter names, and they must be unique,
// so every case name is a single identifier.
INSTANTIATE_TEST_SUITE_P(Table, OptionReaderCases, testing::ValuesIn(kReaderCases),
                         [](const testing::TestParamInfo<ReaderCase>& p) { return p.param.name; });

// ---- Round trip ------------------------------------------------------------

template <typename T, std::size_t N>
const T& Pick(std::mt19937& rng, const T (&items)[N]) {
    // The distribution includes both ends, so the range is 0..N-1.
    return items[std::uniform_int_distribution<std::size_t>(0, N - 1)(rng)];
}

// Both low and high can be drawn.
int Between(std::mt19937& rng, int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

// States the file can carry. Left out on purpose, because the file cannot
// bring them back:
//  - a cartridge in slot 2 with slot 1 empty: the only cartridge line fills slot 1;
//  - a double quote in a media field: the reader removes quotes from file names;
//  - a CPU speed above the maximum: the reader clamps it;
//  - empty speaker channels with the built-in speaker: no line is written, so
//    the reading side keeps its own text.
// Quotes in the speaker channels, the update period and the memo do come back.
LaunchSettings RandomSettings(std::mt19937& rng) {
    // "" is listed twice, so an empty medium is drawn twice as often as each other item.
    static const char* const kMedia[] = {
        "", "", " ", "a.rom", "C:\\MSX\\GAME 1.DSK", "/home/u/games-msx1/a.rom", "D:\\msx2\\-ram 4.dsk",
        "/ゲーム/ソフト表示.rom", "ﾃｽﾄ.cas", "-msx1", " lead and trail ",
    };
    // No empty item is listed, so the speaker channels are never empty.
    static const char* const kSpeaker[] = {"1", "1,2", "\"3\"", " 4 "};
    static const char* const kUpdatePeriods[] = {"", "1", "2", "5000", "x", "\"9\""};
    static const char* const kMemoLines[] = {"-joy 1", "-msx1", "", " ", "-ram 4", "メモ \"q\"", "\"a.rom\""};
    static const MsxVersion kVersions[] = {MsxVersion::Msx1, MsxVersion::Msx2, MsxVersion::Msx2Plus};
    static const int kSources[] = {launch::sound::kSilent, launch::sound::kSpeaker, launch::sound::kAdlib,
                                   launch::sound::kSoundBlaster, launch::sound::kGravis, launch::sound::kAwe32,
                                   launch::sound::kAuto};
    static const int kFrequencies[] = {60, 50};
    static const int kRams[] = {4, 8, 16};
    static const int kVrams[] = {2, 4, 8};
    const auto text = [&](const char* const* items, int count) {
        return QString::fromUtf8(items[Between(rng, 0, count - 1)]);
    };

    LaunchSettings s;
    s.version = Pick(rng, kVersions);
    s.frequency = Pick(rng, kFrequencies);
    s.fmSound = Between(rng, 0, 3);
    s.scc = Between(rng, 0, 1);
    s.soundSource = Pick(rng, kSources);
    s.videoMode = Between(rng, 0, 3);
    s.screenAdjust = Between(rng, 0, 3);
    s.ram = Pick(rng, kRams);
    s.vram = Pick(rng, kVrams);
    for (bool LaunchSettings::*flag : {&LaunchSettings::vgaMode, &LaunchSettings::sync, &LaunchSettings::spriteLimit,
                                       &LaunchSettings::swapButtons}) {
        s.*flag = Between(rng, 0, 1) == 1;
    }
    // Stays within the same maximum passed to ReadOptions below, so no value gets clamped.
    s.cpuSpeed = Between(rng, launch::kCpuSpeedMinimum, launch::kDefaultCpuSpeedMaximum);
    s.soundQuality = Between(rng, launch::kSoundQualityMinimum, launch::kSoundQualityMaximum);
    for (int LaunchSettings::*level : {&LaunchSettings::stereoLevel, &LaunchSettings::reverbLevel,
                                       &LaunchSettings::chorusLevel}) {
        s.*level = Between(rng, launch::kLevelMinimum, launch::kLevelMaximum);
    }
    // kNoMapper is included, so the state with no type chosen is drawn too.
    s.mapper1 = Between(rng, launch::kNoMapper, launch::kMapperTypeCount - 1);
    s.mapper2 = Between(rng, launch::kNoMapper, launch::kMapperTypeCount - 1);
    s.cartridge1 = text(kMedia, std::size(kMedia));
    // Slot two is filled only when slot one is not empty.
    s.cartridge2 = s.cartridge1.isEmpty() ? QString() : text(kMedia, std::size(kMedia));
    for (QString LaunchSettings::*medium : {&LaunchSettings::driveA, &LaunchSettings::driveB, &LaunchSettings::tape}) {
        s.*medium = text(kMedia, std::size(kMedia));
    }
    s.speakerChannels = text(kSpeaker, std::size(kSpeaker));
    s.updatePeriod = text(kUpdatePeriods, std::size(kUpdatePeriods));
    QStringList memo;
    // Draws 0 to 3 memo lines joined with CRLF; 0 lines gives an empty memo.
    for (int n = Between(rng, 0, 3); n > 0; --n) memo << text(kMemoLines, std::size(kMemoLines));
    s.otherOptions = memo.join(QStringLiteral("\r\n"));
    return s;
}

// Written, read over the creation state and written again: the same bytes,
// and the media and the memo as they were.
TEST(OptionRoundTrip, EveryGeneratedStateWrittenAndReadGivesTheSameFile) {
    // The seed is fixed, so the failing round named by SCOPED_TRACE comes out the same on every
    // run.
    std::mt19937 rng(20000207);
    for (int round = 0; round < 2000; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const LaunchSettings written = RandomSettings(rng);
        const std::string file = testing_support::OptionBytes(written);
        // Read over default settings, as a newly created state would be.
        const LaunchSettings read = launch::ReadOptions(file, LaunchSettings(), launch::kDefaultCpuSpeedMaximum);
        ASSERT_EQ(testing_support::OptionBytes(read), file);
        // As well as the bytes matching, each media and memo string must equal the one written.
        for (QString LaunchSettings::*field : {&LaunchSettings::cartridge1, &LaunchSettings::cartridge2,
                                               &LaunchSettings::driveA, &LaunchSettings::driveB, &LaunchSettings::tape,
                                               &LaunchSettings::otherOptions}) {
            ASSERT_EQ(read.*field, written.*field);
        }
    }
}

}  // namespace
