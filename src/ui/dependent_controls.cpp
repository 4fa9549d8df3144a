// Controls that depend on the sound source.
#include "ui/main_window.h"
#include "ui_main_window.h"

// Enables the controls of the selected sound source and disables the others.
void MainWindow::updateSoundControls() {
    ui_->speakerChannelsEdit->setEnabled(ui_->soundSourceSpeakerRadio->isChecked());
    ui_->soundQualitySlider->setEnabled(ui_->soundSourceSoundBlasterRadio->isChecked());
    const bool awe32 = ui_->soundSourceAwe32Radio->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{ui_->stereoSlider, ui_->stereoEdit, ui_->reverbSlider,
                                                            ui_->reverbEdit, ui_->chorusSlider, ui_->chorusEdit}) {
        control->setEnabled(awe32);
    }
}
