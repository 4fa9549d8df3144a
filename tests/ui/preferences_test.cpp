// The preferences file: make-default writes it, a new main window reads it back.
#include "platform/bytes.h"
#include "platform/controls.h"
#include "platform/text_stream.h"
#include "prefs/preferences_file.h"
#include "prefs/program_settings.h"
#include "support/scripted_services.h"
#include "support/test_files.h"
#include "ui/main_window.h"
#include "ui/window_parts.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using testing_support::FileBytes;
using testing_support::OptionBytes;
using testing_support::Part;
using testing_support::Services;
using testing_support::WriteFileBytes;

// Exercises the preferences file end to end: a MainWindow is built on a path in a temporary
// folder, its preference strings and controls are set, and the make-default action writes five
// path lines, a maximum-speed line and then the option bytes; a second window built on the same
// path must read all of it back. Parameterised cases feed hand-written files to check how the
// sixth line sets the speed bar's maximum and pulls the speed under it. Other tests cover missing,
// short, LF-only and unwritable files, the emulator-location action saving at once, and program
// settings kept in an INI file beside it. Scripted services record beeps, messages, error boxes
// and queued file-dialog answers, so tests read those instead of showing dialogs.
const char kDone[] = "設定しました。";
const char kNoEmulator[] = "fMSXの位置を設定しないと、\n設定の保存が出来ません。";

// Converts a QString path to the byte form held in PreferenceStrings and written to the file, so
// expectations compare byte for byte with what the window writes.
std::string Bytes(const QString& text) { return platform::ToBytes(text); }

// Passes LF-separated text through the same platform::TextWriter, so expected contents carry the
// writer's own line ends; the LF-only variant elsewhere is the raw text itself.
std::string Crlf(const std::string& lfText) {
    platform::TextWriter out;
    out.write(lfText);
    return out.bytes();
}

// Each test gets a fresh temporary folder; path() names a file inside it, Pelarune.dat by default,
// so every window reads and writes there.
class PreferencesFile : public ::testing::Test {
protected:
    // Asserting here stops the test before any path is used when the temporary folder could not be
    // made.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path(const QString& name = QStringLiteral("Pelarune.dat")) const { return dir_.path() + "/" + name; }

    QTemporaryDir dir_;
};

