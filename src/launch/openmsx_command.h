#pragma once
// The launch settings as openMSX's command line. openMSX takes no response
// file: every setting that has a counterpart becomes an option or a Tcl
// "set" command run at start-up; the rest is listed, never silently dropped.
// Pure: looks at no file and starts nothing.
#include "launch/launch_settings.h"
#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace launch {

// The names openMSX is looked for on PATH when none was chosen.
inline const char* const kOpenMsxNames[] = {"openmsx"};

// Images larger than this are MegaROMs: only they get the chosen mapper type;
// a plain ROM (up to three 16 KB pages) is left to openMSX's own detection.
inline constexpr qint64 kLargestPlainRomBytes = 48 * 1024;

// What a machine offers that the settings depend on.
struct OpenMsxMachine {
    const char* name;
    bool diskDrive;  // a floppy drive for disks A and B
    bool tapeBasic;  // a BASIC that can load from the tape
    bool msxMusic;   // FM sound built in
};

// The C-BIOS machines Debian installs with openMSX: free system ROMs, no
// disk drive, no BASIC; only the MSX2+ ones have MSX-MUSIC built in.
inline constexpr OpenMsxMachine kCbiosMachines[] = {
    {"C-BIOS_MSX1_JP", false, false, false}, {"C-BIOS_MSX1", false, false, false},
    {"C-BIOS_MSX2_JP", false, false, false}, {"C-BIOS_MSX2", false, false, false},
    {"C-BIOS_MSX2+_JP", false, false, true}, {"C-BIOS_MSX2+", false, false, true},
    {"C-BIOS_MSX1_BR", false, false, false}, {"C-BIOS_MSX2_BR", false, false, false},
    {"C-BIOS_MSX2+_BR", false, false, true},
};

// The C-BIOS machine for the version at the frequency: "_JP" ones run at 60 Hz.
QString DefaultOpenMsxMachine(MsxVersion version, int frequency);

// What the command is made from besides the settings.
struct OpenMsxRequest {
    QString machine;               // chosen by the user; empty: DefaultOpenMsxMachine
    bool cartridge1MegaRom = false;  // larger than kLargestPlainRomBytes
    bool cartridge2MegaRom = false;
    QStringList extensions = {};   // chosen by the user, added after the ones the settings need
};

struct OpenMsxCommand {
    QString machine;
    QStringList arguments;    // everything after the program's name
    QStringList notApplied;   // "caption: value" for each setting openMSX has no counterpart for
    QStringList unusable;     // media and sound the machine cannot use, with why; left out of arguments
    QString refusal;          // why openMSX must not be started with it (the other options); empty: it may
};

// The other-options text as openMSX's arguments: each line split at blanks
// and tabs; '…' keeps everything inside as it is, "…" too but for \" and \\,
// which stand for " and \; quoted and unquoted parts next to each other make
// one argument. A quote left open on its line is refused.
platform::Result<QStringList> SplitOtherOptions(const QString& text);

// The command line for the settings. Media paths are passed as they are.
OpenMsxCommand MakeOpenMsxCommand(const LaunchSettings& settings, const OpenMsxRequest& request);

// The Tcl commands that put openMSX in the settings' state (speed, throttle,
// sprite limit, frame skip, mute): given with -command at start, and sent to
// a running openMSX when a setting changes. A setting with no counterpart
// for its value gets openMSX's own default (MakeOpenMsxCommand lists it).
QStringList OpenMsxSettingCommands(const LaunchSettings& settings);

// A cartridge as a running openMSX is given it: its file and the options
// after it (a MegaROM's type).
struct LiveCartridge {
    QString file;
    QString options;
};
// One Tcl command that puts cartridge `number` (1 or 2) into a running
// openMSX where Run would put it: from the file openMSX was given before
// (`given`, empty for none) to `wanted` (its file empty: taken out), beside
// `other` as it will be once the change is done. The slots are laid out as
// MakeOpenMsxCommand lays them out. It answers nothing when done, or what
// LiveCartridgeRefusal reads when no layout has room; the MSX sees the
// change after LiveCartridgesReset.
QString LiveCartridgeCommand(int number, const QString& given, const LiveCartridge& wanted, const LiveCartridge& other);
// Resets the MSX when a LiveCartridgeCommand since the last reset put a
// cartridge in or took one out.
QString LiveCartridgesReset();
// What fills the slots, from the answer of a LiveCartridgeCommand that found
// no room; nullopt for any other answer.
std::optional<QString> LiveCartridgeRefusal(const QString& answer);

// The ROM type a cartridge is given: a MegaROM's chosen one, except for the
// first item, which is also what Save writes for no choice; nullopt leaves
// the type to openMSX.
std::optional<QString> OpenMsxPassedRomType(int mapper, bool megaRom);

// openMSX's ROM type for a mapper box's item; nullopt for no item.
std::optional<QString> OpenMsxRomType(int mapper);

}  // namespace launch
