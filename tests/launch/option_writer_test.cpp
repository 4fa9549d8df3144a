/*
 * Checks how a LaunchSettings value becomes the bytes of an option file, one CR LF-ended line per
 * option, in a fixed order. OptionBytes renders settings for most checks. A table of cases changes
 * a default LaunchSettings and names a run of bytes the output must hold, and optionally one it
 * must not. Round trips read the written bytes back with ReadOptions and compare them with
 * AsWritten, the settings as a write and a read keep them. The CP932 tests read a file first, so
 * the settings carry its codes, then write it back under two code pages.
 */
#include "launch/option_reader.h"
#include "launch/option_writer.h"
#include "platform/bytes.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using launch::LaunchSettings;
using testing_support::OptionBytes;

TEST(OptionWriter, CreationStateGivesTheSixteenDefaultLines) {
    // Fixes both the set and the order of the lines a default LaunchSettings gives, so adding a
    // default line or moving one fails this test.
    const std::string expected =
        "-msx2\r\n-ifreq 60\r\n-cpuspeed 100\r\n-rom 0,0\r\n-fmpac 0\r\n-scc 1\r\n-sound 255\r\n"
        "-video 0\r\n-modeswitch 0\r\n-sync 1\r\n-sprite 0\r\n-uperiod 2\r\n-adjust 0\r\n-ram 8\r\n"
        "-vram 8\r\n-swapbuttons 0\r\n";
    EXPECT_EQ(OptionBytes(LaunchSettings()), expected);
    // What was written reads back as the first mapper type.
    const LaunchSettings written = launch::AsWritten(LaunchSettings());
    // AsWritten of the creation state holds 0 in both mapper fields, and those are the values
    // "-rom 0,0" reads back as.
    EXPECT_EQ(written.mapper1, 0);
    EXPECT_EQ(written.mapper2, 0);
    // Reading the expected bytes over a fresh LaunchSettings must give exactly the normalised
    // value, so a write then a read loses nothing for the creation state.
    EXPECT_EQ(launch::ReadOptions(expected, LaunchSettings(), launch::kDefaultCpuSpeedMaximum), written);
}

// Every choice away from its creation state.
void SelectEveryOtherChoice(LaunchSettings& s) {
    // Each assignment moves one choice off its default, so that every line in
    // EveryOtherChoiceReachesItsLine changes; there vgaMode true shows as "-modeswitch 1" and
    // spriteLimit true as "-sprite 1".
    s.version = launch::MsxVersion::Msx2Plus;
    s.frequency = 50;
    s.fmSound = 3;
    s.scc = 0;
    s.videoMode = 3;
    s.vgaMode = true;
    s.sync = false;
    s.spriteLimit = true;
    s.screenAdjust = 2;
    s.ram = 16;
    s.vram = 4;
    s.swapButtons = true;
}

// One row of the table: setup changes a default LaunchSettings, and contains must appear in the
// output as one unbroken run of bytes.
struct WriterCase {
    const char* name;
    std::function<void(LaunchSettings&)> setup;
    std::string contains;        // a run of bytes the file must hold
    std::string mustNotContain;  // empty: no check
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const WriterCase& c, std::ostream* os) { *os << c.name; }

class OptionWriterCases : public testing::TestWithParam<WriterCase> {};

// Each row starts from a fresh default LaunchSettings, so no row sees another's changes; on
// failure the whole file is printed.
TEST_P(OptionWriterCases, WritesTheLinesOfTheState) {
    LaunchSettings settings;
    const WriterCase& tc = GetParam();
    tc.setup(settings);
    const std::string file = OptionBytes(settings);
    EXPECT_NE(file.find(tc.contains), std::string::npos) << file;
    // find with an empty string always matches at position 0, so an empty mustNotContain would
    // always fail if it were searched for; it is skipped instead.
    if (!tc.mustNotContain.empty()) {
        EXPECT_EQ(file.find(tc.mustNotContain), std::string::npos) << file;
    }
}

