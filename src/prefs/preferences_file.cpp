#include "prefs/preferences_file.h"

#include "launch/option_reader.h"
#include "launch/option_writer.h"
#include "launch/run.h"
#include "platform/bytes.h"
#include "platform/convert.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/text_stream.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace prefs {

QString PreferencesFilePath(const QString& executablePath) {
    const std::string programFolder = platform::FolderPart(platform::ToBytes(executablePath));
    if (QFileInfo(platform::FromBytes(programFolder)).isWritable()) {
        return platform::FromBytes(programFolder + kPreferencesFileName);
    }
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QString::fromLatin1(kPreferencesFileName));
}

void ApplyInitialDirs(const PreferenceStrings& s, const FileDialogs& d) {
    const QString rom = platform::FromBytes(s.romFolder);
    const QString disk = platform::FromBytes(s.diskFolder);
    const QString settings = platform::FromBytes(s.settingsFolder);
    d.cartridge1Dialog->initialDir = rom;
    d.cartridge2Dialog->initialDir = rom;
    d.driveADialog->initialDir = disk;
    d.driveBDialog->initialDir = disk;
    d.tapeDialog->initialDir = platform::FromBytes(s.tapeFolder);
    d.loadSettingsDialog->initialDir = settings;
    d.saveSettingsDialog->initialDir = settings;
}

void ReadPreferences(const QString& path, PreferenceStrings& strings, const launch::LaunchControls& controls,
                     const FileDialogs& dialogs) {
    std::string bytes;
    QString reason;
    if (!platform::ReadFile(path, &bytes, &reason)) return;

    platform::TextReader in(bytes);
    // A file cut short leaves the missing strings empty.
    std::string* const head[] = {&strings.emulatorPath, &strings.romFolder, &strings.diskFolder, &strings.tapeFolder,
                                 &strings.settingsFolder};
    for (std::string* value : head) {
        if (!in.readLine(*value)) value->clear();
    }
    std::string maximum;
    if (in.readLine(maximum)) {
        controls.cpuSpeedSlider->setMax(platform::LeadingInt(maximum));  // refused below the minimum
        controls.maxSpeedEdit->setText(platform::IntToStr(controls.cpuSpeedSlider->max()));
    }
    ApplyInitialDirs(strings, dialogs);
    launch::LoadOptions(controls, in);
}

void WritePreferences(const QString& path, PreferenceStrings& strings, const launch::LaunchControls& controls,
                      platform::Services& services, QWidget* owner) {
    if (strings.emulatorPath.empty()) {
        platform::BeepMessage(services, owner, QString::fromUtf8(launch::kNoEmulatorMessage));
        return;
    }
    const int maximum = platform::StrToInt(controls.maxSpeedEdit->text());

    // Empty folders are written as the emulator's folder; the strings take
    // that value only once the file is really written.
    PreferenceStrings filled = strings;
    const std::string emulatorFolder = platform::FolderPart(strings.emulatorPath);
    std::string head = filled.emulatorPath + "\n";
    for (std::string* folder : {&filled.romFolder, &filled.diskFolder, &filled.tapeFolder, &filled.settingsFolder}) {
        if (folder->empty()) *folder = emulatorFolder;
        head += *folder + "\n";
    }
    head += std::to_string(maximum) + "\n";

    QString reason;
    // The user's configuration folder does not exist before the first write.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!launch::WriteOptionsFile(controls, path, head, platform::WriteMode::Replace, &reason)) {
        platform::BeepMessage(services, owner, platform::CannotWriteMessage(path, reason));
        return;
    }
    strings = filled;
    platform::BeepMessage(services, owner, QString::fromUtf8(kDefaultSetMessage));
}

}  // namespace prefs
