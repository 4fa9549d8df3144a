#pragma once
// The file dialogs' initial folders, which the preference strings give, and
// the Settings menu's folder commands: each picks one folder with the folder
// picker; the settings-folder command hands it to the dialogs at once.
#include "platform/services.h"
#include "ui/file_dialogs.h"
#include "prefs/preference_strings.h"

class QWidget;

namespace ui {

using prefs::PreferenceStrings;

// The media and settings dialogs start in the folders the strings give.
void ApplyInitialDirs(const PreferenceStrings& strings, FileDialogs& dialogs);

struct FolderCommand {
    const char* prompt;
    std::string PreferenceStrings::*folder;
    bool reappliesInitialDirs;
    // The dialogs that start in the folder; a folder chosen after a dialog's
    // last choice is where it opens next, not where its last file was.
    platform::FileDialog FileDialogs::*dialogs[2];
};

extern const FolderCommand kSettingsFolderCommand;
extern const FolderCommand kRomFolderCommand;
extern const FolderCommand kDiskFolderCommand;
extern const FolderCommand kTapeFolderCommand;

// Shows the picker; a confirmed folder replaces the preference string, a
// cancelled picker leaves it as it was.
void RunFolderCommand(const FolderCommand& command, PreferenceStrings& strings, FileDialogs& dialogs,
                      platform::Services& services, QWidget* owner);

}  // namespace ui
