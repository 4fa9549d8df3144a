/*
 * Each call records what the program showed, asked or started in a public vector. Dialogs, folder
 * prompts and questions take their answer from the front of a deque, and once the script runs out
 * they answer as a cancel or No. A program start is recorded first. It is then started for real
 * when realStarts is set, fails when failStart is set, or returns startedPid. Services() holds one
 * shared instance, which the test mains replace with a fresh one before each test.
 */
#include "support/scripted_services.h"

#include "launch/run_plan.h"
#include "launch/staging.h"
#include "platform/programs.h"

#include <QFile>

namespace testing_support {

bool ScriptedServices::execute(platform::FileDialog& dialog, QWidget* /*owner*/) {
    // The dialog is copied before fileName is set, so the record shows what was offered, including
    // any earlier file name.
    dialogs.push_back({dialog});
    if (fileAnswers.empty()) return false;  // nothing scripted: the user cancels
    const std::optional<QString> answer = fileAnswers.front();
    fileAnswers.pop_front();
    // A scripted nullopt is used up and cancels, leaving dialog.fileName as it was.
    if (!answer) return false;
    dialog.fileName = *answer;
    return true;
}

QString ScriptedServices::browseForFolder(QWidget* /*owner*/, const QString& prompt) {
    folderPrompts.push_back(prompt);
    if (folderAnswers.empty()) return {};
    const std::optional<QString> answer = folderAnswers.front();
    folderAnswers.pop_front();
    // A nullopt and an empty script both give an empty string, which is how a cancelled folder
    // prompt reads.
    return answer.value_or(QString());
}

void ScriptedServices::message(QWidget* /*owner*/, const QString& text) { messages.push_back(text); }

bool ScriptedServices::ask(QWidget* /*owner*/, const QString& question) {
    questions.push_back(question);
    if (questionAnswers.empty()) return false;
    const bool answer = questionAnswers.front();
    questionAnswers.pop_front();
    return answer;
}

void ScriptedServices::errorBox(const QString& text) { errorBoxes.push_back(text); }

void ScriptedServices::beep() { ++beeps; }

platform::Status ScriptedServices::setCurrentDirectory(const QString& folder) {
    currentDirectories.push_back(folder);
    return {};
}

namespace {

// Where DOSBox's batch would mount D:, the mark is left.
void MarkEmulatorReached(const QStringList& arguments) {
    // Only an argument made of this prefix, a folder and a closing quote matches; for MOUNT D
    // "/run/x" the folder is /run/x.
    const QString mountD = QStringLiteral("MOUNT %1 \"").arg(QLatin1Char(launch::kMediaDrive));
    for (const QString& argument : arguments) {
        if (!argument.startsWith(mountD) || !argument.endsWith(QLatin1Char('"'))) continue;
        const QString folder = argument.mid(mountD.size()).chopped(1);
        QFile mark(folder + QLatin1Char('/') + QLatin1String(launch::kEmulatorReachedName));
        // The empty file is only a mark, and a failure to create it is ignored, so a missing
        // folder leaves no mark.
        static_cast<void>(mark.open(QIODevice::WriteOnly));
    }
}

}  // namespace

platform::Result<qint64> ScriptedServices::startDetached(const platform::ProgramStart& start) {
    // The start is recorded before any outcome, so failed and real starts also appear in starts.
    starts.push_back({start.program, start.arguments, start.workingDirectory, start.outputFile});
    // realStarts takes precedence over failStart and over leaving the mark.
    if (realStarts) return platform::StartDetachedProgram(start);
    if (failStart) {
        const QString reason = QStringLiteral("scripted start failure");
        // The message is the program path, a newline, then the reason, so tests can match either
        // part.
        return platform::Failure{start.program + QLatin1Char('\n') + reason, reason};
    }
    if (dosboxReachesEmulator) MarkEmulatorReached(start.arguments);
    return startedPid;
}

void ScriptedServices::openHelp(const QString& helpFile, const std::function<void(const platform::Status&)>& done) {
    helpOpened.push_back(helpFile);
    if (!failHelp) {
        // done is called before openHelp returns, both on success and on failure.
        done({});
        return;
    }
    const QString reason = QStringLiteral("scripted help failure");
    done(platform::Failure{helpFile + QLatin1Char('\n') + reason, reason});
}

ScriptedServices& Services() {
    // A function-local static, built on first use and shared by every caller for the life of the
    // program.
    static ScriptedServices services;
    return services;
}

}  // namespace testing_support
