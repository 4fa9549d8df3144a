// The media slots: browsing for each field (its button or a double click).
#include "platform/application.h"
#include "platform/bytes.h"
#include "platform/paths.h"
#include "ui/main_window.h"

// An empty folder preference is filled from the emulator's folder and kept,
// and becomes the dialog's initial folder on every browse. True when the user
// chose a file.
bool MainWindow::browseMediaSlot(platform::FileDialog& dialog, std::string& folder) {
    if (folder.empty()) folder = platform::FolderPart(prefs_.emulatorPath);
    dialog.initialDir = platform::FromBytes(folder);
    return platform::Application::instance().services().execute(dialog, this);
}

void MainWindow::browseCartridge1() {
    if (browseMediaSlot(cartridge1Dialog, prefs_.romFolder)) cartridge1Edit->setText(cartridge1Dialog.fileName);
}

// Cartridge 2 fills slot 1 while slot 1 is empty.
void MainWindow::browseCartridge2() {
    if (browseMediaSlot(cartridge2Dialog, prefs_.romFolder)) {
        (cartridge1Edit->text().isEmpty() ? cartridge1Edit : cartridge2Edit)->setText(cartridge2Dialog.fileName);
    }
}

void MainWindow::browseDriveA() {
    if (browseMediaSlot(driveADialog, prefs_.diskFolder)) driveAEdit->setText(driveADialog.fileName);
}

void MainWindow::browseDriveB() {
    if (browseMediaSlot(driveBDialog, prefs_.diskFolder)) driveBEdit->setText(driveBDialog.fileName);
}

void MainWindow::browseTape() {
    if (browseMediaSlot(tapeDialog, prefs_.tapeFolder)) tapeEdit->setText(tapeDialog.fileName);
}
