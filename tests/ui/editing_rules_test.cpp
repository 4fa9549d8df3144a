// The editing rules of the main window, driven as the user drives them: mouse
// clicks on buttons and radio buttons, double clicks on the media fields,
// typing, Enter and Tab in the numeric fields. The window starts with its
// design values (no preferences file) and scripted dialogs.
#include "platform/bytes.h"
#include "platform/controls.h"
#include "support/scripted_services.h"
#include "support/test_files.h"
#include "ui/main_window.h"
#include "run_waiting.h"
#include "ui/window_parts.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QLabel>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include <memory>
#include <ostream>
#include <string>
#include <tuple>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing_support::Part;
using testing_support::Services;

QString Q(const char* text) { return QString::fromUtf8(text); }

class EditingRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // A preferences file that does not exist: the design values stay.
        form = std::make_unique<MainWindow>(dir.filePath(QStringLiteral("Pelarune.dat")));
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // Brings the page holding the widget to the front, as the user would
    // before using it.
    void showPageOf(QWidget* widget) {
        for (int i = 0; i < Part<QTabWidget>(*form, "settingsPages")->count(); ++i) {
            if (Part<QTabWidget>(*form, "settingsPages")->widget(i)->isAncestorOf(widget))
                Part<QTabWidget>(*form, "settingsPages")->setCurrentIndex(i);
        }
        ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
    }

    void click(QPushButton* button) {
        showPageOf(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // On the round indicator, which is always inside the button's click area.
    void click(QRadioButton* radio) {
        showPageOf(radio);
        QStyleOptionButton option;
        option.initFrom(radio);
        const QRect indicator = radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio);
        QTest::mouseClick(radio, Qt::LeftButton, Qt::NoModifier, indicator.center());
        EXPECT_TRUE(radio->isChecked()) << radio->objectName().toStdString();
    }

    void focus(platform::Edit* field) {
        showPageOf(field);
        QTest::mouseClick(field, Qt::LeftButton);
        ASSERT_TRUE(field->hasFocus()) << field->objectName().toStdString();
    }

    // Replaces the whole text by typing, as after Ctrl+A.
    void retype(platform::Edit* field, const QString& text) {
        focus(field);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty()) {
            QTest::keyClick(field, Qt::Key_Backspace);
        } else {
            QTest::keyClicks(field, text);
        }
        ASSERT_EQ(field->text(), text);
    }

    QTemporaryDir dir;
    std::unique_ptr<MainWindow> form;
};

// ---------------------------------------------------------------- media slots

struct Slot {
    const char* name;
    // The controls' object names: the field, its browse and clear buttons.
    const char* field;
    const char* browse;
    const char* clear;
    platform::FileDialog ui::FileDialogs::*dialog;
    std::string prefs::PreferenceStrings::*folder;
    const char* title;
    const char* filter;
    const char* defaultExt;
    const char* ext;  // of the scripted answers
};

void PrintTo(const Slot& slot, std::ostream* out) { *out << slot.name; }

const Slot kSlots[] = {
    {"Cartridge1", "cartridge1Edit", "browseCartridge1Button", "clearCartridge1Button", &ui::FileDialogs::cartridge1,
     &prefs::PreferenceStrings::romFolder, "ロムカートリッジのイメージファイルを選択してください", "ROM Image|*.rom;*.mx1;*.mx2|すべてのファイル|*",
     "rom", "rom"},
    {"Cartridge2", "cartridge2Edit", "browseCartridge2Button", "clearCartridge2Button", &ui::FileDialogs::cartridge2,
     &prefs::PreferenceStrings::romFolder, "ロムカートリッジのイメージファイルを選択してください", "ROM Image|*.rom;*.mx1;*.mx2|すべてのファイル|*",
     "rom", "rom"},
    {"DriveA", "driveAEdit", "browseDriveAButton", "clearDriveAButton", &ui::FileDialogs::driveA,
     &prefs::PreferenceStrings::diskFolder, "ディスクのイメージファイルを選択してください", "DISK Image|*.dsk|すべてのファイル|*", "dsk",
     "dsk"},
    {"DriveB", "driveBEdit", "browseDriveBButton", "clearDriveBButton", &ui::FileDialogs::driveB,
     &prefs::PreferenceStrings::diskFolder, "ディスクのイメージファイルを選択してください", "DISK Image|*.dsk|すべてのファイル|*", "dsk",
     "dsk"},
    {"Tape", "tapeEdit", "browseTapeButton", "clearTapeButton", &ui::FileDialogs::tape,
     &prefs::PreferenceStrings::tapeFolder, "カセットテープのイメージファイルを選択してください",
     "Cassette Image|*.cas|すべてのファイル|*", "cas", "cas"},
};

class MediaSlotTest : public EditingRulesTest, public ::testing::WithParamInterface<Slot> {
protected:
    // Every slot holds a path of its own, so a write into the wrong field shows.
    void fillAllSlots() {
        for (const Slot& slot : kSlots)
            Part<platform::Edit>(*form, slot.field)->setText(QStringLiteral("/old/%1").arg(slot.name));
    }

    // Fields of the other slots must be as fillAllSlots left them.
    void expectOtherSlotsUntouched(const Slot& mine) {
        for (const Slot& slot : kSlots) {
            if (slot.field == mine.field) continue;
            EXPECT_EQ(Part<platform::Edit>(*form, slot.field)->text(), QStringLiteral("/old/%1").arg(slot.name))
                << slot.name;
        }
    }
};

