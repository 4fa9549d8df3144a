// Save, Load, Quit, help and about, driven through the real main window with
// the file dialogs scripted; plus a round-trip property over generated states.
#include "run_waiting.h"
#include "launch/launch_settings.h"
#include "platform/application.h"
#include "platform/bytes.h"
#include "platform/controls.h"
#include "support/every_setting.h"
#include "support/scoped_env.h"
#include "support/scripted_services.h"
#include "support/test_files.h"
#include "ui/main_window.h"
#include "ui/about_window.h"
#include "ui/run_preview_window.h"
#include "ui/window_parts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using testing_support::FileBytes;
using testing_support::OptionBytes;
using testing_support::Part;
using testing_support::Services;
using testing_support::WriteFileBytes;

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// Every setting control's visible state, to show that a command changed none.
std::vector<std::string> Snapshot(const MainWindow& form) {
    // Records every setting control as "objectName=value" and skips other widgets. Radio buttons,
    // bars and edits also note when they are disabled, and bars include their maximum, so a change
    // of range or enabling shows up as a difference. Combo boxes give both index and text. Check
    // boxes and the memo give only their state or text.
    std::vector<std::string> state;
    for (const QWidget* w : form.findChildren<QWidget*>()) {
        std::string value;
        if (const auto* r = qobject_cast<const platform::RadioButton*>(w)) {
            value = std::to_string(r->isChecked()) + (r->isEnabled() ? "" : " disabled");
        } else if (const auto* b = qobject_cast<const QCheckBox*>(w)) {
            value = std::to_string(b->isChecked());
        } else if (const auto* t = qobject_cast<const platform::TrackBar*>(w)) {
            value =
                std::to_string(t->value()) + "/" + std::to_string(t->maximum()) + (t->isEnabled() ? "" : " disabled");
        } else if (const auto* e = qobject_cast<const platform::Edit*>(w)) {
            value = e->text().toStdString() + (e->isEnabled() ? "" : " disabled");
        } else if (const auto* m = qobject_cast<const platform::Memo*>(w)) {
            value = m->text().toStdString();
        } else if (const auto* box = qobject_cast<const platform::ComboBox*>(w)) {
            value = std::to_string(box->currentIndex()) + " " + box->currentText().toStdString();
        } else {
            continue;
        }
        // Keying each entry by object name lets snapshots of two separate windows be compared,
        // because both build the same named controls.
        state.push_back(w->objectName().toStdString() + "=" + value);
    }
    // Sorting makes the result independent of the order findChildren returns, so only names and
    // values decide equality.
    std::sort(state.begin(), state.end());
    return state;
}

// A state far from the creation state, media fields and memo included.
void SetBusyState(MainWindow& c) {
    // The paths carry spaces, non-ASCII text and backslashes, which the expected file below shows
    // written inside double quotes.
    Part<platform::Edit>(c, "cartridge1Edit")->setText(Q("/roms/ゲーム 1.rom"));
    Part<platform::Edit>(c, "cartridge2Edit")->setText(Q("/roms/b.rom"));
    Part<platform::Edit>(c, "driveAEdit")->setText(Q("C:\\MSX\\GAME 1.DSK"));
    Part<platform::Edit>(c, "driveBEdit")->setText(Q("/disks/b.dsk"));
    Part<platform::Edit>(c, "tapeEdit")->setText(Q("/tapes/t.cas"));
    Part<platform::ComboBox>(c, "mapper1Combo")->selectItem(3);
    Part<platform::ComboBox>(c, "mapper2Combo")->selectItem(5);
    // MSX1 is chosen before the RAM size because choosing the version presets the sizes. Setting
    // RAM afterwards keeps 256K instead of the preset, while VRAM keeps its MSX1 preset.
    Part<platform::RadioButton>(c, "msx1Radio")->setChecked(true);
    Part<platform::RadioButton>(c, "palRadio")->setChecked(true);
    Part<platform::TrackBar>(c, "cpuSpeedSlider")->setValue(250);
    Part<platform::RadioButton>(c, "fmMpu401Radio")->setChecked(true);
    Part<platform::RadioButton>(c, "sccOffRadio")->setChecked(true);
    Part<platform::RadioButton>(c, "soundSourceAwe32Radio")->setChecked(true);
    Part<platform::TrackBar>(c, "stereoSlider")->setValue(30);
    Part<platform::TrackBar>(c, "reverbSlider")->setValue(40);
    Part<platform::TrackBar>(c, "chorusSlider")->setValue(50);
    Part<platform::RadioButton>(c, "videoMode640x480Radio")->setChecked(true);
    Part<QCheckBox>(c, "vgaModeCheck")->setChecked(true);
    Part<QCheckBox>(c, "spriteLimitCheck")->setChecked(true);
    Part<platform::Edit>(c, "updatePeriodEdit")->setText(Q("7"));
    Part<platform::RadioButton>(c, "screenAdjustBothRadio")->setChecked(true);
    Part<platform::RadioButton>(c, "ram256KRadio")->setChecked(true);
    Part<QCheckBox>(c, "swapButtonsCheck")->setChecked(true);
    // The memo uses CRLF line ends, and its lines come back verbatim at the end of the saved file
    // after an empty line.
    Part<platform::Memo>(c, "otherOptionsMemo")->setText(Q("-joy 1\r\n-msx1\r\nメモ"));
}

