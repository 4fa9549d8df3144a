#pragma once
// What a run through DOSBox asks of DOSBox itself: which DOSBox it is (each
// takes its options and settings in its own way), which configuration files
// it reads in which order, and the sound hardware the chosen sound source
// needs, placed where the user's own cards leave room.
#include "launch/launch_settings.h"

#include <QString>
#include <QStringList>
#include <string>

namespace launch {

// The DOSBox builds that differ in how they take a run.
enum class DosBoxFlavour {
    Classic,  // DOSBox 0.74
    X,        // DOSBox-X
    Staging,  // DOSBox Staging
};

// What "-version" told of a DOSBox.
struct DosBoxIdentity {
    DosBoxFlavour flavour = DosBoxFlavour::Classic;
    QString version;  // as it names itself ("0.74-3", "2024.03.01"); empty when it named none
};

// The flavour and version its version text names; Classic when it names
// neither of the others.
DosBoxIdentity DosBoxIdentityFromVersion(const QString& versionText);

// Asks the program for its version once per program file, the answer kept
// across starts; a program that cannot tell counts as Classic of no version.
DosBoxIdentity DosBoxIdentityOf(const QString& program);

// The user's own configuration file this DOSBox reads first, by its
// flavour's rules (it may not exist yet); empty when it cannot be told.
QString DosBoxUserConfig(const DosBoxIdentity& identity);

// The options before the -c commands: the user's own file first (its
// [autoexec] left out), then the generated one, then the one chosen in the
// Settings menu (empty: none), in the spelling the flavour takes.
QStringList DosBoxConfigArguments(DosBoxFlavour flavour, const QString& generatedConfig, const QString& chosenConfig);

// The most -c commands DOSBox 0.74 and DOSBox-X take; later ones are dropped.
inline constexpr int kMaxDosBoxCommands = 11;

// The I/O bases the user's configuration gives the cards (DOSBox's
// defaults where it says nothing).
struct DosBoxPorts {
    int soundBlasterBase = 0x220;
    int gusBase = 0x240;
};

// The bases as DOSBox reads them from these files in this order: a later
// file's setting wins; a file that cannot be read is passed by.
DosBoxPorts ReadDosBoxPorts(const QStringList& configFiles);

// The sound section of the generated configuration: the hardware the sound
// source and the FM choice need, over whatever the user's own file says,
// in the values the flavour accepts, the GUS at a base the Sound Blaster
// leaves free.
std::string DosBoxSoundConfig(const LaunchSettings& settings, DosBoxFlavour flavour, const DosBoxPorts& userPorts);

// What DOSBox cannot emulate of the settings, for the Run preview.
QStringList DosBoxSoundLimits(const LaunchSettings& settings);

}  // namespace launch
