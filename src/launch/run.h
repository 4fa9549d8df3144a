#pragma once
// Run, carried out by one session shared by the window and `--run`: it plans,
// starts the engine without waiting on it, follows its first moments, and
// ends with an outcome, told by a signal. The caller's thread never waits on
// a process.
#include "launch/dos_environment.h"
#include "launch/launch_settings.h"
#include "launch/run_plan.h"
#include "platform/process_starter.h"
#include "platform/processes.h"

#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace launch {

// Why a Run started nothing (or its engine ended at once), for the caller to
// choose its words; RunOutcome::status has launch's own.
enum class RunProblem {
    None,
    NoEmulator,          // no fMSX location, and the start mode needs one
    Refused,             // the plan was refused otherwise: no DOS program, the DOSBox configuration gone, ...
    NoDisplay,           // DOSBox or openMSX would show a window, and there is no display
    CannotPrepare,       // the staging folder or the response file could not be written
    CheckTimedOut,       // openMSX's check of the command line did not answer in time
    CheckRefused,        // openMSX's check refused the command line
    CannotStart,         // the system did not start the program
    EndedAtOnce,         // the engine ended within its first moments with an error
    EmulatorNotReached,  // DOSBox ended before it started the emulator
    NoEngine,            // automatic: no fMSX location and no openMSX either
    NoDosBox,            // no DOSBox to run fMSX in
    NoOpenMsx,           // openMSX chosen and not found
    MediumUnusable,      // an image is missing or no file the engine can read
    BadOtherOptions,     // the other-options text cannot become openMSX's arguments
};

// How far a Run got, and what the user is to be told.
struct [[nodiscard]] RunOutcome {
    // The response file holds the settings: from now on they are AsWritten's
    // (the mapper boxes show the type they were written as).
    bool responseWritten = false;
    RunProblem problem = RunProblem::None;
    // A failure when nothing runs, in launch's words: why, refused or failed
    // (no words for NoEmulator and NoEngine: the caller knows where Run was
    // asked for).
    platform::Status status;
    // NoEmulator: openMSX is there to run instead.
    bool openMsxFound = false;
    // What the engine itself said of its failure (from its log); else empty.
    QString engineLines;
    // The run's log (the engine's output); empty when none could be made.
    QString logFile;
    // Once openMSX runs, what the machine could not use and was left out
    // (RunPlan::unusable), to be said rather than dropped in silence.
    QStringList unusable;
    // Once it runs, where earlier runs' emulator files went that the user has
    // not heard of; else empty.
    QString notice;
    // The user chose not to run after being asked: nothing to tell them.
    bool declined = false;
    // Once it runs, how, and the engine's process where it can be told.
    RunPlan::Route route = RunPlan::Route::Direct;
    std::optional<platform::ProcessIdentity> engine;

    bool started() const { return status.ok() && !declined; }  // the emulator (or DOSBox) is running
};

// Asks the user a yes/no question before Run goes on; true: go on.
using ConfirmRun = std::function<bool(const QString& question)>;

struct RunRequest {
    std::string emulatorPath;
    LaunchSettings settings;
    DosEnvironment dos;
    // Windows reach a screen. Without one DOSBox and openMSX are not started
    // unless SDL is told to draw nowhere (SDL_VIDEODRIVER=dummy or offscreen).
    bool displayAvailable = true;
};

// One Run: writes the response file beside the emulator and starts the
// emulator with "@Pelarune.tmp" in its own folder, directly, inside DOSBox or
// as openMSX as the DOS environment says. Before planning it clears the
// staging folders of earlier runs whose DOSBox has ended (staging.h), so that
// the files their emulator made stand beside their media; a run that starts
// says where those that could not went. Planning (which may ask DOSBox its
// version) and that sweep run on a worker of Qt's shared pool; a direct Run
// with no staging folder to sweep asks nothing and waits on nothing, and is
// planned at once on the caller's thread. openMSX's check of the command
// line and the engine run as processes followed by signals. A session that
// goes while its worker plans waits for nothing: the plan is dropped.
// The engine's output goes to a log of the run (run_log.h).
// A run that would share a disk or tape image (the same file by any name)
// with a DOSBox of ours that runs or is being started asks `confirm` before
// it writes anything but its own staging folder, which goes again when the
// user says no. A refusal or failure starts nothing.
// The outcome is known once the engine runs: directly, as soon as it is
// started; through DOSBox, once its batch reached the emulator or it still
// runs after the settle time; openMSX, once it still runs after the settle
// time or ended without an error.
class RunSession : public QObject {
    Q_OBJECT
public:
    explicit RunSession(platform::ProcessStarter& starter, QObject* parent = nullptr);
    ~RunSession() override;
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    // Starts the run; `finished` tells its outcome, maybe before this returns.
    void start(RunRequest request, ConfirmRun confirm);
    // Carries out a plan made already, as start would once it has planned.
    void execute(RunPlan plan, bool displayAvailable = true);

    bool busy() const { return busy_; }
    const RunOutcome& outcome() const { return outcome_; }

    // How long openMSX's check may take, and how long an engine is watched
    // before it counts as running.
    void setCheckTimeLimit(int milliseconds) { checkLimitMs_ = milliseconds; }
    void setSettleTime(int milliseconds) { settleMs_ = milliseconds; }

signals:
    void finished(const launch::RunOutcome& outcome);

private:
    struct Planning;
    void dropPlanning();
    void takePlan(const std::shared_ptr<Planning>& planning);
    void planned();
    void carryOut();
    void startCheck();
    void checkEnded();
    void startEngine();
    void followEngine();
    void stopFollowing();
    void succeed();
    void fail(RunProblem problem, platform::Failure failure, const QString& engineLines = {});
    void finish();

    platform::ProcessStarter& starter_;
    bool busy_ = false;
    RunRequest request_;
    ConfirmRun confirm_;
    RunHost host_;
    QStringList stranded_;
    std::optional<PlannedRun> planned_;
    std::optional<RunPlan> plan_;
    RunOutcome outcome_;
    std::shared_ptr<Planning> planning_;
    std::unique_ptr<QProcess> check_;
    std::unique_ptr<QTemporaryDir> checkFolder_;
    QTimer checkLimit_;
    QTimer followTimer_;
    std::unique_ptr<QFileSystemWatcher> markWatch_;
    QElapsedTimer followed_;
    std::optional<platform::ProcessIdentity> engine_;
    int checkLimitMs_;
    int settleMs_;
    bool pruneLogs_ = false;  // this run's log calls for the oldest to go
};

}  // namespace launch
