#include "launch/run.h"

#include "launch/openmsx_machines.h"
#include "launch/openmsx_record.h"
#include "launch/run_log.h"
#include "launch/staging.h"
#include "platform/bytes.h"
#include "platform/file_entries.h"
#include "platform/file_io.h"
#include "platform/programs.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThreadPool>

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>

namespace launch {

namespace {

using platform::Utf8;

// How long openMSX's check of the command line may take; it takes well under
// a second, and a few on a loaded machine.
constexpr int kOpenMsxCheckMs = 15000;
// How long an engine is watched before it counts as running: openMSX and
// DOSBox end within this on a bad command line or configuration.
constexpr int kSettleMs = 1500;
// How often the engine is looked at while it settles.
constexpr int kFollowIntervalMs = 25;
// How long a Run through DOSBox waits for another Run's look at the images in
// use; the look and the record take milliseconds.
constexpr int kMediaLockWaitMs = 10000;
const char kMediaLockName[] = "media.lock";
// What openMSX's check reads in place of the user's settings when there are
// none: openMSX refuses a file without its document type.

const char kCannotStart[] = "%1 を起動できませんでした。\n%2";
const char kEmulatorGone[] = "ファイルが見つかりません。設定メニューの「fMSX-DOSの位置を設定」で選び直してください。";
// Lines broken by hand, short enough that the message box breaks none.
const char kDosProgram[] =
    "これはMS-DOSのプログラムです。\n"
    "このシステムはMS-DOSのプログラムを直接には起動できません。\n"
    "設定メニューの「起動方法」を「自動」か「DOSBox経由」にすると、\n"
    "DOSBoxの中で起動します。";
const char kOtherReason[] =
    "%1\nMS-DOSのプログラムなら、設定メニューの「起動方法」で\n"
    "「自動」か「DOSBox経由」を選ぶと、DOSBoxの中で起動します。";
const char kCannotStartDosBox[] = "DOSBoxを起動できませんでした。\n%1\n%2";
const char kCannotStartOpenMsx[] = "openMSXを起動できませんでした。\n%1\n%2";
const char kOpenMsxRefused[] = "openMSXはこの設定では起動できません。\n%1";
const char kOpenMsxReasonUnknown[] = "openMSXは理由を示さずに終了しました（終了コード %1）。";
const char kOpenMsxCheckTimedOut[] =
    "openMSXが設定の確認に%1秒以上かかっているので、起動をやめました。\n"
    "マシンが混んでいるなら、少し待ってからもう一度実行してください。";
const char kOpenMsxEnded[] = "openMSXは起動してすぐに終了しました。\n%1";
const char kDosBoxEndedEarly[] =
    "DOSBoxは、fMSXを起動する前に終了しました。\n%1"
    "DOSBoxの設定ファイル（DOSBoxが最初に読むユーザーのものと、設定メニューで選んだもの）の設定を確かめてください。";
const char kNoDisplay[] =
    "画面（ディスプレイ）がないので、%1を起動しませんでした。\n"
    "画面のない所で動かすときは、環境変数 SDL_VIDEODRIVER=dummy を付けて実行してください。";
const char kLogFileLine[] = "\n\n記録: %1";
const char kCannotMakeLink[] = "DOSBoxに渡すリンクを作れませんでした。\n%1 → %2\n%3";
const char kMediaInUse[] =
    "前に実行したDOSBoxが、次のイメージファイルを使ったままです。\n%1\n"
    "2つのエミュレータが同じイメージに書き込むと、イメージが壊れることがあります。\n"
    "それでも実行しますか？";

// Why the system refused to start the emulator itself, in the user's words.
RunProblem ProblemOf(RefusalKind kind) {
    switch (kind) {
        case RefusalKind::NoEmulator:
            return RunProblem::NoEmulator;
        case RefusalKind::NoEngine:
            return RunProblem::NoEngine;
        case RefusalKind::NoDosBox:
            return RunProblem::NoDosBox;
        case RefusalKind::NoOpenMsx:
            return RunProblem::NoOpenMsx;
        case RefusalKind::MediumUnusable:
            return RunProblem::MediumUnusable;
        case RefusalKind::BadOtherOptions:
            return RunProblem::BadOtherOptions;
        case RefusalKind::EmulatorUnusable:
        case RefusalKind::DosBoxConfigMissing:
        case RefusalKind::BadMountPath:
        case RefusalKind::CannotRender:
            break;
    }
    return RunProblem::Refused;
}

QString RefusedStartMessage(const QString& program, const QString& reason) {
    QString why;
    if (!QFileInfo::exists(program)) {
        why = Utf8(kEmulatorGone);
    } else if (!platform::SystemRunsDosPrograms() && platform::LooksLikeDosProgram(program)) {
        why = Utf8(kDosProgram);
    } else {
        why = Utf8(kOtherReason).arg(reason);
    }
    return Utf8(kCannotStart).arg(program, why);
}

// The staging folder with its configuration and links.
platform::Status MakeStagingFolder(const RunPlan& plan) {
    if (platform::Status root = PrepareStagingRoot(QFileInfo(plan.stagingFolder).path()); !root) return root;
    for (const QString& folder : plan.folders) {
        if (const platform::Status made = platform::MakeFolder(folder); !made) {
            const QString& reason = made.failure().reason;
            return platform::Failure{Utf8(kCannotMakeStagingFolder).arg(folder, reason), reason};
        }
    }
    const std::pair<const QString&, const std::string&> files[] = {{plan.configFile, plan.configBytes},
                                                                   {plan.mediaRecordFile, plan.mediaRecordBytes},
                                                                   {plan.responseCopy, plan.responseBytes}};
    for (const auto& [file, bytes] : files) {
        if (platform::Status written = platform::WriteFile(file, bytes, platform::WriteMode::InPlace); !written) {
            return written;
        }
    }
    for (const SymbolicLink& link : plan.links) {
        if (const platform::Status made = platform::MakeSymbolicLink(link.target, link.path); !made) {
            const QString& reason = made.failure().reason;
            return platform::Failure{Utf8(kCannotMakeLink).arg(link.path, link.target, reason), reason};
        }
    }
    return {};
}

// openMSX saves its settings when it ends, -testconfig too, over the user's
// hand-written settings.xml, and keeps its machines' memory in its own
// folder. The check gets a folder of its own: a copy of the user's settings
// (or empty ones) for it to load and save, and its own home for the rest,
// while machines, ROMs and extensions are still found in the user's data
// folder. False when the folder cannot be made ready.
bool PrepareOpenMsxCheck(const QTemporaryDir& folder, QProcess& check, QString* settingsFile) {
    if (!folder.isValid()) return false;
    const platform::Result<std::string> users =
        platform::ReadFile(OpenMsxUserDataFolder() + QStringLiteral("/settings.xml"));
    *settingsFile = folder.filePath(QStringLiteral("settings.xml"));
    const std::string settings = users ? *users : std::string(kEmptyOpenMsxSettings);
    if (!platform::WriteFile(*settingsFile, settings, platform::WriteMode::InPlace)) return false;
    check.setProcessEnvironment(SeparateOpenMsxEnvironment(folder.path()));
    return true;
}

// The images this run may write that a DOSBox of an earlier run has, as
// recorded, while it runs or is being started.
QStringList MediaShared(const RunPlan& plan, const QString& stagingRoot) {
    const QStringList inUse = MediaOfRunningDosBoxes(stagingRoot);
    QStringList shared;
    for (const QString& file : plan.writtenMedia) {
        const bool held =
            std::any_of(inUse.begin(), inUse.end(), [&](const QString& used) { return platform::SameFile(file, used); });
        if (held && !shared.contains(file)) shared << file;
    }
    return shared;
}

// Makes the run's staging folder; on a failure whatever it made goes again.
platform::Status StageRun(const RunPlan& plan) {
    // An earlier run's folder of the same name is never touched, since
    // making the folder fails then.
    const bool madeHere = !QFileInfo::exists(plan.stagingFolder);
    const platform::Status made = MakeStagingFolder(plan);
    // What stays goes with a later sweep (staging.h).
    if (!made && madeHere) static_cast<void>(ClearStagingFolder(plan.stagingFolder));
    return made;
}

// The images in use, looked at; through DOSBox the run's own folder with its
// record of media is made in the same step, under a lock in the staging
// root, so that of two Runs at once the later one sees the earlier. The
// other routes record nothing and need no lock. A lock not had in time
// leaves the look as it would be without one.
platform::Result<QStringList> LookAndRecordMedia(const RunPlan& plan, const QString& stagingRoot) {
    if (plan.route != RunPlan::Route::DosBox) return MediaShared(plan, stagingRoot);
    if (platform::Status root = PrepareStagingRoot(stagingRoot); !root) return root.failure();
    QLockFile lock(stagingRoot + QLatin1Char('/') + QLatin1String(kMediaLockName));
    static_cast<void>(lock.tryLock(kMediaLockWaitMs));
    QStringList shared = MediaShared(plan, stagingRoot);
    if (platform::Status staged = StageRun(plan); !staged) return staged.failure();
    return shared;
}


// DOSBox and openMSX draw with SDL, which can be told to draw nowhere.
bool SdlDrawsNowhere() {
    const QString driver = qEnvironmentVariable("SDL_VIDEODRIVER").trimmed().toLower();
    return driver == QLatin1String("dummy") || driver == QLatin1String("offscreen");
}

QString EngineName(const RunPlan& plan) {
    return plan.route == RunPlan::Route::OpenMsx ? QStringLiteral("openMSX") : QStringLiteral("DOSBox");
}

// The engine's own words, each on a line of its own, ready to follow a message.
QString Quoted(const QString& engineLines) { return engineLines.isEmpty() ? QString() : engineLines + QLatin1Char('\n'); }

}  // namespace

RunSession::RunSession(platform::ProcessStarter& starter, QObject* parent)
    : QObject(parent), starter_(starter), checkLimitMs_(kOpenMsxCheckMs), settleMs_(kSettleMs) {
    checkLimit_.setSingleShot(true);
    connect(&checkLimit_, &QTimer::timeout, this, [this] {
        check_->disconnect(this);
        check_->kill();
        fail(RunProblem::CheckTimedOut, {Utf8(kOpenMsxCheckTimedOut).arg(checkLimitMs_ / 1000), {}});
    });
    followTimer_.setInterval(kFollowIntervalMs);
    connect(&followTimer_, &QTimer::timeout, this, &RunSession::followEngine);
}

// What a worker plans for a session, handed over under the lock; the session
// is null once it has gone, and the worker then drops what it planned.
struct RunSession::Planning {
    std::mutex mutex;
    RunSession* session = nullptr;
    QStringList stranded;
    std::optional<PlannedRun> planned;
};

RunSession::~RunSession() {
    dropPlanning();
    if (check_) {
        check_->disconnect(this);
        check_->kill();
        check_->waitForFinished();
    }
}

// A worker still planning (DOSBox may take seconds to tell its version)
// finds the session gone and keeps its plan to itself: nothing waits.
void RunSession::dropPlanning() {
    if (!planning_) return;
    {
        const std::lock_guard lock(planning_->mutex);
        planning_->session = nullptr;
    }
    planning_.reset();
}

void RunSession::start(RunRequest request, ConfirmRun confirm) {
    dropPlanning();
    busy_ = true;
    outcome_ = {};
    request_ = std::move(request);
    confirm_ = std::move(confirm);
    // Told at once: there is nothing to plan.
    if (const std::optional<RunRefusal> refusal = NoEmulatorRefusal(request_.emulatorPath, request_.dos)) {
        outcome_.openMsxFound = refusal->openMsxFound;
        fail(ProblemOf(refusal->kind), {refusal->message, {}});
        return;
    }
    host_ = CurrentRunHost();
    stranded_.clear();
    // A direct plan asks no program, and with no run folder there is nothing
    // to sweep: planned here at once. Handing it to a worker and back would
    // cost more than the planning on a busy machine (two waits for a turn).
    if (request_.dos.startMode == StartMode::Direct && !AnyRunFolder(host_.stagingRoot)) {
        planned_ = MakeRunPlan(request_.emulatorPath, request_.settings, request_.dos, host_);
        planned();
        return;
    }
    planning_ = std::make_shared<Planning>();
    planning_->session = this;
    QThreadPool::globalInstance()->start([planning = planning_, request = request_, host = host_] {
        // Earlier runs whose DOSBox has ended go first: the files their
        // emulator made then stand beside their media, where this run's plan
        // finds them.
        QStringList stranded = RemoveUnusedStagingFolders(host.stagingRoot);
        PlannedRun planned = MakeRunPlan(request.emulatorPath, request.settings, request.dos, host);
        const std::lock_guard lock(planning->mutex);
        if (!planning->session) return;
        planning->stranded = std::move(stranded);
        planning->planned = std::move(planned);
        RunSession* session = planning->session;
        QMetaObject::invokeMethod(session, [session, planning] { session->takePlan(planning); }, Qt::QueuedConnection);
    });
}

// Only the plan of the session's own worker: one started before a later
// start may have posted its plan already.
void RunSession::takePlan(const std::shared_ptr<Planning>& planning) {
    if (planning != planning_) return;
    {
        const std::lock_guard lock(planning_->mutex);
        stranded_ = std::move(planning_->stranded);
        planned_ = std::move(planning_->planned);
    }
    planning_.reset();
    planned();
}

void RunSession::planned() {
    if (!*planned_) {
        const RunRefusal& refusal = planned_->failure();
        outcome_.openMsxFound = refusal.openMsxFound;
        fail(ProblemOf(refusal.kind), {refusal.message, {}});
        return;
    }
    plan_ = std::move(**planned_);
    planned_.reset();
    // Two emulators writing one image would corrupt it: the user decides.
    const platform::Result<QStringList> shared = LookAndRecordMedia(*plan_, host_.stagingRoot);
    if (!shared) {
        fail(RunProblem::CannotPrepare, shared.failure());
        return;
    }
    if (!shared->isEmpty() && !confirm_(Utf8(kMediaInUse).arg(shared->join(QLatin1Char('\n'))))) {
        if (plan_->route == RunPlan::Route::DosBox) static_cast<void>(ClearStagingFolder(plan_->stagingFolder));
        outcome_.declined = true;
        finish();
        return;
    }
    carryOut();
}

void RunSession::execute(RunPlan plan, bool displayAvailable) {
    busy_ = true;
    outcome_ = {};
    request_.displayAvailable = displayAvailable;
    plan_ = std::move(plan);
    if (plan_->route == RunPlan::Route::DosBox) {
        if (const platform::Status staged = StageRun(*plan_); !staged) {
            fail(RunProblem::CannotPrepare, staged.failure());
            return;
        }
    }
    carryOut();
}

// The plan's staging folder (through DOSBox) is made.
void RunSession::carryOut() {
    const bool direct = plan_->route == RunPlan::Route::Direct;
    if (!direct && !request_.displayAvailable && !SdlDrawsNowhere()) {
        fail(RunProblem::NoDisplay, {Utf8(kNoDisplay).arg(EngineName(*plan_)), {}});
        return;
    }
    // Without a log the output is dropped: never our caller's.
    if (const platform::Result<QString> log = NewRunLog(); log) {
        outcome_.logFile = *log;
        pruneLogs_ = RunLogsDueForPruning();
    }
    if (plan_->route == RunPlan::Route::OpenMsx) {
        startCheck();
    } else {
        startEngine();
    }
}

// openMSX ends at once with "Fatal error: ..." on anything its machine cannot
// take (a missing system ROM, file or slot, an unknown machine or ROM type),
// and a detached start would hide that: it first checks the same command line
// with -testconfig, which builds the machine and its media and ends. A check
// that cannot be run at all leaves it to the start to report; a check that
// would write into the user's openMSX folder is not run.
void RunSession::startCheck() {
    checkFolder_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/pelarune-openmsx-check-XXXXXX"));
    check_ = std::make_unique<QProcess>();
    QString settingsFile;
    if (!PrepareOpenMsxCheck(*checkFolder_, *check_, &settingsFile)) {
        startEngine();
        return;
    }
    check_->setProgram(plan_->program);
    check_->setArguments(QStringList{QStringLiteral("-setting"), settingsFile, QStringLiteral("-testconfig")} +
                         plan_->arguments);
    check_->setWorkingDirectory(plan_->workingDirectory);
    check_->setStandardInputFile(QProcess::nullDevice());
    const QString output = outcome_.logFile.isEmpty() ? QProcess::nullDevice() : outcome_.logFile;
    check_->setStandardOutputFile(output, QIODevice::Append);
    check_->setStandardErrorFile(output, QIODevice::Append);
    connect(check_.get(), &QProcess::finished, this, &RunSession::checkEnded);
    connect(check_.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        checkLimit_.stop();
        check_->disconnect(this);
        startEngine();
    });
    checkLimit_.start(checkLimitMs_);
    check_->start();
}

