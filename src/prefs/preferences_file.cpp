#include "prefs/preferences_file.h"

#include "launch/option_reader.h"
#include "launch/option_writer.h"
#include "launch/run.h"
#include "platform/bytes.h"
#include "platform/convert.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/text_stream.h"

namespace prefs {

QString PreferencesFilePath(const QString& executablePath) {
    return platform::FromBytes(platform::FolderPart(platform::ToBytes(executablePath)) + kPreferencesFileName);
}

void ApplyInitialDirs(const PreferenceStrings& s, const FileDialogs& d) {
    const QString rom = platform::FromBytes(s.RomFolder);
    const QString disk = platform::FromBytes(s.DiskFolder);
    const QString settings = platform::FromBytes(s.SettingsFolder);
    d.ODCart1->initialDir = rom;
    d.ODCart2->initialDir = rom;
    d.ODDiska->initialDir = disk;
    d.ODDiskb->initialDir = disk;
    d.ODCas->initialDir = platform::FromBytes(s.CasFolder);
    d.OpenDialog1->initialDir = settings;
    d.SaveDialog1->initialDir = settings;
}

void ReadPreferences(const QString& path, PreferenceStrings& strings, const launch::LaunchControls& controls,
                     const FileDialogs& dialogs) {
    std::string bytes;
    QString reason;
    if (!platform::ReadFile(path, &bytes, &reason)) return;

    platform::TextReader in(bytes);
    // A file cut short leaves the missing strings empty.
    std::string* const head[] = {&strings.EmulatorPath, &strings.RomFolder, &strings.DiskFolder,
                                 &strings.CasFolder, &strings.SettingsFolder};
    for (std::string* value : head) {
        if (!in.readLine(*value)) value->clear();
    }
    std::string maximum;
    if (in.readLine(maximum)) {
        controls.BarCpuSpeed->setMax(platform::LeadingInt(maximum));  // refused below the minimum
        controls.EditMaxSpeed->setText(platform::IntToStr(controls.BarCpuSpeed->max()));
    }
    ApplyInitialDirs(strings, dialogs);
    launch::LoadOptions(controls, in);
}

void WritePreferences(const QString& path, PreferenceStrings& strings, const launch::LaunchControls& controls,
                      platform::Services& services, QWidget* owner) {
    if (strings.EmulatorPath.empty()) {
        platform::BeepMessage(services, owner, QString::fromUtf8(launch::kNoEmulatorMessage));
        return;
    }
    const int maximum = platform::StrToInt(controls.EditMaxSpeed->text());

    // Empty folders are written as the emulator's folder; the strings take
    // that value only once the file is really written.
    PreferenceStrings filled = strings;
    const std::string emulatorFolder = platform::FolderPart(strings.EmulatorPath);
    std::string head = filled.EmulatorPath + "\n";
    for (std::string* folder : {&filled.RomFolder, &filled.DiskFolder, &filled.CasFolder, &filled.SettingsFolder}) {
        if (folder->empty()) *folder = emulatorFolder;
        head += *folder + "\n";
    }
    head += std::to_string(maximum) + "\n";

    QString reason;
    if (!launch::WriteOptionsFile(controls, path, head, platform::WriteMode::Replace, &reason)) {
        platform::BeepMessage(services, owner, platform::CannotWriteMessage(path, reason));
        return;
    }
    strings = filled;
    platform::BeepMessage(services, owner, QString::fromUtf8(kDefaultSetMessage));
}

}  // namespace prefs
