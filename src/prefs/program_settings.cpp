#include "prefs/program_settings.h"

#include "platform/file_io.h"

#include <QDir>
#include <QFileInfo>

namespace prefs {

QString ProgramSettingsPath(const QString& preferencesFile) {
    return QFileInfo(preferencesFile).absoluteDir().filePath(QString::fromLatin1(kProgramSettingsFileName));
}

bool ReadProgramSettings(const QString& preferencesFile, std::string* text, QString* reason) {
    const QString path = ProgramSettingsPath(preferencesFile);
    text->clear();
    if (platform::ReadFile(path, text, reason)) return true;
    return platform::IsAbsent(path);
}

bool ChangeProgramSettings(const QString& preferencesFile, const std::vector<IniChange>& changes, QString* reason) {
    return ChangeProgramSettings(preferencesFile, [&](std::string_view) { return changes; }, reason);
}

bool ChangeProgramSettings(const QString& preferencesFile,
                           const std::function<std::vector<IniChange>(std::string_view text)>& changes,
                           QString* reason) {
    std::string text;
    if (!ReadProgramSettings(preferencesFile, &text, reason)) return false;
    const std::string changed = WithIniChanges(text, changes(text));
    if (changed == text) return true;
    const QString path = ProgramSettingsPath(preferencesFile);
    // The user's configuration folder does not exist before the first write.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return platform::WriteFile(path, changed, platform::WriteMode::Replace, reason);
}

}  // namespace prefs