void RunSession::checkEnded() {
    checkLimit_.stop();
    check_->disconnect(this);
    const bool passed = check_->exitStatus() == QProcess::NormalExit && check_->exitCode() == 0;
    const int exitCode = check_->exitCode();
    if (passed) {
        startEngine();
        return;
    }
    QString fatal = EngineErrorLines(outcome_.logFile);
    if (fatal.isEmpty()) fatal = Utf8(kOpenMsxReasonUnknown).arg(exitCode);
    fail(RunProblem::CheckRefused, {Utf8(kOpenMsxRefused).arg(fatal), {}}, fatal);
}

void RunSession::startEngine() {
    const RunPlan& plan = *plan_;
    const bool dosbox = plan.route == RunPlan::Route::DosBox;
    const bool openmsx = plan.route == RunPlan::Route::OpenMsx;
    if (!openmsx) {
        // Replaced whole: a failed write leaves the previous file as it was.
        // Not synced: it is made again at every Run, and the emulator reads it
        // at once; a sync here was most of a direct Run's own time.
        const platform::Status written =
            platform::WriteFile(plan.responseFile, plan.responseBytes, platform::WriteMode::ReplaceUnsynced);
        // DOSBox's emulator reads the run's own copy on D:; the file beside
        // the emulator is for the user, and the preview says when it cannot
        // be written.
        if (!written && !dosbox) {
            fail(RunProblem::CannotPrepare, written.failure());
            return;
        }
        outcome_.responseWritten = true;
    }

    // The start itself gets the working folder too, so a folder that cannot
    // be made current here leaves the program's start as it is.
    if (!plan.workingDirectory.isEmpty()) static_cast<void>(starter_.setCurrentDirectory(plan.workingDirectory));
    const platform::Result<qint64> started =
        starter_.startDetached({plan.program, plan.arguments, plan.workingDirectory, outcome_.logFile});
    if (!started) {
        const QString& reason = started.failure().reason;
        const QString message = openmsx  ? Utf8(kCannotStartOpenMsx).arg(plan.program, reason)
                                : dosbox ? Utf8(kCannotStartDosBox).arg(plan.program, reason)
                                         : RefusedStartMessage(plan.program, reason);
        fail(RunProblem::CannotStart, {message, reason});
        return;
    }
    // DOSBox runs either way: without a recorded process its folder stays
    // for a day (staging.h) and is swept then.
    if (dosbox && *started > 0) static_cast<void>(RecordStagingOwner(plan.stagingFolder, *started));
    // A program started directly is the emulator itself, and nothing follows
    // it: its id says enough, without a look at /proc on Run's way. A process
    // that cannot be told cannot be followed.
    if (plan.route == RunPlan::Route::Direct || *started <= 0) {
        engine_.reset();
        if (*started > 0) engine_ = platform::ProcessIdentity{*started, {}};
        succeed();
        return;
    }
    engine_ = platform::RunningProcess(*started);
    followed_.start();
    followEngine();
    if (!busy_) return;
    followTimer_.start();
    // The mark on D: is seen as it is made, not at the next look.
    if (plan.route == RunPlan::Route::DosBox) {
        markWatch_ = std::make_unique<QFileSystemWatcher>(
            QStringList{plan.stagingFolder + QLatin1Char('/') + QLatin1String(kMediaFolderName)});
        connect(markWatch_.get(), &QFileSystemWatcher::directoryChanged, this, [this] {
            if (plan_) followEngine();
        });
    }
}