TEST_F(PreferencesFile, MakeDefaultThenRestartBringsEverythingBack) {
    // Folder names are non-ASCII so the round trip checks the byte conversion in both directions.
    const QString emulatorDir = path(QString::fromUtf8("エミュレータ"));
    const std::string emulator = Bytes(emulatorDir + "/fmsx-dos.exe");
    const std::string emulatorFolder = Bytes(emulatorDir + "/");
    const std::string rom = Bytes(path(QString::fromUtf8("ロム イメージ")));
    const std::string cas = Bytes(path(QString::fromUtf8("テープ")));
    // Longer than the 254 bytes the original reader could take in one line.
    const std::string settings = Bytes(path(QString::fromUtf8("設定").repeated(60)));
    ASSERT_GT(settings.size(), 254u);

    // No file exists yet at path(), so this window starts from design values.
    MainWindow form(path());
    prefs::PreferenceStrings& s = form.preferenceStrings();
    s.emulatorPath = emulator;
    s.romFolder = rom;
    s.diskFolder.clear();  // filled from the emulator's folder on the way
    s.tapeFolder = cas;
    s.settingsFolder = settings;

    // Each control is moved off its design value so that the option bytes differ from a fresh
    // window's, which the check against designForm below confirms.
    Part<platform::RadioButton>(form, "msx1Radio")->setChecked(true);
    Part<platform::RadioButton>(form, "palRadio")->setChecked(true);
    Part<platform::TrackBar>(form, "cpuSpeedSlider")->setValue(450);
    Part<platform::RadioButton>(form, "soundSourceAwe32Radio")->setChecked(true);
    Part<platform::TrackBar>(form, "stereoSlider")->setValue(35);
    Part<platform::TrackBar>(form, "reverbSlider")->setValue(60);
    Part<platform::TrackBar>(form, "chorusSlider")->setValue(12);
    Part<platform::RadioButton>(form, "videoMode640x480Radio")->setChecked(true);
    Part<platform::RadioButton>(form, "screenAdjustHorizontalRadio")->setChecked(true);
    Part<QCheckBox>(form, "syncCheck")->setChecked(false);
    Part<QCheckBox>(form, "swapButtonsCheck")->setChecked(true);
    Part<platform::Edit>(form, "cartridge1Edit")->setText(QString::fromUtf8("/ゲーム/one.rom"));
    Part<platform::ComboBox>(form, "mapper1Combo")->selectItem(2);
    Part<platform::Edit>(form, "driveAEdit")->setText(QStringLiteral("/disks/a.dsk"));
    Part<platform::Edit>(form, "tapeEdit")->setText(QString::fromUtf8("/テープ/t.cas"));
    Part<platform::Memo>(form, "otherOptionsMemo")->setText(QStringLiteral("-joy1 1\r\n-home /msx"));
    // Typed and never committed: the bar's maximum stays 500.
    Part<platform::Edit>(form, "maxSpeedEdit")->setText(QStringLiteral("800"));
    ASSERT_EQ(Part<platform::TrackBar>(form, "cpuSpeedSlider")->maximum(), 500);

    // Writes the file; the test then checks both the side effects on the window and the bytes on
    // disk.
    Part<QAction>(form, "makeDefaultAction")->trigger();

    // Success gives exactly one beep and only the done message, with no error box.
    EXPECT_EQ(Services().beeps, 1);
    EXPECT_EQ(Services().messages, std::vector<QString>{QString::fromUtf8(kDone)});
    EXPECT_TRUE(Services().errorBoxes.empty());
    // The empty disk folder was filled from the emulator's folder, including its trailing slash,
    // emulatorDir plus "/".
    EXPECT_EQ(s.diskFolder, emulatorFolder);

    const std::string options = OptionBytes(form.settings());
    // A window on a file that does not exist has design values, so its option bytes serve as the
    // baseline.
    MainWindow designForm(path(QStringLiteral("absent.dat")));
    ASSERT_NE(options, OptionBytes(designForm.settings())) << "the settings must differ from the design";
    // Expected layout: emulator, ROM, disk (now the emulator's folder), tape and settings lines,
    // then 800 as typed in the field even though the bar's maximum is still 500, all with
    // converted line ends; the option bytes follow with nothing in between.
    const std::string expected =
        Crlf(emulator + "\n" + rom + "\n" + emulatorFolder + "\n" + cas + "\n" + settings + "\n800\n") + options;
    EXPECT_EQ(FileBytes(path()), expected);

    // Snapshot of what was written, taken before the second window is built on the same file.
    const prefs::PreferenceStrings written = s;
    MainWindow again(path());
    const prefs::PreferenceStrings& r = again.preferenceStrings();
    EXPECT_EQ(r.emulatorPath, written.emulatorPath);
    EXPECT_EQ(r.romFolder, written.romFolder);
    EXPECT_EQ(r.diskFolder, written.diskFolder);
    EXPECT_EQ(r.tapeFolder, written.tapeFolder);
    EXPECT_EQ(r.settingsFolder, written.settingsFolder);

    // The sixth line raises the bar's maximum to 800, so the stored speed 450 fits and comes back
    // unclamped.
    EXPECT_EQ(Part<platform::TrackBar>(again, "cpuSpeedSlider")->maximum(), 800);
    EXPECT_EQ(Part<platform::Edit>(again, "maxSpeedEdit")->text(), "800");
    EXPECT_EQ(Part<platform::TrackBar>(again, "cpuSpeedSlider")->value(), 450);
    EXPECT_EQ(Part<platform::Edit>(again, "cpuSpeedEdit")->text(), "450");

    // Cartridge dialogs start in the ROM folder, both drives in the disk folder, tape in the tape
    // folder and both settings dialogs in the settings folder; the emulator dialog gets no folder.
    const QString romDir = platform::FromBytes(rom);
    const QString diskDir = platform::FromBytes(emulatorFolder);
    const QString settingsDir = platform::FromBytes(settings);
    EXPECT_EQ(again.fileDialogs().cartridge1.initialDir, romDir);
    EXPECT_EQ(again.fileDialogs().cartridge2.initialDir, romDir);
    EXPECT_EQ(again.fileDialogs().driveA.initialDir, diskDir);
    EXPECT_EQ(again.fileDialogs().driveB.initialDir, diskDir);
    EXPECT_EQ(again.fileDialogs().tape.initialDir, platform::FromBytes(cas));
    EXPECT_EQ(again.fileDialogs().loadSettings.initialDir, settingsDir);
    EXPECT_EQ(again.fileDialogs().saveSettings.initialDir, settingsDir);
    EXPECT_TRUE(again.fileDialogs().emulator.initialDir.isEmpty());

    // The option bytes restore the controls, including the PAL choice, the stereo position 35 and
    // the memo with its CR LF break.
    EXPECT_TRUE(Part<platform::RadioButton>(again, "palRadio")->isChecked());
    EXPECT_EQ(Part<platform::TrackBar>(again, "stereoSlider")->value(), 35);
    EXPECT_EQ(Part<platform::Memo>(again, "otherOptionsMemo")->text(), "-joy1 1\r\n-home /msx");
    EXPECT_EQ(OptionBytes(again.settings()), options);
    EXPECT_TRUE(Services().errorBoxes.empty());
}