// Each test gets a fresh temporary folder and a window built from a preferences path that cannot
// exist, so no earlier state leaks in.
class SettingsCommands : public ::testing::Test {
public:
    void SetUp() override {
        // An ASSERT in SetUp stops the test before any window is built on an invalid folder.
        ASSERT_TRUE(dir.isValid());
        // No preferences file: the window opens in its creation state.
        form = std::make_unique<MainWindow>(dir.filePath(Q("absent/Pelarune.dat")));
    }

    // Absolute path of a name inside the test's temporary folder.
    QString path(const char* name) const { return dir.filePath(Q(name)); }
    MainWindow& c() const { return *form; }

    // Keyboard clicks and focus checks need the window to be the active one, so this waits until
    // the window system reports it active.
    void showActive() {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // Presses the key while the given edit box has the focus.
    void pressIn(QWidget* edit, Qt::Key key) {
        showActive();
        for (int page = 0; page < Part<QTabWidget>(*form, "settingsPages")->count(); ++page) {
            if (Part<QTabWidget>(*form, "settingsPages")->widget(page)->isAncestorOf(edit))
                Part<QTabWidget>(*form, "settingsPages")->setCurrentIndex(page);
        }
        edit->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), edit);
        QTest::keyClick(edit, key, Qt::ControlModifier);
    }

    // Declared before the window, so the window is destroyed first and the folder is removed only
    // after it.
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> form;
};

// One route to a command: name labels the test instance, and invoke gets the fixture as well so
// routes can use pressIn.
struct Way {
    const char* name;
    std::function<void(SettingsCommands&, MainWindow&)> invoke;
};

// gtest calls this to print the parameter in failure messages.
void PrintTo(const Way& w, std::ostream* os) { *os << w.name; }

class SaveWays : public SettingsCommands, public testing::WithParamInterface<Way> {};
class LoadWays : public SettingsCommands, public testing::WithParamInterface<Way> {};

// The Save command, from the button, the menu item and its shortcut.
const Way kSaveWays[] = {
    {"Button", [](SettingsCommands&, MainWindow& f) { Part<platform::Button>(f, "saveButton")->click(); }},
    {"MenuItem", [](SettingsCommands&, MainWindow& f) { Part<QAction>(f, "saveAction")->trigger(); }},
    {"CtrlSInAnEdit",
     [](SettingsCommands& t, MainWindow& f) { t.pressIn(Part<platform::Edit>(f, "cartridge1Edit"), Qt::Key_S); }},
};
// The Load shortcut is pressed in a different edit from the Save shortcut, so two separate fields
// are shown passing the key on.
const Way kLoadWays[] = {
    {"Button", [](SettingsCommands&, MainWindow& f) { Part<platform::Button>(f, "loadButton")->click(); }},
    {"MenuItem", [](SettingsCommands&, MainWindow& f) { Part<QAction>(f, "loadAction")->trigger(); }},
    {"CtrlLInAnEdit",
     [](SettingsCommands& t, MainWindow& f) { t.pressIn(Part<platform::Edit>(f, "updatePeriodEdit"), Qt::Key_L); }},
};

