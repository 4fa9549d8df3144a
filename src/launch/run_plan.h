#pragma once
// What one Run hands over, computed before anything is written or started:
// the program to start (the emulator itself, DOSBox or openMSX), its
// arguments and working folder, the response file's exact bytes, for a run
// through DOSBox the staging folder with its links and the generated
// configuration, and for openMSX what it does not get.
// MakeRunPlan only looks things up (whether files exist, DOSBox on PATH);
// ExecuteRunPlan (run.h) carries a plan out.
#include "launch/dos_environment.h"
#include "launch/dosbox_session.h"
#include "launch/launch_settings.h"
#include "launch/openmsx_command.h"
#include "platform/result.h"
#include "platform/text_encoding.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace launch {

inline constexpr char kResponseFileName[] = "Pelarune.tmp";
// Saving (and making the settings the default) writes the settings for fMSX,
// so it needs fMSX's location.
inline constexpr char kNoEmulatorMessage[] = "fMSXの位置を設定しないと、\n設定の保存が出来ません。";

// Inside DOSBox: the emulator's folder is C:, the media folder is D:.
inline constexpr char kEmulatorDrive = 'C';
inline constexpr char kMediaDrive = 'D';
// The longest folder path handed to DOSBox's mount command. DOSBox 0.74
// aborts on mount paths from about 240 bytes on; the staging folder's paths
// are far shorter.
inline constexpr int kMaxMountPathBytes = 200;

// The names DOSBox is looked for on PATH when none was chosen, in this order.
inline const char* const kDosBoxNames[] = {"dosbox", "dosbox-x", "dosbox-staging"};

// The five media slots: the field, the name its file has on drive D:, what
// the window calls the slot, and whether the emulator writes into its image.
struct MediaSlot {
    QString LaunchSettings::*field;
    const char* dosName;
    const char* caption;
    bool written;
};
inline constexpr MediaSlot kMediaSlots[] = {
    {&LaunchSettings::cartridge1, "CART1.ROM", "カートリッジスロット1", false},
    {&LaunchSettings::cartridge2, "CART2.ROM", "カートリッジスロット2", false},
    {&LaunchSettings::driveA, "DISKA.DSK", "ディスクドライブA", true},
    {&LaunchSettings::driveB, "DISKB.DSK", "ディスクドライブB", true},
    {&LaunchSettings::tape, "TAPE.CAS", "カセットテープ", true},
};

// What Run needs to know about the machine it runs on.
struct RunHost {
    bool runsDosPrograms = false;  // the system starts MS-DOS programs itself
    QString stagingRoot;           // where a run through DOSBox makes its folder
    QString stagingFolderName;     // the name of this run's folder there
};

// The machine this process runs on, with a fresh staging folder name.
RunHost CurrentRunHost();

struct SymbolicLink {
    QString path;    // the link, made by the run
    QString target;  // what it points at
};

struct RunPlan {
    enum class Route { Direct, DosBox, OpenMsx };
    Route route = Route::Direct;

    QString program;           // started detached, with no shell
    QStringList arguments;
    QString workingDirectory;  // the emulator's folder; also made the current folder (empty: left as it is)
    QStringList writtenMedia;  // the disk and tape images the emulator may write into, as full paths
    QString responseFile;      // "Pelarune.tmp" in the emulator's folder
    std::string responseBytes; // exactly what is written to it

    // Through DOSBox only.
    QString stagingFolder;              // this run's folder, made new by the run
    QStringList folders;                // made in this order: the staging folder, the media folder
    std::vector<SymbolicLink> links;    // made once the folders exist
    QString configFile;                 // the generated DOSBox configuration
    std::string configBytes;
    QString responseCopy;               // the run's own copy of responseBytes, on D:
    QString mediaRecordFile;            // which medium each D: name stands for
    std::string mediaRecordBytes;
    QStringList notEmulated;            // settings DOSBox cannot emulate (the run still starts)
    QString responseFileProblem;        // why responseFile cannot be updated (the run goes on with its copy); empty: it can

    // In openMSX only, which takes no response file.
    QStringList notApplied;  // settings openMSX has no counterpart for
    QStringList unusable;    // media and sound the machine cannot use, left out
};

