// The Settings menu's DOS environment: how Run starts the emulator, which
// DOSBox and which DOSBox configuration file. Each change is stored at once
// in the program's own settings file.
#include "platform/application.h"
#include "prefs/dos_environment.h"
#include "ui/main_window.h"

#include <QActionGroup>

namespace {

platform::Services& Services() { return platform::Application::instance().services(); }

}  // namespace

void MainWindow::wireDosEnvironment() {
    const auto command = [this](QAction* item, const std::function<void()>& handler) {
        connect(item, &QAction::triggered, this, [handler] { platform::Dispatch(handler); });
    };
    command(startAutomaticAction, [this] { chooseStartMode(launch::StartMode::Automatic); });
    command(startThroughDosBoxAction, [this] { chooseStartMode(launch::StartMode::DosBox); });
    command(startDirectAction, [this] { chooseStartMode(launch::StartMode::Direct); });
    command(dosboxLocationAction,
            [this] { chooseDosBoxFile(dosboxDialog, &launch::DosEnvironment::dosboxProgram); });
    command(dosboxConfigAction,
            [this] { chooseDosBoxFile(dosboxConfigDialog, &launch::DosEnvironment::dosboxConfig); });
    command(dosboxResetAction, [this] { resetDosBox(); });
}

void MainWindow::showStartMode() {
    switch (dosEnvironment_.startMode) {
        case launch::StartMode::Automatic:
            startAutomaticAction->setChecked(true);
            break;
        case launch::StartMode::DosBox:
            startThroughDosBoxAction->setChecked(true);
            break;
        case launch::StartMode::Direct:
            startDirectAction->setChecked(true);
            break;
    }
}

// The new setting holds from now on; a failure to store it is reported.
void MainWindow::changeDosEnvironment(const launch::DosEnvironment& dos) {
    const launch::DosEnvironment before = dosEnvironment_;
    dosEnvironment_ = dos;
    showStartMode();
    prefs::SaveDosEnvironment(preferencesFile_, before, dosEnvironment_, Services(), this);
}

void MainWindow::chooseStartMode(launch::StartMode mode) {
    launch::DosEnvironment dos = dosEnvironment_;
    dos.startMode = mode;
    changeDosEnvironment(dos);
}

// The dialog offers the file chosen before; a cancelled dialog changes nothing.
void MainWindow::chooseDosBoxFile(platform::FileDialog& dialog, QString launch::DosEnvironment::*file) {
    if (!(dosEnvironment_.*file).isEmpty()) dialog.fileName = dosEnvironment_.*file;
    if (!Services().execute(dialog, this)) return;
    launch::DosEnvironment dos = dosEnvironment_;
    dos.*file = dialog.fileName;
    changeDosEnvironment(dos);
}

// DOSBox is looked for on PATH again, and no configuration file of the user's is read.
void MainWindow::resetDosBox() {
    launch::DosEnvironment dos = dosEnvironment_;
    dos.dosboxProgram.clear();
    dos.dosboxConfig.clear();
    changeDosEnvironment(dos);
}