// Lines that depend on the sound source sit between "-sound" and "-video": channels for the
// speaker, quality for the Sound Blaster, and stereo, reverb and chorus for the AWE32. Auto (255)
// writes none of them, even with speakerChannels set.
const WriterCase kWriterCases[] = {
    {"Silent", [](LaunchSettings& c) { c.soundSource = launch::sound::kSilent; }, "-sound 0\r\n-video 0\r\n", "-soundquality"},
    {"SpeakerWithChannels",
     [](LaunchSettings& c) { c.soundSource = launch::sound::kSpeaker; },
     "-sound 1\r\n-speakerchannels 3,2,1\r\n-video 0\r\n", ""},
    {"SpeakerWithoutChannels",
     [](LaunchSettings& c) {
         // With the channel text cleared, the -speakerchannels line is left out rather than
         // written empty, unlike the update period, which keeps its empty line.
         c.soundSource = launch::sound::kSpeaker;
         c.speakerChannels.clear();
     },
     "-sound 1\r\n-video 0\r\n", "-speakerchannels"},
    {"Adlib", [](LaunchSettings& c) { c.soundSource = launch::sound::kAdlib; }, "-sound 2\r\n-video 0\r\n", ""},
    {"SoundBlaster",
     [](LaunchSettings& c) {
         // soundQuality is written only here; the "-stereo" check shows that the AWE32 lines stay
         // out for this source.
         c.soundSource = launch::sound::kSoundBlaster;
         c.soundQuality = 5;
     },
     "-sound 3\r\n-soundquality 5\r\n-video 0\r\n", "-stereo"},
    {"Gravis", [](LaunchSettings& c) { c.soundSource = launch::sound::kGravis; }, "-sound 4\r\n-video 0\r\n", ""},
    {"Awe32",
     [](LaunchSettings& c) {
         // "-reverb 7" is expected although this setup sets no reverb, so that value comes from
         // the settings' creation state.
         c.soundSource = launch::sound::kAwe32;
         c.stereoLevel = 40;
         c.chorusLevel = 100;
     },
     "-sound 5\r\n-stereo 40\r\n-reverb 7\r\n-chorus 100\r\n-video 0\r\n", "-soundquality"},
    {"AutoDetectLeavesOutDependentLines",
     [](LaunchSettings& c) { c.speakerChannels = QStringLiteral("1,2"); },
     "-sound 255\r\n-video 0\r\n", "-speakerchannels"},
    {"DiskNameWithBlankFollowsCpuSpeed",
     [](LaunchSettings& c) { c.driveA = QStringLiteral("C:\\MSX\\GAME 1.DSK"); },
     "-cpuspeed 100\r\n-diska \"C:\\MSX\\GAME 1.DSK\"\r\n-rom 0,0\r\n", ""},
    {"EveryMediaSlotInOrder",
     [](LaunchSettings& c) {
         // The expected run fixes the media order: both disks, then "-rom" with both mappers, each
         // cartridge path quoted on a line of its own, then the tape, all before "-fmpac".
         c.driveA = QStringLiteral("a.dsk");
         c.driveB = QStringLiteral("b.dsk");
         c.cartridge1 = QStringLiteral("one.rom");
         c.cartridge2 = QStringLiteral("two.rom");
         c.tape = QStringLiteral("t.cas");
         c.mapper1 = 5;
         c.mapper2 = 1;
     },
     "-diska \"a.dsk\"\r\n-diskb \"b.dsk\"\r\n-rom 5,1\r\n\"one.rom\"\r\n\"two.rom\"\r\n-tape \"t.cas\"\r\n-fmpac 0\r\n",
     ""},
    {"CartridgeInSlotTwoOnly",
     [](LaunchSettings& c) {
         // A cartridge only in slot two still writes "-rom" with slot one's mapper, followed by
         // the single quoted path.
         c.cartridge2 = QStringLiteral("/roms/b.rom");
         c.mapper2 = 3;
     },
     "-rom 0,3\r\n\"/roms/b.rom\"\r\n-fmpac 0\r\n", ""},
    {"EmptyUpdatePeriod", [](LaunchSettings& c) { c.updatePeriod.clear(); }, "-uperiod \r\n-adjust 0",
     ""},
    {"UpdatePeriodWrittenAsTyped", [](LaunchSettings& c) { c.updatePeriod = QStringLiteral("007"); },
     "-uperiod 007\r\n", ""},
    {"BlankTextIsWritten", [](LaunchSettings& c) { c.tape = QStringLiteral(" "); },
     "-tape \" \"\r\n", ""},
    {"MemoLinesEndTheFile",
     [](LaunchSettings& c) { c.otherOptions = QStringLiteral("A\r\nB"); },
     "-swapbuttons 0\r\n\r\nA\r\nB\r\n", ""},
    {"VramTheVersionCannotTakeIsStillWritten", [](LaunchSettings& c) { c.vram = 2; }, "-vram 2\r\n", ""},
    {"MapperWithNoTypeIsWrittenAsTheFirst", [](LaunchSettings& c) { c.mapper2 = 4; }, "-rom 0,4\r\n", ""},
};