// Why a Run cannot go on, by kind, so that each caller (the window, its
// preview, --run) words what it must in its own way.
enum class RefusalKind {
    NoEmulator,           // the start mode needs fMSX and no location is set (openMsxFound: openMSX could run instead)
    NoEngine,             // automatic: no fMSX location and no openMSX either
    NoDosBox,             // no DOSBox on PATH, or the chosen one is gone
    NoOpenMsx,            // no openMSX on PATH, or the chosen one is gone
    EmulatorUnusable,     // the emulator is missing or is no program the route can start
    DosBoxConfigMissing,  // the chosen DOSBox configuration file is gone
    MediumUnusable,       // an image is missing, a folder, empty, unreadable, ...
    BadMountPath,         // the staging folder cannot be handed to DOSBox
    CannotRender,         // a character has no form in the response file's code page
    BadOtherOptions,      // the other-options text cannot be split into openMSX's arguments
};

struct RunRefusal {
    RefusalKind kind = RefusalKind::NoEngine;
    // launch's words, whole; empty for NoEmulator and NoEngine, whose words
    // depend on where Run was asked for (the window or the command line).
    QString message;
    bool openMsxFound = false;  // NoEmulator only
};

// In test failures.
inline std::ostream& operator<<(std::ostream& out, const RunRefusal& refusal) {
    return out << "RunRefusal{" << static_cast<int>(refusal.kind) << ", " << refusal.message.toStdString() << "}";
}

using PlannedRun = platform::Result<RunPlan, RunRefusal>;

// The refusal for want of an emulator (NoEmulator or NoEngine), told before
// anything else is looked at; nullopt when there is one to run.
std::optional<RunRefusal> NoEmulatorRefusal(const std::string& emulatorPath, const DosEnvironment& dos);

// The plan for running the emulator at `emulatorPath` with the settings, or
// the refusal. With the automatic start mode and no emulator set, the plan is
// openMSX's when openMSX is there. In openMSX: the settings alone, relative
// media names taken from the emulator's folder when one is set. Writes
// nothing and starts nothing.
PlannedRun MakeRunPlan(const std::string& emulatorPath, const LaunchSettings& settings, const DosEnvironment& dos,
                       const RunHost& host);

// The folder relative media names are taken from in openMSX: the emulator's
// folder when one is set; empty for the current folder.
QString OpenMsxMediaFolder(const std::string& emulatorPath);

// The image a medium's field names, as Run gives it to the emulator: clean
// and absolute, a relative name taken from `folder` (empty: the current folder).
QString MediumFile(const QString& name, const QString& folder);

// MediumFile, or the refusal (MediumUnusable) saying why the image in the
// slot cannot be used: missing, a folder, a device, an empty cartridge, unreadable.
platform::Result<QString, RunRefusal> FoundMedium(const MediaSlot& slot, const QString& name, const QString& folder);

// True for a cartridge image large enough to be a MegaROM, which alone
// takes the mapper box's type in openMSX.
bool IsMegaRomImage(const QString& file);

// The openMSX Run would start: the chosen program, else openmsx on PATH;
// empty when there is none.
QString FindOpenMsx(const DosEnvironment& dos);

// True for a name DOS can start from DOSBox's command line: 1 to 8
// characters, a dot, EXE or COM, letters and digits and ! # $ & ( ) - ^ _ ` {
// } ~ only (case does not matter: DOSBox shows host names in capitals).
bool IsDosProgramName(const QString& fileName);

// Why DOSBox's mount command cannot take the folder (not absolute, too long,
// a double quote or a control character in it); empty when it can.
QString MountPathProblem(const QString& path);

// The commands DOSBox runs (-c, as lines of its AUTOEXEC.BAT; the
// [autoexec] of the configuration files is left out): take back C: and D:
// from whatever mounted them before, mount the emulator's folder as C: and the
// media folder as D:, change to C:, start the emulator with the response
// file, wait for a key when it ended with an error, and exit. The folders
// must have passed MountPathProblem and the name IsDosProgramName.
QStringList DosBoxCommands(const QString& emulatorLink, const QString& mediaFolder, const QString& emulatorFileName);

// The configuration generated for every run: what the emulator needs to run
// at speed, and the sound hardware the settings ask for, in the values the
// flavour accepts and clear of the cards the user's configuration places.
std::string GeneratedDosBoxConfig(const LaunchSettings& settings, DosBoxFlavour flavour, const DosBoxPorts& userPorts);

}  // namespace launch