TEST_P(MediaSlotTest, BrowseAndDoubleClickOpenTheSlotsDialogAndReplaceTheField) {
    const Slot& slot = GetParam();
    prefs::PreferenceStrings& strings = form->preferenceStrings();
    strings.emulatorPath = "/emu/fmsx-dos.exe";
    strings.romFolder = "/roms/";
    strings.diskFolder = "/disks/";
    strings.tapeFolder = "/tapes/";
    const prefs::PreferenceStrings before = strings;
    const QString folder = QString::fromStdString(strings.*slot.folder);
    fillAllSlots();
    platform::Edit* field = Part<platform::Edit>(*form, slot.field);
    const QString first = QStringLiteral("/images/first.%1").arg(slot.ext);
    const QString second = QStringLiteral("/images/second.%1").arg(slot.ext);
    Services().fileAnswers = {first, second};

    click(Part<platform::Button>(*form, slot.browse));

    ASSERT_EQ(Services().dialogs.size(), 1u);
    const platform::FileDialog& shown = Services().dialogs[0].dialog;
    EXPECT_EQ(shown.kind, platform::FileDialog::Kind::Open);
    EXPECT_EQ(shown.title, Q(slot.title));
    EXPECT_EQ(shown.filter, Q(slot.filter));
    EXPECT_EQ(shown.defaultExt, Q(slot.defaultExt));
    EXPECT_EQ(shown.initialDir, folder);
    EXPECT_FALSE(shown.fileMustExist);
    EXPECT_EQ(shown.fileName, QString());
    EXPECT_EQ(field->text(), first);
    expectOtherSlotsUntouched(slot);

    showPageOf(field);
    QTest::mouseDClick(field, Qt::LeftButton);

    // One dialog per double click, offering the name chosen last time.
    ASSERT_EQ(Services().dialogs.size(), 2u);
    EXPECT_EQ(Services().dialogs[1].dialog.title, Q(slot.title));
    EXPECT_EQ(Services().dialogs[1].dialog.initialDir, folder);
    EXPECT_EQ(Services().dialogs[1].dialog.fileName, first);
    EXPECT_EQ(field->text(), second);
    EXPECT_EQ((form->fileDialogs().*slot.dialog).fileName, second);
    expectOtherSlotsUntouched(slot);

    EXPECT_EQ(strings.romFolder, before.romFolder);
    EXPECT_EQ(strings.diskFolder, before.diskFolder);
    EXPECT_EQ(strings.tapeFolder, before.tapeFolder);
    EXPECT_THAT(Services().errorBoxes, IsEmpty());
}

TEST_P(MediaSlotTest, ClearEmptiesOnlyItsOwnField) {
    const Slot& slot = GetParam();
    fillAllSlots();
    Part<platform::ComboBox>(*form, "mapper1Combo")->selectItem(1);
    Part<platform::ComboBox>(*form, "mapper2Combo")->selectItem(2);
    const QString rom1 = Part<platform::ComboBox>(*form, "mapper1Combo")->shownText();
    const QString rom2 = Part<platform::ComboBox>(*form, "mapper2Combo")->shownText();

    click(Part<platform::Button>(*form, slot.clear));
    EXPECT_EQ(Part<platform::Edit>(*form, slot.field)->text(), QString());
    expectOtherSlotsUntouched(slot);

    click(Part<platform::Button>(*form, slot.clear));  // already empty
    EXPECT_EQ(Part<platform::Edit>(*form, slot.field)->text(), QString());
    expectOtherSlotsUntouched(slot);

    EXPECT_EQ(Part<platform::ComboBox>(*form, "mapper1Combo")->currentIndex(), 1);
    EXPECT_EQ(Part<platform::ComboBox>(*form, "mapper2Combo")->currentIndex(), 2);
    EXPECT_EQ(Part<platform::ComboBox>(*form, "mapper1Combo")->shownText(), rom1);
    EXPECT_EQ(Part<platform::ComboBox>(*form, "mapper2Combo")->shownText(), rom2);
    EXPECT_THAT(Services().dialogs, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Slots, MediaSlotTest, ::testing::ValuesIn(kSlots),
                         [](const ::testing::TestParamInfo<Slot>& param) { return std::string(param.param.name); });

// Cartridge 2's browse fills slot 1 first, by button and by double click alike.
class Cartridge2BrowseTest : public EditingRulesTest, public ::testing::WithParamInterface<bool> {
protected:
    void browseCartridge2() {
        if (GetParam()) {
            showPageOf(Part<platform::Edit>(*form, "cartridge2Edit"));
            QTest::mouseDClick(Part<platform::Edit>(*form, "cartridge2Edit"), Qt::LeftButton);
        } else {
            click(Part<platform::Button>(*form, "browseCartridge2Button"));
        }
    }
};

TEST_P(Cartridge2BrowseTest, FillsSlotOneWhileItIsEmpty) {
    Services().fileAnswers = {Q("/roms/one.rom"), Q("/roms/two.rom"), Q("/roms/three.rom")};

    browseCartridge2();
    EXPECT_EQ(Part<platform::Edit>(*form, "cartridge1Edit")->text(), Q("/roms/one.rom"));
    EXPECT_EQ(Part<platform::Edit>(*form, "cartridge2Edit")->text(), QString());

    browseCartridge2();
    EXPECT_EQ(Part<platform::Edit>(*form, "cartridge1Edit")->text(), Q("/roms/one.rom"));
    EXPECT_EQ(Part<platform::Edit>(*form, "cartridge2Edit")->text(), Q("/roms/two.rom"));

    // Only the empty text counts as empty: blanks fill the slot.
    Part<platform::Edit>(*form, "cartridge1Edit")->setText(Q(" "));
    browseCartridge2();
    EXPECT_EQ(Part<platform::Edit>(*form, "cartridge1Edit")->text(), Q(" "));
    EXPECT_EQ(Part<platform::Edit>(*form, "cartridge2Edit")->text(), Q("/roms/three.rom"));

    // All three went through cartridge 2's dialog, which kept each name.
    ASSERT_EQ(Services().dialogs.size(), 3u);
    EXPECT_EQ(Services().dialogs[1].dialog.fileName, Q("/roms/one.rom"));
    EXPECT_EQ(Services().dialogs[2].dialog.fileName, Q("/roms/two.rom"));
    EXPECT_EQ(form->fileDialogs().cartridge2.fileName, Q("/roms/three.rom"));
    EXPECT_EQ(form->fileDialogs().cartridge1.fileName, QString());
}

INSTANTIATE_TEST_SUITE_P(ButtonAndDoubleClick, Cartridge2BrowseTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return std::string(param.param ? "DoubleClick" : "Button");
                         });

