// The window as a view of the launch settings: each control shows its
// setting, a file loaded moves the controls as the user would (fields follow
// their bars, dependent controls follow their choice), and what is written
// is what the window then shows.
#include "run_waiting.h"
#include "platform/bytes.h"
#include "platform/controls.h"
#include "support/scripted_services.h"
#include "support/test_files.h"
#include "ui/main_window.h"
#include "ui/window_parts.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using testing_support::Part;

using launch::LaunchSettings;
using testing_support::FileBytes;
using testing_support::Services;
using testing_support::WriteFileBytes;

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// Every setting away from the creation state.
LaunchSettings EverySettingChanged() {
    LaunchSettings s;
    s.cartridge1 = Q("/ゲーム/one.rom");
    s.cartridge2 = Q("two.rom");
    s.driveA = Q("a.dsk");
    s.driveB = Q("b.dsk");
    s.tape = Q("t.cas");
    s.mapper1 = 4;
    s.mapper2 = 1;
    s.version = launch::MsxVersion::Msx2Plus;
    s.frequency = 50;
    s.cpuSpeedMaximum = 700;
    s.cpuSpeed = 650;
    s.maxSpeedText = Q("700");
    s.fmSound = 2;
    s.scc = 0;
    s.soundSource = launch::sound::kGravis;
    s.soundQuality = 4;
    s.stereoLevel = 11;
    s.reverbLevel = 22;
    s.chorusLevel = 33;
    s.speakerChannels = Q("1,2");
    s.videoMode = 2;
    s.screenAdjust = 3;
    s.ram = 16;
    s.vram = 4;
    s.vgaMode = true;
    s.sync = false;
    s.spriteLimit = true;
    s.swapButtons = true;
    s.updatePeriod = Q("007");
    s.otherOptions = Q("-joy 1\r\n-home \"x\"");
    s.codePage = platform::CodePage::Cp932;
    return s;
}

class SettingsView : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        form = std::make_unique<MainWindow>(dir.filePath(Q("absent/Pelarune.dat")));
    }
    void load(const std::string& bytes) {
        WriteFileBytes(dir.filePath(Q("in.plr")), bytes);
        ASSERT_TRUE(form->loadSettingsFile(dir.filePath(Q("in.plr"))));
    }

    QTemporaryDir dir;
    std::unique_ptr<MainWindow> form;
};

TEST_F(SettingsView, EverySettingShownReadsBack) {
    const LaunchSettings shown = EverySettingChanged();
    form->showSettings(shown);
    EXPECT_EQ(form->settings(), shown);
    // The fields that follow a bar show its position.
    EXPECT_EQ(Part<platform::Edit>(*form, "cpuSpeedEdit")->text(), "650");
    EXPECT_EQ(Part<platform::Edit>(*form, "stereoEdit")->text(), "11");
    EXPECT_EQ(Part<platform::Edit>(*form, "chorusEdit")->text(), "33");
    EXPECT_EQ(Part<platform::TrackBar>(*form, "cpuSpeedSlider")->maximum(), 700);
    // And back to the creation state.
    form->showSettings(LaunchSettings());
    EXPECT_EQ(form->settings(), LaunchSettings());
    EXPECT_EQ(Part<platform::ComboBox>(*form, "mapper1Combo")->currentText(), "MEGAROM TYPE");
}

struct LoadCase {
    const char* name;
    std::string file;
    std::function<void(MainWindow&)> before;  // may be empty
    std::function<void(MainWindow&)> check;
};
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class LoadingMovesTheControls : public SettingsView, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadingMovesTheControls, AsTheUserWould) {
    const LoadCase& tc = GetParam();
    if (tc.before) tc.before(*form);
    load(tc.file);
    tc.check(*form);
}

