// Each setting control bound to its member of the launch settings, once: the
// window reads the settings from its controls and shows settings in them.
#include "ui/main_window.h"
#include "ui_main_window.h"

namespace {

using launch::LaunchSettings;
using launch::MsxVersion;
using W = Ui_MainWindow;
using S = LaunchSettings;

// Pairs a line-edit member of the generated UI with the QString member of the settings it holds;
// settings() and showSettings copy text between them.
struct FieldBinding {
    platform::Edit* W::*field;
    QString S::*text;
};
// Each table here is walked by settings(), showSettings() and watchSettings(), so a control added
// to a table is read, shown and watched with no other change.
constexpr FieldBinding kFields[] = {
    {&W::cartridge1Edit, &S::cartridge1},   {&W::cartridge2Edit, &S::cartridge2},
    {&W::driveAEdit, &S::driveA},           {&W::driveBEdit, &S::driveB},
    {&W::tapeEdit, &S::tape},               {&W::speakerChannelsEdit, &S::speakerChannels},
    {&W::updatePeriodEdit, &S::updatePeriod},
};

// The combo box's current index is stored as the mapper number as it is.
struct MapperBinding {
    platform::ComboBox* W::*box;
    int S::*type;
};
constexpr MapperBinding kMappers[] = {{&W::mapper1Combo, &S::mapper1}, {&W::mapper2Combo, &S::mapper2}};

struct VersionBinding {
    platform::RadioButton* W::*button;
    MsxVersion version;
};
// settings() takes the version of the last checked button in table order, and keeps the default
// version when none is checked.
constexpr VersionBinding kVersions[] = {
    {&W::msx1Radio, MsxVersion::Msx1}, {&W::msx2Radio, MsxVersion::Msx2}, {&W::msx2PlusRadio, MsxVersion::Msx2Plus}};

// Several rows share one settings member, one row per radio button with the value it stands for;
// e.g. ntscRadio sets frequency to 60 and palRadio sets it to 50.
struct ChoiceBinding {
    platform::RadioButton* W::*button;
    int S::*choice;
    int value;
};
// The memory sizes come after the version, whose choice presets them.
constexpr ChoiceBinding kChoices[] = {
    {&W::ntscRadio, &S::frequency, 60},
    {&W::palRadio, &S::frequency, 50},
    {&W::fmOffRadio, &S::fmSound, 0},
    {&W::fmOpl2Radio, &S::fmSound, 1},
    {&W::fmMpu401Radio, &S::fmSound, 2},
    {&W::fmOpl2Mpu401Radio, &S::fmSound, 3},
    {&W::sccOffRadio, &S::scc, 0},
    {&W::sccOnRadio, &S::scc, 1},
    {&W::soundSourceSilentRadio, &S::soundSource, launch::sound::kSilent},
    {&W::soundSourceSpeakerRadio, &S::soundSource, launch::sound::kSpeaker},
    {&W::soundSourceAdlibRadio, &S::soundSource, launch::sound::kAdlib},
    {&W::soundSourceSoundBlasterRadio, &S::soundSource, launch::sound::kSoundBlaster},
    {&W::soundSourceGravisRadio, &S::soundSource, launch::sound::kGravis},
    {&W::soundSourceAwe32Radio, &S::soundSource, launch::sound::kAwe32},
    {&W::soundSourceAutoRadio, &S::soundSource, launch::sound::kAuto},
    {&W::videoMode320x200Radio, &S::videoMode, 0},
    {&W::videoMode320x240Radio, &S::videoMode, 1},
    {&W::videoMode640x480Radio, &S::videoMode, 2},
    {&W::videoMode256x212Radio, &S::videoMode, 3},
    {&W::screenAdjustNoneRadio, &S::screenAdjust, 0},
    {&W::screenAdjustHorizontalRadio, &S::screenAdjust, 1},
    {&W::screenAdjustVerticalRadio, &S::screenAdjust, 2},
    {&W::screenAdjustBothRadio, &S::screenAdjust, 3},
    {&W::ram64KRadio, &S::ram, 4},
    {&W::ram128KRadio, &S::ram, 8},
    {&W::ram256KRadio, &S::ram, 16},
    {&W::vram32KRadio, &S::vram, 2},
    {&W::vram64KRadio, &S::vram, 4},
    {&W::vram128KRadio, &S::vram, 8},
};

struct SliderBinding {
    platform::TrackBar* W::*bar;
    int S::*position;
};
constexpr SliderBinding kSliders[] = {
    {&W::cpuSpeedSlider, &S::cpuSpeed},       {&W::soundQualitySlider, &S::soundQuality},
    {&W::stereoSlider, &S::stereoLevel},      {&W::reverbSlider, &S::reverbLevel},
    {&W::chorusSlider, &S::chorusLevel},
};

struct CheckBinding {
    QCheckBox* W::*box;
    bool S::*ticked;
};
constexpr CheckBinding kChecks[] = {
    {&W::vgaModeCheck, &S::vgaMode},
    {&W::syncCheck, &S::sync},
    {&W::spriteLimitCheck, &S::spriteLimit},
    {&W::swapButtonsCheck, &S::swapButtons},
};

}  // namespace

