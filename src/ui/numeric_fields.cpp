// Numeric fields: the CPU speed and its maximum, the update period and the
// SB AWE32 levels. Enter or leaving a field commits it; a text that is not a
// whole number raises the conversion error, which ends the handler there.
#include "platform/convert.h"
#include "ui/UPelarune.h"

#include <algorithm>
#include <climits>

using platform::IntToStr;
using platform::StrToInt;

namespace {

constexpr char kEnter = '\r';
constexpr int kMaxSpeedLimit = 99999;
constexpr int kDefaultUpdatePeriod = 2;
constexpr int kMaxUpdatePeriod = 999;

// Each level bar and its field follow each other. The pair settles at once:
// the bar only reports a real move and the field only a real change.
void MirrorLevel(const platform::TrackBar* bar, platform::Edit* field) {
    field->setText(IntToStr(bar->position()));
}

void ApplyLevel(const platform::Edit* field, platform::TrackBar* bar) {
    if (!field->text().isEmpty()) bar->setPosition(StrToInt(field->text()));
}

}  // namespace

void TForm1::BarCpuSpeedChange() { EditCpuSpeed->setText(IntToStr(BarCpuSpeed->position())); }

// The bar clamps the new position; the field is brought back into step even
// when the bar did not move.
void TForm1::StepCpuSpeed(int step) {
    const long long target = static_cast<long long>(BarCpuSpeed->position()) + step;
    BarCpuSpeed->setPosition(static_cast<int>(std::clamp<long long>(target, INT_MIN, INT_MAX)));
    EditCpuSpeed->setText(IntToStr(BarCpuSpeed->position()));
}

void TForm1::BtnCpuDown2Click() { StepCpuSpeed(-10); }
void TForm1::BtnCpuDownClick() { StepCpuSpeed(-1); }
void TForm1::BtnCpuUpClick() { StepCpuSpeed(1); }
void TForm1::BtnCpuUp2Click() { StepCpuSpeed(10); }

// The field takes 1 up to the bar's maximum.
void TForm1::EditCpuSpeedKeyPress(char key) {
    if (key != kEnter) return;
    if (EditCpuSpeed->text().isEmpty()) {
        EditCpuSpeed->setText(IntToStr(BarCpuSpeed->position()));
        return;
    }
    int speed = StrToInt(EditCpuSpeed->text());
    if (speed > BarCpuSpeed->max()) {
        speed = BarCpuSpeed->max();
        EditCpuSpeed->setText(IntToStr(speed));
    } else if (speed < 1) {
        speed = 1;
        EditCpuSpeed->setText(IntToStr(speed));
    }
    BarCpuSpeed->setPosition(speed);
}

void TForm1::EditCpuSpeedExit() { EditCpuSpeedKeyPress(kEnter); }

void TForm1::EditMaxSpeedKeyPress(char key) {
    if (key != kEnter) return;
    if (EditMaxSpeed->text().isEmpty()) {
        EditMaxSpeed->setText(IntToStr(BarCpuSpeed->max()));
        return;
    }
    ApplyMaxSpeed();
}

void TForm1::EditMaxSpeedExit() { EditMaxSpeedKeyPress(kEnter); }

void TForm1::Button3Click() { ApplyMaxSpeed(); }

// A maximum below the speed pulls the speed down first; a negative one is
// refused by the bar, which keeps its maximum, and stays in the field.
void TForm1::ApplyMaxSpeed() {
    int maximum = StrToInt(EditMaxSpeed->text());
    if (maximum > kMaxSpeedLimit) {
        maximum = kMaxSpeedLimit;
        EditMaxSpeed->setText(IntToStr(maximum));
    }
    if (maximum < BarCpuSpeed->position()) BarCpuSpeed->setPosition(maximum);
    BarCpuSpeed->setMax(maximum);
}

// Text within 1..999 stays exactly as typed, leading zeros included.
void TForm1::EditUperiodKeyPress(char key) {
    if (key != kEnter) return;
    if (EditUperiod->text().isEmpty()) {
        EditUperiod->setText(IntToStr(kDefaultUpdatePeriod));
        return;
    }
    if (StrToInt(EditUperiod->text()) < 1) EditUperiod->setText(IntToStr(1));
    if (StrToInt(EditUperiod->text()) > kMaxUpdatePeriod) EditUperiod->setText(IntToStr(kMaxUpdatePeriod));
}

void TForm1::EditUperiodExit() { EditUperiodKeyPress(kEnter); }

void TForm1::Button1Click() {
    const int period = StrToInt(EditUperiod->text());
    if (period > 1) EditUperiod->setText(IntToStr(period - 1));
}

void TForm1::Button2Click() {
    const int period = StrToInt(EditUperiod->text());
    if (period < kMaxUpdatePeriod) EditUperiod->setText(IntToStr(period + 1));
}

void TForm1::BarStereoChange() { MirrorLevel(BarStereo, EditStereo); }
void TForm1::BarReverbChange() { MirrorLevel(BarReverb, EditReverb); }
void TForm1::BarChorusChange() { MirrorLevel(BarChorus, EditChorus); }
void TForm1::EditStereoChange() { ApplyLevel(EditStereo, BarStereo); }
void TForm1::EditReverbChange() { ApplyLevel(EditReverb, BarReverb); }
void TForm1::EditChorusChange() { ApplyLevel(EditChorus, BarChorus); }
