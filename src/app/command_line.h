#pragma once
// The program's command line:
//   pelarune [FILE.plr]          the window, with FILE loaded as by Load
//   pelarune --run FILE.plr      starts the emulator with FILE's settings and ends
//   --via auto|dosbox|direct|openmsx   the way to run for this start only
//   pelarune --help | --version
#include "launch/dos_environment.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace app {

inline constexpr int kExitStartFailed = 1;  // --run could not start the emulator
inline constexpr int kExitUsage = 2;        // a command line we do not understand

struct CommandLine {
    enum class Action { OpenWindow, RunSettings, ShowHelp, ShowVersion, Error };
    Action action = Action::OpenWindow;
    QString settingsFile;  // absolute; empty when none was given
    QString error;         // what is wrong, for Action::Error
    std::optional<launch::StartMode> startMode;  // --via; none: the stored way
};

// `arguments` starts with the program's own name, as in argv. A relative file
// name is taken from the current folder at this moment.
CommandLine ParseCommandLine(const QStringList& arguments);

// The help text, in Japanese, ending with a line end.
QString UsageText();
// "pelarune 1.0.1" and a line end.
QString VersionText();

// Carries out --help, --version and errors (on standard output or standard
// error) and returns the exit code; -1 for the actions that need the window.
int PrintCommandLineResult(const CommandLine& command);

}  // namespace app