// Each row's name becomes its test name, so names must be unique and made only of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, OptionWriterCases, testing::ValuesIn(kWriterCases),
                         [](const testing::TestParamInfo<WriterCase>& p) { return p.param.name; });

TEST(OptionWriter, EveryOtherChoiceReachesItsLine) {
    LaunchSettings settings;
    SelectEveryOtherChoice(settings);
    // The choices come from SelectEveryOtherChoice, so every listed line differs from the one in
    // the creation-state test.
    const std::string file = OptionBytes(settings);
    for (const char* line : {"-msx2+\r\n", "-ifreq 50\r\n", "-fmpac 3\r\n", "-scc 0\r\n", "-video 3\r\n",
                             "-modeswitch 1\r\n", "-sync 0\r\n", "-sprite 1\r\n", "-adjust 2\r\n", "-ram 16\r\n",
                             "-vram 4\r\n", "-swapbuttons 1\r\n"}) {
        EXPECT_NE(file.find(line), std::string::npos) << line;
    }
    // And each reads back to the same choice.
    EXPECT_EQ(launch::ReadOptions(file, LaunchSettings(), launch::kDefaultCpuSpeedMaximum), launch::AsWritten(settings));
}

TEST(OptionWriter, JapaneseTextIsWrittenAsTheCodePagesBytes) {
    LaunchSettings settings;
    const QString path = QStringLiteral("/ゲーム/魔城 伝説.rom");
    settings.cartridge1 = path;
    // The expected bytes come from platform::ToBytes, so the check follows whatever encoding
    // ToBytes uses rather than fixing one here.
    const std::string expected = "-rom 0,0\r\n\"" + platform::ToBytes(path) + "\"\r\n";
    EXPECT_NE(OptionBytes(settings).find(expected), std::string::npos);
}

