// The window as a view of the launch settings: each control shows its
// setting, a file loaded moves the controls as the user would (fields follow
// their bars, dependent controls follow their choice), and what is written
// is what the window then shows.
#include "run_waiting.h"
#include "platform/bytes.h"
#include "platform/controls.h"
#include "support/every_setting.h"
#include "support/scripted_services.h"
#include "support/test_files.h"
#include "ui/main_window.h"
#include "ui/window_parts.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::Part;

using launch::LaunchSettings;
using testing_support::FileBytes;
using testing_support::Services;
using testing_support::WriteFileBytes;

// Builds a QString from a UTF-8 literal, so the non-ASCII texts compare as the window shows them.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

using testing_support::EverySettingChanged;

// Each test gets a window in its creation state, built over a fresh temporary folder.
class SettingsView : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        form = std::make_unique<MainWindow>(dir.filePath(Q("absent/Pelarune.dat")));
    }
    // Loads through loadSettingsFile directly, with no dialog, and stops the test if the window
    // rejects the file.
    void load(const std::string& bytes) {
        WriteFileBytes(dir.filePath(Q("in.plr")), bytes);
        ASSERT_TRUE(form->loadSettingsFile(dir.filePath(Q("in.plr"))));
    }

    QTemporaryDir dir;
    std::unique_ptr<MainWindow> form;
};

// showSettings followed by settings() must give back the same value. The edits beside the bars
// show the bar positions that EverySettingChanged sets.
TEST_F(SettingsView, EverySettingShownReadsBack) {
    const LaunchSettings shown = EverySettingChanged();
    form->showSettings(shown);
    EXPECT_EQ(form->settings(), shown);
    // The fields that follow a bar show its position.
    EXPECT_EQ(Part<platform::Edit>(*form, "cpuSpeedEdit")->text(), "450");
    EXPECT_EQ(Part<platform::Edit>(*form, "stereoEdit")->text(), "11");
    EXPECT_EQ(Part<platform::Edit>(*form, "chorusEdit")->text(), "33");
    // And back to the creation state.
    form->showSettings(LaunchSettings());
    EXPECT_EQ(form->settings(), LaunchSettings());
    EXPECT_EQ(Part<platform::ComboBox>(*form, "mapper1Combo")->shownText(), "MEGAROM TYPE");
}

// before adjusts the fresh window ahead of the load and may be empty; check then inspects the
// window after the load.
struct LoadCase {
    const char* name;
    std::string file;
    std::function<void(MainWindow&)> before;  // may be empty
    std::function<void(MainWindow&)> check;
};
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class LoadingMovesTheControls : public SettingsView, public ::testing::WithParamInterface<LoadCase> {};

