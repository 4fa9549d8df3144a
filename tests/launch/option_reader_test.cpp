#include "launch/option_reader.h"
#include "launch/option_writer.h"
#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using launch::LaunchControls;

void Load(const LaunchControls& c, const std::string& bytes) {
    platform::TextReader in(bytes);
    launch::LoadOptions(c, in);
}

struct ReaderCase {
    const char* name;
    std::string file;
    std::function<void(const LaunchControls&)> before;  // may be empty
    std::function<void(const LaunchControls&)> check;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

class OptionReaderCases : public testing::TestWithParam<ReaderCase> {};

TEST_P(OptionReaderCases, SetsTheControls) {
    MainWindow form;
    const ReaderCase& tc = GetParam();
    if (tc.before) tc.before(form.controls());
    Load(form.controls(), tc.file);
    tc.check(form.controls());
}

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

const ReaderCase kReaderCases[] = {
    {"EmptyFileEmptiesMediaAndMemoOnly", "",
     [](const LaunchControls& c) {
         for (auto* e : {c.cartridge1Edit, c.cartridge2Edit, c.driveAEdit, c.driveBEdit, c.tapeEdit}) e->setText(S("x"));
         c.otherOptionsMemo->setText(S("-joy"));
         c.cpuSpeedSlider->setPosition(200);
         c.palRadio->select();
     },
     [](const LaunchControls& c) {
         for (auto* e : {c.cartridge1Edit, c.cartridge2Edit, c.driveAEdit, c.driveBEdit, c.tapeEdit}) EXPECT_EQ(e->text(), "");
         EXPECT_EQ(c.otherOptionsMemo->text(), "");
         EXPECT_EQ(c.cpuSpeedSlider->position(), 200);
         EXPECT_TRUE(c.palRadio->selected());
     }},
    {"MissingDependentLinesKeepTheirControls", "-sound 5\r\n",
     [](const LaunchControls& c) {
         c.stereoSlider->setPosition(40);
         c.speakerChannelsEdit->setText(S("1,2"));
     },
     [](const LaunchControls& c) {
         EXPECT_EQ(c.stereoSlider->position(), 40);
         EXPECT_EQ(c.stereoEdit->text(), "40");
         EXPECT_EQ(c.speakerChannelsEdit->text(), "1,2");
         EXPECT_TRUE(c.soundSourceAwe32Radio->selected());
         EXPECT_TRUE(c.stereoSlider->isEnabled());
         EXPECT_FALSE(c.speakerChannelsEdit->isEnabled());
     }},
    {"SingleCartridgeGoesToSlotOne", "-rom 0,3\r\n\"/roms/b.rom\"\r\n", {},
     [](const LaunchControls& c) {
         EXPECT_EQ(c.cartridge1Edit->text(), "/roms/b.rom");
         EXPECT_EQ(c.cartridge2Edit->text(), "");
         EXPECT_EQ(c.mapper2Combo->itemIndex(), 3);
     }},
    {"ThirdCartridgeOverwritesSlotTwo", "\"a.rom\"\r\n\"b.rom\"\r\n\"c.rom\"\r\n", {},
     [](const LaunchControls& c) {
         EXPECT_EQ(c.cartridge1Edit->text(), "a.rom");
         EXPECT_EQ(c.cartridge2Edit->text(), "c.rom");
     }},
    {"RepeatedLineLastWins", "-cpuspeed 10\r\n-cpuspeed 20\r\n-tape \"a.cas\"\r\n-tape \"b.cas\"\r\n", {},
     [](const LaunchControls& c) {
         EXPECT_EQ(c.cpuSpeedSlider->position(), 20);
         EXPECT_EQ(c.cpuSpeedEdit->text(), "20");
         EXPECT_EQ(c.tapeEdit->text(), "b.cas");
     }},
    {"RomDigitsAtFixedPlaces", "-rom 3,5\r\n", {},
     [](const LaunchControls& c) {
         EXPECT_EQ(c.mapper1Combo->itemIndex(), 3);
         EXPECT_EQ(c.mapper2Combo->itemIndex(), 5);
     }},
    {"RomTwelveCommaThreeTakesFirstAndThirdCharacter", "-rom 12,3\r\n", {},
     [](const LaunchControls& c) {
         EXPECT_EQ(c.mapper1Combo->itemIndex(), 1);
         EXPECT_EQ(c.mapper2Combo->itemIndex(), -1);  // the third character is ','
     }},
    {"RomOutOfRangeSelectsNothing", "-rom 7,0\r\n", {},
     [](const LaunchControls& c) {
         EXPECT_EQ(c.mapper1Combo->itemIndex(), -1);
         EXPECT_EQ(c.mapper2Combo->itemIndex(), 0);
     }},
    {"RomSelectingNoItemShowsTheBoxesCaptionAgain", "-rom 7\r\n",
     [](const LaunchControls& c) {
         c.mapper1Combo->setItemIndex(3);
         c.mapper2Combo->setItemIndex(5);
     },
     [](const LaunchControls& c) {
         for (platform::ComboBox* box : {c.mapper1Combo, c.mapper2Combo}) {
             EXPECT_EQ(box->itemIndex(), -1);
             EXPECT_EQ(box->currentText(), "MEGAROM TYPE");
         }
     }},
    {"RomValueTooShortLeavesSlotTwoUnselected", "-rom 3\r\n",
     [](const LaunchControls& c) { c.mapper2Combo->setItemIndex(4); },
     [](const LaunchControls& c) {
         EXPECT_EQ(c.mapper1Combo->itemIndex(), 3);
         EXPECT_EQ(c.mapper2Combo->itemIndex(), -1);
     }},
    {"CpuSpeedAboveMaximumIsClamped", "-cpuspeed 900\r\n", {},
     [](const LaunchControls& c) {
         EXPECT_EQ(c.cpuSpeedSlider->position(), 500);
         EXPECT_EQ(c.cpuSpeedEdit->text(), "500");
     }},
    {"SoundQualityAboveRange", "-soundquality 9\r\n", {},
     [](const LaunchControls& c) { EXPECT_EQ(c.soundQualitySlider->position(), 5); }},
    {"SoundQualityBelowRange", "-soundquality 0\r\n", {},
     [](const LaunchControls& c) { EXPECT_EQ(c.soundQualitySlider->position(), 1); }},
    {"OtherNumbersTakeTheOtherBranch", "-ifreq 50\r\n-sound 6\r\n-scc 2\r\n-ram abc\r\n", {},
     [](const LaunchControls& c) {
         EXPECT_TRUE(c.palRadio->selected());
         EXPECT_TRUE(c.soundSourceSilentRadio->selected());
         EXPECT_TRUE(c.sccOnRadio->selected());
         EXPECT_TRUE(c.ram128KRadio->selected());
     }},
    {"UpdatePeriodIsTakenUnchecked", "-uperiod 5000\r\n", {},
     [](const LaunchControls& c) { EXPECT_EQ(c.updatePeriodEdit->text(), "5000"); }},
    {"ValuesAreNotCheckedAgainstTheVersion", "-msx1\r\n-vram 8\r\n", {},
     [](const LaunchControls& c) {
         EXPECT_TRUE(c.msx1Radio->selected());
         EXPECT_TRUE(c.vram128KRadio->selected());
         EXPECT_FALSE(c.vram128KRadio->isEnabled());
         EXPECT_TRUE(c.vram32KRadio->isEnabled());
     }},
    {"LfOnlyLines", "-ram 16\n-video 2\n\"a.rom\"\n", {},
     [](const LaunchControls& c) {
         EXPECT_TRUE(c.ram256KRadio->selected());
         EXPECT_TRUE(c.videoMode640x480Radio->selected());
         EXPECT_EQ(c.cartridge1Edit->text(), "a.rom");
     }},
    {"CtrlZEndsTheData", "-ram 16\r\n\x1a-video 2\r\n", {},
     [](const LaunchControls& c) {
         EXPECT_TRUE(c.ram256KRadio->selected());
         EXPECT_TRUE(c.videoMode320x200Radio->selected());
     }},
    {"LongPathIsReadWhole", "-diska \"" + std::string(300, 'd') + "\"\r\n-ram 4\r\n", {},
     [](const LaunchControls& c) {
         EXPECT_EQ(c.driveAEdit->text(), QString(300, QLatin1Char('d')));
         EXPECT_TRUE(c.ram64KRadio->selected());
         EXPECT_EQ(c.otherOptionsMemo->text(), "");
     }},
    {"OtherOptionsBlock", "-ram 4\r\n\r\nA\r\r\n-ram 16\r\r\nB\r\n", {},
     [](const LaunchControls& c) {
         EXPECT_EQ(c.otherOptionsMemo->text(), "A\r\n-ram 16\r\nB");
         EXPECT_TRUE(c.ram64KRadio->selected());
     }},
    {"LastLineWithoutLineEndIsApplied", "-video 1\r\n-ram 16", {},
     [](const LaunchControls& c) {
         EXPECT_TRUE(c.videoMode320x240Radio->selected());
         EXPECT_TRUE(c.ram256KRadio->selected());
     }},
    {"LastMemoLineWithoutLineEndIsKept", "\r\nA\r\r\nB", {},
     [](const LaunchControls& c) { EXPECT_EQ(c.otherOptionsMemo->text(), "A\r\nB"); }},
    {"AlreadySelectedVersionKeepsSizesButSetsVramEnabling", "-msx2\r\n",
     [](const LaunchControls& c) {
         c.vram64KRadio->select();
         c.ram256KRadio->select();
     },
     [](const LaunchControls& c) {
         EXPECT_TRUE(c.vram64KRadio->selected());
         EXPECT_TRUE(c.ram256KRadio->selected());
         EXPECT_FALSE(c.vram32KRadio->isEnabled());
         EXPECT_TRUE(c.vram64KRadio->isEnabled());
     }},
    {"NewVersionPresetsThenTheFilesSizesWin", "-msx1\r\n-ram 16\r\n-vram 4\r\n", {},
     [](const LaunchControls& c) {
         EXPECT_TRUE(c.msx1Radio->selected());
         EXPECT_TRUE(c.ram256KRadio->selected());
         EXPECT_TRUE(c.vram64KRadio->selected());
     }},
    {"KeywordInsideACartridgePathIsNoKeyword", "\"C:\\games-msx1\\a.rom\"\r\n", {},
     [](const LaunchControls& c) {
         EXPECT_EQ(c.cartridge1Edit->text(), "C:\\games-msx1\\a.rom");
         EXPECT_TRUE(c.msx2Radio->selected());
     }},
    {"KeywordInsideADiskPathStaysADisk", "-diskb \"/x/-msx1/-ram 4.dsk\"\r\n", {},
     [](const LaunchControls& c) {
         EXPECT_EQ(c.driveBEdit->text(), "/x/-msx1/-ram 4.dsk");
         EXPECT_TRUE(c.msx2Radio->selected());
         EXPECT_TRUE(c.ram128KRadio->selected());
     }},
    {"KeywordAfterLeadingBlanks", "  \t-ram 16\r\n", {},
     [](const LaunchControls& c) { EXPECT_TRUE(c.ram256KRadio->selected()); }},
    {"QuotesKeptInFreeTexts", "-speakerchannels \"1\",2\r\n-tape \"a\"b\".cas\"\r\n", {},
     [](const LaunchControls& c) {
         EXPECT_EQ(c.speakerChannelsEdit->text(), "\"1\",2");
         EXPECT_EQ(c.tapeEdit->text(), "ab.cas");
     }},
    {"SoundSourceRuleRunsAtTheEnd", "-sound 3\r\n", {},
     [](const LaunchControls& c) {
         EXPECT_TRUE(c.soundQualitySlider->isEnabled());
         EXPECT_FALSE(c.stereoSlider->isEnabled());
     }},
};

INSTANTIATE_TEST_SUITE_P(Table, OptionReaderCases, testing::ValuesIn(kReaderCases),
                         [](const testing::TestParamInfo<ReaderCase>& p) { return p.param.name; });

TEST(OptionReader, KeywordTableKeepsLongerKeywordsFirst) {
    // A keyword that starts another must come after it, or the longer one is never seen.
    for (std::size_t i = 0; i < std::size(launch::OptionKeywords); ++i) {
        for (std::size_t j = i + 1; j < std::size(launch::OptionKeywords); ++j) {
            EXPECT_FALSE(launch::OptionKeywords[j].keyword.starts_with(launch::OptionKeywords[i].keyword))
                << launch::OptionKeywords[i].keyword << " hides " << launch::OptionKeywords[j].keyword;
        }
    }
}

}  // namespace