TEST_F(EditingRulesTest, CancelledBrowseKeepsTheFieldButTheFolderTakenFromTheEmulator) {
    prefs::PreferenceStrings& strings = form->preferenceStrings();
    strings.emulatorPath = "C:\\FMSX\\fmsx-dos.exe";
    Part<platform::Edit>(*form, "driveAEdit")->setText(Q("/old/a.dsk"));
    Part<platform::Edit>(*form, "driveBEdit")->setText(Q("/old/b.dsk"));
    Services().fileAnswers = {std::nullopt};  // then nothing scripted: cancel again

    click(Part<platform::Button>(*form, "browseDriveAButton"));

    ASSERT_EQ(Services().dialogs.size(), 1u);
    EXPECT_EQ(Services().dialogs[0].dialog.initialDir, Q("C:\\FMSX\\"));
    EXPECT_EQ(Part<platform::Edit>(*form, "driveAEdit")->text(), Q("/old/a.dsk"));
    EXPECT_EQ(strings.diskFolder, "C:\\FMSX\\");
    EXPECT_EQ(strings.romFolder, "");
    EXPECT_EQ(strings.tapeFolder, "");
    EXPECT_EQ(form->fileDialogs().driveA.fileName, QString());

    click(Part<platform::Button>(*form, "browseDriveBButton"));

    ASSERT_EQ(Services().dialogs.size(), 2u);
    EXPECT_EQ(Services().dialogs[1].dialog.initialDir, Q("C:\\FMSX\\"));
    EXPECT_EQ(Part<platform::Edit>(*form, "driveBEdit")->text(), Q("/old/b.dsk"));
    EXPECT_EQ(strings.diskFolder, "C:\\FMSX\\");
}

TEST_F(EditingRulesTest, BrowseWithNeitherFolderNorEmulatorOpensAtTheDefaultPlace) {
    Services().fileAnswers = {Q("/somewhere/game.rom")};

    click(Part<platform::Button>(*form, "browseCartridge1Button"));

    ASSERT_EQ(Services().dialogs.size(), 1u);
    EXPECT_EQ(Services().dialogs[0].dialog.initialDir, QString());
    EXPECT_EQ(form->preferenceStrings().romFolder, "");
    EXPECT_EQ(Part<platform::Edit>(*form, "cartridge1Edit")->text(), Q("/somewhere/game.rom"));
}

// ---------------------------------------------------------- dependent controls

// The eight sound controls in a row, 1 for enabled: speaker channels, quality,
// stereo bar and field, reverb bar and field, chorus bar and field.
QString SoundControlsEnabled(const MainWindow& form) {
    QString states;
    for (const char* name : {"speakerChannelsEdit", "soundQualitySlider", "stereoSlider", "stereoEdit", "reverbSlider",
                             "reverbEdit", "chorusSlider", "chorusEdit"}) {
        const QWidget* w = Part<QWidget>(form, name);
        states += w->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    }
    return states;
}

enum class By { User, Code };

struct RadioStep {
    By by;
    const char* radio;  // object name
    const char* expected;
};

class DependentControlsTest : public EditingRulesTest {
protected:
    void apply(const RadioStep& step) {
        platform::RadioButton* radio = Part<platform::RadioButton>(*form, step.radio);
        if (step.by == By::User) {
            click(radio);
        } else {
            radio->setChecked(true);
        }
    }

    // "RAM 128KB [64 128 256] VRAM 128KB [32 64 128]": the selected size and
    // the enabled buttons of each group.
    QString memory() const {
        const auto group = [](const char* title, std::initializer_list<std::pair<platform::RadioButton*, const char*>> buttons) {
            QString selected = QStringLiteral("-");
            QStringList enabled;
            for (const auto& [button, size] : buttons) {
                if (button->isChecked()) selected = QString::fromLatin1(size) + QStringLiteral("KB");
                if (button->isEnabled()) enabled << QString::fromLatin1(size);
            }
            return QStringLiteral("%1 %2 [%3]").arg(QLatin1String(title), selected, enabled.join(QLatin1Char(' ')));
        };
        return group("RAM", {{Part<platform::RadioButton>(*form, "ram64KRadio"), "64"},
                             {Part<platform::RadioButton>(*form, "ram128KRadio"), "128"},
                             {Part<platform::RadioButton>(*form, "ram256KRadio"), "256"}}) +
               QLatin1Char(' ') +
               group("VRAM", {{Part<platform::RadioButton>(*form, "vram32KRadio"), "32"},
                              {Part<platform::RadioButton>(*form, "vram64KRadio"), "64"},
                              {Part<platform::RadioButton>(*form, "vram128KRadio"), "128"}});
    }
};

