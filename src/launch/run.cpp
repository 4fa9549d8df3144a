#include "launch/run.h"

#include "launch/staging.h"
#include "platform/file_io.h"
#include "platform/programs.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <utility>

namespace launch {

namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// How long openMSX's check of the command line may take; it takes well under
// a second.
constexpr int kOpenMsxCheckMs = 15000;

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

// openMSX ends at once with "Fatal error: ..." on anything its machine cannot
// take (a missing system ROM, file or slot, an unknown machine or ROM type),
// and a detached start would hide that: it first checks the same command line
// with -testconfig, which builds the machine and its media and ends. Empty
// when it passed, or when the check could not be run at all (the start then
// reports that).
QString OpenMsxConfigProblem(const RunPlan& plan) {
    QProcess check;
    check.setProgram(plan.program);
    check.setArguments(QStringList(QStringLiteral("-testconfig")) + plan.arguments);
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

// The images this run may write that a still running DOSBox of an earlier run
// has open.
QStringList MediaShared(const RunPlan& plan, const QString& stagingRoot) {
    QStringList inUse;
    for (const QString& file : MediaOfRunningDosBoxes(stagingRoot)) inUse << QFileInfo(file).canonicalFilePath();
    QStringList shared;
    for (const QString& file : plan.writtenMedia) {
        const QString canonical = QFileInfo(file).canonicalFilePath();
        if (!canonical.isEmpty() && inUse.contains(canonical) && !shared.contains(file)) shared << file;
    }
    return shared;
}

}  // namespace

RunOutcome ExecuteRunPlan(const RunPlan& plan, platform::Services& services) {
    const bool dosbox = plan.route == RunPlan::Route::DosBox;
    const bool openmsx = plan.route == RunPlan::Route::OpenMsx;
    RunOutcome outcome;
    // Whatever this run made goes again when it fails; an earlier run's folder
    // of the same name is never touched, since making the folder fails then.
    bool madeStaging = false;
    const auto fail = [&](platform::Failure failure) {
        // What stays goes with a later sweep (staging.h).
        if (madeStaging) static_cast<void>(ClearStagingFolder(plan.stagingFolder));
        outcome.status = std::move(failure);
        return outcome;
    };

    if (dosbox) {
        madeStaging = !QFileInfo::exists(plan.stagingFolder);
        if (const platform::Status made = MakeStagingFolder(plan); !made) return fail(made.failure());
    }

    if (openmsx) {
        if (const QString problem = OpenMsxConfigProblem(plan); !problem.isEmpty()) return fail({problem, {}});
    } else {
        // Replaced whole: a failed write leaves the previous file as it was.
        const platform::Status written =
            platform::WriteFile(plan.responseFile, plan.responseBytes, platform::WriteMode::Replace);
        if (!written) return fail(written.failure());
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

RunOutcome Run(const std::string& emulatorPath, const LaunchSettings& settings, const DosEnvironment& dos,
               platform::Services& services, const ConfirmRun& confirm) {
    const RunHost host = CurrentRunHost();
    // Earlier runs whose DOSBox has ended go first: the files their emulator
    // made then stand beside their media, where this run's plan finds them.
    const QStringList stranded = RemoveUnusedStagingFolders(host.stagingRoot);
    const platform::Result<RunPlan> plan = MakeRunPlan(emulatorPath, settings, dos, host);
    if (!plan) return {false, plan.failure(), {}};
    // Two emulators writing one image would corrupt it: the user decides.
    if (const QStringList shared = MediaShared(*plan, host.stagingRoot); !shared.isEmpty()) {
        if (!confirm(Utf8(kMediaInUse).arg(shared.join(QLatin1Char('\n'))))) return RunOutcome{.responseWritten = false, .status = {}, .notice = {}, .declined = true};
    }
    RunOutcome outcome = ExecuteRunPlan(*plan, services);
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
