// The main window's commands: Run, Save, Load, Quit, the Settings menu, help
// and about.
#include "launch/option_writer.h"
#include "launch/run.h"
#include "platform/application.h"
#include "platform/bytes.h"
#include "platform/file_io.h"
#include "prefs/folder_commands.h"
#include "ui/UPelarune.h"
#include "ui/UPelaruneHelp.h"

namespace {

// Each handler below reaches the file dialogs, message boxes and folder picker through the
// application's services object.
platform::Services& Services() { return platform::Application::instance().services(); }

}  // namespace

// Run gets the emulator path from the preference strings and the current controls; the Run menu
// item (R1Click) calls this same handler.
void TForm1::BunStartClick() { launch::Run(prefs_.EmulatorPath, controls_, Services(), this); }

void TForm1::R1Click() { BunStartClick(); }

// The file is replaced whole, so a failed save leaves the previous one intact.
void TForm1::SaveSettings() {
    // A cancelled dialog ends the save with nothing written; after a confirmed one, the dialog's
    // fileName holds the chosen path.
    if (!Services().execute(SaveDialog1, this)) return;
    QString reason;
    // On failure, reason receives the cause, and it goes into the beeping message.
    if (!launch::WriteOptionsFile(controls_, SaveDialog1.fileName, {}, platform::WriteMode::Replace, &reason)) {
        platform::BeepMessage(Services(), this, platform::CannotWriteMessage(SaveDialog1.fileName, reason));
    }
}

// Nothing changes when the chosen file cannot be read.
void TForm1::LoadSettings() {
    if (!Services().execute(OpenDialog1, this)) return;
    std::string bytes;
    QString reason;
    // The whole file is read into bytes first, so LoadOptions runs only after a complete read; a
    // failed read beeps, reports the cause and returns before any control changes.
    if (!platform::ReadFile(OpenDialog1.fileName, &bytes, &reason)) {
        platform::BeepMessage(Services(), this, platform::CannotReadMessage(OpenDialog1.fileName, reason));
        return;
    }
    platform::TextReader in(bytes);
    LoadOptions(in);
}

// Each button and its menu twin share one routine, so both paths behave the same.
void TForm1::BtnSaveClick() { SaveSettings(); }
void TForm1::MenuSaveClick() { SaveSettings(); }
void TForm1::BtnLoadClick() { LoadSettings(); }
void TForm1::MenuLoadClick() { LoadSettings(); }
void TForm1::BtnQuitClick() { close(); }
void TForm1::MenuExitClick() { close(); }

void TForm1::MenuPathSetClick() {
    // A cancelled dialog keeps the old path; the chosen name is stored as bytes in the preference
    // strings.
    if (Services().execute(ODfmsxdos, this)) prefs_.EmulatorPath = platform::ToBytes(ODfmsxdos.fileName);
}

void TForm1::N4Click() {
    // Each folder menu item passes its own command constant; fileDialogs() supplies the dialog set
    // that the command updates.
    prefs::RunFolderCommand(prefs::kSettingsFolderCommand, prefs_, fileDialogs(), Services(), this);
}
void TForm1::ROM1Click() {
    prefs::RunFolderCommand(prefs::kRomFolderCommand, prefs_, fileDialogs(), Services(), this);
}
void TForm1::DISK1Click() {
    prefs::RunFolderCommand(prefs::kDiskFolderCommand, prefs_, fileDialogs(), Services(), this);
}
void TForm1::CAS1Click() {
    prefs::RunFolderCommand(prefs::kCasFolderCommand, prefs_, fileDialogs(), Services(), this);
}

void TForm1::MenuDefaultSetClick() {
    // The preference strings and the current controls together are written to preferencesFile_,
    // the file this window was built with.
    prefs::WritePreferences(preferencesFile_, prefs_, controls_, Services(), this);
}

void TForm1::List1Click() { platform::Application::instance().helpContents(this); }

void TForm1::About1Click() {
    // Form2 is a global that may still be null, and then About does nothing; exec() shows the
    // dialog modally until it is closed.
    if (Form2) Form2->exec();
}
