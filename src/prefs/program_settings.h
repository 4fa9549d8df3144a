#pragma once
// Our own settings beyond the preferences file (the DOS environment, recent
// images): an INI file beside "Pelarune.dat", so that file keeps the line
// format other copies of the program read. Written through the checked
// writer: a failed write leaves the old file as it was.
#include "platform/result.h"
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
// there is none. A failure when something there cannot be read.
platform::Result<std::string> ReadProgramSettings(const QString& preferencesFile);

// Reads the file, changes only the given keys and writes it back, all under
// the file's lock (file_lock.h), so a change another copy of the program
// makes at the same time stays. The file is replaced whole or not at all;
// its folder is made when missing.
platform::Status ChangeProgramSettings(const QString& preferencesFile, const std::vector<IniChange>& changes);
// The same with the changes made from the file's text as it is read then.
platform::Status ChangeProgramSettings(const QString& preferencesFile,
                                       const std::function<std::vector<IniChange>(std::string_view text)>& changes);

// A failed change in the user's words: `format` (UTF-8) takes the file's
// path as %1 and the system's reason as %2. A success stays one.
platform::Status InUsersWords(const char* format, const QString& preferencesFile, const platform::Status& changed);

}  // namespace prefs
