#include "launch/option_writer.h"
#include "platform/bytes.h"
#include "support/test_files.h"
#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using launch::LaunchControls;
using testing_support::OptionBytes;

TEST(OptionWriter, CreationStateGivesTheSixteenDefaultLines) {
    MainWindow form;
    const std::string expected =
        "-msx2\r\n-ifreq 60\r\n-cpuspeed 100\r\n-rom 0,0\r\n-fmpac 0\r\n-scc 1\r\n-sound 255\r\n"
        "-video 0\r\n-modeswitch 0\r\n-sync 1\r\n-sprite 0\r\n-uperiod 2\r\n-adjust 0\r\n-ram 8\r\n"
        "-vram 8\r\n-swapbuttons 0\r\n";
    EXPECT_EQ(OptionBytes(form.controls()), expected);
    EXPECT_EQ(form.mapper1Combo->currentText(), QStringLiteral("0:Konami 8KB"));
    EXPECT_EQ(form.mapper2Combo->currentText(), QStringLiteral("0:Konami 8KB"));
    EXPECT_EQ(form.mapper1Combo->itemIndex(), 0);
}

// Every choice away from its creation state.
void SelectEveryOtherChoice(const LaunchControls& c) {
    c.msx2PlusRadio->select();
    c.palRadio->select();
    c.fmOpl2Mpu401Radio->select();
    c.sccOffRadio->select();
    c.videoMode256x212Radio->select();
    c.vgaModeCheck->setTicked(true);
    c.syncCheck->setTicked(false);
    c.spriteLimitCheck->setTicked(true);
    c.screenAdjustVerticalRadio->select();
    c.ram256KRadio->select();
    c.vram64KRadio->select();
    c.swapButtonsCheck->setTicked(true);
}

struct WriterCase {
    const char* name;
    std::function<void(const LaunchControls&)> setup;
    std::string contains;        // a run of bytes the file must hold
    std::string mustNotContain;  // empty: no check
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const WriterCase& c, std::ostream* os) { *os << c.name; }

class OptionWriterCases : public testing::TestWithParam<WriterCase> {};

TEST_P(OptionWriterCases, WritesTheLinesOfTheState) {
    MainWindow form;
    const WriterCase& tc = GetParam();
    tc.setup(form.controls());
    const std::string file = OptionBytes(form.controls());
    EXPECT_NE(file.find(tc.contains), std::string::npos) << file;
    if (!tc.mustNotContain.empty()) {
        EXPECT_EQ(file.find(tc.mustNotContain), std::string::npos) << file;
    }
}