// The file's location comes from the executable's path, so changing the current folder must not
// change it.
TEST_F(PreferencesFile, LivesBesideTheExecutableWhateverTheCurrentFolder) {
    const QString expected = QCoreApplication::applicationDirPath() + "/Pelarune.dat";
    const QString previous = QDir::currentPath();
    // The current folder is switched to the temporary one only around the two lookups and restored
    // before any expectation can return early.
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    const QString fromElsewhere = prefs::PreferencesFilePath(QCoreApplication::applicationFilePath());
    // The default-constructed window works out its own file location through the same rule.
    const QString formsFile = MainWindow().preferencesFile();
    ASSERT_TRUE(QDir::setCurrent(previous));

    EXPECT_EQ(fromElsewhere, expected);
    EXPECT_EQ(formsFile, expected);
    EXPECT_TRUE(QFileInfo(fromElsewhere).isAbsolute());
}

TEST_F(PreferencesFile, NoFileStartsSilentlyWithDesignValues) {
    // The subfolder does not exist either, so nothing can be read and nothing may be reported.
    MainWindow form(path(QStringLiteral("missing/Pelarune.dat")));
    EXPECT_TRUE(Services().messages.empty());
    EXPECT_TRUE(Services().errorBoxes.empty());
    EXPECT_EQ(Services().beeps, 0);
    const prefs::PreferenceStrings& s = form.preferenceStrings();
    for (const std::string* value : {&s.emulatorPath, &s.romFolder, &s.diskFolder, &s.tapeFolder, &s.settingsFolder}) {
        EXPECT_TRUE(value->empty()) << *value;
    }
    EXPECT_EQ(Part<platform::TrackBar>(form, "cpuSpeedSlider")->maximum(), 500);
    EXPECT_EQ(Part<platform::TrackBar>(form, "cpuSpeedSlider")->value(), 100);
    EXPECT_EQ(Part<platform::Edit>(form, "maxSpeedEdit")->text(), "500");
    const ui::FileDialogs& dialogs = form.fileDialogs();
    for (const platform::FileDialog* d : {&dialogs.cartridge1, &dialogs.cartridge2, &dialogs.driveA, &dialogs.driveB,
                                          &dialogs.tape, &dialogs.loadSettings, &dialogs.saveSettings}) {
        EXPECT_TRUE(d->initialDir.isEmpty()) << d->title.toStdString();
    }
    // rfind with position 0 succeeds only at offset 0, so this checks that the option bytes begin
    // with these three design lines: MSX2, 60 Hz, speed 100.
    EXPECT_EQ(OptionBytes(form.settings()).rfind("-msx2\r\n-ifreq 60\r\n-cpuspeed 100\r\n", 0), 0u);
}

// The sixth line on a fresh start: the bar's maximum, its field, and the speed
// pulled down below a new maximum.
struct SixthLineCase {
    // Printed by PrintTo and used by the instantiation as the test's name.
    const char* name;
    const char* file;  // LF line ends
    // Expected bar maximum and bar value after start-up; the two texts are the expected contents
    // of the maximum and speed fields.
    int max;
    int speed;
    const char* maxText;
    const char* speedText;
};
// Makes gtest print a failing parameter by its name instead of its raw bytes.
void PrintTo(const SixthLineCase& c, std::ostream* out) { *out << c.name; }

// The five head lines, so whatever a case appends is the sixth line and any option lines after it.
const char kHead[] = "/emu/fmsx-dos.exe\n/roms\n/disks\n/cas\n/plr\n";

// Reuses the fixture's temporary folder so each case writes its own Pelarune.dat.
class SixthLine : public PreferencesFile, public ::testing::WithParamInterface<SixthLineCase> {};