TEST_F(DependentControlsTest, SoundSourceEnablesItsOwnControls) {
    EXPECT_EQ(SoundControlsEnabled(*form), Q("00000000"));  // auto-detect at start
    const RadioStep steps[] = {
        {By::User, "soundSourceSoundBlasterRadio", "01000000"},  // Sound Blaster: quality only
        {By::User, "soundSourceAwe32Radio", "00111111"},         // SB AWE32: the six levels
        {By::User, "soundSourceSilentRadio", "00000000"},        // silent
        {By::User, "soundSourceSpeakerRadio", "10000000"},       // built-in speaker: channels
        {By::User, "soundSourceGravisRadio", "00000000"},        // Gravis Ultrasound
        {By::Code, "soundSourceAwe32Radio", "00111111"},         // a file selects SB AWE32
        {By::Code, "soundSourceSoundBlasterRadio", "01000000"},
        {By::User, "soundSourceAutoRadio", "00000000"},  // auto-detect
    };
    for (const RadioStep& step : steps) {
        SCOPED_TRACE(Part<platform::RadioButton>(*form, step.radio)->objectName().toStdString());
        apply(step);
        EXPECT_EQ(SoundControlsEnabled(*form), Q(step.expected));
    }
}

TEST_F(DependentControlsTest, VersionPresetsMemoryOnlyWhenItChanges) {
    EXPECT_EQ(memory(), Q("RAM 128KB [64 128 256] VRAM 128KB [32 64 128]"));  // start state
    const RadioStep steps[] = {
        {By::User, "ram256KRadio", "RAM 256KB [64 128 256] VRAM 128KB [32 64 128]"},
        {By::User, "vram64KRadio", "RAM 256KB [64 128 256] VRAM 64KB [32 64 128]"},
        {By::User, "msx1Radio", "RAM 64KB [64 128 256] VRAM 32KB [32]"},
        // Back to MSX2: the preset, not the earlier choices.
        {By::User, "msx2Radio", "RAM 128KB [64 128 256] VRAM 128KB [64 128]"},
        {By::User, "ram256KRadio", "RAM 256KB [64 128 256] VRAM 128KB [64 128]"},
        {By::User, "vram64KRadio", "RAM 256KB [64 128 256] VRAM 64KB [64 128]"},
        // Clicking the selected version changes nothing.
        {By::User, "msx2Radio", "RAM 256KB [64 128 256] VRAM 64KB [64 128]"},
        // MSX2 to MSX2+ presets as well.
        {By::User, "msx2PlusRadio", "RAM 128KB [64 128 256] VRAM 128KB [64 128]"},
        {By::User, "vram64KRadio", "RAM 128KB [64 128 256] VRAM 64KB [64 128]"},
        // Code selecting a version runs the rule too, but not on reselecting.
        {By::Code, "msx2PlusRadio", "RAM 128KB [64 128 256] VRAM 64KB [64 128]"},
        {By::Code, "msx1Radio", "RAM 64KB [64 128 256] VRAM 32KB [32]"},
        {By::User, "ram256KRadio", "RAM 256KB [64 128 256] VRAM 32KB [32]"},
        {By::Code, "msx1Radio", "RAM 256KB [64 128 256] VRAM 32KB [32]"},
        {By::Code, "msx2Radio", "RAM 128KB [64 128 256] VRAM 128KB [64 128]"},
    };
    for (const RadioStep& step : steps) {
        SCOPED_TRACE(Part<platform::RadioButton>(*form, step.radio)->objectName().toStdString() +
                     (step.by == By::Code ? " by code" : ""));
        apply(step);
        EXPECT_EQ(memory(), Q(step.expected));
        EXPECT_TRUE(Part<platform::RadioButton>(*form, step.radio)->isChecked());
    }
}

// ------------------------------------------------------------- numeric fields

// The numbers that the CPU speed and update period rules touch.
struct Numbers {
    int speed;
    int maximum;
    const char* speedText;
    const char* maxText;
    const char* periodText;
};

constexpr int kDesignSpeed = 100;  // cpuSpeedSlider's position and maximum at start
constexpr int kDesignMax = 500;

struct FieldCase {
    const char* name;
    const char* field;    // object name
    int speed;            // the CPU speed bar's position, set first
    int maximum;          // and its maximum
    const char* preset;   // text put into the field by code (as a file can), or nullptr
    const char* typed;    // the whole text typed by the user, or nullptr
    const char* button;   // the button clicked instead of a commit, or nullptr
    Numbers expected;
    const char* error;  // the error box's text, or nullptr for none
};

void PrintTo(const FieldCase& c, std::ostream* out) { *out << c.name; }

class NumericFieldTest : public EditingRulesTest {
protected:
    void arrange(const FieldCase& c) {
        Part<platform::TrackBar>(*form, "cpuSpeedSlider")->setMaximumAboveMinimum(c.maximum);
        Part<platform::TrackBar>(*form, "cpuSpeedSlider")->setValue(c.speed);
        ASSERT_EQ(Part<platform::Edit>(*form, "cpuSpeedEdit")->text(),
                  QString::number(Part<platform::TrackBar>(*form, "cpuSpeedSlider")->value()));
        platform::Edit* field = Part<platform::Edit>(*form, c.field);
        if (c.preset) field->setText(Q(c.preset));
        if (c.typed) retype(field, Q(c.typed));
    }

