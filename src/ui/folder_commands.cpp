#include "ui/folder_commands.h"

#include "platform/bytes.h"

namespace ui {

void ApplyInitialDirs(const PreferenceStrings& s, const FileDialogs& d) {
    const QString rom = platform::FromBytes(s.romFolder);
    const QString disk = platform::FromBytes(s.diskFolder);
    const QString settings = platform::FromBytes(s.settingsFolder);
    d.cartridge1Dialog->initialDir = rom;
    d.cartridge2Dialog->initialDir = rom;
    d.driveADialog->initialDir = disk;
    d.driveBDialog->initialDir = disk;
    d.tapeDialog->initialDir = platform::FromBytes(s.tapeFolder);
    d.loadSettingsDialog->initialDir = settings;
    d.saveSettingsDialog->initialDir = settings;
}


const FolderCommand kSettingsFolderCommand = {"設定ファイルを置いておくフォルダを選択してください",
                                              &PreferenceStrings::settingsFolder,
                                              true,
                                              {&FileDialogs::loadSettingsDialog, &FileDialogs::saveSettingsDialog}};
const FolderCommand kRomFolderCommand = {"ROMイメージのあるフォルダを選択してください",
                                         &PreferenceStrings::romFolder,
                                         false,
                                         {&FileDialogs::cartridge1Dialog, &FileDialogs::cartridge2Dialog}};
const FolderCommand kDiskFolderCommand = {"Diskイメージのあるフォルダを選択してください",
                                          &PreferenceStrings::diskFolder,
                                          false,
                                          {&FileDialogs::driveADialog, &FileDialogs::driveBDialog}};
const FolderCommand kTapeFolderCommand = {"Casイメージのあるフォルダを選択してください",
                                          &PreferenceStrings::tapeFolder,
                                          false,
                                          {&FileDialogs::tapeDialog, nullptr}};

void RunFolderCommand(const FolderCommand& command, PreferenceStrings& strings, const FileDialogs& dialogs,
                      platform::Services& services, QWidget* owner) {
    const QString chosen = services.browseForFolder(owner, QString::fromUtf8(command.prompt));
    if (chosen.isEmpty()) return;
    strings.*command.folder = platform::ToBytes(chosen);
    for (platform::FileDialog* FileDialogs::*dialog : command.dialogs) {
        if (dialog && dialogs.*dialog) (dialogs.*dialog)->forgetLastFile();
    }
    if (command.reappliesInitialDirs) ApplyInitialDirs(strings, dialogs);
}

}  // namespace ui