// An engine that ended at once is reported with its own words; one that
// runs on after the settle time, or (DOSBox) has reached the emulator, runs.
void RunSession::followEngine() {
    const RunPlan& plan = *plan_;
    const bool dosbox = plan.route == RunPlan::Route::DosBox;
    const auto reached = [&] {
        return QFileInfo::exists(plan.stagingFolder + QLatin1Char('/') + QLatin1String(kMediaFolderName) +
                                 QLatin1Char('/') + QLatin1String(kEmulatorReachedName));
    };
    if (dosbox && reached()) {
        succeed();
        return;
    }
    const bool running = engine_ && platform::ProcessIsRunning(*engine_);
    if (running) {
        if (followed_.elapsed() >= settleMs_) succeed();
        return;
    }
    const QString said = EngineErrorLines(outcome_.logFile);
    if (dosbox) {
        // Its batch may have reached the emulator just before it ended.
        if (reached()) {
            succeed();
            return;
        }
        fail(RunProblem::EmulatorNotReached, {Utf8(kDosBoxEndedEarly).arg(Quoted(said)), {}}, said);
        return;
    }
    // openMSX that ended without an error ended as it was told to (a script's exit).
    if (said.isEmpty()) {
        succeed();
        return;
    }
    fail(RunProblem::EndedAtOnce, {Utf8(kOpenMsxEnded).arg(said), {}}, said);
}