    void expectNumbers(const FieldCase& c) {
        EXPECT_EQ(Part<platform::TrackBar>(*form, "cpuSpeedSlider")->value(), c.expected.speed);
        EXPECT_EQ(Part<platform::TrackBar>(*form, "cpuSpeedSlider")->maximum(), c.expected.maximum);
        EXPECT_EQ(Part<platform::TrackBar>(*form, "cpuSpeedSlider")->minimum(), 0);
        EXPECT_EQ(Part<platform::Edit>(*form, "cpuSpeedEdit")->text(), Q(c.expected.speedText));
        EXPECT_EQ(Part<platform::Edit>(*form, "maxSpeedEdit")->text(), Q(c.expected.maxText));
        EXPECT_EQ(Part<platform::Edit>(*form, "updatePeriodEdit")->text(), Q(c.expected.periodText));
        if (c.error) {
            EXPECT_THAT(Services().errorBoxes, ElementsAre(Q(c.error)));
        } else {
            EXPECT_THAT(Services().errorBoxes, IsEmpty());
        }
    }
};

constexpr const char* kSpeed = "cpuSpeedEdit";
constexpr const char* kMax = "maxSpeedEdit";
constexpr const char* kPeriod = "updatePeriodEdit";

// Committed by Enter and by leaving the field; each case runs both ways.
const FieldCase kCommits[] = {
    {"SpeedZero", kSpeed, 100, 500, nullptr, "0", nullptr, {1, 500, "1", "500", "2"}, nullptr},
    // With a maximum of 0 the bar holds 0, and the field shows it.
    {"SpeedZeroWithMaximumZero", kSpeed, 0, 0, nullptr, "0", nullptr, {0, 0, "0", "500", "2"}, nullptr},
    {"SpeedAboveMaximumZero", kSpeed, 0, 0, nullptr, "7", nullptr, {0, 0, "0", "500", "2"}, nullptr},
    {"SpeedNegative", kSpeed, 100, 500, nullptr, "-5", nullptr, {1, 500, "1", "500", "2"}, nullptr},
    {"SpeedAboveMax", kSpeed, 100, 500, nullptr, "600", nullptr, {500, 500, "500", "500", "2"}, nullptr},
    {"SpeedEmpty", kSpeed, 42, 500, nullptr, "", nullptr, {42, 500, "42", "500", "2"}, nullptr},
    {"SpeedLeadingZero", kSpeed, 100, 500, nullptr, "050", nullptr, {50, 500, "50", "500", "2"}, nullptr},
    // The bar does not move, so nothing rewrites the text.
    {"SpeedSamePosition", kSpeed, 100, 500, nullptr, "0100", nullptr, {100, 500, "0100", "500", "2"}, nullptr},
    {"SpeedNotInteger", kSpeed, 100, 500, nullptr, "12a", nullptr, {100, 500, "12a", "500", "2"},
     "'12a' は整数ではありません。"},

    {"MaxBelowSpeed", kMax, 300, 500, nullptr, "200", nullptr, {200, 200, "200", "200", "2"}, nullptr},
    {"MaxZero", kMax, 100, 500, nullptr, "0", nullptr, {0, 0, "0", "0", "2"}, nullptr},
    {"MaxAboveSpeed", kMax, 100, 500, nullptr, "1000", nullptr, {100, 1000, "100", "1000", "2"}, nullptr},
    // The maximum stays within the bar's range, and the field shows it.
    {"MaxNegative", kMax, 100, 500, nullptr, "-3", nullptr, {0, 0, "0", "0", "2"}, nullptr},
    {"MaxSixDigits", kMax, 100, 500, "123456", nullptr, nullptr, {100, 99999, "100", "99999", "2"}, nullptr},
    {"MaxEmpty", kMax, 100, 300, nullptr, "", nullptr, {100, 300, "100", "300", "2"}, nullptr},
    {"MaxNotInteger", kMax, 100, 500, nullptr, "5x", nullptr, {100, 500, "100", "5x", "2"},
     "'5x' は整数ではありません。"},

    {"PeriodEmpty", kPeriod, 100, 500, "5", "", nullptr, {100, 500, "100", "500", "2"}, nullptr},
    {"PeriodZero", kPeriod, 100, 500, nullptr, "0", nullptr, {100, 500, "100", "500", "1"}, nullptr},
    {"PeriodNegative", kPeriod, 100, 500, nullptr, "-4", nullptr, {100, 500, "100", "500", "1"}, nullptr},
    {"PeriodLeadingZeros", kPeriod, 100, 500, nullptr, "007", nullptr, {100, 500, "100", "500", "007"}, nullptr},
    {"PeriodAboveMax", kPeriod, 100, 500, "1000", nullptr, nullptr, {100, 500, "100", "500", "999"}, nullptr},
    {"PeriodNotInteger", kPeriod, 100, 500, nullptr, "1x", nullptr, {100, 500, "100", "500", "1x"},
     "'1x' は整数ではありません。"},
};

enum class Commit { Enter, Leave };

void PrintTo(Commit commit, std::ostream* out) { *out << (commit == Commit::Enter ? "Enter" : "Leave"); }

class CommitTest : public NumericFieldTest,
                   public ::testing::WithParamInterface<std::tuple<FieldCase, Commit>> {};

TEST_P(CommitTest, FieldSettlesOnCommit) {
    const auto& [c, commit] = GetParam();
    arrange(c);
    ASSERT_FALSE(HasFatalFailure());
    platform::Edit* field = Part<platform::Edit>(*form, c.field);
    if (!field->hasFocus()) focus(field);
    ASSERT_THAT(Services().errorBoxes, IsEmpty());

    if (commit == Commit::Enter) {
        QTest::keyClick(field, Qt::Key_Return);
    } else {
        QTest::keyClick(field, Qt::Key_Tab);
        EXPECT_FALSE(field->hasFocus());
    }

    expectNumbers(c);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, CommitTest, ::testing::Combine(::testing::ValuesIn(kCommits), ::testing::Values(Commit::Enter, Commit::Leave)),
    [](const ::testing::TestParamInfo<std::tuple<FieldCase, Commit>>& param) {
        return std::string(std::get<0>(param.param).name) +
               (std::get<1>(param.param) == Commit::Enter ? "_Enter" : "_Leave");
    });