// The scripted file dialog answers with target. The test then checks that exactly one Save dialog
// was shown with these properties, that nothing was reported or started, and that the file has the
// exact bytes.
TEST_P(SaveWays, WritesWhatRunWouldWriteWithoutTheEmulatorsLocation) {
    SetBusyState(c());
    // The saved file must not depend on where the emulator is, so the window starts with no
    // emulator set.
    ASSERT_TRUE(form->preferenceStrings().emulatorPath.empty());
    const QString target = path("ゲーム設定.plr");
    Services().fileAnswers.push_back(target);

    GetParam().invoke(*this, *form);

    ASSERT_EQ(Services().dialogs.size(), 1u);
    const platform::FileDialog& shown = Services().dialogs[0].dialog;
    EXPECT_EQ(shown.kind, platform::FileDialog::Kind::Save);
    EXPECT_EQ(shown.title, Q("設定ファイルを保存する場所を選んでください"));
    EXPECT_EQ(shown.filter, Q("Pelaruneデータ(*.plr)|*.plr"));
    EXPECT_EQ(shown.defaultExt, Q("plr"));
    EXPECT_TRUE(shown.overwritePrompt);
    EXPECT_EQ(shown.initialDir, platform::FromBytes(form->preferenceStrings().settingsFolder));
    EXPECT_TRUE(Services().messages.empty());
    EXPECT_EQ(Services().beeps, 0);
    EXPECT_TRUE(Services().starts.empty());

    // Each line as the busy state sets it; MSX1 presets VRAM to 32K (2), RAM is then chosen.
    const std::string saved = FileBytes(target).value_or("<unreadable>");
    // Worked examples from the busy state include the following. palRadio gives -ifreq 50. The
    // mapper indices 3 and 5 give -rom 3,5 followed by both cartridges. ram256KRadio gives -ram
    // 16. The MSX1 preset gives -vram 2. The memo follows an empty line.
    EXPECT_EQ(saved, "-msx1\r\n-ifreq 50\r\n-cpuspeed 250\r\n-diska \"C:\\MSX\\GAME 1.DSK\"\r\n-diskb \"/disks/b.dsk\"\r\n"
                     "-rom 3,5\r\n\"/roms/ゲーム 1.rom\"\r\n\"/roms/b.rom\"\r\n-tape \"/tapes/t.cas\"\r\n-fmpac 2\r\n-scc 0\r\n"
                     "-sound 5\r\n-stereo 30\r\n-reverb 40\r\n-chorus 50\r\n-video 2\r\n-modeswitch 1\r\n-sync 1\r\n"
                     "-sprite 1\r\n-uperiod 7\r\n-adjust 3\r\n-ram 16\r\n-vram 2\r\n-swapbuttons 1\r\n\r\n"
                     "-joy 1\r\n-msx1\r\nメモ\r\n");

    // Run at the same moment hands the emulator the same bytes.
    ASSERT_TRUE(QDir(dir.path()).mkdir(Q("emu")));
    // A program of this system's own, so that Run starts it directly.
    WriteFileBytes(path("emu/fmsx-dos.exe"), "#!/bin/sh\n");
    // Pointing the preferences at the script makes Run able to start it.
    form->preferenceStrings().emulatorPath = platform::ToBytes(path("emu/fmsx-dos.exe"));
    // The run's result is discarded. The check that follows reads the options file Run writes
    // beside the emulator, which must match what Save wrote for the same state.
    static_cast<void>(testing_support::AndWaitForRun(*form, [&] { Part<platform::Button>(*form, "runButton")->click(); }));
    EXPECT_EQ(FileBytes(path("emu/Pelarune.tmp")), saved);
}

// Instances are named after Way.name, for example Button or CtrlSInAnEdit.
INSTANTIATE_TEST_SUITE_P(Ways, SaveWays, testing::ValuesIn(kSaveWays),
                         [](const testing::TestParamInfo<Way>& p) { return std::string(p.param.name); });

