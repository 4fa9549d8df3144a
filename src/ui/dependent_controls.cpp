// Controls that depend on the sound source and on the MSX version.
#include "ui/main_window.h"

// Enables the controls of the selected sound source and disables the others.
void MainWindow::updateSoundControls() {
    speakerChannelsEdit->setEnabled(soundSourceSpeakerRadio->selected());
    soundQualitySlider->setEnabled(soundSourceSoundBlasterRadio->selected());
    const bool awe32 = soundSourceAwe32Radio->selected();
    for (QWidget* control : std::initializer_list<QWidget*>{stereoSlider, stereoEdit, reverbSlider, reverbEdit,
                                                            chorusSlider, chorusEdit}) {
        control->setEnabled(awe32);
    }
}

// Presets the memory sizes of the chosen version; only MSX1 takes 32KB VRAM.
void MainWindow::applyVersionDefaults() {
    if (msx1Radio->selected()) {
        ram64KRadio->select();
        vram32KRadio->select();
        vram32KRadio->setEnabled(true);
        vram128KRadio->setEnabled(false);
        vram64KRadio->setEnabled(false);
    } else {
        ram128KRadio->select();
        vram32KRadio->setEnabled(false);
        vram128KRadio->setEnabled(true);
        vram64KRadio->setEnabled(true);
        vram128KRadio->select();
    }
}
