/*
 * Finds the program's data files: beside the executable first, then in the install's data folder,
 * which is resolved from a compile-time path relative to the executable's folder.
 */
#include "platform/program_files.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

QString InstalledDataFolder(const QString& executableFolder) {
    // The data folder relative to the executable's, from the install layout.
    return QDir::cleanPath(QDir(executableFolder).filePath(QStringLiteral(PELARUNE_DATA_FROM_BIN)));
}

bool IsInstalledProgramFolder(const QString& executableFolder) {
    const QString data = InstalledDataFolder(executableFolder);
    // When the layout resolves the data folder to the executable's own folder, the two paths are
    // equal and the program does not count as installed.
    return data != QDir::cleanPath(executableFolder) && QFileInfo(data).isDir();
}

QString ProgramDataFile(const QString& executableFolder, const QString& name) {
    const QString beside = QDir(executableFolder).filePath(name);
    if (QFileInfo::exists(beside)) return beside;
    const QString installed = QDir(InstalledDataFolder(executableFolder)).filePath(name);
    return QFileInfo::exists(installed) ? installed : beside;
}

}  // namespace platform
