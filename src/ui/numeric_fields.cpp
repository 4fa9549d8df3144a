// Numeric fields: the CPU speed and its maximum, the update period and the
// SB AWE32 levels. Enter or leaving a field commits it (wired in
// main_window.cpp); a text that is not a whole number is a failure that ends
// the handler there, shown by the dispatcher.
#include "platform/application.h"
#include "platform/convert.h"
#include "ui/main_window.h"
#include "ui_main_window.h"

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
void MirrorLevel(const platform::TrackBar* bar, platform::Edit* field) { field->setText(IntToStr(bar->value())); }

platform::Status ApplyLevel(const platform::Edit* field, platform::TrackBar* bar) {
    if (field->text().isEmpty()) return {};
    const platform::Result<int> level = StrToInt(field->text());
    if (level) bar->setValue(*level);
    return level.status();
}

}  // namespace

void MainWindow::showCpuSpeed() { ui_->cpuSpeedEdit->setText(IntToStr(ui_->cpuSpeedSlider->value())); }

// The bar clamps the new position; the field is brought back into step even
// when the bar did not move.
void MainWindow::stepCpuSpeed(int step) {
    const long long target = static_cast<long long>(ui_->cpuSpeedSlider->value()) + step;
    ui_->cpuSpeedSlider->setValue(static_cast<int>(std::clamp<long long>(target, INT_MIN, INT_MAX)));
    ui_->cpuSpeedEdit->setText(IntToStr(ui_->cpuSpeedSlider->value()));
}

// The field takes 1 up to the bar's maximum.
platform::Status MainWindow::commitCpuSpeed() {
    if (ui_->cpuSpeedEdit->text().isEmpty()) {
        ui_->cpuSpeedEdit->setText(IntToStr(ui_->cpuSpeedSlider->value()));
        return {};
    }
    const platform::Result<int> typed = StrToInt(ui_->cpuSpeedEdit->text());
    if (!typed) return typed.status();
    int speed = *typed;
    if (speed > ui_->cpuSpeedSlider->maximum()) {
        speed = ui_->cpuSpeedSlider->maximum();
        ui_->cpuSpeedEdit->setText(IntToStr(speed));
    } else if (speed < 1) {
        speed = 1;
        ui_->cpuSpeedEdit->setText(IntToStr(speed));
    }
    ui_->cpuSpeedSlider->setValue(speed);
    return {};
}

platform::Status MainWindow::commitMaxSpeed() {
    if (ui_->maxSpeedEdit->text().isEmpty()) {
        ui_->maxSpeedEdit->setText(IntToStr(ui_->cpuSpeedSlider->maximum()));
        return {};
    }
    return applyMaxSpeed();
}

// Leaving the field for its own "設定" button commits it as any leaving does;
// when that fails, the click that follows does not repeat the same error.
platform::Status MainWindow::leaveMaxSpeed() {
    const platform::Status committed = commitMaxSpeed();
    maxSpeedRejectedOnButton_ = !committed && QApplication::focusWidget() == ui_->maxSpeedApplyButton;
    return committed;
}

platform::Status MainWindow::clickMaxSpeedApply() {
    if (std::exchange(maxSpeedRejectedOnButton_, false)) return {};
    return applyMaxSpeed();
}

// A maximum below the speed pulls the speed down first. The maximum stays
// within what the bar can take, and the field shows what was taken.
platform::Status MainWindow::applyMaxSpeed() {
    const platform::Result<int> typed = StrToInt(ui_->maxSpeedEdit->text());
    if (!typed) return typed.status();
    const int maximum = std::clamp(*typed, ui_->cpuSpeedSlider->minimum(), kMaxSpeedLimit);
    if (maximum != *typed) ui_->maxSpeedEdit->setText(IntToStr(maximum));
    if (maximum < ui_->cpuSpeedSlider->value()) ui_->cpuSpeedSlider->setValue(maximum);
    ui_->cpuSpeedSlider->setMaximumAboveMinimum(maximum);
    return {};
}

// Text within 1..999 stays exactly as typed, leading zeros included.
platform::Status MainWindow::commitUpdatePeriod() {
    if (ui_->updatePeriodEdit->text().isEmpty()) {
        ui_->updatePeriodEdit->setText(IntToStr(kDefaultUpdatePeriod));
        return {};
    }
    const platform::Result<int> period = StrToInt(ui_->updatePeriodEdit->text());
    if (!period) return period.status();
    if (*period < 1) ui_->updatePeriodEdit->setText(IntToStr(1));
    if (*period > kMaxUpdatePeriod) ui_->updatePeriodEdit->setText(IntToStr(kMaxUpdatePeriod));
    return {};
}

// Commands read the fields as committed: the one being edited is committed
// first, exactly as leaving it would. A text that is not a number ends the
// command there, after its error box: false.
bool MainWindow::commitFieldBeingEdited() {
    const QWidget* editing = QApplication::focusWidget();
    platform::Status committed;
    if (editing == ui_->cpuSpeedEdit) {
        committed = commitCpuSpeed();
    } else if (editing == ui_->maxSpeedEdit) {
        committed = commitMaxSpeed();
    } else if (editing == ui_->updatePeriodEdit) {
        committed = commitUpdatePeriod();
    }
    platform::Application::instance().report(committed);
    return committed.ok();
}

platform::Status MainWindow::decreaseUpdatePeriod() {
    const platform::Result<int> period = StrToInt(ui_->updatePeriodEdit->text());
    if (period && *period > 1) ui_->updatePeriodEdit->setText(IntToStr(*period - 1));
    return period.status();
}

platform::Status MainWindow::increaseUpdatePeriod() {
    const platform::Result<int> period = StrToInt(ui_->updatePeriodEdit->text());
    if (period && *period < kMaxUpdatePeriod) ui_->updatePeriodEdit->setText(IntToStr(*period + 1));
    return period.status();
}

void MainWindow::wireLevelPairs() {
    for (const auto& [bar, field] :
         {std::pair{ui_->stereoSlider, ui_->stereoEdit}, std::pair{ui_->reverbSlider, ui_->reverbEdit},
          std::pair{ui_->chorusSlider, ui_->chorusEdit}}) {
        // Init-captures: clang 14 cannot capture structured bindings by name.
        platform::ConnectDispatched(bar, &QSlider::valueChanged, this,
                                    [b = bar, f = field](int) { MirrorLevel(b, f); });
        platform::ConnectDispatched(field, &QLineEdit::textChanged, this,
                                    [b = bar, f = field](const QString&) { return ApplyLevel(f, b); });
    }
}

// Full-width digits and signs typed (an input method in full-width mode) turn
// into ASCII at once, so that the field shows and the files get what the
// emulator reads.
void MainWindow::typeDigitsInAscii() {
    for (platform::Edit* field : {ui_->cpuSpeedEdit, ui_->maxSpeedEdit, ui_->updatePeriodEdit, ui_->stereoEdit,
                                  ui_->reverbEdit, ui_->chorusEdit}) {
        connect(field, &QLineEdit::textEdited, field, [field] {
            const QString ascii = platform::AsciiDigitsAndSigns(field->text());
            if (ascii == field->text()) return;
            const int cursor = field->cursorPosition();
            field->setText(ascii);
            field->setCursorPosition(cursor);
        });
    }
}
