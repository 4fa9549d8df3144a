#include "prefs/folder_commands.h"

#include "platform/bytes.h"

namespace prefs {

const FolderCommand kSettingsFolderCommand = {"設定ファイルを置いておくフォルダを選択してください",
                                              &PreferenceStrings::SettingsFolder, true};
const FolderCommand kRomFolderCommand = {"ROMイメージのあるフォルダを選択してください", &PreferenceStrings::RomFolder,
                                         false};
const FolderCommand kDiskFolderCommand = {"Diskイメージのあるフォルダを選択してください",
                                          &PreferenceStrings::DiskFolder, false};
const FolderCommand kCasFolderCommand = {"Casイメージのあるフォルダを選択してください", &PreferenceStrings::CasFolder,
                                         false};

void RunFolderCommand(const FolderCommand& command, PreferenceStrings& strings, const FileDialogs& dialogs,
                      platform::Services& services, QWidget* owner) {
    const QString chosen = services.browseForFolder(owner, QString::fromUtf8(command.prompt));
    if (chosen.isEmpty()) return;
    strings.*command.folder = platform::ToBytes(chosen);
    if (command.reappliesInitialDirs) ApplyInitialDirs(strings, dialogs);
}

}  // namespace prefs
