#include "launch/option_reader.h"
#include "launch/option_writer.h"
#include "ui/UPelarune.h"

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
    TForm1 form;
    const ReaderCase& tc = GetParam();
    if (tc.before) tc.before(form.controls());
    Load(form.controls(), tc.file);
    tc.check(form.controls());
}

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

const ReaderCase kReaderCases[] = {
    {"EmptyFileEmptiesMediaAndMemoOnly", "",
     [](const LaunchControls& c) {
         for (auto* e : {c.Cart1Name, c.Cart2Name, c.DriveAName, c.DriveBName, c.CasName}) e->setText(S("x"));
         c.MemoOtherOption->setText(S("-joy"));
         c.BarCpuSpeed->setPosition(200);
         c.RadioPAL->select();
     },
     [](const LaunchControls& c) {
         for (auto* e : {c.Cart1Name, c.Cart2Name, c.DriveAName, c.DriveBName, c.CasName}) EXPECT_EQ(e->text(), "");
         EXPECT_EQ(c.MemoOtherOption->text(), "");
         EXPECT_EQ(c.BarCpuSpeed->position(), 200);
         EXPECT_TRUE(c.RadioPAL->selected());
     }},
    {"MissingDependentLinesKeepTheirControls", "-sound 5\r\n",
     [](const LaunchControls& c) {
         c.BarStereo->setPosition(40);
         c.EditSpeakerChannels->setText(S("1,2"));
     },
     [](const LaunchControls& c) {
         EXPECT_EQ(c.BarStereo->position(), 40);
         EXPECT_EQ(c.EditStereo->text(), "40");
         EXPECT_EQ(c.EditSpeakerChannels->text(), "1,2");
         EXPECT_TRUE(c.RadioOngen5->selected());
         EXPECT_TRUE(c.BarStereo->isEnabled());
         EXPECT_FALSE(c.EditSpeakerChannels->isEnabled());
     }},
    {"SingleCartridgeGoesToSlotOne", "-rom 0,3\r\n\"/roms/b.rom\"\r\n", {},
     [](const LaunchControls& c) {
         EXPECT_EQ(c.Cart1Name->text(), "/roms/b.rom");
         EXPECT_EQ(c.Cart2Name->text(), "");
         EXPECT_EQ(c.CmbRom2->itemIndex(), 3);
     }},
    {"ThirdCartridgeOverwritesSlotTwo", "\"a.rom\"\r\n\"b.rom\"\r\n\"c.rom\"\r\n", {},
     [](const LaunchControls& c) {
         EXPECT_EQ(c.Cart1Name->text(), "a.rom");
         EXPECT_EQ(c.Cart2Name->text(), "c.rom");
     }},
    {"RepeatedLineLastWins", "-cpuspeed 10\r\n-cpuspeed 20\r\n-tape \"a.cas\"\r\n-tape \"b.cas\"\r\n", {},
     [](const LaunchControls& c) {
         EXPECT_EQ(c.BarCpuSpeed->position(), 20);
         EXPECT_EQ(c.EditCpuSpeed->text(), "20");
         EXPECT_EQ(c.CasName->text(), "b.cas");
     }},
    {"RomDigitsAtFixedPlaces", "-rom 3,5\r\n", {},
     [](const LaunchControls& c) {
         EXPECT_EQ(c.CmbRom1->itemIndex(), 3);
         EXPECT_EQ(c.CmbRom2->itemIndex(), 5);
     }},
    {"RomTwelveCommaThreeTakesFirstAndThirdCharacter", "-rom 12,3\r\n", {},
     [](const LaunchControls& c) {
         EXPECT_EQ(c.CmbRom1->itemIndex(), 1);
         EXPECT_EQ(c.CmbRom2->itemIndex(), -1);  // the third character is ','
     }},
    {"RomOutOfRangeSelectsNothing", "-rom 7,0\r\n", {},
     [](const LaunchControls& c) {
         EXPECT_EQ(c.CmbRom1->itemIndex(), -1);
         EXPECT_EQ(c.CmbRom2->itemIndex(), 0);
     }},
    {"RomValueTooShortLeavesSlotTwoUnselected", "-rom 3\r\n",
     [](const LaunchControls& c) { c.CmbRom2->setItemIndex(4); },
     [](const LaunchControls& c) {
         EXPECT_EQ(c.CmbRom1->itemIndex(), 3);
         EXPECT_EQ(c.CmbRom2->itemIndex(), -1);
     }},
    {"CpuSpeedAboveMaximumIsClamped", "-cpuspeed 900\r\n", {},
     [](const LaunchControls& c) {
         EXPECT_EQ(c.BarCpuSpeed->position(), 500);
         EXPECT_EQ(c.EditCpuSpeed->text(), "500");
     }},
    {"SoundQualityAboveRange", "-soundquality 9\r\n", {},
     [](const LaunchControls& c) { EXPECT_EQ(c.BarSoundQuality->position(), 5); }},
    {"SoundQualityBelowRange", "-soundquality 0\r\n", {},
     [](const LaunchControls& c) { EXPECT_EQ(c.BarSoundQuality->position(), 1); }},
    {"OtherNumbersTakeTheOtherBranch", "-ifreq 50\r\n-sound 6\r\n-scc 2\r\n-ram abc\r\n", {},
     [](const LaunchControls& c) {
         EXPECT_TRUE(c.RadioPAL->selected());
         EXPECT_TRUE(c.RadioOngen0->selected());
         EXPECT_TRUE(c.RadioSCC1->selected());
         EXPECT_TRUE(c.RadioRam8->selected());
     }},
    {"UpdatePeriodIsTakenUnchecked", "-uperiod 5000\r\n", {},
     [](const LaunchControls& c) { EXPECT_EQ(c.EditUperiod->text(), "5000"); }},
    {"ValuesAreNotCheckedAgainstTheVersion", "-msx1\r\n-vram 8\r\n", {},
     [](const LaunchControls& c) {
         EXPECT_TRUE(c.RadioMSX1->selected());
         EXPECT_TRUE(c.RadioVram8->selected());
         EXPECT_FALSE(c.RadioVram8->isEnabled());
         EXPECT_TRUE(c.RadioVram2->isEnabled());
     }},
    {"LfOnlyLines", "-ram 16\n-video 2\n\"a.rom\"\n", {},
     [](const LaunchControls& c) {
         EXPECT_TRUE(c.RadioRam16->selected());
         EXPECT_TRUE(c.RadioVideo2->selected());
         EXPECT_EQ(c.Cart1Name->text(), "a.rom");
     }},
    {"CtrlZEndsTheData", "-ram 16\r\n\x1a-video 2\r\n", {},
     [](const LaunchControls& c) {
         EXPECT_TRUE(c.RadioRam16->selected());
         EXPECT_TRUE(c.RadioVideo0->selected());
     }},
    {"LongPathIsReadWhole", "-diska \"" + std::string(300, 'd') + "\"\r\n-ram 4\r\n", {},
     [](const LaunchControls& c) {
         EXPECT_EQ(c.DriveAName->text(), QString(300, QLatin1Char('d')));
         EXPECT_TRUE(c.RadioRam4->selected());
         EXPECT_EQ(c.MemoOtherOption->text(), "");
     }},
    {"OtherOptionsBlock", "-ram 4\r\n\r\nA\r\r\n-ram 16\r\r\nB\r\n", {},
     [](const LaunchControls& c) {
         EXPECT_EQ(c.MemoOtherOption->text(), "A\r\n-ram 16\r\nB");
         EXPECT_TRUE(c.RadioRam4->selected());
     }},
    {"LastLineWithoutLineEndIsApplied", "-video 1\r\n-ram 16", {},
     [](const LaunchControls& c) {
         EXPECT_TRUE(c.RadioVideo1->selected());
         EXPECT_TRUE(c.RadioRam16->selected());
     }},
    {"LastMemoLineWithoutLineEndIsKept", "\r\nA\r\r\nB", {},
     [](const LaunchControls& c) { EXPECT_EQ(c.MemoOtherOption->text(), "A\r\nB"); }},
    {"AlreadySelectedVersionKeepsSizesButSetsVramEnabling", "-msx2\r\n",
     [](const LaunchControls& c) {
         c.RadioVram4->select();
         c.RadioRam16->select();
     },
     [](const LaunchControls& c) {
         EXPECT_TRUE(c.RadioVram4->selected());
         EXPECT_TRUE(c.RadioRam16->selected());
         EXPECT_FALSE(c.RadioVram2->isEnabled());
         EXPECT_TRUE(c.RadioVram4->isEnabled());
     }},
    {"NewVersionPresetsThenTheFilesSizesWin", "-msx1\r\n-ram 16\r\n-vram 4\r\n", {},
     [](const LaunchControls& c) {
         EXPECT_TRUE(c.RadioMSX1->selected());
         EXPECT_TRUE(c.RadioRam16->selected());
         EXPECT_TRUE(c.RadioVram4->selected());
     }},
    {"KeywordInsideACartridgePathIsNoKeyword", "\"C:\\games-msx1\\a.rom\"\r\n", {},
     [](const LaunchControls& c) {
         EXPECT_EQ(c.Cart1Name->text(), "C:\\games-msx1\\a.rom");
         EXPECT_TRUE(c.RadioMSX2->selected());
     }},
    {"KeywordInsideADiskPathStaysADisk", "-diskb \"/x/-msx1/-ram 4.dsk\"\r\n", {},
     [](const LaunchControls& c) {
         EXPECT_EQ(c.DriveBName->text(), "/x/-msx1/-ram 4.dsk");
         EXPECT_TRUE(c.RadioMSX2->selected());
         EXPECT_TRUE(c.RadioRam8->selected());
     }},
    {"KeywordAfterLeadingBlanks", "  \t-ram 16\r\n", {},
     [](const LaunchControls& c) { EXPECT_TRUE(c.RadioRam16->selected()); }},
    {"QuotesKeptInFreeTexts", "-speakerchannels \"1\",2\r\n-tape \"a\"b\".cas\"\r\n", {},
     [](const LaunchControls& c) {
         EXPECT_EQ(c.EditSpeakerChannels->text(), "\"1\",2");
         EXPECT_EQ(c.CasName->text(), "ab.cas");
     }},
    {"SoundSourceRuleRunsAtTheEnd", "-sound 3\r\n", {},
     [](const LaunchControls& c) {
         EXPECT_TRUE(c.BarSoundQuality->isEnabled());
         EXPECT_FALSE(c.BarStereo->isEnabled());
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
