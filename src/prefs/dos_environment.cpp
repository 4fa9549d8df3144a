/*
 * Reads and writes the DOS environment through the QSettings object that OpenProgramSettings
 * returns, under the DosEnvironment group. The start mode is stored by its name from kModeNames,
 * and the paths and the machine are stored as strings. SaveDosEnvironment wraps
 * WriteDosEnvironment and turns a failure into a message with a beep.
 */
#include "prefs/dos_environment.h"

#include "prefs/program_settings.h"

#include <QSettings>

namespace prefs {

namespace {

const char kGroup[] = "DosEnvironment";
const char kStartMode[] = "StartMode";
const char kDosBoxProgram[] = "DosBoxProgram";
const char kDosBoxConfig[] = "DosBoxConfig";
const char kOpenMsxProgram[] = "OpenMsxProgram";
const char kOpenMsxMachine[] = "OpenMsxMachine";

struct ModeName {
    StartMode mode;
    const char* name;
};
// One table serves both ways: reading matches the stored name without regard to case, and writing
// stores the lowercase name.
constexpr ModeName kModeNames[] = {
    {StartMode::Automatic, "automatic"},
    {StartMode::Direct, "direct"},
    {StartMode::DosBox, "dosbox"},
    {StartMode::OpenMsx, "openmsx"},
};

// Only the two error statuses give a reason; NoError leaves it empty.
QString StatusText(QSettings::Status status) {
    switch (status) {
        case QSettings::AccessError:
            return QStringLiteral("ファイルに書き込めません。");
        case QSettings::FormatError:
            return QStringLiteral("ファイルの形式が正しくありません。");
        case QSettings::NoError:
            break;
    }
    return {};
}

}  // namespace

DosEnvironment ReadDosEnvironment(const QString& preferencesFile) {
    DosEnvironment dos;
    const auto settings = OpenProgramSettings(preferencesFile);
    settings->beginGroup(QLatin1String(kGroup));
    const QString mode = settings->value(QLatin1String(kStartMode)).toString();
    // A name that matches no entry, or a missing key read as an empty string, leaves startMode as
    // DosEnvironment sets it.
    for (const ModeName& entry : kModeNames) {
        if (mode.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0) dos.startMode = entry.mode;
    }
    dos.dosboxProgram = settings->value(QLatin1String(kDosBoxProgram)).toString();
    dos.dosboxConfig = settings->value(QLatin1String(kDosBoxConfig)).toString();
    dos.openmsxProgram = settings->value(QLatin1String(kOpenMsxProgram)).toString();
    dos.openmsxMachine = settings->value(QLatin1String(kOpenMsxMachine)).toString();
    settings->endGroup();
    return dos;
}

bool WriteDosEnvironment(const QString& preferencesFile, const DosEnvironment& dos, QString* reason) {
    const auto settings = OpenProgramSettings(preferencesFile);
    settings->beginGroup(QLatin1String(kGroup));
    for (const ModeName& entry : kModeNames) {
        // A mode with no entry in the table writes no StartMode, so any value already in the file
        // stays.
        if (entry.mode == dos.startMode) settings->setValue(QLatin1String(kStartMode), QLatin1String(entry.name));
    }
    settings->setValue(QLatin1String(kDosBoxProgram), dos.dosboxProgram);
    settings->setValue(QLatin1String(kDosBoxConfig), dos.dosboxConfig);
    settings->setValue(QLatin1String(kOpenMsxProgram), dos.openmsxProgram);
    settings->setValue(QLatin1String(kOpenMsxMachine), dos.openmsxMachine);
    settings->endGroup();
    // The sync comes before the status check, so a failed write shows in status() here.
    settings->sync();
    if (settings->status() == QSettings::NoError) return true;
    *reason = StatusText(settings->status());
    return false;
}

bool SaveDosEnvironment(const QString& preferencesFile, const DosEnvironment& dos, platform::Services& services,
                        QWidget* owner) {
    QString reason;
    if (WriteDosEnvironment(preferencesFile, dos, &reason)) return true;
    // The message gets the settings file path as %1 and the reason as %2.
    platform::BeepMessage(services, owner,
                          QString::fromUtf8(kDosEnvironmentNotSaved).arg(ProgramSettingsPath(preferencesFile), reason));
    return false;
}

}  // namespace prefs
