// The main window's commands: Run, Save, Load, Quit, the Settings menu, help
// and about.
#include "launch/option_reader.h"
#include "launch/option_writer.h"
#include "launch/run.h"
#include "launch/run_log.h"
#include "platform/application.h"
#include "platform/bytes.h"
#include "platform/convert.h"
#include "platform/display.h"
#include "platform/file_io.h"
#include "prefs/preferences_file.h"
#include "ui/about_window.h"
#include "ui/folder_commands.h"
#include "ui/main_window.h"
#include "ui/openmsx_live.h"
#include "ui/run_plan_text.h"
#include "ui/run_preview_window.h"
#include "ui/run_report.h"
#include "ui_main_window.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QSize>

namespace {

const char kNoRunLog[] = "まだ実行の記録がありません。";
const char kRunLogTitle[] = "前回の実行の記録 - %1";
constexpr QSize kRunLogWindowSize(640, 400);

}  // namespace

// Each Run has a session of its own: a second Run while the first one's
// engine settles goes ahead as it would a moment later.
void MainWindow::run() {
    // A field that will not commit has had its error box.
    if (!commitFieldBeingEdited()) {
        emit runFinished(false);
        return;
    }
    const platform::Result<launch::LaunchSettings> taken = settingsForRun();
    reportFailure(taken.status());
    if (!taken) {
        emit runFinished(false);
        return;
    }
    const launch::LaunchSettings shown = *taken;
    auto* session = new launch::RunSession(Services(), this);
    connect(session, &launch::RunSession::finished, this, [this, session, shown](const launch::RunOutcome& outcome) {
        session->deleteLater();
        reportRun(shown, outcome);
    });
    session->start({prefs_.emulatorPath, shown, dosEnvironmentInUse(), platform::HasDisplay()},
                   [this](const QString& question) { return Services().ask(this, question); });
}

// The images of a Run that started count as used.
void MainWindow::reportRun(const launch::LaunchSettings& ran, const launch::RunOutcome& outcome) {
    // Settings changed while the engine settled stay as the user made them.
    if (outcome.responseWritten && settings() == ran) showSettings(launch::AsWritten(ran));
    ReportRun(outcome, Services(), this);
    if (outcome.started()) rememberMediaInUse();
    if (outcome.started() && outcome.route == launch::RunPlan::Route::OpenMsx && outcome.engine) {
        live_->take({*outcome.engine, launch::OpenMsxSocketPath(outcome.engine->pid)}, ran);
    }
    emit runFinished(outcome.started());
}

// Opened again, it comes to the front with what Run would do now. Opened,
// it commits the field being edited as every command does; open, it shows
// a field edited since as Run would take it.
void MainWindow::showRunPreview() {
    if (!commitFieldBeingEdited()) return;
    // One staging folder name while it is open, so the text changes only
    // when something the user changed does.
    const launch::RunHost host = launch::CurrentRunHost();
    RunPreviewWindow& window = runPreviewWindow();
    window.follow([this, host] { return runPreview(host); });
    window.show();
    window.raise();
    window.activateWindow();
}

namespace {

RunPreview RefusedPreview(const QString& why) {
    return {QStringLiteral("今は実行できません。この画面を開いても、何も書かず何も起動しません。"),
            QStringLiteral("今は実行できません:\n") + why};
}

}  // namespace

// Made by the same settings and planning as Run, so the view cannot drift
// from what Run does.
RunPreview MainWindow::runPreview(const launch::RunHost& host) const {
    const platform::Result<launch::LaunchSettings> taken = settingsForRun();
    if (!taken) return RefusedPreview(taken.failure().message);
    const launch::PlannedRun plan = launch::MakeRunPlan(prefs_.emulatorPath, *taken, dosEnvironmentInUse(), host);
    if (plan) {
        const bool responseFile = plan->route != launch::RunPlan::Route::OpenMsx;
        return {responseFile ? QStringLiteral("実行すると、次のプログラムを起動し、応答ファイルをこの内容で書きます。"
                                              "この画面を開いても、何も書かず何も起動しません。")
                             : QStringLiteral("実行すると、次のプログラムをこのコマンドラインで起動します"
                                              "（応答ファイルは使いません）。この画面を開いても、何も起動しません。"),
                ui::DescribeRunPlan(*plan, codePage_)};
    }
    return RefusedPreview(ui::RefusalText(plan.failure(), ui::RunAskedFrom::Window));
}

