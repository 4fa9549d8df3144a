// The Settings menu's folder commands, through the real menu items.
#include "platform/bytes.h"
#include "platform/controls.h"
#include "support/scripted_services.h"
#include "support/test_files.h"
#include "ui/main_window.h"
#include "ui/window_parts.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using testing_support::Part;
using testing_support::Services;
using testing_support::WriteFileBytes;
using Strings = prefs::PreferenceStrings;

using DialogDirs = std::array<QString, 7>;

// Collects the seven file dialogs' starting folders, in the order DirsFrom also uses.
DialogDirs Dirs(const MainWindow& form) {
    const ui::FileDialogs& d = form.fileDialogs();
    return {d.cartridge1.initialDir, d.cartridge2.initialDir,   d.driveA.initialDir,      d.driveB.initialDir,
            d.tape.initialDir,       d.loadSettings.initialDir, d.saveSettings.initialDir};
}

// Where ApplyInitialDirs puts each string.
DialogDirs DirsFrom(const Strings& s) {
    const QString rom = platform::FromBytes(s.romFolder);
    const QString disk = platform::FromBytes(s.diskFolder);
    const QString settings = platform::FromBytes(s.settingsFolder);
    // Both cartridge dialogs use the ROM folder, both drives the disk folder, and load and save
    // the settings folder.
    return {rom, rom, disk, disk, platform::FromBytes(s.tapeFolder), settings, settings};
}

struct FolderCommand {
    const char* name;
    const char* item;  // the menu item's object name
    const char* prompt;
    // Member pointer to the preference string this command sets.
    std::string Strings::*folder;
    // True when the command re-applies all current strings to the dialogs' starting folders.
    bool reappliesDialogs;
};
void PrintTo(const FolderCommand& c, std::ostream* out) { *out << c.name; }

class FolderCommands : public ::testing::TestWithParam<FolderCommand> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Six lines: the emulator, four folders and 500.
        WriteFileBytes(dir_.path() + "/Pelarune.dat",
                 "/emu/fmsx-dos.exe\r\n/file/roms\r\n/file/disks\r\n/file/cas\r\n/file/plr\r\n500\r\n");
    }
    QTemporaryDir dir_;
};

