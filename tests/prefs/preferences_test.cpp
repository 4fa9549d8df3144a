// The preferences file: make-default writes it, a new main window reads it back.
#include "platform/bytes.h"
#include "platform/text_stream.h"
#include "prefs/preferences_file.h"
#include "support/scripted_services.h"
#include "support/test_files.h"
#include "ui/UPelarune.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using testing_support::FileBytes;
using testing_support::OptionBytes;
using testing_support::Services;
using testing_support::WriteFileBytes;

// Drives the main form TForm1 around the preferences file: its make-default menu item writes the
// file, and building a form on a path reads it back into the preference strings, the dialogs'
// folders, the speed bar and the controls. Services() records beeps, messages and error boxes, so
// each test checks exactly what the user was shown; kDone and kNoEmulator are the two messages
// compared against. Crlf turns LF text into the CR LF bytes the file uses, and OptionBytes gives
// the option text after the six head lines. The tests cover the round trip, the file's location,
// missing and short files, the sixth line's effect on the speed bar, and refused or failing
// writes.
const char kDone[] = "設定しました。";
const char kNoEmulator[] = "fMSXの位置を設定しないと、\n設定の保存が出来ません。";

std::string Bytes(const QString& text) { return platform::ToBytes(text); }

// TextWriter is relied on to write each LF as CR LF, the form make-default leaves on disk.
std::string Crlf(const std::string& lfText) {
    platform::TextWriter out;
    out.write(lfText);
    return out.bytes();
}

class PreferencesFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path(const QString& name = QStringLiteral("Pelarune.dat")) const { return dir_.path() + "/" + name; }

    QTemporaryDir dir_;
};

