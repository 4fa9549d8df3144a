#pragma once
// The program-wide preference strings: the emulator's full path and the folders
// the file dialogs start in. Bytes in the system code page; empty means that
// nothing has been chosen.
#include <string>

namespace prefs {

struct PreferenceStrings {
    std::string EmulatorPath;
    std::string RomFolder;
    std::string DiskFolder;
    std::string CasFolder;
    std::string SettingsFolder;
};

}  // namespace prefs
