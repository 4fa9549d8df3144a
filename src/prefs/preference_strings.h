#pragma once
// The program-wide preference strings: the emulator's full path and the folders
// the file dialogs start in. Bytes in the system code page; empty means that
// nothing has been chosen.
#include "platform/text_encoding.h"

#include <array>
#include <string>

namespace prefs {

struct PreferenceStrings {
    std::string emulatorPath;
    std::string romFolder;
    std::string diskFolder;
    std::string tapeFolder;
    std::string settingsFolder;
    // The code page the preferences file was read in; it is written back in it.
    platform::CodePage codePage = platform::SystemCodePage();
    // The CP932 bytes each of the five paths above was read from, in that
    // order, where its text alone would be written as other bytes (a code
    // with a twin); written back while the path still reads as them.
    std::array<std::string, 5> cp932Bytes;
};

}  // namespace prefs