TEST_F(PreferencesFile, MakeDefaultThenRestartBringsEverythingBack) {
    // Non-ASCII names check that the strings pass through platform byte form unchanged in both
    // directions.
    const QString emulatorDir = path(QString::fromUtf8("エミュレータ"));
    const std::string emulator = Bytes(emulatorDir + "/fmsx-dos.exe");
    const std::string emulatorFolder = Bytes(emulatorDir + "/");
    const std::string rom = Bytes(path(QString::fromUtf8("ロム イメージ")));
    const std::string cas = Bytes(path(QString::fromUtf8("テープ")));
    // Longer than the 254 bytes the original reader could take in one line.
    const std::string settings = Bytes(path(QString::fromUtf8("設定").repeated(60)));
    ASSERT_GT(settings.size(), 254u);

    // The file does not exist yet, so the form starts from its design values.
    TForm1 form(path());
    prefs::PreferenceStrings& s = form.preferenceStrings();
    s.EmulatorPath = emulator;
    s.RomFolder = rom;
    s.DiskFolder.clear();  // filled from the emulator's folder on the way
    s.CasFolder = cas;
    s.SettingsFolder = settings;

    form.RadioMSX1->select();
    form.RadioPAL->select();
    form.BarCpuSpeed->setPosition(450);
    form.RadioOngen5->select();
    form.BarStereo->setPosition(35);
    form.BarReverb->setPosition(60);
    form.BarChorus->setPosition(12);
    form.RadioVideo2->select();
    form.RadioAdjust1->select();
    form.CheckSync->setTicked(false);
    form.CheckSwapButtons->setTicked(true);
    form.Cart1Name->setText(QString::fromUtf8("/ゲーム/one.rom"));
    form.CmbRom1->setItemIndex(2);
    form.DriveAName->setText(QStringLiteral("/disks/a.dsk"));
    form.CasName->setText(QString::fromUtf8("/テープ/t.cas"));
    form.MemoOtherOption->setText(QStringLiteral("-joy1 1\r\n-home /msx"));
    // Typed and never committed: the bar's maximum stays 500.
    form.EditMaxSpeed->setText(QStringLiteral("800"));
    ASSERT_EQ(form.BarCpuSpeed->max(), 500);

    // Make-default must give one beep and the done message, and no error box.
    form.MenuDefaultSet->trigger();

    EXPECT_EQ(Services().beeps, 1);
    EXPECT_EQ(Services().messages, std::vector<QString>{QString::fromUtf8(kDone)});
    EXPECT_TRUE(Services().errorBoxes.empty());
    // The empty disk folder is filled in place with the emulator's folder, trailing slash
    // included.
    EXPECT_EQ(s.DiskFolder, emulatorFolder);

    const std::string options = OptionBytes(form.controls());
    // A form on a missing file shows design values, which gives the comparison on the next line
    // its baseline.
    TForm1 designForm(path(QStringLiteral("absent.dat")));
    ASSERT_NE(options, OptionBytes(designForm.controls())) << "the settings must differ from the design";
    // The sixth line is 800 although the bar's maximum is still 500: the maximum comes from the
    // field's text when the file is written.
    const std::string expected =
        Crlf(emulator + "\n" + rom + "\n" + emulatorFolder + "\n" + cas + "\n" + settings + "\n800\n") + options;
    EXPECT_EQ(FileBytes(path()), expected);

    // A copy is kept, so the comparison below is against what was written and not against the
    // first form's live strings.
    const prefs::PreferenceStrings written = s;
    TForm1 again(path());
    const prefs::PreferenceStrings& r = again.preferenceStrings();
    EXPECT_EQ(r.EmulatorPath, written.EmulatorPath);
    EXPECT_EQ(r.RomFolder, written.RomFolder);
    EXPECT_EQ(r.DiskFolder, written.DiskFolder);
    EXPECT_EQ(r.CasFolder, written.CasFolder);
    EXPECT_EQ(r.SettingsFolder, written.SettingsFolder);

    // The maximum 800 sets both the bar and its field, and the stored speed 450 lies within it, so
    // it is kept.
    EXPECT_EQ(again.BarCpuSpeed->max(), 800);
    EXPECT_EQ(again.EditMaxSpeed->text(), "800");
    EXPECT_EQ(again.BarCpuSpeed->position(), 450);
    EXPECT_EQ(again.EditCpuSpeed->text(), "450");

    const QString romDir = platform::FromBytes(rom);
    const QString diskDir = platform::FromBytes(emulatorFolder);
    const QString settingsDir = platform::FromBytes(settings);
    // Both cartridge dialogs open in the ROM folder and both disk dialogs in the disk folder; the
    // tape dialog uses the CAS folder, open and save use the settings folder, and the emulator
    // dialog gets none.
    EXPECT_EQ(again.ODCart1.initialDir, romDir);
    EXPECT_EQ(again.ODCart2.initialDir, romDir);
    EXPECT_EQ(again.ODDiska.initialDir, diskDir);
    EXPECT_EQ(again.ODDiskb.initialDir, diskDir);
    EXPECT_EQ(again.ODCas.initialDir, platform::FromBytes(cas));
    EXPECT_EQ(again.OpenDialog1.initialDir, settingsDir);
    EXPECT_EQ(again.SaveDialog1.initialDir, settingsDir);
    EXPECT_TRUE(again.ODfmsxdos.initialDir.isEmpty());

    EXPECT_TRUE(again.RadioPAL->selected());
    EXPECT_EQ(again.BarStereo->position(), 35);
    // The memo keeps CR LF between its two lines.
    EXPECT_EQ(again.MemoOtherOption->text(), "-joy1 1\r\n-home /msx");
    EXPECT_EQ(OptionBytes(again.controls()), options);
    EXPECT_TRUE(Services().errorBoxes.empty());
}

TEST_F(PreferencesFile, LivesBesideTheExecutableWhateverTheCurrentFolder) {
    const QString expected = QCoreApplication::applicationDirPath() + "/Pelarune.dat";
    const QString previous = QDir::currentPath();
    // The current folder is changed only around the two path lookups and restored before any
    // check, so a failing check cannot leave it changed.
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    const QString fromElsewhere = prefs::PreferencesFilePath(QCoreApplication::applicationFilePath());
    // A form built without a path uses the file beside the executable.
    const QString formsFile = TForm1().preferencesFile();
    ASSERT_TRUE(QDir::setCurrent(previous));

    EXPECT_EQ(fromElsewhere, expected);
    EXPECT_EQ(formsFile, expected);
    EXPECT_TRUE(QFileInfo(fromElsewhere).isAbsolute());
}

