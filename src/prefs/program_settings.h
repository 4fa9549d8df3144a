#pragma once
// Our own settings beyond the preferences file (the DOS environment, recent
// images): an INI file beside "Pelarune.dat", so that file keeps the line
// format other copies of the program read. Written through the checked
// writer: a failed write leaves the old file as it was.
#include "prefs/ini_file.h"

#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace prefs {

inline constexpr char kProgramSettingsFileName[] = "Pelarune.ini";

// The INI file in the folder of the given preferences file.
QString ProgramSettingsPath(const QString& preferencesFile);

// The text of the INI file beside the given preferences file; empty when
// there is none. False with the reason when something there cannot be read.
bool ReadProgramSettings(const QString& preferencesFile, std::string* text, QString* reason);

// Reads the file again just before writing and changes only the given keys,
// so a change made meanwhile by another copy of the program stays. The file
// is replaced whole or not at all; its folder is made when missing.
bool ChangeProgramSettings(const QString& preferencesFile, const std::vector<IniChange>& changes, QString* reason);
// The same with the changes made from the file's text as it is read then.
bool ChangeProgramSettings(const QString& preferencesFile,
                           const std::function<std::vector<IniChange>(std::string_view text)>& changes,
                           QString* reason);

}  // namespace prefs