TEST_P(FolderCommands, PickedFolderIsKeptAndCancelChangesNothing) {
    const FolderCommand& c = GetParam();
    MainWindow form(dir_.path() + "/Pelarune.dat");
    Strings& s = form.preferenceStrings();
    QAction* const item = Part<QAction>(form, c.item);
    const DialogDirs fromFile = Dirs(form);
    ASSERT_EQ(fromFile, DirsFrom(s));

    // Every other folder moves behind the dialogs' backs; only the
    // settings-folder command hands the current strings to the dialogs.
    for (std::string* other : {&s.romFolder, &s.diskFolder, &s.tapeFolder, &s.settingsFolder}) {
        // Prefixes every folder except the one under test with /moved. Dialogs re-applied from the
        // strings can then be told apart from those read from the file.
        if (other != &(s.*c.folder)) *other = "/moved" + *other;
    }
    const QString picked = QString::fromUtf8("/選んだ/フォルダ");
    Services().folderAnswers.push_back(picked);
    item->trigger();
    EXPECT_EQ(s.*c.folder, platform::ToBytes(picked));
    // Only the settings-folder command re-applies. For the others the dialogs keep their starting
    // folders from the file.
    EXPECT_EQ(Dirs(form), c.reappliesDialogs ? DirsFrom(s) : fromFile);

    // A root keeps its separator.
    Services().folderAnswers.push_back(QStringLiteral("/"));
    item->trigger();
    EXPECT_EQ(s.*c.folder, "/");

    // Cancelled, or nothing answered at all: the folder and the dialogs stay.
    const DialogDirs beforeCancel = Dirs(form);
    // romFolder is changed behind the command's back. The ROM-folder case then keeps
    // "/changed/again", and the others keep the "/" set just before.
    s.romFolder = "/changed/again";
    // nullopt is a cancel. The trigger after it finds no answer queued.
    Services().folderAnswers.push_back(std::nullopt);
    item->trigger();
    EXPECT_EQ(s.*c.folder, c.folder == &Strings::romFolder ? "/changed/again" : "/");
    item->trigger();
    EXPECT_EQ(Dirs(form), beforeCancel);

    // Four prompts in all: the picked folder, the root, the cancel and the empty answer.
    EXPECT_EQ(Services().folderPrompts, std::vector<QString>(4, QString::fromUtf8(c.prompt)));
    EXPECT_TRUE(Services().messages.empty());
    EXPECT_TRUE(Services().errorBoxes.empty());
    EXPECT_EQ(Services().beeps, 0);
    EXPECT_TRUE(Services().dialogs.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Menu, FolderCommands,
    ::testing::Values(
        FolderCommand{"settingsFolder", "settingsFolderAction", "設定ファイルを置いておくフォルダを選択してください",
                      &Strings::settingsFolder, true},
        FolderCommand{"romFolder", "romFolderAction", "ROMイメージのあるフォルダを選択してください",
                      &Strings::romFolder, false},
        FolderCommand{"diskFolder", "diskFolderAction", "Diskイメージのあるフォルダを選択してください",
                      &Strings::diskFolder, false},
        FolderCommand{"tapeFolder", "tapeFolderAction", "Casイメージのあるフォルダを選択してください",
                      &Strings::tapeFolder, false}),
    [](const ::testing::TestParamInfo<FolderCommand>& p) { return std::string(p.param.name); });

// A dialog opens where its last file was, unless a folder was chosen for it
// since: then it opens in that folder.
TEST(FolderCommandsStart, AFolderChosenAfterTheLastFileIsWhereTheDialogOpensNext) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    MainWindow form(dir.path() + "/Pelarune.dat");
    const struct {
        const char* name;
        const char* folderItem;  // object names
        const char* browseButton;
        const char* sharingButton;  // its dialog starts in the same folder
        platform::FileDialog ui::FileDialogs::*sharing;
    } cases[] = {
        {"rom", "romFolderAction", "browseCartridge2Button", "browseCartridge1Button", &ui::FileDialogs::cartridge1},
        {"disk", "diskFolderAction", "browseDriveAButton", "browseDriveBButton", &ui::FileDialogs::driveB},
        {"tape", "tapeFolderAction", "browseTapeButton", "browseTapeButton", &ui::FileDialogs::tape},
        {"settings", "settingsFolderAction", "loadButton", "saveButton", &ui::FileDialogs::saveSettings},
    };
    // One file chosen through the sharing dialog, which makes its fileName non-empty.
    const QString sharedFile = dir.path() + "/shared.file";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto browse = [&] { Part<platform::Button>(form, c.browseButton)->click(); };
        Services().fileAnswers = {sharedFile};
        Part<platform::Button>(form, c.sharingButton)->click();
        ASSERT_EQ((form.fileDialogs().*c.sharing).fileName, sharedFile);
        // Clears the log so the dialogs below are counted from index 0.
        Services().dialogs.clear();
        // Two answers for the two browses. The second browse must open showing the first one's
        // file.
        Services().fileAnswers = {QStringLiteral("/last/one.file"), QStringLiteral("/new/two.file")};
        browse();
        browse();  // no folder chosen in between: where the last file was
        ASSERT_EQ(Services().dialogs.size(), 2u);
        EXPECT_EQ(Services().dialogs[1].dialog.fileName, QStringLiteral("/last/one.file"));

        // Choosing a folder through the menu item in between.
        Services().folderAnswers = {QStringLiteral("/chosen")};
        Part<QAction>(form, c.folderItem)->trigger();
        // Both browses are cancelled.
        Services().fileAnswers = {std::nullopt, std::nullopt};
        browse();
        browse();  // a cancel leaves the chosen folder in force
        // Both dialogs start in the chosen folder with no file name, the second one even after the
        // first was cancelled.
        for (size_t i : {2u, 3u}) {
            ASSERT_GT(Services().dialogs.size(), i);
            EXPECT_EQ(Services().dialogs[i].dialog.initialDir, QStringLiteral("/chosen"));
            EXPECT_EQ(Services().dialogs[i].dialog.fileName, QString());
        }
        // The dialog sharing the folder has also lost its file name, so it too opens in the chosen
        // folder. In the tape case that is the same dialog.
        EXPECT_EQ((form.fileDialogs().*c.sharing).fileName, QString());
    }
}

// The ROM line of Pelarune.dat is empty. Browsing starts in the emulator's folder, with a trailing
// slash, and stores that folder as romFolder.
TEST(FolderCommandsStart, EmptiedRomFolderBrowsesFromTheEmulatorsFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString emulatorDir = dir.path() + QString::fromUtf8("/エミュ");
    WriteFileBytes(dir.path() + "/Pelarune.dat",
             platform::ToBytes(emulatorDir) + "/fmsx-dos.exe\r\n\r\n/disks\r\n/cas\r\n/plr\r\n500\r\n");
    MainWindow form(dir.path() + "/Pelarune.dat");
    ASSERT_TRUE(form.preferenceStrings().romFolder.empty());

    Part<platform::Button>(form, "browseCartridge1Button")->click();
    ASSERT_EQ(Services().dialogs.size(), 1u);
    EXPECT_EQ(Services().dialogs.back().dialog.initialDir, emulatorDir + "/");
    EXPECT_EQ(form.preferenceStrings().romFolder, platform::ToBytes(emulatorDir + "/"));
}

}  // namespace