// Builds a settings value from scratch, so a member whose radio group has nothing checked keeps
// LaunchSettings' default. The code page and CP932 bytes have no control and come from the
// window's own fields.
LaunchSettings MainWindow::settings() const {
    const W& w = *ui_;
    LaunchSettings s;
    for (const FieldBinding& b : kFields) s.*b.text = (w.*b.field)->text();
    for (const MapperBinding& b : kMappers) s.*b.type = (w.*b.box)->currentIndex();
    for (const VersionBinding& b : kVersions) {
        if ((w.*b.button)->isChecked()) s.version = b.version;
    }
    for (const ChoiceBinding& b : kChoices) {
        if ((w.*b.button)->isChecked()) s.*b.choice = b.value;
    }
    for (const SliderBinding& b : kSliders) s.*b.position = (w.*b.bar)->value();
    for (const CheckBinding& b : kChecks) s.*b.ticked = (w.*b.box)->isChecked();
    s.otherOptions = ui_->otherOptionsMemo->text();
    s.codePage = codePage_;
    s.cp932Bytes = cp932Bytes_;
    return s;
}

// Only what differs changes, so the controls' own handlers run as they would
// for the user: a bar that moves brings its field along.
void MainWindow::showSettings(const LaunchSettings& s) {
    W& w = *ui_;
    // The version goes first, so that the memory buttons set later in this method keep the stored
    // sizes rather than a version's presets.
    for (const VersionBinding& b : kVersions) {
        if (s.version == b.version) (w.*b.button)->setChecked(true);
    }
    for (const FieldBinding& b : kFields) {
        if ((w.*b.field)->text() != s.*b.text) (w.*b.field)->setText(s.*b.text);
    }
    for (const MapperBinding& b : kMappers) (w.*b.box)->selectItem(s.*b.type);
    for (const ChoiceBinding& b : kChoices) {
        // Only the matching button is checked; a value that matches no row leaves its group as it
        // was.
        if (s.*b.choice == b.value) (w.*b.button)->setChecked(true);
    }
    for (const SliderBinding& b : kSliders) (w.*b.bar)->setValue(s.*b.position);
    for (const CheckBinding& b : kChecks) (w.*b.box)->setChecked(s.*b.ticked);
    if (ui_->otherOptionsMemo->text() != s.otherOptions) ui_->otherOptionsMemo->setText(s.otherOptions);
    // The code page fields are stored without a control; then the VRAM buttons' enabled state and
    // the sound controls are brought in line with the settings just shown.
    codePage_ = s.codePage;
    cp932Bytes_ = s.cp932Bytes;
    showVramChoices();
    updateSoundControls();
}

// Choosing a version presets the memory sizes; only MSX1 takes 32KB VRAM.
void MainWindow::applyVersionDefaults() {
    // The current settings go through WithVersionDefaults, and only the RAM and VRAM buttons whose
    // value matches the result are checked; every other member of the result is ignored.
    const LaunchSettings s = launch::WithVersionDefaults(settings());
    for (const ChoiceBinding& b : kChoices) {
        if ((b.choice == &S::ram || b.choice == &S::vram) && s.*b.choice == b.value)
            (ui_.get()->*b.button)->setChecked(true);
    }
    showVramChoices();
}

// The VRAM buttons the chosen version can take are the enabled ones.
void MainWindow::showVramChoices() {
    const MsxVersion version = settings().version;
    for (const ChoiceBinding& b : kChoices) {
        // Each VRAM button is enabled as VramAllowed answers for the current version and the
        // button's own value, e.g. 2 for vram32KRadio.
        if (b.choice == &S::vram) (ui_.get()->*b.button)->setEnabled(launch::VramAllowed(version, b.value));
    }
}

// Every control bound here tells when its setting may have changed; a text
// field also when it is left, as typing it is sent only then. The returned
// connections are all there is to undo.
std::vector<QMetaObject::Connection> MainWindow::watchSettings(const std::function<void()>& changed) {
    W& w = *ui_;
    // Radio buttons report through toggled, so switching one within a group calls changed twice:
    // once for the button turned off and once for the one turned on.
    std::vector<QMetaObject::Connection> watching;
    for (const FieldBinding& b : kFields) {
        // Each field gives two connections, textChanged and exited, in that order in the returned
        // list.
        watching.push_back(connect(w.*b.field, &QLineEdit::textChanged, this, changed));
        watching.push_back(connect(w.*b.field, &platform::Edit::exited, this, changed));
    }
    for (const MapperBinding& b : kMappers) {
        watching.push_back(connect(w.*b.box, &QComboBox::currentIndexChanged, this, changed));
    }
    for (const VersionBinding& b : kVersions) watching.push_back(connect(w.*b.button, &QAbstractButton::toggled, this, changed));
    for (const ChoiceBinding& b : kChoices) watching.push_back(connect(w.*b.button, &QAbstractButton::toggled, this, changed));
    for (const SliderBinding& b : kSliders) watching.push_back(connect(w.*b.bar, &QAbstractSlider::valueChanged, this, changed));
    for (const CheckBinding& b : kChecks) watching.push_back(connect(w.*b.box, &QAbstractButton::toggled, this, changed));
    return watching;
}
