// Numeric fields: the CPU speed and its maximum, the update period and the
// SB AWE32 levels. Enter or leaving a field commits it (wired in
// main_window.cpp); a text that is not a whole number raises the conversion
// error, which ends the handler there.
#include "platform/convert.h"
#include "ui/main_window.h"

#include <QApplication>
#include <algorithm>
#include <climits>
#include <utility>

using platform::IntToStr;
using platform::StrToInt;

namespace {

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

void MainWindow::showCpuSpeed() { cpuSpeedEdit->setText(IntToStr(cpuSpeedSlider->position())); }

// The bar clamps the new position; the field is brought back into step even
// when the bar did not move.
void MainWindow::stepCpuSpeed(int step) {
    const long long target = static_cast<long long>(cpuSpeedSlider->position()) + step;
    cpuSpeedSlider->setPosition(static_cast<int>(std::clamp<long long>(target, INT_MIN, INT_MAX)));
    cpuSpeedEdit->setText(IntToStr(cpuSpeedSlider->position()));
}

// The field takes 1 up to the bar's maximum.
void MainWindow::commitCpuSpeed() {
    if (cpuSpeedEdit->text().isEmpty()) {
        cpuSpeedEdit->setText(IntToStr(cpuSpeedSlider->position()));
        return;
    }
    int speed = StrToInt(cpuSpeedEdit->text());
    if (speed > cpuSpeedSlider->max()) {
        speed = cpuSpeedSlider->max();
        cpuSpeedEdit->setText(IntToStr(speed));
    } else if (speed < 1) {
        speed = 1;
        cpuSpeedEdit->setText(IntToStr(speed));
    }
    cpuSpeedSlider->setPosition(speed);
}

void MainWindow::commitMaxSpeed() {
    if (maxSpeedEdit->text().isEmpty()) {
        maxSpeedEdit->setText(IntToStr(cpuSpeedSlider->max()));
        return;
    }
    applyMaxSpeed();
}

// Leaving the field for its own "設定" button commits it as any leaving does;
// when that fails, the click that follows does not repeat the same error.
void MainWindow::leaveMaxSpeed() {
    maxSpeedRejectedOnButton_ = false;
    try {
        commitMaxSpeed();
    } catch (...) {
        maxSpeedRejectedOnButton_ = QApplication::focusWidget() == maxSpeedApplyButton;
        throw;
    }
}

void MainWindow::clickMaxSpeedApply() {
    if (std::exchange(maxSpeedRejectedOnButton_, false)) return;
    applyMaxSpeed();
}

// A maximum below the speed pulls the speed down first. The maximum stays
// within what the bar can take, and the field shows what was taken.
void MainWindow::applyMaxSpeed() {
    const int typed = StrToInt(maxSpeedEdit->text());
    const int maximum = std::clamp(typed, cpuSpeedSlider->minimum(), kMaxSpeedLimit);
    if (maximum != typed) maxSpeedEdit->setText(IntToStr(maximum));
    if (maximum < cpuSpeedSlider->position()) cpuSpeedSlider->setPosition(maximum);
    cpuSpeedSlider->setMax(maximum);
}

// Text within 1..999 stays exactly as typed, leading zeros included.
void MainWindow::commitUpdatePeriod() {
    if (updatePeriodEdit->text().isEmpty()) {
        updatePeriodEdit->setText(IntToStr(kDefaultUpdatePeriod));
        return;
    }
    if (StrToInt(updatePeriodEdit->text()) < 1) updatePeriodEdit->setText(IntToStr(1));
    if (StrToInt(updatePeriodEdit->text()) > kMaxUpdatePeriod) updatePeriodEdit->setText(IntToStr(kMaxUpdatePeriod));
}

// Commands read the fields as committed: the one being edited is committed
// first, exactly as leaving it would. A conversion error ends the command
// there, after its error box.
void MainWindow::commitFieldBeingEdited() {
    const QWidget* editing = QApplication::focusWidget();
    if (editing == cpuSpeedEdit) commitCpuSpeed();
    else if (editing == maxSpeedEdit) commitMaxSpeed();
    else if (editing == updatePeriodEdit) commitUpdatePeriod();
}

void MainWindow::decreaseUpdatePeriod() {
    const int period = StrToInt(updatePeriodEdit->text());
    if (period > 1) updatePeriodEdit->setText(IntToStr(period - 1));
}

void MainWindow::increaseUpdatePeriod() {
    const int period = StrToInt(updatePeriodEdit->text());
    if (period < kMaxUpdatePeriod) updatePeriodEdit->setText(IntToStr(period + 1));
}

void MainWindow::wireLevelPairs() {
    for (const auto& [bar, field] : {std::pair{stereoSlider, stereoEdit}, std::pair{reverbSlider, reverbEdit},
                                     std::pair{chorusSlider, chorusEdit}}) {
        // Init-captures: clang 14 cannot capture structured bindings by name.
        bar->onChange = [b = bar, f = field] { MirrorLevel(b, f); };
        field->onChange = [b = bar, f = field] { ApplyLevel(f, b); };
    }
}

// Full-width digits and signs typed (an input method in full-width mode) turn
// into ASCII at once, so that the field shows and the files get what the
// emulator reads.
void MainWindow::typeDigitsInAscii() {
    for (platform::Edit* field :
         {cpuSpeedEdit, maxSpeedEdit, updatePeriodEdit, stereoEdit, reverbEdit, chorusEdit}) {
        connect(field, &QLineEdit::textEdited, field, [field] {
            const QString ascii = platform::AsciiDigitsAndSigns(field->text());
            if (ascii == field->text()) return;
            const int cursor = field->cursorPosition();
            field->setText(ascii);
            field->setCursorPosition(cursor);
        });
    }
}
