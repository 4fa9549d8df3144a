#pragma once
// What a run through DOSBox asks of DOSBox itself: which configuration files
// it reads in which order (each DOSBox has its own options for that), and the
// sound hardware the chosen sound source needs.
#include "launch/launch_settings.h"

#include <QString>
#include <QStringList>
#include <string>

namespace launch {

// The DOSBox builds that differ in how they take configuration files.
enum class DosBoxFlavour {
    Classic,  // DOSBox 0.74: -userconf reads the user's file first, before every -conf
    X,        // DOSBox-X: the same options
    Staging,  // DOSBox Staging: always reads the user's primary file first, has no -userconf
};

// The flavour its version text names ("-version"'s output); Classic when it
// names neither of the others.
DosBoxFlavour DosBoxFlavourFromVersion(const QString& versionText);

// Asks the program for its version once per program file, the answer kept
// across starts; a program that cannot tell counts as Classic.
DosBoxFlavour DosBoxFlavourOf(const QString& program);

// The configuration options: the user's own file first, then the generated
// one, then the one chosen in the Settings menu (empty: none).
QStringList DosBoxConfigArguments(DosBoxFlavour flavour, const QString& generatedConfig, const QString& chosenConfig);

// The sound section of the generated configuration: the hardware the sound
// source and the FM choice need, over whatever the user's own file says.
std::string DosBoxSoundConfig(const LaunchSettings& settings);

// What DOSBox cannot emulate of the settings, for the Run preview.
QStringList DosBoxSoundLimits(const LaunchSettings& settings);

}  // namespace launch
