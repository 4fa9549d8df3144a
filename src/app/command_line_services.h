#pragma once
// The services of a command run from the command line (--run): every message
// also goes to standard error, and message boxes and beeps only reach the
// user where there is a display.
#include "platform/services.h"

#include <functional>
#include <utility>

namespace app {

// One line of `pelarune: text` on standard error, for what is told without a box.
void PrintToStandardError(const QString& text);

class CommandLineServices : public platform::Services {
public:
    // `desktop` does the dialogs, boxes and everything else; `hasDisplay`
    // says whether its boxes can be seen. `beforeFirstBox` readies the
    // toolkit for them (the window font, the buttons' language) once, only
    // when a box is about to be shown: most runs show none.
    CommandLineServices(platform::Services& desktop, bool hasDisplay, std::function<void()> beforeFirstBox = {})
        : desktop_(desktop), hasDisplay_(hasDisplay), beforeFirstBox_(std::move(beforeFirstBox)) {}

    bool execute(platform::FileDialog& dialog, QWidget* owner) override;
    QString browseForFolder(QWidget* owner, const QString& prompt) override;
    void message(QWidget* owner, const QString& text) override;
    // Without a display nobody can answer: the question is printed and taken as No.
    bool ask(QWidget* owner, const QString& question) override;
    void errorBox(const QString& text) override;
    void beep() override;
    platform::Status setCurrentDirectory(const QString& folder) override;
    platform::Result<qint64> startDetached(const platform::ProgramStart& start) override;
    void openHelp(const QString& helpFile, const std::function<void(const platform::Status&)>& done) override;

private:
    // Whether boxes can be seen, readied for the first one.
    bool readyForBoxes();

    platform::Services& desktop_;
    bool hasDisplay_;
    std::function<void()> beforeFirstBox_;
};

}  // namespace app
