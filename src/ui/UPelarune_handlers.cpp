// Event handlers of the main window, one per control event or menu item.
#include "ui/UPelarune.h"
#include "ui/UPelaruneHelp.h"

void TForm1::BunStartClick() {}
void TForm1::BtnSaveClick() {}
void TForm1::BtnLoadClick() {}
void TForm1::BtnQuitClick() { close(); }

void TForm1::Cart1NameDblClick() {}
void TForm1::Cart2NameDblClick() {}
void TForm1::DriveANameDblClick() {}
void TForm1::DriveBNameDblClick() {}
void TForm1::CasNameDblClick() {}
void TForm1::BtnCart1BrowseClick() {}
void TForm1::BtnCart2BrowseClick() {}
void TForm1::BtnDiskABrowseClick() {}
void TForm1::BtnDiskBBrowseClick() {}
void TForm1::BtnCasBrowseClick() {}
void TForm1::BtnCart1ClearClick() {}
void TForm1::BtnCart2ClearClick() {}
void TForm1::BtnDiskAClearClick() {}
void TForm1::BtnDiskBClearClick() {}
void TForm1::BtnCasClearClick() {}

void TForm1::BarCpuSpeedChange() {}
void TForm1::BtnCpuDown2Click() {}
void TForm1::BtnCpuDownClick() {}
void TForm1::BtnCpuUpClick() {}
void TForm1::BtnCpuUp2Click() {}
void TForm1::EditCpuSpeedKeyPress(char /*key*/) {}
void TForm1::EditCpuSpeedExit() {}
void TForm1::EditMaxSpeedKeyPress(char /*key*/) {}
void TForm1::EditMaxSpeedExit() {}
void TForm1::Button3Click() {}
void TForm1::EditUperiodKeyPress(char /*key*/) {}
void TForm1::EditUperiodExit() {}
void TForm1::Button1Click() {}
void TForm1::Button2Click() {}
void TForm1::BarStereoChange() {}
void TForm1::BarReverbChange() {}
void TForm1::BarChorusChange() {}
void TForm1::EditStereoChange() {}
void TForm1::EditReverbChange() {}
void TForm1::EditChorusChange() {}

void TForm1::RadioOngen0Click() {}
void TForm1::RadioOngen1Click() {}
void TForm1::RadioOngen2Click() {}
void TForm1::RadioOngen3Click() {}
void TForm1::RadioOngen4Click() {}
void TForm1::RadioOngen5Click() {}
void TForm1::RadioOngen255Click() {}
void TForm1::RadioMSX1Click() {}
void TForm1::RadioMSX2Click() {}
void TForm1::RadioMSX2aClick() {}

void TForm1::MenuLoadClick() {}
void TForm1::MenuSaveClick() {}
void TForm1::R1Click() { BunStartClick(); }
void TForm1::MenuExitClick() { close(); }
void TForm1::N4Click() {}
void TForm1::MenuPathSetClick() {}
void TForm1::ROM1Click() {}
void TForm1::DISK1Click() {}
void TForm1::CAS1Click() {}
void TForm1::MenuDefaultSetClick() {}
void TForm1::List1Click() {}
void TForm1::About1Click() {
    if (Form2) Form2->exec();
}
