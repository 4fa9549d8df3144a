/*
 * Copies the folder preferences into the dialogs' initial folders and runs the folder menu
 * commands. Each FolderCommand names a prompt, the preference string it writes, and up to two
 * dialogs. RunFolderCommand asks for a folder, stores it, makes those dialogs forget their last
 * file, and for a command that asks for it, reapplies all initial folders.
 */
#include "ui/folder_commands.h"

#include "platform/bytes.h"

namespace ui {

void ApplyInitialDirs(const PreferenceStrings& s, FileDialogs& d) {
    // The preference strings hold bytes; each is converted once, and the ROM and disk folders are
    // shared by both slots of their kind.
    const QString rom = platform::FromBytes(s.romFolder);
    const QString disk = platform::FromBytes(s.diskFolder);
    const QString settings = platform::FromBytes(s.settingsFolder);
    d.cartridge1.initialDir = rom;
    d.cartridge2.initialDir = rom;
    d.driveA.initialDir = disk;
    d.driveB.initialDir = disk;
    d.tape.initialDir = platform::FromBytes(s.tapeFolder);
    d.loadSettings.initialDir = settings;
    d.saveSettings.initialDir = settings;
}


const FolderCommand kSettingsFolderCommand = {"設定ファイルを置いておくフォルダを選択してください",
                                              &PreferenceStrings::settingsFolder,
                                              true,
                                              {&FileDialogs::loadSettings, &FileDialogs::saveSettings}};
const FolderCommand kRomFolderCommand = {"ROMイメージのあるフォルダを選択してください",
                                         &PreferenceStrings::romFolder,
                                         false,
                                         {&FileDialogs::cartridge1, &FileDialogs::cartridge2}};
const FolderCommand kDiskFolderCommand = {"Diskイメージのあるフォルダを選択してください",
                                          &PreferenceStrings::diskFolder,
                                          false,
                                          {&FileDialogs::driveA, &FileDialogs::driveB}};
// The tape command has one dialog; the null second entry is skipped by RunFolderCommand.
const FolderCommand kTapeFolderCommand = {"Casイメージのあるフォルダを選択してください",
                                          &PreferenceStrings::tapeFolder,
                                          false,
                                          {&FileDialogs::tape, nullptr}};

void RunFolderCommand(const FolderCommand& command, PreferenceStrings& strings, FileDialogs& dialogs,
                      platform::Services& services, QWidget* owner) {
    const QString chosen = services.browseForFolder(owner, QString::fromUtf8(command.prompt));
    // An empty result is taken as a cancelled picker, and the stored folder stays as it was.
    if (chosen.isEmpty()) return;
    // The folder is written through the member pointer: kRomFolderCommand, for instance, writes
    // romFolder.
    strings.*command.folder = platform::ToBytes(chosen);
    for (platform::FileDialog FileDialogs::*dialog : command.dialogs) {
        if (dialog) (dialogs.*dialog).forgetLastFile();
    }
    // ApplyInitialDirs rewrites the media and settings dialogs from every folder string, not only
    // the one just changed.
    if (command.reappliesInitialDirs) ApplyInitialDirs(strings, dialogs);
}

}  // namespace ui
