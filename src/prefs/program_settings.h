#pragma once
// Our own settings beyond the preferences file (the DOS environment, recent
// images): an INI file beside "Pelarune.dat", so that file keeps the line
// format other copies of the program read.
#include <QString>

#include <memory>

class QSettings;

namespace prefs {

inline constexpr char kProgramSettingsFileName[] = "Pelarune.ini";

// The INI file in the folder of the given preferences file.
QString ProgramSettingsPath(const QString& preferencesFile);

// The settings in that file; writes reach the disk on sync() or destruction.
std::unique_ptr<QSettings> OpenProgramSettings(const QString& preferencesFile);

}  // namespace prefs