// Buttons clicked while the focus is elsewhere, so no field commit comes first.
const FieldCase kButtons[] = {
    // At the ends of the range a step only brings the field into step.
    {"CpuDownAtZero", kSpeed, 0, 500, "7", nullptr, "cpuSpeedDown1Button", {0, 500, "0", "500", "2"}, nullptr},
    {"CpuDown", kSpeed, 100, 500, nullptr, nullptr, "cpuSpeedDown1Button", {99, 500, "99", "500", "2"}, nullptr},
    {"CpuDown2AtFive", kSpeed, 5, 500, nullptr, nullptr, "cpuSpeedDown10Button", {0, 500, "0", "500", "2"}, nullptr},
    {"CpuUp2NearMax", kSpeed, 497, 500, nullptr, nullptr, "cpuSpeedUp10Button", {500, 500, "500", "500", "2"}, nullptr},
    {"CpuUpAtMax", kSpeed, 500, 500, "499", nullptr, "cpuSpeedUp1Button", {500, 500, "500", "500", "2"}, nullptr},

    {"SetMax", kMax, 400, 500, "300", nullptr, "maxSpeedApplyButton", {300, 300, "300", "300", "2"}, nullptr},
    {"SetMaxSixDigits",
     kMax,
     100,
     500,
     "123456",
     nullptr,
     "maxSpeedApplyButton",
     {100, 99999, "100", "99999", "2"},
     nullptr},
    // "設定" does not refill an empty field.
    {"SetMaxEmpty",
     kMax,
     100,
     500,
     "",
     nullptr,
     "maxSpeedApplyButton",
     {100, 500, "100", "", "2"},
     "'' は整数ではありません。"},

    {"PeriodDown", kPeriod, 100, 500, "5", nullptr, "updatePeriodDownButton", {100, 500, "100", "500", "4"}, nullptr},
    {"PeriodDownLeadingZeros",
     kPeriod,
     100,
     500,
     "007",
     nullptr,
     "updatePeriodDownButton",
     {100, 500, "100", "500", "6"},
     nullptr},
    {"PeriodDownAtOne",
     kPeriod,
     100,
     500,
     "1",
     nullptr,
     "updatePeriodDownButton",
     {100, 500, "100", "500", "1"},
     nullptr},
    {"PeriodUpAtMax",
     kPeriod,
     100,
     500,
     "999",
     nullptr,
     "updatePeriodUpButton",
     {100, 500, "100", "500", "999"},
     nullptr},
    {"PeriodUpAtZero", kPeriod, 100, 500, "0", nullptr, "updatePeriodUpButton", {100, 500, "100", "500", "1"}, nullptr},
    {"PeriodDownEmpty",
     kPeriod,
     100,
     500,
     "",
     nullptr,
     "updatePeriodDownButton",
     {100, 500, "100", "500", ""},
     "'' は整数ではありません。"},
    {"PeriodUpEmpty",
     kPeriod,
     100,
     500,
     "",
     nullptr,
     "updatePeriodUpButton",
     {100, 500, "100", "500", ""},
     "'' は整数ではありません。"},
    {"PeriodUpNotInteger",
     kPeriod,
     100,
     500,
     "abc",
     nullptr,
     "updatePeriodUpButton",
     {100, 500, "100", "500", "abc"},
     "'abc' は整数ではありません。"},

    // Clicking a button takes the focus, so the field typed in commits first:
    // an emptied field is refilled before the button reads it.
    {"TypedEmptyMaxThenSet", kMax, 100, 500, nullptr, "", "maxSpeedApplyButton", {100, 500, "100", "500", "2"}, nullptr},
    {"TypedNegativeMaxThenSet", kMax, 100, 500, nullptr, "-50", "maxSpeedApplyButton", {0, 0, "0", "0", "2"},
     nullptr},
    // Leaving for "設定" fails; the click that follows does not say it again.
    {"TypedBadMaxThenSet", kMax, 100, 500, nullptr, "xyz", "maxSpeedApplyButton", {100, 500, "100", "xyz", "2"},
     "'xyz' は整数ではありません。"},
    {"TypedEmptyPeriodThenUp", kPeriod, 100, 500, nullptr, "", "updatePeriodUpButton", {100, 500, "100", "500", "3"},
     nullptr},
};

class ButtonTest : public NumericFieldTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(ButtonTest, ButtonStepsOrSetsTheField) {
    const FieldCase& c = GetParam();
    arrange(c);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_THAT(Services().errorBoxes, IsEmpty());

    click(Part<platform::Button>(*form, c.button));

    expectNumbers(c);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ButtonTest, ::testing::ValuesIn(kButtons),
                         [](const ::testing::TestParamInfo<FieldCase>& param) { return std::string(param.param.name); });

