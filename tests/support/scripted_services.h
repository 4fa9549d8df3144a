#pragma once
// Services for tests: dialog answers are scripted in advance, everything the
// program shows or starts is recorded.
#include "platform/services.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <ostream>
#include <vector>

// Readable QStrings in GoogleTest's failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace testing_support {

class ScriptedServices : public platform::Services {
public:
    // What the next dialog answers: a full path to confirm, or nullopt to cancel.
    std::deque<std::optional<QString>> fileAnswers;
    std::deque<std::optional<QString>> folderAnswers;  // nullopt: cancel

    struct DialogCall {
        platform::FileDialog dialog;  // as it was when shown
    };
    struct Start {
        QString program;
        QStringList arguments;
        QString workingDirectory;
        QString outputFile;
    };

    std::vector<DialogCall> dialogs;
    std::vector<QString> folderPrompts;
    std::vector<QString> messages;
    std::vector<QString> errorBoxes;
    std::vector<QString> questions;
    std::deque<bool> questionAnswers;  // the next answers; none scripted: No
    int beeps = 0;
    std::vector<QString> currentDirectories;
    std::vector<Start> starts;
    std::vector<QString> helpOpened;

    // Failures to simulate.
    bool failStart = false;
    qint64 startedPid = 0;  // what a successful start reports as the process id
    bool realStarts = false;  // start programs for real (still recorded); messages stay scripted
    // A scripted DOSBox reaches the emulator: it leaves the mark its batch
    // writes on D: before the emulator starts.
    bool dosboxReachesEmulator = true;
    bool failHelp = false;

    bool execute(platform::FileDialog& dialog, QWidget* owner) override;
    QString browseForFolder(QWidget* owner, const QString& prompt) override;
    void message(QWidget* owner, const QString& text) override;
    bool ask(QWidget* owner, const QString& question) override;
    void errorBox(const QString& text) override;
    void beep() override;
    platform::Status setCurrentDirectory(const QString& folder) override;
    platform::Result<qint64> startDetached(const platform::ProgramStart& start) override;
    void openHelp(const QString& helpFile, const std::function<void(const platform::Status&)>& done) override;
};

// Shell lines for a stand-in DOSBox: the mark its batch leaves on D: right
// before it starts the emulator.
inline constexpr char kMarksTheEmulatorReached[] =
    "for a; do case \"$a\" in 'MOUNT D \"'*) d=${a#MOUNT D \\\"}; : > \"${d%\\\"}/STARTED.TXT\";; esac; done\n";

// The services that the test program's Application uses; reset before each test.
ScriptedServices& Services();

// A question Run puts to the user, answered as the scripted services answer.
inline bool AskTheUser(const QString& question) { return Services().ask(nullptr, question); }

}  // namespace testing_support