// The number shown is the number used: every route to a command commits the
// field being edited first, as leaving it would. The menu bar taking the
// focus on its own (Alt, a menu opened and closed) commits nothing.
TEST_F(SettingsCommands, EveryCommandCommitsTheFieldBeingEditedFirst) {
    using testing_support::Part;
    // With no emulator set and no openMSX on PATH, Run ends at once with its message.
    const testing_support::ScopedEnv noOpenMsx("PATH", "/nonexistent");
    // The same ten routes are run against one window, with the scripted services reset between
    // steps.
    showActive();
    // Puts text into an edit the way a user types it. It switches to the page holding the field,
    // focuses it, selects the old text and types over it. Nothing leaves the field, so the text
    // stays uncommitted.
    const auto typeUncommitted = [&](const char* fieldName, const char* text) {
        auto* field = Part<platform::Edit>(*form, fieldName);
        for (int page = 0; page < Part<QTabWidget>(*form, "settingsPages")->count(); ++page) {
            if (Part<QTabWidget>(*form, "settingsPages")->widget(page)->isAncestorOf(field)) {
                Part<QTabWidget>(*form, "settingsPages")->setCurrentIndex(page);
            }
        }
        field->setFocus(Qt::MouseFocusReason);
        field->selectAll();
        QTest::keyClicks(field, Q(text));
        ASSERT_EQ(field->text(), Q(text));
    };
    // The returned closure looks up the focused widget when it runs, not when it is built, so each
    // route sends its key to whatever has the focus at that moment.
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        return [k, modifiers] { QTest::keyClick(QApplication::focusWidget(), k, modifiers); };
    };
    // Alt with the menu letter opens a menu popup, and the item letter is then sent to that popup.
    // A failed ASSERT here returns only from this closure.
    const auto menuKeys = [](Qt::Key menuKey, Qt::Key itemKey) {
        return [menuKey, itemKey] {
            QTest::keyClick(QApplication::focusWidget(), menuKey, Qt::AltModifier);
            QWidget* menu = QApplication::activePopupWidget();
            ASSERT_NE(menu, nullptr);
            QTest::keyClick(menu, itemKey);
        };
    };
    const auto trigger = [&](const char* action) { return [&, action] { Part<QAction>(*form, action)->trigger(); }; };
    // The Alt+S mnemonic is followed by a wait of up to 2000 ms, until either a file dialog or an
    // error box has been recorded.
    const auto saveButtonMnemonic = [&] {
        key(Qt::Key_S, Qt::AltModifier)();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Services().dialogs.empty() || !Services().errorBoxes.empty(); }, 2000));
    };
    // Run has no emulator and no openMSX on PATH, so it ends with a message; the wait is for that
    // message or an error box.
    const auto runButtonMnemonic = [&] {
        key(Qt::Key_R, Qt::AltModifier)();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Services().messages.empty() || !Services().errorBoxes.empty(); }, 2000));
    };
    // save marks routes that open the Save dialog once the field is good. Only those routes get a
    // file answer and have their written file checked.
    const struct {
        const char* name;
        std::function<void()> command;
        bool save;  // the Save dialog opens once the field is good
    } routes[] = {
        {"CtrlS", key(Qt::Key_S, Qt::ControlModifier), true},
        {"FileMenuSave", menuKeys(Qt::Key_F, Qt::Key_S), true},
        {"SaveButtonAltS", saveButtonMnemonic, true},
        {"F5", key(Qt::Key_F5), false},
        {"RunButtonAltR", runButtonMnemonic, false},
        {"FileMenuRun", menuKeys(Qt::Key_F, Qt::Key_R), false},
        {"RunPreview", trigger("runPreviewAction"), false},
        {"MakeDefault", trigger("makeDefaultAction"), false},
        {"RomFolder", trigger("romFolderAction"), false},
        {"SettingsFolder", trigger("settingsFolderAction"), false},
    };
    // Each route is driven twice: once with a good uncommitted value that must be used, and once
    // with a bad one that must stop the command.
    for (const auto& route : routes) {
        SCOPED_TRACE(route.name);
        // The RunPreview route leaves its window shown. Hiding it lets the main window become
        // active again before the next keys.
        form->runPreviewWindow().hide();
        showActive();
        // Assigning an empty value clears every scripted answer and every record from the previous
        // step.
        Services() = {};
        Part<platform::TrackBar>(*form, "cpuSpeedSlider")->setValue(100);
        // With the bar at 100 and "0300" typed, the command must first commit the field. The bar
        // moves to 300 and the field is rewritten as "300", which shows the value went through the
        // bar.
        typeUncommitted("cpuSpeedEdit", "0300");
        const QString target = path((std::string(route.name) + ".plr").c_str());
        if (route.save) Services().fileAnswers.push_back(target);
        // The folder routes get a cancelled folder prompt, so they change nothing beyond
        // committing the field.
        Services().folderAnswers.push_back(std::nullopt);
        route.command();
        EXPECT_EQ(Part<platform::TrackBar>(*form, "cpuSpeedSlider")->value(), 300);
        EXPECT_EQ(Part<platform::Edit>(*form, "cpuSpeedEdit")->text(), Q("300"));
        if (route.save) {
            EXPECT_NE(FileBytes(target).value_or("").find("-cpuspeed 300\r\n"), std::string::npos);
        }

        // A bad entry gets its error box, and the command goes no further.
        form->runPreviewWindow().hide();
        showActive();
        Services() = {};
        typeUncommitted("maxSpeedEdit", "12x");
        // A Save that wrongly went on would find a name scripted to write to. The empty dialog
        // list is what shows it never got that far.
        if (route.save) Services().fileAnswers.push_back(target + "x");
        route.command();
        EXPECT_EQ(Services().errorBoxes, std::vector<QString>{Q("'12x' は整数ではありません。")});
        EXPECT_TRUE(Services().dialogs.empty());
        EXPECT_TRUE(Services().folderPrompts.empty());
        EXPECT_TRUE(Services().messages.empty());
        EXPECT_FALSE(form->runPreviewWindow().isVisible());
        // Restoring a valid value keeps this error from blocking the first half of the next route.
        Part<platform::Edit>(*form, "maxSpeedEdit")->setText(Q("500"));
    }

    // After the loop, the menu bar takes the focus on its own. Alt alone is pressed, then Escape,
    // then a menu is opened with Alt+E and closed. None of this may commit the bad text or move
    // the focus off the field.
    Services() = {};
    typeUncommitted("maxSpeedEdit", "12x");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Alt);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(Services().errorBoxes.empty());
    EXPECT_EQ(QApplication::focusWidget(), Part<platform::Edit>(*form, "maxSpeedEdit"));
    EXPECT_EQ(Part<platform::Edit>(*form, "maxSpeedEdit")->text(), Q("12x"));

    // Leaving for another control still commits it.
    Part<platform::Edit>(*form, "cpuSpeedEdit")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Services().errorBoxes, std::vector<QString>{Q("'12x' は整数ではありません。")});
}