TEST_F(PreferencesFile, NoFileStartsSilentlyWithDesignValues) {
    // Even the folder "missing" is absent; the form must start without any message, error box or
    // beep.
    TForm1 form(path(QStringLiteral("missing/Pelarune.dat")));
    EXPECT_TRUE(Services().messages.empty());
    EXPECT_TRUE(Services().errorBoxes.empty());
    EXPECT_EQ(Services().beeps, 0);
    const prefs::PreferenceStrings& s = form.preferenceStrings();
    for (const std::string* value : {&s.EmulatorPath, &s.RomFolder, &s.DiskFolder, &s.CasFolder, &s.SettingsFolder}) {
        EXPECT_TRUE(value->empty()) << *value;
    }
    EXPECT_EQ(form.BarCpuSpeed->max(), 500);
    EXPECT_EQ(form.BarCpuSpeed->position(), 100);
    EXPECT_EQ(form.EditMaxSpeed->text(), "500");
    for (const platform::FileDialog* d : {&form.ODCart1, &form.ODCart2, &form.ODDiska, &form.ODDiskb, &form.ODCas,
                                          &form.OpenDialog1, &form.SaveDialog1}) {
        EXPECT_TRUE(d->initialDir.isEmpty()) << d->title.toStdString();
    }
    // rfind from position 0 checks a prefix: with design values the option text begins with these
    // three lines.
    EXPECT_EQ(OptionBytes(form.controls()).rfind("-msx2\r\n-ifreq 60\r\n-cpuspeed 100\r\n", 0), 0u);
}

// The sixth line on a fresh start: the bar's maximum, its field, and the speed
// pulled down below a new maximum.
struct SixthLineCase {
    const char* name;
    const char* file;  // LF line ends
    int max;
    int speed;
    const char* maxText;
    const char* speedText;
};
void PrintTo(const SixthLineCase& c, std::ostream* out) { *out << c.name; }

// Five head lines, so whatever follows in a case is the sixth line.
const char kHead[] = "/emu/fmsx-dos.exe\n/roms\n/disks\n/cas\n/plr\n";

// Reuses the PreferencesFile fixture, so each case gets its own temporary folder and path().
class SixthLine : public PreferencesFile, public ::testing::WithParamInterface<SixthLineCase> {};

TEST_P(SixthLine, SetsMaximumOnStart) {
    const SixthLineCase& c = GetParam();
    WriteFileBytes(path(), Crlf(c.file));
    TForm1 form(path());
    EXPECT_EQ(form.BarCpuSpeed->max(), c.max);
    EXPECT_EQ(form.BarCpuSpeed->position(), c.speed);
    EXPECT_EQ(form.EditMaxSpeed->text(), c.maxText);
    EXPECT_EQ(form.EditCpuSpeed->text(), c.speedText);
    EXPECT_TRUE(Services().errorBoxes.empty());
    EXPECT_TRUE(Services().messages.empty());
}

const std::string kZero = std::string(kHead) + "0\n";
const std::string kNoNumber = std::string(kHead) + "abc\n";
const std::string kNegative = std::string(kHead) + "-5\n";
// The maximum 300 is read and the stored speed 400 is pulled down to it.
const std::string kBelowStored = std::string(kHead) + "300\n-cpuspeed 400\n";
const std::string kBelowDesign = std::string(kHead) + "50\n-msx2\n";
// A large maximum is taken as is, and speed 2000 fits under it.
const std::string kLarge = std::string(kHead) + "123456\n-cpuspeed 2000\n";
// "  +250x" gives 250: leading blanks and a plus sign are accepted, and reading stops at the x.
const std::string kBlanksAndSign = std::string(kHead) + "  +250x\n";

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
    // Three lines only: the cassette and settings folders are missing.
    WriteFileBytes(path(), Crlf("/emu/fmsx-dos.exe\n/roms\n/disks\n"));
    TForm1 form(path());
    const prefs::PreferenceStrings& s = form.preferenceStrings();
    EXPECT_EQ(s.EmulatorPath, "/emu/fmsx-dos.exe");
    EXPECT_EQ(s.RomFolder, "/roms");
    EXPECT_EQ(s.DiskFolder, "/disks");
    EXPECT_EQ(s.CasFolder, "");
    EXPECT_EQ(s.SettingsFolder, "");
    // The second disk dialog takes the third line; the lines that are absent leave their dialogs
    // without a folder.
    EXPECT_EQ(form.ODDiskb.initialDir, "/disks");
    EXPECT_TRUE(form.ODCas.initialDir.isEmpty());
    EXPECT_TRUE(form.SaveDialog1.initialDir.isEmpty());
}