// A bad maximum is reported once per request of the user's: leaving the
// field for "設定" is one, and each later press of the button another, by the
// keyboard or the mouse, also after an error box took a press's release.
TEST_F(NumericFieldTest, BadMaximumIsReportedOncePerRequest) {
    auto* field = testing_support::Part<platform::Edit>(*form, "maxSpeedEdit");
    auto* apply = testing_support::Part<platform::Button>(*form, "maxSpeedApplyButton");
    const struct {
        const char* name;
        std::function<void()> leave;  // from the field onto the button
        std::function<void()> again;  // one more request
    } ways[] = {
        {"keyboard", [&] { QTest::keyClick(field, Qt::Key_Tab); }, [&] { QTest::keyClick(apply, Qt::Key_Space); }},
        {"mouse", [&] { QTest::mouseClick(apply, Qt::LeftButton); }, [&] { QTest::mouseClick(apply, Qt::LeftButton); }},
        {"mouse, release taken by the box", [&] { QTest::mousePress(apply, Qt::LeftButton); },
         [&] { QTest::mouseClick(apply, Qt::LeftButton); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        Services() = {};
        retype(field, Q("xyz"));
        way.leave();
        ASSERT_EQ(QApplication::focusWidget(), apply);
        EXPECT_EQ(Services().errorBoxes.size(), 1u);
        way.again();
        EXPECT_EQ(Services().errorBoxes.size(), 2u);
        way.again();
        EXPECT_EQ(Services().errorBoxes.size(), 3u);
        EXPECT_EQ(field->text(), Q("xyz"));
        QTest::qWait(10);
    }
}

TEST_F(NumericFieldTest, UntilCommittedTheCpuSpeedFieldLeavesTheBarAlone) {
    retype(Part<platform::Edit>(*form, "cpuSpeedEdit"), Q("250"));
    EXPECT_EQ(Part<platform::TrackBar>(*form, "cpuSpeedSlider")->value(), kDesignSpeed);
    EXPECT_EQ(Part<platform::TrackBar>(*form, "cpuSpeedSlider")->maximum(), kDesignMax);
    QTest::keyClick(Part<platform::Edit>(*form, "cpuSpeedEdit"), Qt::Key_Return);
    EXPECT_EQ(Part<platform::TrackBar>(*form, "cpuSpeedSlider")->value(), 250);
    EXPECT_EQ(Part<platform::Edit>(*form, "cpuSpeedEdit")->text(), Q("250"));
    // Enter in a field presses no button (Run would beep without an emulator).
    EXPECT_EQ(Services().beeps, 0);
    EXPECT_THAT(Services().errorBoxes, IsEmpty());
}

// The SB AWE32 levels follow each keystroke; each pair works alike.
struct Level {
    const char* name;
    const char* bar;  // object names
    const char* field;
    int design;  // the bar's position at start
};

void PrintTo(const Level& level, std::ostream* out) { *out << level.name; }

const Level kLevels[] = {
    {"Stereo", "stereoSlider", "stereoEdit", 0},
    {"Reverb", "reverbSlider", "reverbEdit", 7},
    {"Chorus", "chorusSlider", "chorusEdit", 0},
};

class LevelTest : public EditingRulesTest, public ::testing::WithParamInterface<Level> {
protected:
    void SetUp() override {
        EditingRulesTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        click(Part<platform::RadioButton>(*form, "soundSourceAwe32Radio"));  // the levels are enabled for SB AWE32 only
        bar = Part<platform::TrackBar>(*form, GetParam().bar);
        field = Part<platform::Edit>(*form, GetParam().field);
        ASSERT_TRUE(field->isEnabled());
        ASSERT_EQ(bar->value(), GetParam().design);
        ASSERT_EQ(field->text(), QString::number(GetParam().design));
    }

    platform::TrackBar* bar = nullptr;
    platform::Edit* field = nullptr;
};

TEST_P(LevelTest, TypingAboveTheRangeSettlesAtTheTop) {
    retype(field, Q("4"));
    EXPECT_EQ(bar->value(), 4);
    QTest::keyClicks(field, Q("2"));
    EXPECT_EQ(bar->value(), 42);
    EXPECT_EQ(field->text(), Q("42"));

    focus(field);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, Q("150"));
    EXPECT_EQ(field->text(), Q("100"));
    EXPECT_EQ(bar->value(), 100);
    EXPECT_THAT(Services().errorBoxes, IsEmpty());

    // The bar moved by the user writes its field.
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_Left);
    EXPECT_EQ(bar->value(), 99);
    EXPECT_EQ(field->text(), Q("99"));
}

TEST_P(LevelTest, DeletingEveryDigitLeavesTheBarWhereItWas) {
    retype(field, QString());
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(bar->value(), GetParam().design);
    EXPECT_THAT(Services().errorBoxes, IsEmpty());
}

TEST_P(LevelTest, ALoneMinusSignIsReportedAtOnce) {
    focus(field);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Minus);
    EXPECT_EQ(field->text(), Q("-"));
    EXPECT_THAT(Services().errorBoxes, ElementsAre(Q("'-' は整数ではありません。")));
    EXPECT_EQ(bar->value(), GetParam().design);
}

// A field left showing "4x" after its error box is no 4: Run refuses, and
// goes ahead once the field holds a number again.
TEST_P(LevelTest, AFieldLeftInvalidRefusesRunUntilItHoldsANumber) {
    ASSERT_TRUE(QDir(dir.path()).mkpath(Q("emu")));
    testing_support::WriteFileBytes(dir.filePath(Q("emu/fmsx-dos.exe")), "#!/bin/sh\n");
    form->preferenceStrings().emulatorPath = platform::ToBytes(dir.filePath(Q("emu/fmsx-dos.exe")));
    retype(field, Q("4"));
    QTest::keyClicks(field, Q("x"));
    ASSERT_EQ(field->text(), Q("4x"));
    ASSERT_EQ(bar->value(), 4);
    Services() = {};

    Part<QAction>(*form, "runAction")->trigger();
    EXPECT_TRUE(Services().starts.empty());
    EXPECT_EQ(Services().messages, std::vector<QString>{Q("'4x' は整数ではありません。")});
    EXPECT_FALSE(QFile::exists(dir.filePath(Q("emu/Pelarune.tmp"))));

    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_TRUE(testing_support::AndWaitForRun(*form, [&] { Part<QAction>(*form, "runAction")->trigger(); }));
    EXPECT_EQ(Services().starts.size(), 1u);
}