TEST_P(SixthLine, SetsMaximumOnStart) {
    const SixthLineCase& c = GetParam();
    // Cases are written with LF and converted here, the same way the window writes its own file.
    WriteFileBytes(path(), Crlf(c.file));
    MainWindow form(path());
    EXPECT_EQ(Part<platform::TrackBar>(form, "cpuSpeedSlider")->maximum(), c.max);
    EXPECT_EQ(Part<platform::TrackBar>(form, "cpuSpeedSlider")->value(), c.speed);
    EXPECT_EQ(Part<platform::Edit>(form, "maxSpeedEdit")->text(), c.maxText);
    EXPECT_EQ(Part<platform::Edit>(form, "cpuSpeedEdit")->text(), c.speedText);
    EXPECT_TRUE(Services().errorBoxes.empty());
    EXPECT_TRUE(Services().messages.empty());
}

// 0 is taken as a maximum, and the design speed 100 is pulled down to 0.
const std::string kZero = std::string(kHead) + "0\n";
// Text with no number reads the same as 0.
const std::string kNoNumber = std::string(kHead) + "abc\n";
// A negative number is ignored, leaving maximum 500 and speed 100.
const std::string kNegative = std::string(kHead) + "-5\n";
// Maximum 300 with a stored speed of 400: the speed is clamped to 300.
const std::string kBelowStored = std::string(kHead) + "300\n-cpuspeed 400\n";
// Maximum 50 with no speed option: the design speed 100 follows the maximum down to 50.
const std::string kBelowDesign = std::string(kHead) + "50\n-msx2\n";
// No upper limit on the maximum: 123456 is taken and the speed 2000 is kept.
const std::string kLarge = std::string(kHead) + "123456\n-cpuspeed 2000\n";
// Leading blanks and a plus sign are accepted and the trailing x is ignored, giving 250; the
// design speed 100 already fits.
const std::string kBlanksAndSign = std::string(kHead) + "  +250x\n";

// Missing covers a file that ends after the head and EndsAfterLineThree a shorter one; both keep
// 500 and 100. Names come from each case's name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, SixthLine,
    ::testing::Values(SixthLineCase{"Zero", kZero.c_str(), 0, 0, "0", "0"},
                      SixthLineCase{"NoNumber", kNoNumber.c_str(), 0, 0, "0", "0"},
                      SixthLineCase{"NegativeKeepsDesign", kNegative.c_str(), 500, 100, "500", "100"},
                      SixthLineCase{"StoredSpeedClamped", kBelowStored.c_str(), 300, 300, "300", "300"},
                      SixthLineCase{"DesignSpeedFollows", kBelowDesign.c_str(), 50, 50, "50", "50"},
                      SixthLineCase{"LargeAccepted", kLarge.c_str(), 123456, 2000, "123456", "2000"},
                      SixthLineCase{"BlanksAndSign", kBlanksAndSign.c_str(), 250, 100, "250", "100"},
                      SixthLineCase{"Missing", kHead, 500, 100, "500", "100"},
                      SixthLineCase{"EndsAfterLineThree", "/emu/fmsx-dos.exe\n/roms\n/disks\n", 500, 100, "500",
                                    "100"}),
    [](const ::testing::TestParamInfo<SixthLineCase>& p) { return std::string(p.param.name); });

TEST_F(PreferencesFile, FileCutShortLeavesMissingStringsEmpty) {
    // A file cut after three lines: those three are read and the rest stay empty.
    WriteFileBytes(path(), Crlf("/emu/fmsx-dos.exe\n/roms\n/disks\n"));
    MainWindow form(path());
    const prefs::PreferenceStrings& s = form.preferenceStrings();
    EXPECT_EQ(s.emulatorPath, "/emu/fmsx-dos.exe");
    EXPECT_EQ(s.romFolder, "/roms");
    EXPECT_EQ(s.diskFolder, "/disks");
    EXPECT_EQ(s.tapeFolder, "");
    EXPECT_EQ(s.settingsFolder, "");
    // The drive dialogs still take the disk folder, while the tape and settings dialogs get none.
    EXPECT_EQ(form.fileDialogs().driveB.initialDir, "/disks");
    EXPECT_TRUE(form.fileDialogs().tape.initialDir.isEmpty());
    EXPECT_TRUE(form.fileDialogs().saveSettings.initialDir.isEmpty());
}

