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
    if (!launch::Run(prefs_.emulatorPath, controls_, dosEnvironment_, Services(), this)) return false;
    rememberMediaInUse();
    return true;
}

// Made by the same planning as Run, so the view cannot drift from what Run does.
void MainWindow::showRunPreview() {
    QString refusal;
    const std::optional<launch::RunPlan> plan =
        launch::MakeRunPlan(prefs_.emulatorPath, controls_, dosEnvironment_, launch::CurrentRunHost(), &refusal);
    const QString text = plan ? launch::DescribeRunPlan(*plan, controls_.codePage)
                              : QStringLiteral("今は実行できません:\n") + refusal;
    RunPreviewWindow& window = runPreviewWindow();
    window.showText(text);
    window.show();
    window.raise();
}

// The file is replaced whole, so a failed save leaves the previous one intact.
void MainWindow::saveSettings() {
    if (!Services().execute(saveSettingsDialog, this)) return;
    QString reason;
    if (!launch::WriteOptionsFile(controls_, saveSettingsDialog.fileName, {}, platform::WriteMode::Replace, &reason)) {
        platform::BeepMessage(Services(), this, platform::CannotWriteMessage(saveSettingsDialog.fileName, reason));
    }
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
    platform::TextReader in(bytes);
    launch::LoadOptions(controls_, in);
    return true;
}

void MainWindow::chooseEmulator() {
    if (Services().execute(emulatorDialog, this)) prefs_.emulatorPath = platform::ToBytes(emulatorDialog.fileName);
}

void MainWindow::chooseSettingsFolder() {
    prefs::RunFolderCommand(prefs::kSettingsFolderCommand, prefs_, fileDialogs(), Services(), this);
}
void MainWindow::chooseRomFolder() {
    prefs::RunFolderCommand(prefs::kRomFolderCommand, prefs_, fileDialogs(), Services(), this);
}
void MainWindow::chooseDiskFolder() {
    prefs::RunFolderCommand(prefs::kDiskFolderCommand, prefs_, fileDialogs(), Services(), this);
}
void MainWindow::chooseTapeFolder() {
    prefs::RunFolderCommand(prefs::kTapeFolderCommand, prefs_, fileDialogs(), Services(), this);
}

void MainWindow::makeCurrentSettingsDefault() {
    prefs::WritePreferences(preferencesFile_, prefs_, controls_, Services(), this);
}

void MainWindow::showHelpContents() { platform::Application::instance().helpContents(this); }

void MainWindow::showAbout() { aboutWindow().exec(); }