const LoadCase kLoadCases[] = {
    {"LevelFieldAndEnablingFollowTheSoundSource", "-sound 5\r\n",
     [](MainWindow& w) { Part<platform::TrackBar>(w, "stereoSlider")->setValue(40); },
     [](MainWindow& w) {
         EXPECT_EQ(Part<platform::Edit>(w, "stereoEdit")->text(), "40");
         EXPECT_TRUE(Part<platform::RadioButton>(w, "soundSourceAwe32Radio")->isChecked());
         EXPECT_TRUE(Part<platform::TrackBar>(w, "stereoSlider")->isEnabled());
         EXPECT_FALSE(Part<platform::Edit>(w, "speakerChannelsEdit")->isEnabled());
     }},
    {"SoundBlasterEnablesItsQualityOnly",
     "-sound 3\r\n",
     {},
     [](MainWindow& w) {
         EXPECT_TRUE(Part<platform::TrackBar>(w, "soundQualitySlider")->isEnabled());
         EXPECT_FALSE(Part<platform::TrackBar>(w, "stereoSlider")->isEnabled());
     }},
    {"CpuSpeedFieldFollowsTheBar",
     "-cpuspeed 10\r\n-cpuspeed 20\r\n",
     {},
     [](MainWindow& w) {
         EXPECT_EQ(Part<platform::TrackBar>(w, "cpuSpeedSlider")->value(), 20);
         EXPECT_EQ(Part<platform::Edit>(w, "cpuSpeedEdit")->text(), "20");
     }},
    {"CpuSpeedAboveTheMaximumIsClamped",
     "-cpuspeed 900\r\n",
     {},
     [](MainWindow& w) {
         EXPECT_EQ(Part<platform::TrackBar>(w, "cpuSpeedSlider")->value(), 500);
         EXPECT_EQ(Part<platform::Edit>(w, "cpuSpeedEdit")->text(), "500");
     }},
    {"NoMapperTypeShowsTheBoxesCaptionAgain", "-rom 7\r\n",
     [](MainWindow& w) {
         Part<platform::ComboBox>(w, "mapper1Combo")->selectItem(3);
         Part<platform::ComboBox>(w, "mapper2Combo")->selectItem(5);
     },
     [](MainWindow& w) {
         for (platform::ComboBox* box :
              {Part<platform::ComboBox>(w, "mapper1Combo"), Part<platform::ComboBox>(w, "mapper2Combo")}) {
             EXPECT_EQ(box->currentIndex(), -1);
             EXPECT_EQ(box->currentText(), "MEGAROM TYPE");
         }
     }},
    {"Msx1EnablesOnlyItsVramEvenWithAnotherChosen",
     "-msx1\r\n-vram 8\r\n",
     {},
     [](MainWindow& w) {
         EXPECT_TRUE(Part<platform::RadioButton>(w, "msx1Radio")->isChecked());
         EXPECT_TRUE(Part<platform::RadioButton>(w, "vram128KRadio")->isChecked());
         EXPECT_FALSE(Part<platform::RadioButton>(w, "vram128KRadio")->isEnabled());
         EXPECT_TRUE(Part<platform::RadioButton>(w, "vram32KRadio")->isEnabled());
     }},
    {"AlreadyChosenVersionKeepsTheSizesAndSetsTheVramEnabling", "-msx2\r\n",
     [](MainWindow& w) {
         Part<platform::RadioButton>(w, "vram64KRadio")->setChecked(true);
         Part<platform::RadioButton>(w, "ram256KRadio")->setChecked(true);
         Part<platform::RadioButton>(w, "vram32KRadio")->setEnabled(true);
     },
     [](MainWindow& w) {
         EXPECT_TRUE(Part<platform::RadioButton>(w, "vram64KRadio")->isChecked());
         EXPECT_TRUE(Part<platform::RadioButton>(w, "ram256KRadio")->isChecked());
         EXPECT_FALSE(Part<platform::RadioButton>(w, "vram32KRadio")->isEnabled());
         EXPECT_TRUE(Part<platform::RadioButton>(w, "vram64KRadio")->isEnabled());
     }},
    {"NewVersionPresetsThenTheFilesSizesWin",
     "-msx1\r\n-ram 16\r\n-vram 4\r\n",
     {},
     [](MainWindow& w) {
         EXPECT_TRUE(Part<platform::RadioButton>(w, "msx1Radio")->isChecked());
         EXPECT_TRUE(Part<platform::RadioButton>(w, "ram256KRadio")->isChecked());
         EXPECT_TRUE(Part<platform::RadioButton>(w, "vram64KRadio")->isChecked());
     }},
};

INSTANTIATE_TEST_SUITE_P(Table, LoadingMovesTheControls, testing::ValuesIn(kLoadCases),
                         [](const testing::TestParamInfo<LoadCase>& p) { return p.param.name; });

TEST_F(SettingsView, TheBarsPositionIsTheSettingNotAnUncommittedField) {
    Part<platform::TrackBar>(*form, "cpuSpeedSlider")->setValue(250);
    Part<platform::Edit>(*form, "cpuSpeedEdit")->setText(Q("77"));
    EXPECT_EQ(form->settings().cpuSpeed, 250);
}

TEST_F(SettingsView, ASelectedButDisabledVramIsTheSetting) {
    Part<platform::RadioButton>(*form, "vram32KRadio")->setChecked(true);
    Part<platform::RadioButton>(*form, "vram32KRadio")->setEnabled(false);
    EXPECT_EQ(form->settings().vram, 2);
}

TEST_F(SettingsView, SavingAMapperBoxWithTypedTextShowsTheTypeItWasWrittenAs) {
    Part<platform::ComboBox>(*form, "mapper1Combo")->setEditText(Q("my mapper"));
    ASSERT_EQ(Part<platform::ComboBox>(*form, "mapper1Combo")->currentIndex(), -1);
    const QString target = dir.filePath(Q("saved.plr"));
    Services().fileAnswers.push_back(target);
    Part<platform::Button>(*form, "saveButton")->click();
    EXPECT_NE(FileBytes(target).value_or("").find("-rom 0,0\r\n"), std::string::npos);
    for (platform::ComboBox* box :
         {Part<platform::ComboBox>(*form, "mapper1Combo"), Part<platform::ComboBox>(*form, "mapper2Combo")}) {
        EXPECT_EQ(box->currentIndex(), 0);
        EXPECT_EQ(box->currentText(), Q("0:Konami 8KB"));
    }
}

TEST_F(SettingsView, RunShowsTheWrittenMappersAndAFailedWriteShowsNothingNew) {
    ASSERT_TRUE(QDir(dir.path()).mkpath(Q("emu")));
    WriteFileBytes(dir.filePath(Q("emu/fmsx-dos.exe")), "#!/bin/sh\n");
    form->preferenceStrings().emulatorPath = platform::ToBytes(dir.filePath(Q("missing/fmsx-dos.exe")));
    EXPECT_FALSE(testing_support::RunAndWait(*form));
    EXPECT_EQ(Part<platform::ComboBox>(*form, "mapper1Combo")->currentIndex(), -1);

    form->preferenceStrings().emulatorPath = platform::ToBytes(dir.filePath(Q("emu/fmsx-dos.exe")));
    EXPECT_TRUE(testing_support::RunAndWait(*form));
    EXPECT_EQ(Part<platform::ComboBox>(*form, "mapper1Combo")->currentText(), Q("0:Konami 8KB"));
    EXPECT_EQ(Part<platform::ComboBox>(*form, "mapper2Combo")->currentText(), Q("0:Konami 8KB"));
}

}  // namespace
