/*
 * Finds, reads and edits the INI file that sits in the preferences file's folder; every function
 * takes the preferences path and derives the INI path from it. ChangeProgramSettings makes the
 * folder first, then under the file's lock reads the current text, asks for the changes against
 * that text, applies them with WithIniChanges and writes only a differing result. InUsersWords
 * turns a failed change into a message naming the INI path.
 */
#include "prefs/program_settings.h"

#include "platform/file_io.h"
#include "prefs/file_lock.h"

#include <QDir>
#include <QFileInfo>

namespace prefs {

QString ProgramSettingsPath(const QString& preferencesFile) {
    return QFileInfo(preferencesFile).absoluteDir().filePath(QString::fromLatin1(kProgramSettingsFileName));
}

platform::Result<std::string> ReadProgramSettings(const QString& preferencesFile) {
    const QString path = ProgramSettingsPath(preferencesFile);
    platform::Result<std::string> text = platform::ReadFile(path);
    // Only a missing file reads as empty text; any other read failure is returned.
    if (!text && platform::FindsNoFile(path)) return std::string();
    return text;
}

platform::Status ChangeProgramSettings(const QString& preferencesFile, const std::vector<IniChange>& changes) {
    return ChangeProgramSettings(preferencesFile, [&](std::string_view) { return changes; });
}

platform::Status ChangeProgramSettings(const QString& preferencesFile,
                                       const std::function<std::vector<IniChange>(std::string_view text)>& changes) {
    const QString path = ProgramSettingsPath(preferencesFile);
    // The user's configuration folder does not exist before the first write;
    // the lock file goes into it.
    if (platform::Status made = platform::MakeFolderPath(QFileInfo(path).absolutePath()); !made) return made;
    // Read, edited and written as one step: a copy that wrote meanwhile keeps its change.
    return UnderFileLock(path, [&]() -> platform::Status {
        const platform::Result<std::string> text = ReadProgramSettings(preferencesFile);
        // A text that could not be read is never edited, so a change never writes over an
        // unreadable file.
        if (!text) return text.status();
        const std::string changed = WithIniChanges(*text, changes(*text));
        // Identical text skips the write entirely, so the file is left untouched.
        if (changed == *text) return {};
        return platform::WriteFile(path, changed, platform::WriteMode::Replace);
    });
}

platform::Status InUsersWords(const char* format, const QString& preferencesFile, const platform::Status& changed) {
    if (changed) return {};
    const QString& reason = changed.failure().reason;
    return platform::Failure{QString::fromUtf8(format).arg(ProgramSettingsPath(preferencesFile), reason), reason};
}

}  // namespace prefs
