// Controls that depend on the sound source.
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
