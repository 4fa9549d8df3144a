#pragma once
// References to the window's setting controls: the launch settings are the
// states of these controls, with no copy anywhere else. The main window fills
// this list once after building its controls.
#include "platform/controls.h"

namespace launch {

using platform::CheckBox;
using platform::ComboBox;
using platform::Edit;
using platform::Memo;
using platform::RadioButton;
using platform::TrackBar;

struct LaunchControls {
    // Page "一般"
    Edit* Cart1Name = nullptr;
    Edit* Cart2Name = nullptr;
    Edit* DriveAName = nullptr;
    Edit* DriveBName = nullptr;
    Edit* CasName = nullptr;
    ComboBox* CmbRom1 = nullptr;
    ComboBox* CmbRom2 = nullptr;
    RadioButton* RadioNTSC = nullptr;
    RadioButton* RadioPAL = nullptr;
    RadioButton* RadioMSX1 = nullptr;
    RadioButton* RadioMSX2 = nullptr;
    RadioButton* RadioMSX2a = nullptr;
    TrackBar* BarCpuSpeed = nullptr;
    Edit* EditCpuSpeed = nullptr;

    // Page "サウンド"
    RadioButton* RadioFM0 = nullptr;
    RadioButton* RadioFM1 = nullptr;
    RadioButton* RadioFM2 = nullptr;
    RadioButton* RadioFM3 = nullptr;
    RadioButton* RadioSCC0 = nullptr;
    RadioButton* RadioSCC1 = nullptr;
    RadioButton* RadioOngen0 = nullptr;
    RadioButton* RadioOngen1 = nullptr;
    RadioButton* RadioOngen2 = nullptr;
    RadioButton* RadioOngen3 = nullptr;
    RadioButton* RadioOngen4 = nullptr;
    RadioButton* RadioOngen5 = nullptr;
    RadioButton* RadioOngen255 = nullptr;
    TrackBar* BarSoundQuality = nullptr;
    TrackBar* BarStereo = nullptr;
    Edit* EditStereo = nullptr;
    TrackBar* BarReverb = nullptr;
    Edit* EditReverb = nullptr;
    TrackBar* BarChorus = nullptr;
    Edit* EditChorus = nullptr;
    Edit* EditSpeakerChannels = nullptr;

    // Page "ビデオなど"
    RadioButton* RadioVideo0 = nullptr;
    RadioButton* RadioVideo1 = nullptr;
    RadioButton* RadioVideo2 = nullptr;
    RadioButton* RadioVideo3 = nullptr;
    RadioButton* RadioAdjust0 = nullptr;
    RadioButton* RadioAdjust1 = nullptr;
    RadioButton* RadioAdjust2 = nullptr;
    RadioButton* RadioAdjust3 = nullptr;
    RadioButton* RadioRam4 = nullptr;
    RadioButton* RadioRam8 = nullptr;
    RadioButton* RadioRam16 = nullptr;
    RadioButton* RadioVram2 = nullptr;
    RadioButton* RadioVram4 = nullptr;
    RadioButton* RadioVram8 = nullptr;
    CheckBox* CheckVGA = nullptr;
    CheckBox* CheckSync = nullptr;
    CheckBox* CheckSprite = nullptr;
    CheckBox* CheckSwapButtons = nullptr;
    Edit* EditUperiod = nullptr;
    Edit* EditMaxSpeed = nullptr;
    Memo* MemoOtherOption = nullptr;

    // Runs the sound-source rule; the reader calls it when it has finished.
    platform::Handler UpdateSoundControls;
};

}  // namespace launch