// Long head lines come back whole, and LF-only line ends read like CR LF.
TEST_F(PreferencesFile, LongLinesAndBareLineEndsReadTheSame) {
    // Both head lines are longer than 254 bytes, so a reader with a fixed line length would cut
    // them.
    const std::string emulator = "/" + std::string(300, 'e') + "/fmsx-dos.exe";
    const std::string rom = Bytes(QString::fromUtf8("/ロム").repeated(90));
    ASSERT_GT(rom.size(), 254u);
    // The blank line ends the options: the two lines after it come back as the other-options memo.
    const std::string text = emulator + "\n" + rom + "\n/disks\n/cas\n/plr\n350\n-msx1\n-cpuspeed 320\n" +
                             "\"/carts/a.rom\"\n-sound 5\n-stereo 40\n\n-joy1 1\n-home x\n";

    // The option bytes from the CR LF pass are kept and compared with the LF pass, so both
    // line-end styles must give the same options.
    std::optional<std::string> reference;
    for (const bool crlf : {true, false}) {
        SCOPED_TRACE(crlf ? "CR LF" : "LF");
        WriteFileBytes(path(), crlf ? Crlf(text) : text);
        MainWindow form(path());
        const prefs::PreferenceStrings& s = form.preferenceStrings();
        EXPECT_EQ(s.emulatorPath, emulator);
        EXPECT_EQ(s.romFolder, rom);
        EXPECT_EQ(s.settingsFolder, "/plr");
        EXPECT_EQ(form.fileDialogs().cartridge2.initialDir, platform::FromBytes(rom));
        EXPECT_EQ(Part<platform::TrackBar>(form, "cpuSpeedSlider")->maximum(), 350);
        EXPECT_EQ(Part<platform::TrackBar>(form, "cpuSpeedSlider")->value(), 320);
        EXPECT_TRUE(Part<platform::RadioButton>(form, "msx1Radio")->isChecked());
        EXPECT_EQ(Part<platform::Edit>(form, "cartridge1Edit")->text(), "/carts/a.rom");
        EXPECT_EQ(Part<platform::TrackBar>(form, "stereoSlider")->value(), 40);
        EXPECT_EQ(Part<platform::Memo>(form, "otherOptionsMemo")->text(), "-joy1 1\r\n-home x");
        const std::string options = OptionBytes(form.settings());
        if (reference) {
            EXPECT_EQ(options, *reference);
        }
        reference = options;
    }
}

TEST_F(PreferencesFile, WithoutEmulatorNothingIsWritten) {
    // The stored disk line is empty, which shows whether a failed save filled it.
    const std::string stored = Crlf("/emu/fmsx-dos.exe\n/roms\n\n/cas\n/plr\n500\n-msx2\n");
    WriteFileBytes(path(), stored);
    MainWindow form(path());
    // The emulator's location is cleared after loading, so the file on disk still has one.
    form.preferenceStrings().emulatorPath.clear();
    Part<QAction>(form, "makeDefaultAction")->trigger();

    EXPECT_EQ(Services().beeps, 1);
    EXPECT_EQ(Services().messages, std::vector<QString>{QString::fromUtf8(kNoEmulator)});
    EXPECT_TRUE(Services().errorBoxes.empty());
    // Refused for want of the emulator: one beep and a message, the file unchanged, the disk
    // folder still unfilled.
    EXPECT_EQ(FileBytes(path()), stored);
    EXPECT_TRUE(form.preferenceStrings().diskFolder.empty());

    // On a fresh window with no emulator, make-default creates no file either.
    MainWindow fresh(path(QStringLiteral("never.dat")));
    Part<QAction>(fresh, "makeDefaultAction")->trigger();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("never.dat"))));
}

