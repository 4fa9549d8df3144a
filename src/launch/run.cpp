#include "launch/run.h"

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

#include <algorithm>
#include <utility>

namespace launch {

namespace {

using platform::Utf8;

// How long openMSX's check of the command line may take; it takes well under
// a second.
constexpr int kOpenMsxCheckMs = 15000;
// How long a Run through DOSBox waits for another Run's look at the images in
// use; the look and the record take milliseconds.
constexpr int kMediaLockWaitMs = 10000;
const char kMediaLockName[] = "media.lock";
// What openMSX's check reads in place of the user's settings when there are
// none: openMSX refuses a file without its document type.
const char kEmptyOpenMsxSettings[] = "<!DOCTYPE settings SYSTEM 'settings.dtd'>\n<settings/>\n";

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
const char kCannotMakeFolder[] = "DOSBoxに渡す作業用のフォルダを作れませんでした。\n%1\n%2";
const char kCannotMakeLink[] = "DOSBoxに渡すリンクを作れませんでした。\n%1 → %2\n%3";
const char kMediaInUse[] =
    "前に実行したDOSBoxが、次のイメージファイルを使ったままです。\n%1\n"
    "2つのエミュレータが同じイメージに書き込むと、イメージが壊れることがあります。\n"
    "それでも実行しますか？";

// Why the system refused to start the emulator itself, in the user's words.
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
            return platform::Failure{Utf8(kCannotMakeFolder).arg(folder, reason), reason};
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

// openMSX's data folder for the user, as openMSX finds it: OPENMSX_USER_DATA,
// else "share" in OPENMSX_HOME, else in ~/.openMSX.
QString OpenMsxUserDataFolder() {
    if (qEnvironmentVariableIsSet("OPENMSX_USER_DATA")) return qEnvironmentVariable("OPENMSX_USER_DATA");
    const QString home = qEnvironmentVariableIsSet("OPENMSX_HOME") ? qEnvironmentVariable("OPENMSX_HOME")
                                                                   : QDir::homePath() + QStringLiteral("/.openMSX");
    return home + QStringLiteral("/share");
}

// openMSX saves its settings when it ends, -testconfig too, over the user's
// hand-written settings.xml, and keeps its machines' memory in its own
// folder. The check gets a folder of its own: a copy of the user's settings
// (or empty ones) for it to load and save, and its own home for the rest,
// while machines, ROMs and extensions are still found in the user's data
// folder. False when the folder cannot be made ready.
bool PrepareOpenMsxCheck(const QTemporaryDir& folder, QProcess& check, QString* settingsFile) {
    if (!folder.isValid()) return false;
    const QString userData = OpenMsxUserDataFolder();
    const platform::Result<std::string> users = platform::ReadFile(userData + QStringLiteral("/settings.xml"));
    *settingsFile = folder.filePath(QStringLiteral("settings.xml"));
    const std::string settings = users ? *users : std::string(kEmptyOpenMsxSettings);
    if (!platform::WriteFile(*settingsFile, settings, platform::WriteMode::InPlace)) return false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("OPENMSX_HOME"), folder.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("OPENMSX_USER_DATA"), userData);
    check.setProcessEnvironment(environment);
    return true;
}

// openMSX ends at once with "Fatal error: ..." on anything its machine cannot
// take (a missing system ROM, file or slot, an unknown machine or ROM type),
// and a detached start would hide that: it first checks the same command line
// with -testconfig, which builds the machine and its media and ends. Empty
// when it passed, or when the check could not be run at all (the start then
// reports that); a check that would write into the user's openMSX folder is
// not run.
QString OpenMsxConfigProblem(const RunPlan& plan) {
    const QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/pelarune-openmsx-check-XXXXXX"));
    QProcess check;
    QString settingsFile;
    if (!PrepareOpenMsxCheck(folder, check, &settingsFile)) return {};
    check.setProgram(plan.program);
    check.setArguments(QStringList{QStringLiteral("-setting"), settingsFile, QStringLiteral("-testconfig")} +
                       plan.arguments);
    check.setWorkingDirectory(plan.workingDirectory);
    check.setStandardInputFile(QProcess::nullDevice());
    check.start();
    if (!check.waitForStarted(kOpenMsxCheckMs)) return {};
    if (!check.waitForFinished(kOpenMsxCheckMs)) {
        check.kill();
        check.waitForFinished();
        return {};
    }
    if (check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0) return {};
    QStringList fatal;
    for (const QString& line : QString::fromLocal8Bit(check.readAllStandardError()).split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("Fatal error"))) fatal << line.trimmed();
    }
    if (fatal.isEmpty()) fatal << Utf8(kOpenMsxReasonUnknown).arg(check.exitCode());
    return Utf8(kOpenMsxRefused).arg(fatal.join(QLatin1Char('\n')));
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