// Each case is run on its own fresh window from the fixture.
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
    {"CpuSpeedUpToARaisedMaximumIsKept",
     "-cpuspeed 700\r\n",
     [](MainWindow& w) {
         Part<platform::Edit>(w, "maxSpeedEdit")->setText(Q("800"));
         Part<platform::Button>(w, "maxSpeedApplyButton")->click();
     },
     [](MainWindow& w) {
         EXPECT_EQ(Part<platform::TrackBar>(w, "cpuSpeedSlider")->value(), 700);
         EXPECT_EQ(Part<platform::Edit>(w, "cpuSpeedEdit")->text(), "700");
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
             EXPECT_EQ(box->shownText(), "MEGAROM TYPE");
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

// The edit's text was set without being committed. The setting comes from the bar, so it reads
// 250, not 77.
TEST_F(SettingsView, TheBarsPositionIsTheSettingNotAnUncommittedField) {
    Part<platform::TrackBar>(*form, "cpuSpeedSlider")->setValue(250);
    Part<platform::Edit>(*form, "cpuSpeedEdit")->setText(Q("77"));
    EXPECT_EQ(form->settings().cpuSpeed, 250);
}

// A VRAM choice that is checked but disabled still counts: 32K gives 2.
TEST_F(SettingsView, ASelectedButDisabledVramIsTheSetting) {
    Part<platform::RadioButton>(*form, "vram32KRadio")->setChecked(true);
    Part<platform::RadioButton>(*form, "vram32KRadio")->setEnabled(false);
    EXPECT_EQ(form->settings().vram, 2);
}

// A mapper box holds only its items: keys select one, and the one it shows
// is the one Run writes.
TEST_F(SettingsView, KeysInAMapperBoxSelectTheTypeItShowsAndRunUses) {
    // A shell script stands as the emulator, so Run succeeds and writes its options file into emu.
    ASSERT_TRUE(QDir(dir.path()).mkpath(Q("emu")));
    WriteFileBytes(dir.filePath(Q("emu/fmsx-dos.exe")), "#!/bin/sh\n");
    form->preferenceStrings().emulatorPath = platform::ToBytes(dir.filePath(Q("emu/fmsx-dos.exe")));
    // Worked cases: six Downs reach the last item, Ctrl+A and 4 then pick type 4. A lone 2 picks
    // type 2. After 3, an X that starts no item leaves type 3.
    const QKeySequence selectAll(Qt::CTRL | Qt::Key_A);
    const struct {
        const char* name;
        std::vector<QKeySequence> keys;
        int type;
        const char* shown;
    } cases[] = {
        {"down to the last, select all, type 4, Enter",
         {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, selectAll, Qt::Key_4,
          Qt::Key_Return},
         4, "4:ASCII 8KB"},
        {"a digit selects the type it starts", {Qt::Key_2}, 2, "2:Konami5 8KB"},
        {"a letter no item starts with changes nothing", {Qt::Key_3, Qt::Key_X, Qt::Key_Return}, 3, "3:Konami4 16KB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the creation state, with the box showing no item.
        form->showSettings(LaunchSettings());
        // Letters typed in a quick row search together; each case types anew.
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        auto* box = Part<platform::ComboBox>(*form, "mapper1Combo");
        for (const QKeySequence& key : c.keys) QTest::keySequence(box, key);
        EXPECT_EQ(box->shownText(), Q(c.shown));
        ASSERT_TRUE(testing_support::RunAndWait(*form));
        // The second box was never set, and Run writes it as 0 after the first box's type.
        EXPECT_NE(FileBytes(dir.filePath(Q("emu/Pelarune.tmp"))).value_or("").find("-rom " + std::to_string(c.type) + ",0\r\n"),
                  std::string::npos);
        EXPECT_EQ(box->shownText(), Q(c.shown));
    }
}

TEST_F(SettingsView, RunShowsTheWrittenMappersAndAFailedWriteShowsNothingNew) {
    ASSERT_TRUE(QDir(dir.path()).mkpath(Q("emu")));
    WriteFileBytes(dir.filePath(Q("emu/fmsx-dos.exe")), "#!/bin/sh\n");
    // This path names a file that does not exist, so Run fails. A failed run leaves the unset
    // mapper box with no item chosen.
    form->preferenceStrings().emulatorPath = platform::ToBytes(dir.filePath(Q("missing/fmsx-dos.exe")));
    EXPECT_FALSE(testing_support::RunAndWait(*form));
    EXPECT_EQ(Part<platform::ComboBox>(*form, "mapper1Combo")->currentIndex(), -1);

    // Once Run succeeds, each unset box shows type 0, the value that was written for it.
    form->preferenceStrings().emulatorPath = platform::ToBytes(dir.filePath(Q("emu/fmsx-dos.exe")));
    EXPECT_TRUE(testing_support::RunAndWait(*form));
    EXPECT_EQ(Part<platform::ComboBox>(*form, "mapper1Combo")->currentText(), Q("0:Konami 8KB"));
    EXPECT_EQ(Part<platform::ComboBox>(*form, "mapper2Combo")->currentText(), Q("0:Konami 8KB"));
}

}  // namespace
