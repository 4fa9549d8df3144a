#pragma once
// "Pelarune.dat": the emulator's path, four folders, the CPU-speed maximum,
// then the default settings as option lines.
#include "launch/launch_settings.h"
#include "platform/result.h"
#include "prefs/preference_strings.h"

#include <QString>

namespace prefs {

inline constexpr char kPreferencesFileName[] = "Pelarune.dat";

// Full path the preferences file is written to: beside the given executable
// when it runs from a copied folder it can write, so that folder stays
// portable; else in the user's configuration folder. An installed program
// always uses the user's folder, even where it could write its own (as root).
// Never the current directory, which Run changes.
QString PreferencesFilePath(const QString& executablePath);

// Full path the preferences file is read from: where it is written, except
// for a copied folder the user cannot write (a CD) that holds one while the
// user's folder holds none yet.
QString PreferencesSourcePath(const QString& executablePath);

// Start-up: reads the file if there is one and returns true. Sets the
// strings and `cpuSpeedMaximum` (a maximum below the bar's minimum is
// refused: the one passed in stays), then reads the default settings over
// `settings` under that maximum. No file: false, nothing changes, and no
// failure: the first start has none. Something there that cannot be read (a
// pipe, a folder, a huge file) changes nothing either: a failure naming it.
platform::Result<bool> ReadPreferences(const QString& path, PreferenceStrings& strings,
                                       launch::LaunchSettings& settings, int& cpuSpeedMaximum);

// Keeps a newly chosen emulator path at once: the file's first line becomes
// `strings.emulatorPath` and everything after it stays byte for byte. The
// file is read from `path`, else from `source` (a read-only copy's), else
// made with that line alone, which reads back as that path with the rest as
// it was. Replaced whole or not at all, under the file's lock.
platform::Status KeepEmulatorPath(const QString& path, const QString& source, PreferenceStrings& strings);

// The refusal to write the file while no emulator is chosen.
platform::Status RefuseWithoutEmulator(const PreferenceStrings& strings);

// Makes the settings the default, with the CPU speed's maximum; once the file
// is written the settings are AsWritten's. Refuses without an emulator before the file is touched;
// the file is replaced whole or not at all, its folder made if missing. Empty
// folders are written as the emulator's folder and keep that value once the
// file is written.
platform::Status WritePreferences(const QString& path, PreferenceStrings& strings,
                                  const launch::LaunchSettings& settings, int cpuSpeedMaximum);

}  // namespace prefs