TEST_P(LoadWays, SetsTheControlsFromTheChosenFile) {
    // The file: another window's busy state.
    MainWindow source(path("absent/Pelarune.dat"));
    SetBusyState(source);
    // OptionBytes serializes the window's settings into the same text form that Save writes.
    const std::string file = OptionBytes(source.settings());
    WriteFileBytes(path("busy.plr"), file);
    // Fields the file does not name are emptied; the rest follow the file.
    Part<platform::Edit>(c(), "driveBEdit")->setText(Q("stale.dsk"));
    Services().fileAnswers.push_back(path("busy.plr"));

    GetParam().invoke(*this, *form);

    ASSERT_EQ(Services().dialogs.size(), 1u);
    const platform::FileDialog& shown = Services().dialogs[0].dialog;
    EXPECT_EQ(shown.kind, platform::FileDialog::Kind::Open);
    EXPECT_EQ(shown.title, Q("読み込む設定ファイルを選択してください"));
    EXPECT_EQ(shown.filter, Q("Pelaruneデータ(*.plr)|*.plr"));
    EXPECT_EQ(shown.defaultExt, Q("plr"));
    EXPECT_TRUE(shown.fileMustExist);
    EXPECT_EQ(shown.initialDir, platform::FromBytes(form->preferenceStrings().settingsFolder));
    EXPECT_TRUE(Services().messages.empty());
    EXPECT_EQ(Services().beeps, 0);

    // The snapshots are equal, so the loaded window matches the source in every control's value
    // and enabling, including the replaced stale drive B path.
    EXPECT_EQ(Snapshot(*form), Snapshot(source));
    EXPECT_EQ(Part<platform::Edit>(c(), "cartridge1Edit")->text(), Q("/roms/ゲーム 1.rom"));
    EXPECT_EQ(Part<platform::Memo>(c(), "otherOptionsMemo")->text(), Q("-joy 1\r\n-msx1\r\nメモ"));
    // Serializing the loaded settings again gives back the file byte for byte.
    EXPECT_EQ(OptionBytes(c().settings()), file);
}

INSTANTIATE_TEST_SUITE_P(Ways, LoadWays, testing::ValuesIn(kLoadWays),
                         [](const testing::TestParamInfo<Way>& p) { return std::string(p.param.name); });

// The settings folder is chosen through its own command first, so every dialog after that is
// expected to start there.
TEST_F(SettingsCommands, DialogsStartInTheSettingsFolderAndOfferTheLastName) {
    Services().folderAnswers.push_back(dir.path());
    Part<QAction>(*form, "settingsFolderAction")->trigger();
    ASSERT_EQ(form->preferenceStrings().settingsFolder, platform::ToBytes(dir.path()));

    // The four answers are consumed in order: save a.plr, cancel, load a.plr, cancel. The first
    // Save offers no name. After a save or a load, the next dialog offers that file's name.
    Services().fileAnswers = {path("a.plr"), std::nullopt, path("a.plr"), std::nullopt};
    Part<platform::Button>(*form, "saveButton")->click();
    Part<platform::Button>(*form, "saveButton")->click();
    Part<platform::Button>(*form, "loadButton")->click();
    Part<platform::Button>(*form, "loadButton")->click();

    ASSERT_EQ(Services().dialogs.size(), 4u);
    for (const auto& call : Services().dialogs) EXPECT_EQ(call.dialog.initialDir, dir.path());
    EXPECT_EQ(Services().dialogs[0].dialog.fileName, QString());
    EXPECT_EQ(Services().dialogs[1].dialog.fileName, path("a.plr"));
    EXPECT_EQ(Services().dialogs[3].dialog.fileName, path("a.plr"));
}