// The maximum is the field's text at that moment, converted strictly.
TEST_F(PreferencesFile, MaximumWrittenIsTheFieldsNumber) {
    const struct {
        const char* text;
        const char* line;
    } cases[] = {{"800", "800"}, {" 42", "42"}, {"-3", "-3"}, {"99999", "99999"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        MainWindow form(path());
        // Without an emulator location nothing would be written.
        form.preferenceStrings().emulatorPath = "/emu/fmsx-dos.exe";
        Part<platform::Edit>(form, "maxSpeedEdit")->setText(QString::fromUtf8(c.text));
        Part<QAction>(form, "makeDefaultAction")->trigger();
        const std::optional<std::string> file = FileBytes(path());
        ASSERT_TRUE(file);
        // All four empty folder lines are filled with the emulator's folder "/emu/" on the way
        // out.
        const std::string head = Crlf(std::string("/emu/fmsx-dos.exe\n/emu/\n/emu/\n/emu/\n/emu/\n") + c.line + "\n");
        EXPECT_EQ(file->substr(0, head.size()), head);
        EXPECT_EQ(file->substr(head.size()), OptionBytes(form.settings()));
    }
}

TEST_F(PreferencesFile, BadMaximumTextLeavesFileAndFoldersAlone) {
    // Rom and tape lines are empty in the stored file, so filling them would show.
    const std::string stored = Crlf("/emu/fmsx-dos.exe\n\n/disks\n\n/plr\n500\n-msx2\n");
    // Stricter than reading, which took "+250x" as 250: here trailing letters and an empty field
    // are both refused.
    for (const char* text : {"12x", ""}) {
        SCOPED_TRACE(text);
        WriteFileBytes(path(), stored);
        // The scripted services keep counting across loop passes, so they are reset before each
        // case.
        Services().errorBoxes.clear();
        Services().messages.clear();
        Services().beeps = 0;
        MainWindow form(path());
        Part<platform::Edit>(form, "maxSpeedEdit")->setText(QString::fromUtf8(text));
        Part<QAction>(form, "makeDefaultAction")->trigger();

        // One error box naming the text, no message and no beep.
        EXPECT_EQ(Services().errorBoxes,
                  std::vector<QString>{QString::fromUtf8("'%1' は整数ではありません。").arg(QString::fromUtf8(text))});
        EXPECT_TRUE(Services().messages.empty());
        EXPECT_EQ(Services().beeps, 0);
        EXPECT_EQ(FileBytes(path()), stored);
        // The conversion fails before the empty folders would be filled from the emulator's
        // folder.
        EXPECT_TRUE(form.preferenceStrings().romFolder.empty());
        EXPECT_TRUE(form.preferenceStrings().tapeFolder.empty());
    }
}

// The location chosen is kept at once, as the way to run is, whatever
// else the file holds; nothing else in it changes.
TEST_F(PreferencesFile, AChosenEmulatorIsKeptForTheNextStart) {
    const std::string chosen = Bytes(path(QString::fromUtf8("エミュ/fmsx-dos.exe")));
    const std::string rest = Crlf("/roms\n/disks\n/tapes\n/plr\n800\n-msx1\n-cpuspeed 450\n");
    const struct {
        const char* name;
        // Without a file the save writes only the emulator line; with one, the remaining lines and
        // any leading marker bytes stay as they were.
        std::optional<std::string> before;  // none: the first start
        std::string after;
    } cases[] = {
        {"first start", std::nullopt, Crlf(chosen + "\n")},
        {"a file with defaults", Crlf("/old/fmsx-dos.exe\n") + rest, Crlf(chosen + "\n") + rest},
        {"a marked file", "\xEF\xBB\xBF" + Crlf("/old/fmsx-dos.exe\n") + rest,
         "\xEF\xBB\xBF" + Crlf(chosen + "\n") + rest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the state it names, not from the previous case's file.
        QFile::remove(path());
        if (c.before) WriteFileBytes(path(), *c.before);
        {
            MainWindow form(path());
            // Queued answer for the file dialog opened by the emulator-location action.
            Services().fileAnswers.push_back(platform::FromBytes(chosen));
            Part<QAction>(form, "emulatorLocationAction")->trigger();
            Part<QAction>(form, "startDirectAction")->trigger();
            EXPECT_EQ(form.preferenceStrings().emulatorPath, chosen);
        }
        EXPECT_EQ(FileBytes(path()), c.after);
        MainWindow again(path());
        EXPECT_EQ(again.preferenceStrings().emulatorPath, chosen);
        // In the first case the file holds only the emulator line, yet the next window starts in
        // direct mode.
        EXPECT_EQ(again.dosEnvironment().startMode, launch::StartMode::Direct);
        EXPECT_TRUE(Services().messages.empty());
        EXPECT_TRUE(Services().errorBoxes.empty());
    }
}

// A location that cannot be kept is still used for this start; the user is told.
TEST_F(PreferencesFile, AChosenEmulatorThatCannotBeKeptIsUsedAndReported) {
    // A folder in the file's place cannot be opened as a file.
    ASSERT_TRUE(QDir().mkdir(path()));  // a folder in the file's place
    MainWindow form(path());
    // Start-up already reported the folder, so counters are reset to see only the location
    // action's report.
    Services().messages.clear();
    Services().beeps = 0;
    Services().fileAnswers.push_back(QStringLiteral("/emu/fmsx-dos.exe"));
    Part<QAction>(form, "emulatorLocationAction")->trigger();
    EXPECT_EQ(form.preferenceStrings().emulatorPath, "/emu/fmsx-dos.exe");
    EXPECT_EQ(Services().beeps, 1);
    ASSERT_EQ(Services().messages.size(), 1u);
    // The message names the file that could not be written; the folder is left in place.
    EXPECT_TRUE(Services().messages[0].contains(path())) << Services().messages[0].toStdString();
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

// Root ignores permission bits, so the target is made unwritable by its kind:
// a folder in its place, or a regular file where its folder should be.
TEST_F(PreferencesFile, UnwritableFileIsReportedAndChangesNothing) {
    const QString asFolder = path();
    ASSERT_TRUE(QDir().mkdir(asFolder));
    WriteFileBytes(asFolder + "/inside", "kept");
    const QString blocker = path(QStringLiteral("plain"));
    WriteFileBytes(blocker, "kept too");
    // A path whose parent is a regular file, so the file cannot be created.
    const QString underFile = blocker + "/Pelarune.dat";

    for (const QString& target : {asFolder, underFile}) {
        SCOPED_TRACE(target.toStdString());
        MainWindow form(target);
        // A folder in the file's place is already named once at start-up.
        Services().messages.clear();
        Services().beeps = 0;
        prefs::PreferenceStrings& s = form.preferenceStrings();
        s.emulatorPath = "/emu/fmsx-dos.exe";
        s.romFolder = "/roms";
        Part<QAction>(form, "makeDefaultAction")->trigger();

        EXPECT_EQ(Services().beeps, 1);
        ASSERT_EQ(Services().messages.size(), 1u);
        EXPECT_TRUE(Services().messages[0].contains(target)) << Services().messages[0].toStdString();
        EXPECT_NE(Services().messages[0], QString::fromUtf8(kDone));
        EXPECT_TRUE(Services().errorBoxes.empty());
        // A failed save changes none of the strings: the ROM folder stays as set and the empty
        // folders are not filled.
        EXPECT_EQ(s.romFolder, "/roms");
        EXPECT_TRUE(s.diskFolder.empty());
        EXPECT_TRUE(s.settingsFolder.empty());
    }
    EXPECT_TRUE(QFileInfo(asFolder).isDir());
    EXPECT_EQ(FileBytes(asFolder + "/inside"), "kept");
    EXPECT_EQ(FileBytes(blocker), "kept too");
    // After both attempts the temporary folder holds just the two blockers, with nothing left
    // beside them.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"Pelarune.dat", "plain"}));
}

}  // namespace

namespace {

TEST(ProgramSettings, LiveBesideThePreferencesFileAndKeepValues) {
    QTemporaryDir dir;
    const QString preferences = dir.filePath(QStringLiteral("Pelarune.dat"));
    // The program settings file has the preferences file's name with an .ini extension, in the
    // same folder.
    EXPECT_EQ(prefs::ProgramSettingsPath(preferences), dir.filePath(QStringLiteral("Pelarune.ini")));
    // Each key maps to a list of values; a failure status is printed when the assertion fails.
    const platform::Status changed =
        prefs::ChangeProgramSettings(preferences, {{QStringLiteral("group/key"), QStringList{QStringLiteral("値")}}});
    ASSERT_TRUE(changed.ok()) << changed;
    const platform::Result<std::string> text = prefs::ReadProgramSettings(preferences);
    ASSERT_TRUE(text.ok()) << text.failure();
    // IniValue reads the key back from the raw text that ReadProgramSettings returned.
    EXPECT_EQ(prefs::IniValue(*text, QStringLiteral("group/key")), QStringList{QStringLiteral("値")});
    // The file stays one that QSettings reads, as earlier versions wrote it.
    EXPECT_EQ(QSettings(prefs::ProgramSettingsPath(preferences), QSettings::IniFormat)
                  .value(QStringLiteral("group/key"))
                  .toString(),
              QStringLiteral("値"));
}

}  // namespace