// The watcher may be the one telling: it goes once it has told.
void RunSession::stopFollowing() {
    followTimer_.stop();
    if (markWatch_) markWatch_.release()->deleteLater();
}

void RunSession::succeed() {
    stopFollowing();
    outcome_.unusable = plan_->unusable;
    outcome_.route = plan_->route;
    outcome_.engine = engine_;
    // A later start of this program finds the openMSX again to drive it.
    if (plan_->route == RunPlan::Route::OpenMsx && engine_ && platform::ProcessIsRunning(*engine_)) {
        static_cast<void>(RecordOpenMsx({*engine_, OpenMsxSocketPath(engine_->pid)}));
    }
    // Where the emulator's files went is told along with a run that starts;
    // a run that fails leaves it for the next.
    outcome_.notice = TakeEmulatorFilesNotice(stranded_);
    finish();
}

void RunSession::fail(RunProblem problem, platform::Failure failure, const QString& engineLines) {
    stopFollowing();
    // What stays goes with a later sweep (staging.h).
    if (plan_ && plan_->route == RunPlan::Route::DosBox && problem != RunProblem::Refused) {
        static_cast<void>(ClearStagingFolder(plan_->stagingFolder));
    }
    // The log tells more than the message when the engine wrote one.
    const bool engineRan = problem == RunProblem::CheckRefused || problem == RunProblem::EndedAtOnce ||
                           problem == RunProblem::EmulatorNotReached || problem == RunProblem::CheckTimedOut;
    if (engineRan && !outcome_.logFile.isEmpty()) failure.message += Utf8(kLogFileLine).arg(outcome_.logFile);
    outcome_.problem = problem;
    outcome_.status = std::move(failure);
    outcome_.engineLines = engineLines;
    finish();
}

void RunSession::finish() {
    // The oldest logs go now, off the start's way.
    if (std::exchange(pruneLogs_, false)) QThreadPool::globalInstance()->start(PruneRunLogs);
    busy_ = false;
    plan_.reset();
    emit finished(outcome_);
}

}  // namespace launch