// A Save that is cancelled must leave the existing file, the folder listing and every control
// untouched.
TEST_F(SettingsCommands, CancelledSaveWritesNothing) {
    SetBusyState(c());
    const std::string old = "-msx1\r\n";
    WriteFileBytes(path("old.plr"), old);
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const auto controls = Snapshot(*form);

    Services().fileAnswers.push_back(std::nullopt);
    Part<platform::Button>(*form, "saveButton")->click();
    // With the answer queue empty, the scripted dialog counts as cancelled.
    Part<QAction>(*form, "saveAction")->trigger();  // nothing scripted: the dialog is cancelled too

    EXPECT_EQ(Services().dialogs.size(), 2u);
    EXPECT_EQ(FileBytes(path("old.plr")), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    EXPECT_EQ(Snapshot(*form), controls);
    EXPECT_TRUE(Services().messages.empty());
    EXPECT_EQ(Services().beeps, 0);
}

TEST_F(SettingsCommands, CancelledLoadLeavesEveryControl) {
    SetBusyState(c());
    // Because Awe32 is chosen, this field is disabled, and the snapshot records both its text and
    // that state.
    Part<platform::Edit>(c(), "speakerChannelsEdit")->setText(Q("1,2"));
    const auto controls = Snapshot(*form);

    Services().fileAnswers.push_back(std::nullopt);
    Part<platform::Button>(*form, "loadButton")->click();
    Part<QAction>(*form, "loadAction")->trigger();

    EXPECT_EQ(Services().dialogs.size(), 2u);
    EXPECT_EQ(Snapshot(*form), controls);
    EXPECT_TRUE(Services().messages.empty());
    EXPECT_EQ(Services().beeps, 0);
}

// The second save replaces the file completely with the shorter state. The final listing shows
// that no temporary or backup file stays beside it.
TEST_F(SettingsCommands, SavingTwiceToOneNameKeepsOnlyTheSecondState) {
    const QString target = path("twice.plr");
    SetBusyState(c());
    Services().fileAnswers.push_back(target);
    Part<platform::Button>(*form, "saveButton")->click();
    const std::string first = FileBytes(target).value_or("<unreadable>");

    // A shorter state: no media, no memo, another sound source.
    for (auto* e : {Part<platform::Edit>(c(), "cartridge1Edit"), Part<platform::Edit>(c(), "cartridge2Edit"),
                    Part<platform::Edit>(c(), "driveAEdit"), Part<platform::Edit>(c(), "driveBEdit"),
                    Part<platform::Edit>(c(), "tapeEdit")})
        e->setText(QString());
    Part<platform::Memo>(c(), "otherOptionsMemo")->setText(QString());
    Part<platform::RadioButton>(c(), "soundSourceSoundBlasterRadio")->setChecked(true);
    Services().fileAnswers.push_back(target);
    Part<QAction>(*form, "saveAction")->trigger();

    const std::string second = FileBytes(target).value_or("<unreadable>");
    // The file holds exactly the window's current settings, with no tail left over from the longer
    // first save.
    EXPECT_EQ(second, OptionBytes(c().settings()));
    EXPECT_LT(second.size(), first.size());
    EXPECT_EQ(second.find("-joy"), std::string::npos);
    EXPECT_EQ(second.find(".rom"), std::string::npos);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{Q("twice.plr")});
}

// One way a save can fail. prepare returns the target path and a file whose bytes must survive; an
// empty second path means there is nothing to compare.
struct Unwritable {
    const char* name;
    bool rootIgnores;  // only permission bits stand in the way
    // Prepares the folder and returns the path to save to and a file that must stay as it was.
    std::function<std::pair<QString, QString>(const QTemporaryDir&)> prepare;
};

// Names the parameter in gtest failure output.
void PrintTo(const Unwritable& u, std::ostream* os) { *os << u.name; }

class SaveFailures : public SettingsCommands, public testing::WithParamInterface<Unwritable> {};

const Unwritable kUnwritable[] = {
    {"ReadOnlyFile", true,
     [](const QTemporaryDir& d) {
         const QString file = d.filePath(Q("locked.plr"));
         WriteFileBytes(file, "-msx1\r\n");
         // Only read bits are left, so opening the file for writing is refused unless the process
         // runs as root.
         QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
         return std::pair{file, file};
     }},
    {"FolderThatDoesNotExist", false,
     [](const QTemporaryDir& d) { return std::pair{d.filePath(Q("missing/s.plr")), QString()}; }},
    {"ParentIsARegularFile", false,
     [](const QTemporaryDir& d) {
         const QString file = d.filePath(Q("plain.plr"));
         WriteFileBytes(file, "-msx1\r\n-ram 16\r\n");
         // The target's parent path is an existing regular file, so no file can be created under
         // it.
         return std::pair{file + Q("/s.plr"), file};
     }},
    {"TargetIsAFolder", false,
     [](const QTemporaryDir& d) {
         // A folder already occupies the target name.
         QDir(d.path()).mkdir(Q("folder.plr"));
         return std::pair{d.filePath(Q("folder.plr")), QString()};
     }},
};