// Long head lines come back whole, and LF-only line ends read like CR LF.
TEST_F(PreferencesFile, LongLinesAndBareLineEndsReadTheSame) {
    const std::string emulator = "/" + std::string(300, 'e') + "/fmsx-dos.exe";
    const std::string rom = Bytes(QString::fromUtf8("/ロム").repeated(90));
    // The check keeps the ROM line above 254 bytes whatever the byte form of the characters.
    ASSERT_GT(rom.size(), 254u);
    const std::string text = emulator + "\n" + rom + "\n/disks\n/cas\n/plr\n350\n-msx1\n-cpuspeed 320\n" +
                             "\"/carts/a.rom\"\n-sound 5\n-stereo 40\n\n-joy1 1\n-home x\n";

    std::optional<std::string> reference;
    // Both runs must also give identical option bytes; the second run compares with the first
    // through reference.
    for (const bool crlf : {true, false}) {
        SCOPED_TRACE(crlf ? "CR LF" : "LF");
        WriteFileBytes(path(), crlf ? Crlf(text) : text);
        TForm1 form(path());
        const prefs::PreferenceStrings& s = form.preferenceStrings();
        EXPECT_EQ(s.EmulatorPath, emulator);
        EXPECT_EQ(s.RomFolder, rom);
        EXPECT_EQ(s.SettingsFolder, "/plr");
        EXPECT_EQ(form.ODCart2.initialDir, platform::FromBytes(rom));
        EXPECT_EQ(form.BarCpuSpeed->max(), 350);
        EXPECT_EQ(form.BarCpuSpeed->position(), 320);
        EXPECT_TRUE(form.RadioMSX1->selected());
        EXPECT_EQ(form.Cart1Name->text(), "/carts/a.rom");
        EXPECT_EQ(form.BarStereo->position(), 40);
        EXPECT_EQ(form.MemoOtherOption->text(), "-joy1 1\r\n-home x");
        const std::string options = OptionBytes(form.controls());
        if (reference) {
            EXPECT_EQ(options, *reference);
        }
        reference = options;
    }
}

TEST_F(PreferencesFile, WithoutEmulatorNothingIsWritten) {
    // The disk folder line is empty, which shows whether a refused write still fills it.
    const std::string stored = Crlf("/emu/fmsx-dos.exe\n/roms\n\n/cas\n/plr\n500\n-msx2\n");
    WriteFileBytes(path(), stored);
    TForm1 form(path());
    // The path is cleared after the read, so the form has a file on disk but no emulator to write.
    form.preferenceStrings().EmulatorPath.clear();
    form.MenuDefaultSet->trigger();

    EXPECT_EQ(Services().beeps, 1);
    EXPECT_EQ(Services().messages, std::vector<QString>{QString::fromUtf8(kNoEmulator)});
    EXPECT_TRUE(Services().errorBoxes.empty());
    // The file keeps its bytes, and the empty disk folder is not filled from the missing emulator.
    EXPECT_EQ(FileBytes(path()), stored);
    EXPECT_TRUE(form.preferenceStrings().DiskFolder.empty());

    // A fresh form with no file and no emulator must not create one either.
    TForm1 fresh(path(QStringLiteral("never.dat")));
    fresh.MenuDefaultSet->trigger();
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
        // Each case builds a new form on the same path and reads what the previous case wrote;
        // only the emulator path is set again.
        TForm1 form(path());
        form.preferenceStrings().EmulatorPath = "/emu/fmsx-dos.exe";
        form.EditMaxSpeed->setText(QString::fromUtf8(c.text));
        form.MenuDefaultSet->trigger();
        const std::optional<std::string> file = FileBytes(path());
        ASSERT_TRUE(file);
        // With only the emulator set, all four folder lines become /emu/, and the sixth line is
        // the field's text as a number.
        const std::string head = Crlf(std::string("/emu/fmsx-dos.exe\n/emu/\n/emu/\n/emu/\n/emu/\n") + c.line + "\n");
        EXPECT_EQ(file->substr(0, head.size()), head);
        EXPECT_EQ(file->substr(head.size()), OptionBytes(form.controls()));
    }
}

