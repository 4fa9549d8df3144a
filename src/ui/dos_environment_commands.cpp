// The Settings menu's DOS environment: how Run starts the emulator, which
// DOSBox and which DOSBox configuration file, which openMSX, machine and extensions.
// Each change is stored at once in the program's own settings file.
#include "platform/application.h"
#include "prefs/dos_environment_setting.h"
#include "ui/main_window.h"
#include "ui/openmsx_machine_dialog.h"
#include "ui_main_window.h"

#include <QActionGroup>

void MainWindow::wireDosEnvironment() {
    const auto command = [this](QAction* item, const std::function<void()>& handler) {
        platform::ConnectDispatched(item, &QAction::triggered, this, [handler](bool) { handler(); });
    };
    command(ui_->startAutomaticAction, [this] { chooseStartMode(launch::StartMode::Automatic); });
    command(ui_->startThroughDosBoxAction, [this] { chooseStartMode(launch::StartMode::DosBox); });
    command(ui_->startDirectAction, [this] { chooseStartMode(launch::StartMode::Direct); });
    command(ui_->startOpenMsxAction, [this] { chooseStartMode(launch::StartMode::OpenMsx); });
    command(ui_->dosboxLocationAction,
            [this] { chooseDosBoxFile(fileDialogs_.dosbox, &launch::DosEnvironment::dosboxProgram); });
    command(ui_->dosboxConfigAction,
            [this] { chooseDosBoxFile(fileDialogs_.dosboxConfig, &launch::DosEnvironment::dosboxConfig); });
    command(ui_->dosboxResetAction, [this] { resetDosBox(); });
    command(ui_->openmsxLocationAction,
            [this] { chooseDosBoxFile(fileDialogs_.openmsx, &launch::DosEnvironment::openmsxProgram); });
    command(ui_->openmsxMachineAction, [this] { chooseOpenMsxMachine(); });
    command(ui_->openmsxResetAction, [this] { resetOpenMsx(); });
}

launch::DosEnvironment MainWindow::dosEnvironmentInUse() const {
    launch::DosEnvironment dos = dosEnvironment_;
    if (startModeForNow_) dos.startMode = *startModeForNow_;
    return dos;
}

void MainWindow::useStartModeForNow(launch::StartMode mode) {
    startModeForNow_ = mode;
    showStartMode();
}

void MainWindow::showStartMode() {
    switch (dosEnvironmentInUse().startMode) {
        case launch::StartMode::Automatic:
            ui_->startAutomaticAction->setChecked(true);
            break;
        case launch::StartMode::DosBox:
            ui_->startThroughDosBoxAction->setChecked(true);
            break;
        case launch::StartMode::Direct:
            ui_->startDirectAction->setChecked(true);
            break;
        case launch::StartMode::OpenMsx:
            ui_->startOpenMsxAction->setChecked(true);
            break;
    }
}

// The new setting holds from now on; a failure to store it is reported.
void MainWindow::changeDosEnvironment(const launch::DosEnvironment& dos) {
    const launch::DosEnvironment before = dosEnvironment_;
    dosEnvironment_ = dos;
    showStartMode();
    reportFailure(prefs::WriteDosEnvironmentChange(preferencesFile_, before, dosEnvironment_));
}

void MainWindow::chooseStartMode(launch::StartMode mode) {
    launch::DosEnvironment dos = dosEnvironment_;
    dos.startMode = mode;
    startModeForNow_.reset();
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

// The dialog lists the machines and extensions of the openMSX Run would
// start; it stays open without holding the window up while openMSX checks
// them. OK stores the choice; the machine empty (automatic) follows the settings.
void MainWindow::chooseOpenMsxMachine() {
    auto* dialog = new OpenMsxMachineDialog(launch::FindOpenMsx(dosEnvironment_), dosEnvironment_.openmsxMachine,
                                            dosEnvironment_.openmsxExtensions, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    platform::ConnectDispatched(dialog, &QDialog::accepted, this, [this, dialog] {
        launch::DosEnvironment dos = dosEnvironment_;
        dos.openmsxMachine = dialog->machine();
        dos.openmsxExtensions = dialog->extensions();
        changeDosEnvironment(dos);
    });
    dialog->open();
}

// openMSX is looked for on PATH again, the machine follows the version and
// NTSC/PAL, and no extension is added.
void MainWindow::resetOpenMsx() {
    launch::DosEnvironment dos = dosEnvironment_;
    dos.openmsxProgram.clear();
    dos.openmsxMachine.clear();
    dos.openmsxExtensions.clear();
    changeDosEnvironment(dos);
}
