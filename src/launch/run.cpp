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

// The staging folder with its configuration and links; a message on failure.
bool MakeStagingFolder(const RunPlan& plan, QString* message) {
    QString reason;
    if (!PrepareStagingRoot(QFileInfo(plan.stagingFolder).path(), message)) return false;
    for (const QString& folder : plan.folders) {
        if (!platform::MakeFolder(folder, &reason)) {
            *message = Utf8(kCannotMakeFolder).arg(folder, reason);
            return false;
        }
    }
    const std::pair<const QString&, const std::string&> files[] = {{plan.configFile, plan.configBytes},
                                                                   {plan.mediaRecordFile, plan.mediaRecordBytes},
                                                                   {plan.responseCopy, plan.responseBytes}};
    for (const auto& [file, bytes] : files) {
        if (!platform::WriteFile(file, bytes, platform::WriteMode::InPlace, &reason)) {
            *message = platform::CannotWriteMessage(file, reason);
            return false;
        }
    }
    for (const SymbolicLink& link : plan.links) {
        if (!platform::MakeSymbolicLink(link.target, link.path, &reason)) {
            *message = Utf8(kCannotMakeLink).arg(link.path, link.target, reason);
            return false;
        }
    }
    return true;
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

}  // namespace

RunOutcome ExecuteRunPlan(const RunPlan& plan, platform::Services& services, QWidget* owner) {
    const bool dosbox = plan.route == RunPlan::Route::DosBox;
    const bool openmsx = plan.route == RunPlan::Route::OpenMsx;
    RunOutcome outcome;
    // Whatever this run made goes again when it fails; an earlier run's folder
    // of the same name is never touched, since making the folder fails then.
    bool madeStaging = false;
    const auto fail = [&](const QString& message) {
        if (madeStaging) ClearStagingFolder(plan.stagingFolder);
        platform::BeepMessage(services, owner, message);
        return outcome;
    };

    if (dosbox) {
        QString message;
        madeStaging = !QFileInfo::exists(plan.stagingFolder);
        if (!MakeStagingFolder(plan, &message)) return fail(message);
    }

    QString reason;
    if (openmsx) {
        if (const QString problem = OpenMsxConfigProblem(plan); !problem.isEmpty()) return fail(problem);
    } else {
        // Replaced whole: a failed write leaves the previous file as it was.
        if (!platform::WriteFile(plan.responseFile, plan.responseBytes, platform::WriteMode::Replace, &reason)) {
            return fail(platform::CannotWriteMessage(plan.responseFile, reason));
        }
        outcome.responseWritten = true;
    }

    if (!plan.workingDirectory.isEmpty()) services.setCurrentDirectory(plan.workingDirectory, &reason);
    qint64 pid = 0;
    if (!services.startDetached(plan.program, plan.arguments, plan.workingDirectory, &reason, &pid)) {
        if (openmsx) return fail(Utf8(kCannotStartOpenMsx).arg(plan.program, reason));
        return fail(dosbox ? Utf8(kCannotStartDosBox).arg(plan.program, reason)
                           : RefusedStartMessage(plan.program, reason));
    }
    // Without a recorded process the folder stays for a day (staging.h).
    if (dosbox && pid > 0) RecordStagingOwner(plan.stagingFolder, pid, &reason);
    outcome.started = true;
    // What was left out is said, not dropped in silence.
    if (const QString unusable = UnusableMessage(plan); !unusable.isEmpty()) services.message(owner, unusable);
    return outcome;
}

RunOutcome Run(const std::string& emulatorPath, const LaunchSettings& settings, const DosEnvironment& dos,
               platform::Services& services, QWidget* owner) {
    const RunHost host = CurrentRunHost();
    // Earlier runs whose DOSBox has ended go first: the files their emulator
    // made then stand beside their media, where this run's plan finds them.
    RemoveUnusedStagingFolders(host.stagingRoot);
    QString refusal;
    const std::optional<RunPlan> plan = MakeRunPlan(emulatorPath, settings, dos, host, &refusal);
    if (!plan) {
        platform::BeepMessage(services, owner, refusal);
        return {};
    }
    return ExecuteRunPlan(*plan, services, owner);
}

}  // namespace launch
