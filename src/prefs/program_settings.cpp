#include "prefs/program_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace prefs {

QString ProgramSettingsPath(const QString& preferencesFile) {
    return QFileInfo(preferencesFile).absoluteDir().filePath(QString::fromLatin1(kProgramSettingsFileName));
}

std::unique_ptr<QSettings> OpenProgramSettings(const QString& preferencesFile) {
    return std::make_unique<QSettings>(ProgramSettingsPath(preferencesFile), QSettings::IniFormat);
}

}  // namespace prefs
