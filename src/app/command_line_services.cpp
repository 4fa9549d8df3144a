/*
 * Wraps another Services for a --run command. Each message, question and error is printed on
 * standard error first. Boxes, dialogs and beeps reach desktop_ only with a display, and the first
 * box readies the toolkit through beforeFirstBox_. Every other call goes straight to desktop_.
 */
#include "app/command_line_services.h"

#include <cstdio>
#include <utility>

namespace app {

void PrintToStandardError(const QString& text) {
    std::fputs(QStringLiteral("pelarune: %1\n").arg(text).toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

bool CommandLineServices::readyForBoxes() {
    if (!hasDisplay_) return false;
    // std::exchange empties the member before the call, so the readying runs at most once, and
    // never without a display.
    if (beforeFirstBox_) std::exchange(beforeFirstBox_, {})();
    return true;
}

bool CommandLineServices::execute(platform::FileDialog& dialog, QWidget* owner) {
    return readyForBoxes() && desktop_.execute(dialog, owner);
}

QString CommandLineServices::browseForFolder(QWidget* owner, const QString& prompt) {
    return readyForBoxes() ? desktop_.browseForFolder(owner, prompt) : QString();
}

void CommandLineServices::message(QWidget* owner, const QString& text) {
    PrintToStandardError(text);
    if (readyForBoxes()) desktop_.message(owner, text);
}

bool CommandLineServices::ask(QWidget* owner, const QString& question) {
    PrintToStandardError(question);
    // Without a display the answer is No, and the desktop never asks the question.
    return readyForBoxes() && desktop_.ask(owner, question);
}

void CommandLineServices::errorBox(const QString& text) {
    PrintToStandardError(text);
    if (readyForBoxes()) desktop_.errorBox(text);
}

void CommandLineServices::beep() {
    // A beep needs no readying, so it does not go through readyForBoxes.
    if (hasDisplay_) desktop_.beep();
}

platform::Status CommandLineServices::setCurrentDirectory(const QString& folder) {
    return desktop_.setCurrentDirectory(folder);
}

platform::Result<qint64> CommandLineServices::startDetached(const platform::ProgramStart& start) {
    return desktop_.startDetached(start);
}

void CommandLineServices::openHelp(const QString& helpFile, const std::function<void(const platform::Status&)>& done) {
    desktop_.openHelp(helpFile, done);
}

}  // namespace app
