// Controls that depend on the sound source and on the MSX version.
#include "ui/UPelarune.h"

// Enables the controls of the selected sound source and disables the others.
void TForm1::UpdateSoundControls() {
    EditSpeakerChannels->setEnabled(RadioOngen1->selected());
    BarSoundQuality->setEnabled(RadioOngen3->selected());
    const bool awe32 = RadioOngen5->selected();
    for (QWidget* control :
         std::initializer_list<QWidget*>{BarStereo, EditStereo, BarReverb, EditReverb, BarChorus, EditChorus}) {
        control->setEnabled(awe32);
    }
}

// Presets the memory sizes of the chosen version; only MSX1 takes 32KB VRAM.
void TForm1::ApplyVersionDefaults() {
    if (RadioMSX1->selected()) {
        RadioRam4->select();
        RadioVram2->select();
        RadioVram2->setEnabled(true);
        RadioVram8->setEnabled(false);
        RadioVram4->setEnabled(false);
    } else {
        RadioRam8->select();
        RadioVram2->setEnabled(false);
        RadioVram8->setEnabled(true);
        RadioVram4->setEnabled(true);
        RadioVram8->select();
    }
}

void TForm1::RadioOngen0Click() { UpdateSoundControls(); }
void TForm1::RadioOngen1Click() { UpdateSoundControls(); }
void TForm1::RadioOngen2Click() { UpdateSoundControls(); }
void TForm1::RadioOngen3Click() { UpdateSoundControls(); }
void TForm1::RadioOngen4Click() { UpdateSoundControls(); }
void TForm1::RadioOngen5Click() { UpdateSoundControls(); }
void TForm1::RadioOngen255Click() { UpdateSoundControls(); }

void TForm1::RadioMSX1Click() { ApplyVersionDefaults(); }
void TForm1::RadioMSX2Click() { ApplyVersionDefaults(); }
void TForm1::RadioMSX2aClick() { ApplyVersionDefaults(); }
