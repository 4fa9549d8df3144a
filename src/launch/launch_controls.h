#pragma once
// References to the window's setting controls: the launch settings are the
// states of these controls, with no copy anywhere else. The main window fills
// this list once after building its controls.
#include "platform/controls.h"
#include "platform/text_encoding.h"

namespace launch {

using platform::CheckBox;
using platform::ComboBox;
using platform::Edit;
using platform::Memo;
using platform::RadioButton;
using platform::TrackBar;

struct LaunchControls {
    // Page "一般"
    Edit* cartridge1Edit = nullptr;
    Edit* cartridge2Edit = nullptr;
    Edit* driveAEdit = nullptr;
    Edit* driveBEdit = nullptr;
    Edit* tapeEdit = nullptr;
    ComboBox* mapper1Combo = nullptr;
    ComboBox* mapper2Combo = nullptr;
    RadioButton* ntscRadio = nullptr;
    RadioButton* palRadio = nullptr;
    RadioButton* msx1Radio = nullptr;
    RadioButton* msx2Radio = nullptr;
    RadioButton* msx2PlusRadio = nullptr;
    TrackBar* cpuSpeedSlider = nullptr;
    Edit* cpuSpeedEdit = nullptr;

    // Page "サウンド"
    RadioButton* fmOffRadio = nullptr;
    RadioButton* fmOpl2Radio = nullptr;
    RadioButton* fmMpu401Radio = nullptr;
    RadioButton* fmOpl2Mpu401Radio = nullptr;
    RadioButton* sccOffRadio = nullptr;
    RadioButton* sccOnRadio = nullptr;
    RadioButton* soundSourceSilentRadio = nullptr;
    RadioButton* soundSourceSpeakerRadio = nullptr;
    RadioButton* soundSourceAdlibRadio = nullptr;
    RadioButton* soundSourceSoundBlasterRadio = nullptr;
    RadioButton* soundSourceGravisRadio = nullptr;
    RadioButton* soundSourceAwe32Radio = nullptr;
    RadioButton* soundSourceAutoRadio = nullptr;
    TrackBar* soundQualitySlider = nullptr;
    TrackBar* stereoSlider = nullptr;
    Edit* stereoEdit = nullptr;
    TrackBar* reverbSlider = nullptr;
    Edit* reverbEdit = nullptr;
    TrackBar* chorusSlider = nullptr;
    Edit* chorusEdit = nullptr;
    Edit* speakerChannelsEdit = nullptr;

    // Page "ビデオなど"
    RadioButton* videoMode320x200Radio = nullptr;
    RadioButton* videoMode320x240Radio = nullptr;
    RadioButton* videoMode640x480Radio = nullptr;
    RadioButton* videoMode256x212Radio = nullptr;
    RadioButton* screenAdjustNoneRadio = nullptr;
    RadioButton* screenAdjustHorizontalRadio = nullptr;
    RadioButton* screenAdjustVerticalRadio = nullptr;
    RadioButton* screenAdjustBothRadio = nullptr;
    RadioButton* ram64KRadio = nullptr;
    RadioButton* ram128KRadio = nullptr;
    RadioButton* ram256KRadio = nullptr;
    RadioButton* vram32KRadio = nullptr;
    RadioButton* vram64KRadio = nullptr;
    RadioButton* vram128KRadio = nullptr;
    CheckBox* vgaModeCheck = nullptr;
    CheckBox* syncCheck = nullptr;
    CheckBox* spriteLimitCheck = nullptr;
    CheckBox* swapButtonsCheck = nullptr;
    Edit* updatePeriodEdit = nullptr;
    Edit* maxSpeedEdit = nullptr;
    Memo* otherOptionsMemo = nullptr;

    // Runs the sound-source rule; the reader calls it when it has finished.
    platform::Handler updateSoundControls;

    // The code page the settings were read in: Save, Run and make-default
    // write them back in it, so a file loaded and saved unchanged keeps its
    // bytes. Settings never read from a file take the system's.
    mutable platform::CodePage codePage = platform::SystemCodePage();
};

}  // namespace launch