// Carries out a plan whose staging folder (through DOSBox) is made.
RunOutcome StartStaged(const RunPlan& plan, platform::Services& services) {
    const bool dosbox = plan.route == RunPlan::Route::DosBox;
    const bool openmsx = plan.route == RunPlan::Route::OpenMsx;
    RunOutcome outcome;
    const auto fail = [&](platform::Failure failure) {
        // What stays goes with a later sweep (staging.h).
        if (dosbox) static_cast<void>(ClearStagingFolder(plan.stagingFolder));
        outcome.status = std::move(failure);
        return outcome;
    };

    if (openmsx) {
        if (const QString problem = OpenMsxConfigProblem(plan); !problem.isEmpty()) return fail({problem, {}});
    } else {
        // Replaced whole: a failed write leaves the previous file as it was.
        const platform::Status written =
            platform::WriteFile(plan.responseFile, plan.responseBytes, platform::WriteMode::Replace);
        // DOSBox's emulator reads the run's own copy on D:; the file beside
        // the emulator is for the user, and the preview says when it cannot
        // be written.
        if (!written && !dosbox) return fail(written.failure());
        outcome.responseWritten = true;
    }

    // The start itself gets the working folder too, so a folder that cannot
    // be made current here leaves the program's start as it is.
    if (!plan.workingDirectory.isEmpty()) static_cast<void>(services.setCurrentDirectory(plan.workingDirectory));
    const platform::Result<qint64> started = services.startDetached(plan.program, plan.arguments, plan.workingDirectory);
    if (!started) {
        const QString& reason = started.failure().reason;
        if (openmsx) return fail({Utf8(kCannotStartOpenMsx).arg(plan.program, reason), reason});
        return fail({dosbox ? Utf8(kCannotStartDosBox).arg(plan.program, reason)
                            : RefusedStartMessage(plan.program, reason),
                     reason});
    }
    // DOSBox runs either way: without a recorded process its folder stays
    // for a day (staging.h) and is swept then.
    if (dosbox && *started > 0) static_cast<void>(RecordStagingOwner(plan.stagingFolder, *started));
    // What was left out is said, not dropped in silence.
    outcome.notice = UnusableMessage(plan);
    return outcome;
}

}  // namespace

RunOutcome ExecuteRunPlan(const RunPlan& plan, platform::Services& services) {
    if (plan.route == RunPlan::Route::DosBox) {
        if (const platform::Status staged = StageRun(plan); !staged) return {false, staged.failure(), {}};
    }
    return StartStaged(plan, services);
}

RunOutcome Run(const std::string& emulatorPath, const LaunchSettings& settings, const DosEnvironment& dos,
               platform::Services& services, const ConfirmRun& confirm) {
    const RunHost host = CurrentRunHost();
    // Earlier runs whose DOSBox has ended go first: the files their emulator
    // made then stand beside their media, where this run's plan finds them.
    const QStringList stranded = RemoveUnusedStagingFolders(host.stagingRoot);
    const platform::Result<RunPlan> plan = MakeRunPlan(emulatorPath, settings, dos, host);
    if (!plan) return {false, plan.failure(), {}};
    const platform::Result<QStringList> shared = LookAndRecordMedia(*plan, host.stagingRoot);
    if (!shared) return {false, shared.failure(), {}};
    // Two emulators writing one image would corrupt it: the user decides.
    if (!shared->isEmpty() && !confirm(Utf8(kMediaInUse).arg(shared->join(QLatin1Char('\n'))))) {
        if (plan->route == RunPlan::Route::DosBox) static_cast<void>(ClearStagingFolder(plan->stagingFolder));
        return RunOutcome{.responseWritten = false, .status = {}, .notice = {}, .declined = true};
    }
    RunOutcome outcome = StartStaged(*plan, services);
    // Where the emulator's files went is told along with a run that starts;
    // a run that fails leaves it for the next.
    if (outcome.started()) {
        const QString emulatorFiles = TakeEmulatorFilesNotice(stranded);
        if (!emulatorFiles.isEmpty()) {
            outcome.notice += (outcome.notice.isEmpty() ? QString() : QStringLiteral("\n\n")) + emulatorFiles;
        }
    }
    return outcome;
}

}  // namespace launch