// A window of its own each time, closed by the user; the log as it is now.
void MainWindow::showLastRunLog() {
    const QString log = launch::LastRunLog();
    const platform::Result<std::string> text =
        log.isEmpty() ? platform::Result<std::string>(platform::Failure{QString::fromUtf8(kNoRunLog), {}})
                      : platform::ReadFile(log);
    if (!text) {
        platform::BeepMessage(Services(), this, text.failure());
        return;
    }
    auto* view = new QPlainTextEdit(this);
    view->setWindowFlag(Qt::Window);
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setWindowTitle(QString::fromUtf8(kRunLogTitle).arg(log));
    view->setPlainText(QString::fromLocal8Bit(text->data(), static_cast<qsizetype>(text->size())));
    view->resize(kRunLogWindowSize);
    view->show();
}

// The file is replaced whole, so a failed save leaves the previous one intact.
void MainWindow::saveSettings() {
    if (!commitFieldBeingEdited()) return;
    if (!Services().execute(fileDialogs_.saveSettings, this)) return;
    const launch::LaunchSettings shown = settings();
    const platform::Status written =
        launch::WriteOptionsFile(shown, fileDialogs_.saveSettings.fileName, {}, shown.codePage, platform::WriteMode::Replace);
    reportFailure(written);
    if (!written) return;
    showSettings(launch::AsWritten(shown));
}

void MainWindow::loadSettings() {
    if (Services().execute(fileDialogs_.loadSettings, this)) loadSettingsFile(fileDialogs_.loadSettings.fileName);
}

// Nothing changes when the file cannot be read.
bool MainWindow::loadSettingsFile(const QString& fileName) {
    const platform::Result<std::string> bytes = platform::ReadFile(fileName);
    reportFailure(bytes.status());
    if (!bytes) return false;
    showSettings(launch::ReadOptions(*bytes, settings(), ui_->cpuSpeedSlider->maximum()));
    return true;
}

// Kept at once, as the way to run is; used for this start even when it
// cannot be kept, which the user is told.
void MainWindow::chooseEmulator() {
    if (!commitFieldBeingEdited()) return;
    if (!Services().execute(fileDialogs_.emulator, this)) return;
    prefs_.emulatorPath = platform::ToBytes(fileDialogs_.emulator.fileName);
    reportFailure(prefs::KeepEmulatorPath(preferencesFile_, preferencesSource_, prefs_));
}

void MainWindow::chooseFolder(const ui::FolderCommand& command) {
    if (!commitFieldBeingEdited()) return;
    ui::RunFolderCommand(command, prefs_, fileDialogs_, Services(), this);
}

void MainWindow::makeCurrentSettingsDefault() {
    if (!commitFieldBeingEdited()) return;
    if (const platform::Status refused = prefs::RefuseWithoutEmulator(prefs_); !refused) return reportFailure(refused);
    // The maximum stored is the field's number, committed to the bar or not.
    const platform::Result<int> maximum = platform::StrToInt(ui_->maxSpeedEdit->text());
    if (!maximum) return platform::Application::instance().report(maximum.status());
    const launch::LaunchSettings shown = settings();
    const platform::Status written = prefs::WritePreferences(preferencesFile_, prefs_, shown, *maximum);
    reportFailure(written);
    if (!written) return;
    showSettings(launch::AsWritten(shown));
    platform::BeepMessage(Services(), this, QStringLiteral("設定しました。"));
}

void MainWindow::showHelpContents() {
    platform::Application::instance().openHelpContents([window = QPointer<MainWindow>(this)](const platform::Status& opened) {
        if (window) window->reportFailure(opened);
    });
}

void MainWindow::showAbout() { aboutWindow().exec(); }