// The speed and the update period left at "4x" after their error box: Run
// neither takes the bar's old speed nor writes "4x".
TEST_F(EditingRulesTest, AFieldLeftInvalidAfterItsErrorRefusesRun) {
    ASSERT_TRUE(QDir(dir.path()).mkpath(Q("emu")));
    testing_support::WriteFileBytes(dir.filePath(Q("emu/fmsx-dos.exe")), "#!/bin/sh\n");
    form->preferenceStrings().emulatorPath = platform::ToBytes(dir.filePath(Q("emu/fmsx-dos.exe")));
    for (const char* name : {"cpuSpeedEdit", "updatePeriodEdit"}) {
        SCOPED_TRACE(name);
        auto* field = Part<platform::Edit>(*form, name);
        const QString before = field->text();
        retype(field, Q("4x"));
        QTest::keyClick(field, Qt::Key_Tab);
        ASSERT_FALSE(field->hasFocus());
        ASSERT_EQ(field->text(), Q("4x"));
        Services() = {};

        EXPECT_FALSE(testing_support::AndWaitForRun(*form, [&] { Part<QAction>(*form, "runAction")->trigger(); }));
        EXPECT_TRUE(Services().starts.empty());
        EXPECT_EQ(Services().messages, std::vector<QString>{Q("'4x' は整数ではありません。")});
        EXPECT_FALSE(QFile::exists(dir.filePath(Q("emu/Pelarune.tmp"))));
        field->setText(before);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelTest, ::testing::ValuesIn(kLevels),
                         [](const ::testing::TestParamInfo<Level>& param) { return std::string(param.param.name); });

// An input method in full-width mode types full-width digits and signs: every
// numeric field takes them as ASCII, at once.
// The CPU bar's end ticks carry the range they mark, the maximum as set.
TEST_F(EditingRulesTest, TheCpuBarsEndsShowItsRange) {
    const auto* low = Part<QLabel>(*form, "cpuSpeedMinimumLabel");
    const auto* high = Part<QLabel>(*form, "cpuSpeedMaximumLabel");
    EXPECT_EQ(low->text(), Q("0"));
    EXPECT_EQ(high->text(), Q("500"));
    retype(Part<platform::Edit>(*form, "maxSpeedEdit"), Q("300"));
    QTest::keyClick(Part<platform::Edit>(*form, "maxSpeedEdit"), Qt::Key_Return);
    EXPECT_EQ(Part<platform::TrackBar>(*form, "cpuSpeedSlider")->maximum(), 300);
    EXPECT_EQ(high->text(), Q("300"));
}

TEST_F(EditingRulesTest, FullWidthDigitsTypedIntoANumericFieldBecomeAscii) {
    click(Part<platform::RadioButton>(*form, "soundSourceAwe32Radio"));
    const struct {
        platform::Edit* field;
        const char* typed;
        const char* shown;
    } cases[] = {
        {Part<platform::Edit>(*form, "cpuSpeedEdit"), "２５０", "250"},
        {Part<platform::Edit>(*form, "maxSpeedEdit"), "７００", "700"},
        {Part<platform::Edit>(*form, "updatePeriodEdit"), "３", "3"},
        {Part<platform::Edit>(*form, "stereoEdit"), "４２", "42"},
        {Part<platform::Edit>(*form, "reverbEdit"), "１５０", "100"},
        {Part<platform::Edit>(*form, "chorusEdit"), "９", "9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field->objectName().toStdString());
        focus(c.field);
        QTest::keyClick(c.field, Qt::Key_A, Qt::ControlModifier);
        QInputMethodEvent commit;
        commit.setCommitString(Q(c.typed));
        QCoreApplication::sendEvent(c.field, &commit);
        QTest::keyClick(c.field, Qt::Key_Return);
        EXPECT_EQ(c.field->text(), Q(c.shown));
    }
    EXPECT_EQ(Part<platform::TrackBar>(*form, "cpuSpeedSlider")->value(), 250);
    EXPECT_EQ(Part<platform::TrackBar>(*form, "cpuSpeedSlider")->maximum(), 700);
    EXPECT_EQ(Part<platform::TrackBar>(*form, "stereoSlider")->value(), 42);
    EXPECT_EQ(Part<platform::TrackBar>(*form, "reverbSlider")->value(), 100);
    EXPECT_EQ(Part<platform::TrackBar>(*form, "chorusSlider")->value(), 9);
    EXPECT_THAT(Services().errorBoxes, IsEmpty());
}

// Typed digits must be ASCII for the conversion, so the field asks the input
// method for Latin digits while it has the focus.
TEST_F(EditingRulesTest, MaxSpeedFieldAsksTheInputMethodForLatinDigits) {
    focus(Part<platform::Edit>(*form, "maxSpeedEdit"));
    ASSERT_EQ(QGuiApplication::focusObject(), Part<platform::Edit>(*form, "maxSpeedEdit"));
    QInputMethodQueryEvent query(Qt::ImHints);
    QCoreApplication::sendEvent(QGuiApplication::focusObject(), &query);
    const auto hints = static_cast<Qt::InputMethodHints>(query.value(Qt::ImHints).toInt());
    EXPECT_TRUE(hints & (Qt::ImhDigitsOnly | Qt::ImhPreferNumbers | Qt::ImhLatinOnly)) << hints;
}

}  // namespace
