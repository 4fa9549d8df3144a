#pragma once
// The DOS environment (launch/dos_environment.h) in the program's own
// settings file beside "Pelarune.dat", group [DosEnvironment]:
//   StartMode=automatic|direct|dosbox|openmsx, DosBoxProgram=<path>, DosBoxConfig=<path>,
//   OpenMsxProgram=<path>, OpenMsxMachine=<name>, OpenMsxExtensions=<name>, <name>...
#include "launch/dos_environment.h"
#include "platform/result.h"

#include <QString>

namespace prefs {

using launch::DosEnvironment;
using launch::StartMode;

inline constexpr char kDosEnvironmentNotSaved[] =
    "DOS環境の設定を保存できませんでした。\n%1\n%2\nこの設定は、Pelaruneを終了するまでの間だけ使われます。";

// The stored setting for the given preferences file; what is missing or
// unknown there keeps its default (automatic, DOSBox and openMSX from PATH,
// no file, the machine from the settings, no extension).
DosEnvironment ReadDosEnvironment(const QString& preferencesFile);

// Stores the whole setting. A failure when it did not reach the disk: its
// message (kDosEnvironmentNotSaved) says that the setting holds until the
// program ends.
platform::Status WriteDosEnvironment(const QString& preferencesFile, const DosEnvironment& dos);

// Stores only the parts that differ between `before` and `after`, into the
// file as it is just then: another copy of the program may have changed
// the other parts meanwhile. A failure as above.
platform::Status WriteDosEnvironmentChange(const QString& preferencesFile, const DosEnvironment& before,
                                           const DosEnvironment& after);

}  // namespace prefs
