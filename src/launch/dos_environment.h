#pragma once
// The DOS environment: how Run starts the MS-DOS emulator and with which
// DOSBox, or whether it runs the settings in openMSX instead. The user sets
// it from the Settings menu; prefs/dos_environment_setting.h keeps it in the
// program's own settings file.
#include <QString>
#include <QStringList>

namespace launch {

enum class StartMode {
    Automatic,  // through DOSBox wherever the system cannot start the emulator itself
    Direct,     // hand the emulator to the system
    DosBox,     // always through DOSBox
    OpenMsx,    // the settings in openMSX, with no MS-DOS emulator
};

struct DosEnvironment {
    StartMode startMode = StartMode::Automatic;
    QString dosboxProgram;  // empty: the first of dosbox, dosbox-x, dosbox-staging on PATH
    QString dosboxConfig;   // empty: none; else applied after the generated configuration
    QString openmsxProgram = {};  // empty: openmsx on PATH
    QString openmsxMachine = {};  // empty: the C-BIOS machine for the version and NTSC/PAL
    QStringList openmsxExtensions = {};  // openMSX's extensions added to every run, by name

    bool operator==(const DosEnvironment&) const = default;
};

}  // namespace launch