const WriterCase kWriterCases[] = {
    {"Silent", [](const LaunchControls& c) { c.soundSourceSilentRadio->select(); }, "-sound 0\r\n-video 0\r\n", "-soundquality"},
    {"SpeakerWithChannels",
     [](const LaunchControls& c) { c.soundSourceSpeakerRadio->select(); },
     "-sound 1\r\n-speakerchannels 3,2,1\r\n-video 0\r\n", ""},
    {"SpeakerWithoutChannels",
     [](const LaunchControls& c) {
         c.soundSourceSpeakerRadio->select();
         c.speakerChannelsEdit->setText(QString());
     },
     "-sound 1\r\n-video 0\r\n", "-speakerchannels"},
    {"Adlib", [](const LaunchControls& c) { c.soundSourceAdlibRadio->select(); }, "-sound 2\r\n-video 0\r\n", ""},
    {"SoundBlaster",
     [](const LaunchControls& c) {
         c.soundSourceSoundBlasterRadio->select();
         c.soundQualitySlider->setPosition(5);
     },
     "-sound 3\r\n-soundquality 5\r\n-video 0\r\n", "-stereo"},
    {"Gravis", [](const LaunchControls& c) { c.soundSourceGravisRadio->select(); }, "-sound 4\r\n-video 0\r\n", ""},
    {"Awe32",
     [](const LaunchControls& c) {
         c.soundSourceAwe32Radio->select();
         c.stereoSlider->setPosition(40);
         c.chorusSlider->setPosition(100);
     },
     "-sound 5\r\n-stereo 40\r\n-reverb 7\r\n-chorus 100\r\n-video 0\r\n", "-soundquality"},
    {"AutoDetectLeavesOutDependentLines",
     [](const LaunchControls& c) { c.speakerChannelsEdit->setText(QStringLiteral("1,2")); },
     "-sound 255\r\n-video 0\r\n", "-speakerchannels"},
    {"DiskNameWithBlankFollowsCpuSpeed",
     [](const LaunchControls& c) { c.driveAEdit->setText(QStringLiteral("C:\\MSX\\GAME 1.DSK")); },
     "-cpuspeed 100\r\n-diska \"C:\\MSX\\GAME 1.DSK\"\r\n-rom 0,0\r\n", ""},
    {"EveryMediaSlotInOrder",
     [](const LaunchControls& c) {
         c.driveAEdit->setText(QStringLiteral("a.dsk"));
         c.driveBEdit->setText(QStringLiteral("b.dsk"));
         c.cartridge1Edit->setText(QStringLiteral("one.rom"));
         c.cartridge2Edit->setText(QStringLiteral("two.rom"));
         c.tapeEdit->setText(QStringLiteral("t.cas"));
         c.mapper1Combo->setItemIndex(5);
         c.mapper2Combo->setItemIndex(1);
     },
     "-diska \"a.dsk\"\r\n-diskb \"b.dsk\"\r\n-rom 5,1\r\n\"one.rom\"\r\n\"two.rom\"\r\n-tape \"t.cas\"\r\n-fmpac 0\r\n",
     ""},
    {"CartridgeInSlotTwoOnly",
     [](const LaunchControls& c) {
         c.cartridge2Edit->setText(QStringLiteral("/roms/b.rom"));
         c.mapper2Combo->setItemIndex(3);
     },
     "-rom 0,3\r\n\"/roms/b.rom\"\r\n-fmpac 0\r\n", ""},
    {"EmptyUpdatePeriod", [](const LaunchControls& c) { c.updatePeriodEdit->setText(QString()); }, "-uperiod \r\n-adjust 0",
     ""},
    {"UpdatePeriodWrittenAsTyped", [](const LaunchControls& c) { c.updatePeriodEdit->setText(QStringLiteral("007")); },
     "-uperiod 007\r\n", ""},
    {"BlankTextIsWritten", [](const LaunchControls& c) { c.tapeEdit->setText(QStringLiteral(" ")); },
     "-tape \" \"\r\n", ""},
    {"MemoLinesEndTheFile",
     [](const LaunchControls& c) { c.otherOptionsMemo->setPlainText(QStringLiteral("A\nB")); },
     "-swapbuttons 0\r\n\r\nA\r\r\nB\r\n", ""},
    {"SelectedButDisabledVramIsWritten",
     [](const LaunchControls& c) {
         c.vram32KRadio->select();
         c.vram32KRadio->setEnabled(false);
     },
     "-vram 2\r\n", ""},
    {"CpuSpeedIsTheBarsPositionNotTheField",
     [](const LaunchControls& c) {
         c.cpuSpeedSlider->setPosition(250);
         c.cpuSpeedEdit->setText(QStringLiteral("77"));
     },
     "-cpuspeed 250\r\n", "77"},
};

INSTANTIATE_TEST_SUITE_P(Table, OptionWriterCases, testing::ValuesIn(kWriterCases),
                         [](const testing::TestParamInfo<WriterCase>& p) { return p.param.name; });

TEST(OptionWriter, EveryOtherChoiceReachesItsLine) {
    MainWindow form;
    SelectEveryOtherChoice(form.controls());
    const std::string file = OptionBytes(form.controls());
    for (const char* line : {"-msx2+\r\n", "-ifreq 50\r\n", "-fmpac 3\r\n", "-scc 0\r\n", "-video 3\r\n",
                             "-modeswitch 1\r\n", "-sync 0\r\n", "-sprite 1\r\n", "-adjust 2\r\n", "-ram 16\r\n",
                             "-vram 4\r\n", "-swapbuttons 1\r\n"}) {
        EXPECT_NE(file.find(line), std::string::npos) << line;
    }
}

TEST(OptionWriter, MapperBoxWithTypedTextAndNoItemIsWrittenAsFirstItem) {
    MainWindow form;
    form.mapper1Combo->setEditText(QStringLiteral("my mapper"));
    ASSERT_EQ(form.mapper1Combo->itemIndex(), -1);
    EXPECT_NE(OptionBytes(form.controls()).find("-rom 0,0\r\n"), std::string::npos);
    EXPECT_EQ(form.mapper1Combo->itemIndex(), 0);
    EXPECT_EQ(form.mapper1Combo->currentText(), QStringLiteral("0:Konami 8KB"));
}

TEST(OptionWriter, JapaneseTextIsWrittenAsTheCodePagesBytes) {
    MainWindow form;
    const QString path = QStringLiteral("/ゲーム/魔城 伝説.rom");
    form.cartridge1Edit->setText(path);
    const std::string expected = "-rom 0,0\r\n\"" + platform::ToBytes(path) + "\"\r\n";
    EXPECT_NE(OptionBytes(form.controls()).find(expected), std::string::npos);
}

}  // namespace