TEST_P(SaveFailures, BeepAndOneMessageNamingTheFileAndNothingChanges) {
    // Root writes over permission bits, so the read-only case proves nothing there and is skipped.
    if (GetParam().rootIgnores && geteuid() == 0) GTEST_SKIP() << "root writes over permission bits";
    const auto [target, keep] = GetParam().prepare(dir);
    // The bytes of the file to keep are captured before the save, so they can be compared after
    // it.
    const std::optional<std::string> kept = keep.isEmpty() ? std::optional<std::string>() : FileBytes(keep);
    const QStringList entries = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // The creation state: the mapper boxes still have no item chosen.
    const auto controls = Snapshot(*form);

    // Each failure must give exactly one beep and one message naming the target, with no error
    // box. It must also leave the kept file, the folder listing and the controls as they were.
    Services().fileAnswers.push_back(target);
    Part<platform::Button>(*form, "saveButton")->click();

    EXPECT_EQ(Services().beeps, 1);
    ASSERT_EQ(Services().messages.size(), 1u);
    EXPECT_TRUE(Services().messages[0].contains(target)) << Services().messages[0].toStdString();
    EXPECT_TRUE(Services().errorBoxes.empty());
    if (!keep.isEmpty()) {
        EXPECT_EQ(FileBytes(keep), kept);
    }
    // No temporary file is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), entries);
    EXPECT_EQ(Snapshot(*form), controls);
}

INSTANTIATE_TEST_SUITE_P(Targets, SaveFailures, testing::ValuesIn(kUnwritable),
                         [](const testing::TestParamInfo<Unwritable>& p) { return std::string(p.param.name); });

// Two kinds of unreadable choice are tried: a name that was never written (as if the file had been
// removed after the dialog closed) and a folder. Each must beep, report the path once and leave
// the busy controls alone.
TEST_F(SettingsCommands, LoadOfAFileThatCannotBeReadChangesNothing) {
    SetBusyState(c());
    const auto controls = Snapshot(*form);
    ASSERT_TRUE(QDir(dir.path()).mkdir(Q("folder.plr")));
    // Removed after the dialog closed; a folder in its place.
    const QString targets[] = {path("removed.plr"), path("folder.plr")};
    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        // A default-constructed ScriptedServices resets the answers and records before each
        // target.
        Services() = testing_support::ScriptedServices();
        Services().fileAnswers.push_back(target);
        Part<platform::Button>(*form, "loadButton")->click();
        EXPECT_EQ(Services().beeps, 1);
        ASSERT_EQ(Services().messages.size(), 1u);
        EXPECT_TRUE(Services().messages[0].contains(target)) << Services().messages[0].toStdString();
        EXPECT_EQ(Snapshot(*form), controls);
    }
}

// Quit is tried from the button and then by Ctrl+Q inside an edit. Each hides the window with no
// question asked.
TEST_F(SettingsCommands, QuitClosesAtOnceWithoutAQuestion) {
    SetBusyState(c());
    showActive();
    Part<platform::Button>(*form, "quitButton")->click();
    EXPECT_FALSE(form->isVisible());

    showActive();
    Part<platform::Edit>(c(), "updatePeriodEdit")->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), Part<platform::Edit>(c(), "updatePeriodEdit"));
    QTest::keyClick(Part<platform::Edit>(c(), "updatePeriodEdit"), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(form->isVisible());

    EXPECT_TRUE(Services().messages.empty());
    EXPECT_TRUE(Services().dialogs.empty());
    EXPECT_EQ(Services().beeps, 0);
    // Nothing is saved on the way out.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// The help file is set on the application-wide instance for these tests only. TearDown clears it
// again so that later tests in the same process do not see it.
class HelpAndAbout : public SettingsCommands {
protected:
    void SetUp() override {
        SettingsCommands::SetUp();
        platform::Application::instance().setHelpFile(MainWindow::helpFilePath());
        // The window's own about window is kept, so the test can show it is the same object each
        // time.
        about = &form->aboutWindow();
    }
    void TearDown() override {
        platform::Application::instance().setHelpFile(QString());
    }

    // Shows the about window modally and presses `key` in it once it has the focus.
    // Returns the texts of its labels as shown.
    QStringList openAboutAndPress(Qt::Key key) {
        QStringList shown;
        // The zero-delay timer fires once the event loop runs, which is inside the modal loop the
        // about action enters. It waits for the window to be active and for the focus to reach its
        // close button, records the label texts, then presses the key.
        QTimer::singleShot(0, [&] {
            EXPECT_TRUE(QTest::qWaitForWindowActive(about));
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return QApplication::focusWidget() == Part<platform::Button>(*about, "closeButton"); }));
            EXPECT_TRUE(about->isModal());
            for (const QLabel* label : about->findChildren<QLabel*>()) shown << label->objectName() + "=" + label->text();
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : about, key);
        });
        // If the key fails to close the window, rejecting it after 5000 ms ends the modal loop so
        // the test can report the failure.
        QTimer watchdog;  // never leave the test hanging in the modal loop
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, about, &QDialog::reject);
        watchdog.start(5000);
        Part<QAction>(*form, "aboutAction")->trigger();
        // A watchdog that is still running means the key closed the window, not the timeout.
        EXPECT_TRUE(watchdog.isActive()) << "closed only by the watchdog";
        EXPECT_FALSE(about->isVisible());
        return shown;
    }

    AboutWindow* about = nullptr;
};