TEST_F(PreferencesFile, BadMaximumTextLeavesFileAndFoldersAlone) {
    const std::string stored = Crlf("/emu/fmsx-dos.exe\n\n/disks\n\n/plr\n500\n-msx2\n");
    // "12x" and an empty field both fail the strict conversion.
    for (const char* text : {"12x", ""}) {
        SCOPED_TRACE(text);
        WriteFileBytes(path(), stored);
        // Counters are reset per case, so each check sees only this case's error box.
        Services().errorBoxes.clear();
        Services().messages.clear();
        Services().beeps = 0;
        TForm1 form(path());
        form.EditMaxSpeed->setText(QString::fromUtf8(text));
        form.MenuDefaultSet->trigger();

        // The error box quotes the field's text exactly as typed.
        EXPECT_EQ(Services().errorBoxes,
                  std::vector<QString>{QString::fromUtf8("'%1' は整数ではありません.").arg(QString::fromUtf8(text))});
        EXPECT_TRUE(Services().messages.empty());
        EXPECT_EQ(Services().beeps, 0);
        EXPECT_EQ(FileBytes(path()), stored);
        // The failure stops make-default before empty folders are filled from the emulator's
        // folder.
        EXPECT_TRUE(form.preferenceStrings().RomFolder.empty());
        EXPECT_TRUE(form.preferenceStrings().CasFolder.empty());
    }
}

// Root ignores permission bits, so the target is made unwritable by its kind:
// a folder in its place, or a regular file where its folder should be.
TEST_F(PreferencesFile, UnwritableFileIsReportedAndChangesNothing) {
    const QString asFolder = path();
    // A folder stands where the file should be, with a file inside that must survive.
    ASSERT_TRUE(QDir().mkdir(asFolder));
    WriteFileBytes(asFolder + "/inside", "kept");
    const QString blocker = path(QStringLiteral("plain"));
    WriteFileBytes(blocker, "kept too");
    // This path's folder is a regular file, so nothing can be created under it.
    const QString underFile = blocker + "/Pelarune.dat";

    for (const QString& target : {asFolder, underFile}) {
        SCOPED_TRACE(target.toStdString());
        Services().messages.clear();
        Services().beeps = 0;
        TForm1 form(target);
        prefs::PreferenceStrings& s = form.preferenceStrings();
        s.EmulatorPath = "/emu/fmsx-dos.exe";
        s.RomFolder = "/roms";
        form.MenuDefaultSet->trigger();

        EXPECT_EQ(Services().beeps, 1);
        ASSERT_EQ(Services().messages.size(), 1u);
        // The single message must name the path that could not be written, and it must not be the
        // done message.
        EXPECT_TRUE(Services().messages[0].contains(target)) << Services().messages[0].toStdString();
        EXPECT_NE(Services().messages[0], QString::fromUtf8(kDone));
        EXPECT_TRUE(Services().errorBoxes.empty());
        // The strings stay as they were: a failed write leaves empty folders empty.
        EXPECT_EQ(s.RomFolder, "/roms");
        EXPECT_TRUE(s.DiskFolder.empty());
        EXPECT_TRUE(s.SettingsFolder.empty());
    }
    EXPECT_TRUE(QFileInfo(asFolder).isDir());
    EXPECT_EQ(FileBytes(asFolder + "/inside"), "kept");
    EXPECT_EQ(FileBytes(blocker), "kept too");
    // Only the two blockers remain in the test folder, so no temporary or partial file was left
    // beside them.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"Pelarune.dat", "plain"}));
}

}  // namespace
