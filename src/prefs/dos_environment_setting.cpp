/*
 * Reads and writes the DOS environment as text in the program's settings file, through IniValue
 * and ChangeProgramSettings. kParts gives each key its stored form as a list of strings, and
 * Changes compares those forms to pick the keys to write. Reading takes the whole file once and
 * pulls each key from its text. Writing sends a list of changes, and InUsersWords puts a failure
 * into the message kDosEnvironmentNotSaved.
 */
#include "prefs/dos_environment_setting.h"

#include "prefs/program_settings.h"

namespace prefs {

namespace {

struct ModeName {
    StartMode mode;
    const char* name;
};
constexpr ModeName kModeNames[] = {
    {StartMode::Automatic, "automatic"},
    {StartMode::Direct, "direct"},
    {StartMode::DosBox, "dosbox"},
    {StartMode::OpenMsx, "openmsx"},
};

// A mode not in kModeNames gives an empty string, so StartMode is stored empty.
QString StoredMode(StartMode mode) {
    for (const auto& entry : kModeNames) {
        if (entry.mode == mode) return QLatin1String(entry.name);
    }
    return {};
}

// The stored form of each part of the setting, under [DosEnvironment].
struct Part {
    const char* key;
    QStringList (*stored)(const DosEnvironment&);
};
constexpr Part kParts[] = {
    {"DosEnvironment/StartMode", [](const DosEnvironment& d) { return QStringList{StoredMode(d.startMode)}; }},
    {"DosEnvironment/DosBoxProgram", [](const DosEnvironment& d) { return QStringList{d.dosboxProgram}; }},
    {"DosEnvironment/DosBoxConfig", [](const DosEnvironment& d) { return QStringList{d.dosboxConfig}; }},
    {"DosEnvironment/OpenMsxProgram", [](const DosEnvironment& d) { return QStringList{d.openmsxProgram}; }},
    {"DosEnvironment/OpenMsxMachine", [](const DosEnvironment& d) { return QStringList{d.openmsxMachine}; }},
    // A list, one extension per item; none is an empty value, as for the other keys.
    {"DosEnvironment/OpenMsxExtensions",
     [](const DosEnvironment& d) {
         // No extension is stored as one empty element, so the key gets an empty value; reading
         // removes empty items, so both forms read back as an empty list.
         return d.openmsxExtensions.isEmpty() ? QStringList{QString()} : d.openmsxExtensions;
     }},
};

QString Stored(std::string_view text, const char* key) {
    const std::optional<QStringList> value = IniValue(text, QLatin1String(key));
    // A list is joined with ", ", so two stored elements a and b read back as "a, b"; a missing
    // key gives an empty string.
    return value ? value->join(QLatin1String(", ")) : QString();
}

// Only the parts that differ from `before` (all of them without it).
std::vector<IniChange> Changes(const DosEnvironment* before, const DosEnvironment& after) {
    std::vector<IniChange> changes;
    for (const Part& part : kParts) {
        // Parts compare by stored form, so an empty extension list and one holding a single empty
        // item count as equal; without before, every part is written.
        if (before && part.stored(*before) == part.stored(after)) continue;
        changes.push_back({QLatin1String(part.key), part.stored(after)});
    }
    return changes;
}

}  // namespace

DosEnvironment ReadDosEnvironment(const QString& preferencesFile) {
    DosEnvironment dos;
    // What cannot be read keeps the defaults; writing it is what reports it.
    const platform::Result<std::string> read = ReadProgramSettings(preferencesFile);
    if (!read) return dos;
    const std::string& text = *read;
    // The reads index kParts by position, so StartMode must stay first and OpenMsxExtensions
    // sixth.
    const QString mode = Stored(text, kParts[0].key);
    for (const ModeName& entry : kModeNames) {
        if (mode.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0) dos.startMode = entry.mode;
    }
    dos.dosboxProgram = Stored(text, kParts[1].key);
    dos.dosboxConfig = Stored(text, kParts[2].key);
    dos.openmsxProgram = Stored(text, kParts[3].key);
    dos.openmsxMachine = Stored(text, kParts[4].key);
    dos.openmsxExtensions = IniValue(text, QLatin1String(kParts[5].key)).value_or(QStringList());
    // This also drops the single empty element that stands for no extension.
    dos.openmsxExtensions.removeAll(QString());
    return dos;
}

platform::Status WriteDosEnvironment(const QString& preferencesFile, const DosEnvironment& dos) {
    return InUsersWords(kDosEnvironmentNotSaved, preferencesFile,
                        ChangeProgramSettings(preferencesFile, Changes(nullptr, dos)));
}

platform::Status WriteDosEnvironmentChange(const QString& preferencesFile, const DosEnvironment& before,
                                           const DosEnvironment& after) {
    const std::vector<IniChange> changes = Changes(&before, after);
    // When nothing differs, ChangeProgramSettings is not called and a default Status is returned.
    if (changes.empty()) return {};
    return InUsersWords(kDosEnvironmentNotSaved, preferencesFile, ChangeProgramSettings(preferencesFile, changes));
}

}  // namespace prefs