// A CP932 code with a twin (NEC's and IBM's copies of 纊, Ⅰ, ￢) reads as the
// plain character in every text field; the file is written back in CP932 with
// the codes it had, and in UTF-8 as the plain characters.
TEST(OptionWriter, ACp932CodeWithATwinReadsPlainAndIsWrittenBackAsItWas) {
    using S = LaunchSettings;
    // Pointers to members let one loop check every text field after the read and again after the
    // UTF-8 read.
    const struct {
        QString S::*field;
        QString text;
    } fields[] = {
        {&S::cartridge1, QStringLiteral("C:\\纊\\Ⅰ.rom")},
        {&S::cartridge2, QStringLiteral("纊2.rom")},
        {&S::driveA, QStringLiteral("A:\\纊.dsk")},
        {&S::driveB, QStringLiteral("Ⅰ.dsk")},
        {&S::tape, QStringLiteral("￢.cas")},
        {&S::speakerChannels, QStringLiteral("纊")},
        {&S::updatePeriod, QStringLiteral("￢")},
        {&S::otherOptions, QStringLiteral("-joy 纊\r\n￢")},
    };
    // A CP932 file whose text fields hold codes with twins; the memo's first line ends in CR CR
    // LF, which the reader has to accept.
    const std::string file =
        "-msx2\r\n-ifreq 60\r\n-cpuspeed 100\r\n-diska \"A:\\\xED\x40.dsk\"\r\n-diskb \"\xFA\x4A.dsk\"\r\n"
        "-rom 0,0\r\n\"C:\\\xED\x40\\\xFA\x4A.rom\"\r\n\"\xED\x40" "2.rom\"\r\n-tape \"\xEE\xF9.cas\"\r\n"
        "-fmpac 0\r\n-scc 1\r\n-sound 1\r\n-speakerchannels \xED\x40\r\n-video 0\r\n-modeswitch 0\r\n"
        "-sync 1\r\n-sprite 0\r\n-uperiod \xFA\x54\r\n-adjust 0\r\n-ram 8\r\n-vram 8\r\n-swapbuttons 0\r\n"
        "\r\n-joy \xED\x40\r\r\n\xEE\xF9\r\n";
    LaunchSettings read = launch::ReadOptions(file, LaunchSettings(), launch::kDefaultCpuSpeedMaximum);
    // The read must detect CP932 from the bytes alone, since the base settings are the defaults.
    ASSERT_EQ(read.codePage, platform::CodePage::Cp932);
    for (const auto& f : fields) EXPECT_EQ(read.*f.field, f.text);

    // On failure the lambda returns an empty string, so the comparisons that follow fail with a
    // diff instead of calling value() on a failed result.
    const auto written = [&](platform::CodePage codePage) {
        const platform::Result<std::string> bytes = launch::OptionFileBytes(read, {}, codePage);
        EXPECT_TRUE(bytes.ok());
        return bytes.ok() ? bytes.value() : std::string();
    };
    // The memo's line comes back with one CR LF, its codes kept.
    std::string rewritten = file;
    // Writing turns the memo's CR CR LF into one CR LF, so the expected output is the input with
    // that one run replaced; every other byte, the original codes included, must match.
    rewritten.replace(rewritten.find("\r\r\n"), 3, "\r\n");
    EXPECT_EQ(written(platform::CodePage::Cp932), rewritten);
    const std::string utf8 = written(platform::CodePage::Utf8);
    EXPECT_NE(utf8.find("\"A:\\纊.dsk\""), std::string::npos) << utf8;
    // The UTF-8 output must not hold the byte sequence the failure message calls a variation
    // selector.
    EXPECT_EQ(utf8.find("\xEF\xB8"), std::string::npos) << "a variation selector";
    // The same text read from a UTF-8 file over it keeps no CP932 bytes.
    const LaunchSettings fromUtf8 = launch::ReadOptions(utf8, read, launch::kDefaultCpuSpeedMaximum);
    for (const auto& f : fields) EXPECT_EQ(fromUtf8.*f.field, f.text);
    EXPECT_TRUE(fromUtf8.cp932Bytes.empty());

    // A field changed and changed back keeps its bytes; one changed is
    // written as the codes Windows writes for it; the others keep theirs.
    read.cartridge1 = QStringLiteral("x");
    // Setting the field back to the text it was read as brings back its original codes, so a field
    // is judged by its text, not by whether it was assigned.
    read.cartridge1 = fields[0].text;
    read.driveA = QStringLiteral("A:\\纊纊.dsk");
    std::string expected = rewritten;
    // Five bytes are replaced: "A:\" and one two-byte code, which become "A:\" and two two-byte
    // codes for the changed path, while every other field keeps its read bytes.
    expected.replace(expected.find("A:\\\xED\x40"), 5, "A:\\\xFA\x5C\xFA\x5C");
    EXPECT_EQ(written(platform::CodePage::Cp932), expected);
}

TEST(OptionWriter, ACharacterTheCodePageLacksRefusesTheFile) {
    LaunchSettings settings;
    settings.tape = QStringLiteral("/テープ/€.cas");
    // Writing fails as a whole rather than dropping or replacing the character.
    const platform::Result<std::string> bytes = launch::OptionFileBytes(settings, {}, platform::CodePage::Cp932);
    ASSERT_FALSE(bytes.ok());
    // The failure's reason names the character that cannot be encoded.
    EXPECT_TRUE(bytes.failure().reason.contains(QStringLiteral("€"))) << bytes.failure();
}

}  // namespace
