/*
 * Defines the four folder commands and runs one. A run asks for a folder and stores the choice as
 * bytes in the field the command names. For the settings folder only, it then reapplies the
 * dialogs' initial folders.
 */
#include "prefs/folder_commands.h"

#include "platform/bytes.h"

namespace prefs {

const FolderCommand kSettingsFolderCommand = {"設定ファイルを置いておくフォルダを選択してください",
                                              &PreferenceStrings::settingsFolder, true};
const FolderCommand kRomFolderCommand = {"ROMイメージのあるフォルダを選択してください", &PreferenceStrings::romFolder,
                                         false};
const FolderCommand kDiskFolderCommand = {"Diskイメージのあるフォルダを選択してください",
                                          &PreferenceStrings::diskFolder, false};
const FolderCommand kTapeFolderCommand = {"Casイメージのあるフォルダを選択してください", &PreferenceStrings::tapeFolder,
                                          false};

void RunFolderCommand(const FolderCommand& command, PreferenceStrings& strings, const FileDialogs& dialogs,
                      platform::Services& services, QWidget* owner) {
    const QString chosen = services.browseForFolder(owner, QString::fromUtf8(command.prompt));
    // An empty result leaves the strings unchanged.
    if (chosen.isEmpty()) return;
    // folder is a member pointer into PreferenceStrings, so one function serves all four commands.
    strings.*command.folder = platform::ToBytes(chosen);
    if (command.reappliesInitialDirs) ApplyInitialDirs(strings, dialogs);
}

}  // namespace prefs
