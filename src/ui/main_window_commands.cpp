// The main window's commands: Run, Save, Load, Quit, the Settings menu, help
// and about.
#include "launch/option_reader.h"
#include "launch/option_writer.h"
#include "launch/run.h"
#include "platform/application.h"
#include "platform/bytes.h"
#include "platform/file_io.h"
#include "prefs/folder_commands.h"
#include "ui/about_window.h"
#include "ui/main_window.h"
#include "ui/run_preview_window.h"

namespace {

platform::Services& Services() { return platform::Application::instance().services(); }

}  // namespace

// The images of a Run that started count as used.
bool MainWindow::run() {
    commitFieldBeingEdited();
    const launch::LaunchSettings shown = settings();
    const launch::RunOutcome outcome = launch::Run(prefs_.emulatorPath, shown, dosEnvironmentInUse(), Services(), this);
    if (outcome.responseWritten) showSettings(launch::AsWritten(shown));
    if (!outcome.started) return false;
    rememberMediaInUse();
    return true;
}

// Made by the same planning as Run, so the view cannot drift from what Run does.
void MainWindow::showRunPreview() {
    commitFieldBeingEdited();
    QString refusal;
    const std::optional<launch::RunPlan> plan =
        launch::MakeRunPlan(prefs_.emulatorPath, settings(), dosEnvironmentInUse(), launch::CurrentRunHost(), &refusal);
    const QString text = plan ? launch::DescribeRunPlan(*plan, codePage_)
                              : QStringLiteral("今は実行できません:\n") + refusal;
    RunPreviewWindow& window = runPreviewWindow();
    window.showText(text);
    window.show();
    window.raise();
}

// The file is replaced whole, so a failed save leaves the previous one intact.
void MainWindow::saveSettings() {
    commitFieldBeingEdited();
    if (!Services().execute(saveSettingsDialog, this)) return;
    const launch::LaunchSettings shown = settings();
    QString reason;
    if (!launch::WriteOptionsFile(shown, saveSettingsDialog.fileName, {}, shown.codePage, platform::WriteMode::Replace,
                                  &reason)) {
        platform::BeepMessage(Services(), this, platform::CannotWriteMessage(saveSettingsDialog.fileName, reason));
        return;
    }
    showSettings(launch::AsWritten(shown));
}

void MainWindow::loadSettings() {
    if (Services().execute(loadSettingsDialog, this)) loadSettingsFile(loadSettingsDialog.fileName);
}

// Nothing changes when the file cannot be read.
bool MainWindow::loadSettingsFile(const QString& fileName) {
    std::string bytes;
    QString reason;
    if (!platform::ReadFile(fileName, &bytes, &reason)) {
        platform::BeepMessage(Services(), this, platform::CannotReadMessage(fileName, reason));
        return false;
    }
    showSettings(launch::ReadOptions(bytes, settings()));
    return true;
}

void MainWindow::chooseEmulator() {
    commitFieldBeingEdited();
    if (Services().execute(emulatorDialog, this)) prefs_.emulatorPath = platform::ToBytes(emulatorDialog.fileName);
}

void MainWindow::chooseSettingsFolder() {
    commitFieldBeingEdited();
    prefs::RunFolderCommand(prefs::kSettingsFolderCommand, prefs_, fileDialogs(), Services(), this);
}
void MainWindow::chooseRomFolder() {
    commitFieldBeingEdited();
    prefs::RunFolderCommand(prefs::kRomFolderCommand, prefs_, fileDialogs(), Services(), this);
}
void MainWindow::chooseDiskFolder() {
    commitFieldBeingEdited();
    prefs::RunFolderCommand(prefs::kDiskFolderCommand, prefs_, fileDialogs(), Services(), this);
}
void MainWindow::chooseTapeFolder() {
    commitFieldBeingEdited();
    prefs::RunFolderCommand(prefs::kTapeFolderCommand, prefs_, fileDialogs(), Services(), this);
}

void MainWindow::makeCurrentSettingsDefault() {
    commitFieldBeingEdited();
    const launch::LaunchSettings shown = settings();
    if (prefs::WritePreferences(preferencesFile_, prefs_, shown, Services(), this)) showSettings(launch::AsWritten(shown));
}

void MainWindow::showHelpContents() { platform::Application::instance().helpContents(this); }

void MainWindow::showAbout() { aboutWindow().exec(); }
