// Numeric fields: the CPU speed and its maximum, the update period and the
// SB AWE32 levels. Enter or leaving a field commits it (wired in
// main_window.cpp); a text that is not a whole number is a failure that ends
// the handler there, shown by the dispatcher.
#include "platform/application.h"
#include "platform/convert.h"
#include "ui/main_window.h"
#include "ui_main_window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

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

// What committing a numeric field makes of the number typed: one place for
// leaving the field, Run and the Run preview.

// The field takes 1 up to the bar's maximum, and the bar then holds what it
// can (a maximum of 0 holds 0).
int CommittedCpuSpeed(int typed, const platform::TrackBar& bar) {
    const int speed = typed > bar.maximum() ? bar.maximum() : std::max(typed, 1);
    return std::clamp(speed, bar.minimum(), std::max(bar.minimum(), bar.maximum()));
}

int CommittedMaxSpeed(int typed, const platform::TrackBar& bar) {
    return std::clamp(typed, bar.minimum(), kMaxSpeedLimit);
}

// Text within 1..999 stays exactly as typed, leading zeros included.
QString CommittedUpdatePeriod(const QString& text, int period) {
    if (period < 1) return IntToStr(1);
    if (period > kMaxUpdatePeriod) return IntToStr(kMaxUpdatePeriod);
    return text;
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

// The field shows the speed taken whenever it differs from the number typed.
platform::Status MainWindow::commitCpuSpeed() {
    if (ui_->cpuSpeedEdit->text().isEmpty()) {
        ui_->cpuSpeedEdit->setText(IntToStr(ui_->cpuSpeedSlider->value()));
        return {};
    }
    const platform::Result<int> typed = StrToInt(ui_->cpuSpeedEdit->text());
    if (!typed) return typed.status();
    const int speed = CommittedCpuSpeed(*typed, *ui_->cpuSpeedSlider);
    ui_->cpuSpeedSlider->setValue(speed);
    if (speed != *typed) ui_->cpuSpeedEdit->setText(IntToStr(speed));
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
// when that fails, the click of the mouse press that moved the focus does not
// repeat the same error. Every other press of the button is a request of its
// own: by the keyboard, and after an error box that took the press's release
// (that press never clicks).
platform::Status MainWindow::leaveMaxSpeed() {
    maxSpeedRejectedPress_ = RejectedPress::None;
    const platform::Status committed = commitMaxSpeed();
    if (!committed && QApplication::focusWidget() == ui_->maxSpeedApplyButton &&
        (QGuiApplication::mouseButtons() & Qt::LeftButton)) {
        maxSpeedRejectedPress_ = RejectedPress::Awaited;
        // Due before the press reaches the button only when an error box
        // ran its own loop meanwhile.
        QTimer::singleShot(0, this, [this] {
            if (maxSpeedRejectedPress_ == RejectedPress::Awaited) maxSpeedRejectedPress_ = RejectedPress::None;
        });
    }
    return committed;
}

void MainWindow::pressMaxSpeedApply() {
    maxSpeedRejectedPress_ =
        maxSpeedRejectedPress_ == RejectedPress::Awaited ? RejectedPress::Reached : RejectedPress::None;
}

platform::Status MainWindow::clickMaxSpeedApply() {
    if (std::exchange(maxSpeedRejectedPress_, RejectedPress::None) == RejectedPress::Reached) return {};
    return applyMaxSpeed();
}

// A maximum below the speed pulls the speed down first. The maximum stays
// within what the bar can take, and the field shows what was taken.
platform::Status MainWindow::applyMaxSpeed() {
    const platform::Result<int> typed = StrToInt(ui_->maxSpeedEdit->text());
    if (!typed) return typed.status();
    const int maximum = CommittedMaxSpeed(*typed, *ui_->cpuSpeedSlider);
    if (maximum != *typed) ui_->maxSpeedEdit->setText(IntToStr(maximum));
    if (maximum < ui_->cpuSpeedSlider->value()) ui_->cpuSpeedSlider->setValue(maximum);
    ui_->cpuSpeedSlider->setMaximumAboveMinimum(maximum);
    return {};
}

platform::Status MainWindow::commitUpdatePeriod() {
    const QString text = ui_->updatePeriodEdit->text();
    if (text.isEmpty()) {
        ui_->updatePeriodEdit->setText(IntToStr(kDefaultUpdatePeriod));
        return {};
    }
    const platform::Result<int> period = StrToInt(text);
    if (!period) return period.status();
    const QString committed = CommittedUpdatePeriod(text, *period);
    if (committed != text) ui_->updatePeriodEdit->setText(committed);
    return {};
}

// The window's control with the focus, which keeps it while another window
// (the Run preview, a message box) is active.
const QWidget* MainWindow::fieldBeingEdited() const { return focusWidget(); }

// Commands read the fields as committed: the one being edited is committed
// first, exactly as leaving it would. A text that is not a number ends the
// command there, after its error box: false.
bool MainWindow::commitFieldBeingEdited() {
    const QWidget* editing = fieldBeingEdited();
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

// What Run takes now, without changing the window: the settings with the
// field being edited committed as leaving it would, as long as every other
// field Run reads holds a number (a field left at "4x" after its error box
// refuses Run rather than let it use the bar's 4, or write "4x").
platform::Result<launch::LaunchSettings> MainWindow::settingsForRun() const {
    launch::LaunchSettings s = settings();
    const QWidget* editing = fieldBeingEdited();
    const QString text = editing == ui_->cpuSpeedEdit || editing == ui_->maxSpeedEdit || editing == ui_->updatePeriodEdit
                             ? static_cast<const platform::Edit*>(editing)->text()
                             : QString();
    // The conversion's own words, as a sentence of a refusal.
    const auto refusal = [](const platform::Failure& failure) {
        return platform::Failure{failure.message + QStringLiteral("。"), failure.reason};
    };
    if (!text.isEmpty()) {
        const platform::Result<int> typed = StrToInt(text);
        if (!typed) return refusal(typed.failure());
        if (editing == ui_->cpuSpeedEdit) {
            s.cpuSpeed = CommittedCpuSpeed(*typed, *ui_->cpuSpeedSlider);
        } else if (editing == ui_->maxSpeedEdit) {
            s.cpuSpeed = std::min(s.cpuSpeed, CommittedMaxSpeed(*typed, *ui_->cpuSpeedSlider));
        } else {
            s.updatePeriod = CommittedUpdatePeriod(text, *typed);
        }
    } else if (editing == ui_->updatePeriodEdit) {
        s.updatePeriod = IntToStr(kDefaultUpdatePeriod);
    }
    std::vector<const platform::Edit*> read = {ui_->cpuSpeedEdit, ui_->updatePeriodEdit};
    if (s.soundSource == launch::sound::kAwe32) read.insert(read.end(), {ui_->stereoEdit, ui_->reverbEdit, ui_->chorusEdit});
    for (const platform::Edit* field : read) {
        if (field->text().isEmpty() || (field == editing && !text.isEmpty())) continue;  // taken above
        if (const platform::Result<int> number = StrToInt(field->text()); !number) return refusal(number.failure());
    }
    return s;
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