// The scripted services record the help file that was asked for, instead of opening a viewer.
TEST_F(HelpAndAbout, HelpContentsOpensTheApplicationsHelpFile) {
    Part<QAction>(*form, "helpContentsAction")->trigger();
    EXPECT_EQ(Services().helpOpened, std::vector<QString>{MainWindow::helpFilePath()});
    EXPECT_TRUE(Services().messages.empty());
    EXPECT_EQ(Services().beeps, 0);
}

// failHelp makes the scripted help call fail, and the window must answer with one beep and a
// message naming the help file.
TEST_F(HelpAndAbout, HelpThatCannotOpenBeepsAndNamesTheFile) {
    Services().failHelp = true;
    Part<QAction>(*form, "helpContentsAction")->trigger();
    EXPECT_EQ(Services().beeps, 1);
    ASSERT_EQ(Services().messages.size(), 1u);
    EXPECT_TRUE(Services().messages[0].contains(MainWindow::helpFilePath())) << Services().messages[0].toStdString();
    EXPECT_TRUE(Services().errorBoxes.empty());
}

TEST_F(HelpAndAbout, AboutShowsTheSameWindowEachTimeAndTheCreditMessage) {
    showActive();
    const QStringList first = openAboutAndPress(Qt::Key_Return);
    // The version label must show the compile-time PELARUNE_VERSION string. Return and Space must
    // both close the window, and the second opening must show the same labels.
    EXPECT_TRUE(first.contains(Q("versionLabel=" PELARUNE_VERSION))) << first.join(' ').toStdString();
    const QStringList second = openAboutAndPress(Qt::Key_Space);
    EXPECT_EQ(second, first);

    // Clicking the credit label must produce exactly one message, three lines long.
    QTest::mouseClick(Part<platform::ClickLabel>(*about, "creditLabel"), Qt::LeftButton);
    ASSERT_EQ(Services().messages.size(), 1u);
    EXPECT_EQ(Services().messages[0].split('\n').size(), 3);
    EXPECT_TRUE(Services().messages[0].contains(Q("https://pelarune.example.org/")));
}

// ---- Round trip ------------------------------------------------------------
// The value's round trip over many states is option_reader_test's; here one
// state goes through the window's Save and Load.

TEST(SettingsRoundTrip, EverySettingSavedAndLoadedThroughTheWindowGivesTheSameFile) {
    // One state goes through a full cycle. A window showing every changed setting saves to first,
    // a second window loads first and saves to second, and both files must have equal bytes.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString noPreferences = dir.filePath(Q("absent/Pelarune.dat"));
    const QString first = dir.filePath(Q("first.plr"));
    const QString second = dir.filePath(Q("second.plr"));
    MainWindow written(noPreferences);
    written.showSettings(testing_support::EverySettingChanged());
    Services().fileAnswers.push_back(first);
    Part<platform::Button>(written, "saveButton")->click();
    const std::optional<std::string> file = FileBytes(first);
    ASSERT_TRUE(file.has_value());

    MainWindow read(noPreferences);
    // The load consumes the first answer and the save that follows consumes the second.
    Services().fileAnswers = {first, second};
    Part<platform::Button>(read, "loadButton")->click();
    Part<platform::Button>(read, "saveButton")->click();
    EXPECT_EQ(FileBytes(second), file);
    // The media paths and the memo are compared as text as well, since they are free-form text
    // fields on the window.
    for (const char* field : {"cartridge1Edit", "cartridge2Edit", "driveAEdit", "driveBEdit", "tapeEdit"}) {
        EXPECT_EQ(Part<platform::Edit>(read, field)->text(), Part<platform::Edit>(written, field)->text()) << field;
    }
    EXPECT_EQ(Part<platform::Memo>(read, "otherOptionsMemo")->text(),
              Part<platform::Memo>(written, "otherOptionsMemo")->text());
    EXPECT_TRUE(Services().messages.empty());
}

}  // namespace
