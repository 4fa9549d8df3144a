#pragma once
// The start-up sequence, shared by main(), the tests and the probe that
// measures it.
#include "launch/dos_environment.h"

#include <QString>
#include <optional>

class QCoreApplication;

namespace platform {
class Services;
}

namespace app {

// What the start-up is asked to do.
struct StartRequest {
    QString settingsFile;        // loaded as by Load once the window is built; empty: none
    bool runAndExit = false;     // --run: start the emulator with those settings, show no window, end
    bool quitOnceShown = false;  // start-up measurements: end as soon as the window is shown
    std::optional<launch::StartMode> startMode;  // --via: the way to run for this start only
};

// The program's name and version, for the user's configuration folder and --version.
void SetApplicationIdentity();

// Sets up the application object, creates the main window (which reads the
// preferences while it is built) and loads the requested settings file.
// Then either runs the message loop until the main window closes, returning 0,
// or (runAndExit) starts the emulator as the Run command does and returns 0
// once it started, kExitStartFailed when it did not. An error escaping
// start-up is shown in the error box. `services` default to the desktop's.
int Run(QCoreApplication& application, const StartRequest& request = {}, platform::Services* services = nullptr);

// The helper a quitting program starts while a DOSBox of its runs still
// runs: it waits for every such DOSBox to end (a day at most), then clears
// their staging folders (the emulator's files placed beside their media) and
// returns 0. One runs a user at a time: a second one returns 0 at once.
inline constexpr char kFinishRunsArgument[] = "--finish-runs";
int FinishRuns();

// The whole program: reads the command line, answers --help, --version and
// errors without a window, else starts as asked. Returns the exit code.
int Main(int& argc, char** argv);

}  // namespace app
