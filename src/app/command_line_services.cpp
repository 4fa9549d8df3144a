#include "app/command_line_services.h"

#include <cstdio>

namespace app {

namespace {

void PrintToStandardError(const QString& text) {
    std::fputs(QStringLiteral("pelarune: %1\n").arg(text).toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

}  // namespace

bool CommandLineServices::execute(platform::FileDialog& dialog, QWidget* owner) {
    return hasDisplay_ && desktop_.execute(dialog, owner);
}

QString CommandLineServices::browseForFolder(QWidget* owner, const QString& prompt) {
    return hasDisplay_ ? desktop_.browseForFolder(owner, prompt) : QString();
}

void CommandLineServices::message(QWidget* owner, const QString& text) {
    PrintToStandardError(text);
    if (hasDisplay_) desktop_.message(owner, text);
}

bool CommandLineServices::ask(QWidget* owner, const QString& question) {
    PrintToStandardError(question);
    return hasDisplay_ && desktop_.ask(owner, question);
}

void CommandLineServices::errorBox(const QString& text) {
    PrintToStandardError(text);
    if (hasDisplay_) desktop_.errorBox(text);
}

void CommandLineServices::beep() {
    if (hasDisplay_) desktop_.beep();
}

platform::Status CommandLineServices::setCurrentDirectory(const QString& folder) {
    return desktop_.setCurrentDirectory(folder);
}

platform::Result<qint64> CommandLineServices::startDetached(const QString& program, const QStringList& arguments,
                                                            const QString& workingDirectory) {
    return desktop_.startDetached(program, arguments, workingDirectory);
}

platform::Status CommandLineServices::openHelp(const QString& helpFile) { return desktop_.openHelp(helpFile); }

}  // namespace app
