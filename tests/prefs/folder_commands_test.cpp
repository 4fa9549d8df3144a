// The Settings menu's folder commands, through the real menu items.
#include "platform/bytes.h"
#include "support/scripted_services.h"
#include "support/test_files.h"
#include "ui/UPelarune.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using testing_support::Services;
using testing_support::WriteFileBytes;
using Strings = prefs::PreferenceStrings;

using DialogDirs = std::array<QString, 7>;

// Reads the initial folders of the form's seven file dialogs, in the same order that DirsFrom
// builds.
DialogDirs Dirs(const TForm1& form) {
    return {form.ODCart1.initialDir, form.ODCart2.initialDir,     form.ODDiska.initialDir,    form.ODDiskb.initialDir,
            form.ODCas.initialDir,   form.OpenDialog1.initialDir, form.SaveDialog1.initialDir};
}

// Where ApplyInitialDirs puts each string.
DialogDirs DirsFrom(const Strings& s) {
    // Both cartridge dialogs take the ROM folder, both disk dialogs take the disk folder, and the
    // open and save dialogs take the settings folder. Each string goes through FromBytes so that
    // raw bytes survive.
    const QString rom = platform::FromBytes(s.RomFolder);
    const QString disk = platform::FromBytes(s.DiskFolder);
    const QString settings = platform::FromBytes(s.SettingsFolder);
    return {rom, rom, disk, disk, platform::FromBytes(s.CasFolder), settings, settings};
}

// One menu command under test. It holds the action as a pointer to a member of Ui::TForm1, the
// prompt the folder picker must show, the PreferenceStrings member the command sets, and whether
// the command re-applies all dialog folders afterward.
struct FolderCommand {
    const char* name;
    QAction* Ui::TForm1::*item;
    const char* prompt;
    std::string Strings::*folder;
    bool reappliesDialogs;
};
void PrintTo(const FolderCommand& c, std::ostream* out) { *out << c.name; }

class FolderCommands : public ::testing::TestWithParam<FolderCommand> {
protected:
    // Every test starts from a six-line CRLF Pelarune.dat. The form loads its folder strings and
    // dialog folders from it, which the first assertion checks.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        WriteFileBytes(dir_.path() + "/Pelarune.dat",
                 "/emu/fmsx-dos.exe\r\n/file/roms\r\n/file/disks\r\n/file/cas\r\n/file/plr\r\n500\r\n");
    }
    QTemporaryDir dir_;
};

TEST_P(FolderCommands, PickedFolderIsKeptAndCancelChangesNothing) {
    const FolderCommand& c = GetParam();
    TForm1 form(dir_.path() + "/Pelarune.dat");
    Strings& s = form.preferenceStrings();
    QAction* const item = form.*c.item;
    const DialogDirs fromFile = Dirs(form);
    ASSERT_EQ(fromFile, DirsFrom(s));

    // Every other folder moves behind the dialogs' backs; only the
    // settings-folder command hands the current strings to the dialogs.
    for (std::string* other : {&s.RomFolder, &s.DiskFolder, &s.CasFolder, &s.SettingsFolder}) {
        // Every folder except the one under test gets "/moved" in front. A dialog that re-reads
        // the strings would show this, so the three commands that do not re-apply must leave the
        // dialogs at fromFile.
        if (other != &(s.*c.folder)) *other = "/moved" + *other;
    }
    const QString picked = QString::fromUtf8("/選んだ/フォルダ");
    // The scripted service answers the next folder request with this non-ASCII path, so the
    // ToBytes conversion is exercised too.
    Services().folderAnswers.push_back(picked);
    item->trigger();
    EXPECT_EQ(s.*c.folder, platform::ToBytes(picked));
    EXPECT_EQ(Dirs(form), c.reappliesDialogs ? DirsFrom(s) : fromFile);

    // A root keeps its separator.
    Services().folderAnswers.push_back(QStringLiteral("/"));
    // "/" must come back as "/", not trimmed to an empty string as a trailing separator.
    item->trigger();
    EXPECT_EQ(s.*c.folder, "/");

    // Cancelled, or nothing answered at all: the folder and the dialogs stay.
    const DialogDirs beforeCancel = Dirs(form);
    // For the ROM command, still seeing "/changed/again" after the cancel shows the command did
    // not write the folder. The other commands keep the "/" they set before.
    s.RomFolder = "/changed/again";
    Services().folderAnswers.push_back(std::nullopt);
    item->trigger();
    EXPECT_EQ(s.*c.folder, c.folder == &Strings::RomFolder ? "/changed/again" : "/");
    // No answer is queued now, and that must act like a cancel.
    item->trigger();
    EXPECT_EQ(Dirs(form), beforeCancel);

    // All four triggers asked once each with the command's prompt, and nothing else was shown,
    // beeped or opened.
    EXPECT_EQ(Services().folderPrompts, std::vector<QString>(4, QString::fromUtf8(c.prompt)));
    EXPECT_TRUE(Services().messages.empty());
    EXPECT_TRUE(Services().errorBoxes.empty());
    EXPECT_EQ(Services().beeps, 0);
    EXPECT_TRUE(Services().dialogs.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Menu, FolderCommands,
    ::testing::Values(
        FolderCommand{"SettingsFolder", &Ui::TForm1::N4, "設定ファイルを置いておくフォルダを選択してください",
                      &Strings::SettingsFolder, true},
        FolderCommand{"RomFolder", &Ui::TForm1::ROM1, "ROMイメージのあるフォルダを選択してください",
                      &Strings::RomFolder, false},
        FolderCommand{"DiskFolder", &Ui::TForm1::DISK1, "Diskイメージのあるフォルダを選択してください",
                      &Strings::DiskFolder, false},
        FolderCommand{"CasFolder", &Ui::TForm1::CAS1, "Casイメージのあるフォルダを選択してください",
                      &Strings::CasFolder, false}),
    [](const ::testing::TestParamInfo<FolderCommand>& p) { return std::string(p.param.name); });

// With the ROM folder line left empty, the cartridge browse button opens in the emulator's folder
// with a trailing slash. It also stores that folder as RomFolder.
TEST(FolderCommandsStart, EmptiedRomFolderBrowsesFromTheEmulatorsFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString emulatorDir = dir.path() + QString::fromUtf8("/エミュ");
    WriteFileBytes(dir.path() + "/Pelarune.dat",
             platform::ToBytes(emulatorDir) + "/fmsx-dos.exe\r\n\r\n/disks\r\n/cas\r\n/plr\r\n500\r\n");
    TForm1 form(dir.path() + "/Pelarune.dat");
    ASSERT_TRUE(form.preferenceStrings().RomFolder.empty());

    form.BtnCart1Browse->click();
    ASSERT_EQ(Services().dialogs.size(), 1u);
    EXPECT_EQ(Services().dialogs.back().dialog.initialDir, emulatorDir + "/");
    EXPECT_EQ(form.preferenceStrings().RomFolder, platform::ToBytes(emulatorDir + "/"));
}

}  // namespace
