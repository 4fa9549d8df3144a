// The media slots: browse (button or double click) and clear for each field.
#include "platform/application.h"
#include "platform/bytes.h"
#include "platform/paths.h"
#include "ui/UPelarune.h"

// An empty folder preference is filled from the emulator's folder and kept,
// and becomes the dialog's initial folder on every browse. True when the user
// chose a file.
bool TForm1::BrowseMediaSlot(platform::FileDialog& dialog, std::string& folder) {
    if (folder.empty()) folder = platform::FolderPart(prefs_.EmulatorPath);
    dialog.initialDir = platform::FromBytes(folder);
    return platform::Application::instance().services().execute(dialog, this);
}

void TForm1::Cart1NameDblClick() {
    if (BrowseMediaSlot(ODCart1, prefs_.RomFolder)) Cart1Name->setText(ODCart1.fileName);
}

// Cartridge 2 fills slot 1 while slot 1 is empty.
void TForm1::Cart2NameDblClick() {
    if (BrowseMediaSlot(ODCart2, prefs_.RomFolder)) {
        (Cart1Name->text().isEmpty() ? Cart1Name : Cart2Name)->setText(ODCart2.fileName);
    }
}

void TForm1::DriveANameDblClick() {
    if (BrowseMediaSlot(ODDiska, prefs_.DiskFolder)) DriveAName->setText(ODDiska.fileName);
}

void TForm1::DriveBNameDblClick() {
    if (BrowseMediaSlot(ODDiskb, prefs_.DiskFolder)) DriveBName->setText(ODDiskb.fileName);
}

void TForm1::CasNameDblClick() {
    if (BrowseMediaSlot(ODCas, prefs_.CasFolder)) CasName->setText(ODCas.fileName);
}

void TForm1::BtnCart1BrowseClick() { Cart1NameDblClick(); }
void TForm1::BtnCart2BrowseClick() { Cart2NameDblClick(); }
void TForm1::BtnDiskABrowseClick() { DriveANameDblClick(); }
void TForm1::BtnDiskBBrowseClick() { DriveBNameDblClick(); }
void TForm1::BtnCasBrowseClick() { CasNameDblClick(); }

void TForm1::BtnCart1ClearClick() { Cart1Name->setText(QString()); }
void TForm1::BtnCart2ClearClick() { Cart2Name->setText(QString()); }
void TForm1::BtnDiskAClearClick() { DriveAName->setText(QString()); }
void TForm1::BtnDiskBClearClick() { DriveBName->setText(QString()); }
void TForm1::BtnCasClearClick() { CasName->setText(QString()); }
