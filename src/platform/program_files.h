#pragma once
// Where the program finds its own data files (the manual): beside the
// executable in a copied folder or the build tree, else where the install put
// them.
#include <QString>

namespace platform {

// The folder the install puts the data files in, for an executable installed
// in the given folder.
QString InstalledDataFolder(const QString& executableFolder);

// Whether the executable in this folder was installed (by a package or an
// install step) rather than copied: the install's data folder is there
// beside it, as no copied folder has it.
bool IsInstalledProgramFolder(const QString& executableFolder);

// The data file `name` beside the executable when it is there, else the
// installed one when that is there, else the one beside the executable (so a
// message about a missing file names the place a copied folder needs it).
QString ProgramDataFile(const QString& executableFolder, const QString& name);

}  // namespace platform
