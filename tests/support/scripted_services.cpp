#include "support/scripted_services.h"

#include "platform/programs.h"

namespace testing_support {

bool ScriptedServices::execute(platform::FileDialog& dialog, QWidget* /*owner*/) {
    dialogs.push_back({dialog});
    if (fileAnswers.empty()) return false;  // nothing scripted: the user cancels
    const std::optional<QString> answer = fileAnswers.front();
    fileAnswers.pop_front();
    if (!answer) return false;
    dialog.fileName = *answer;
    return true;
}

QString ScriptedServices::browseForFolder(QWidget* /*owner*/, const QString& prompt) {
    folderPrompts.push_back(prompt);
    if (folderAnswers.empty()) return {};
    const std::optional<QString> answer = folderAnswers.front();
    folderAnswers.pop_front();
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

platform::Result<qint64> ScriptedServices::startDetached(const platform::ProgramStart& start) {
    starts.push_back({start.program, start.arguments, start.workingDirectory, start.outputFile});
    if (realStarts) return platform::StartDetachedProgram(start);
    if (!failStart) return startedPid;
    const QString reason = QStringLiteral("scripted start failure");
    return platform::Failure{start.program + QLatin1Char('\n') + reason, reason};
}

platform::Status ScriptedServices::openHelp(const QString& helpFile) {
    helpOpened.push_back(helpFile);
    if (!failHelp) return {};
    const QString reason = QStringLiteral("scripted help failure");
    return platform::Failure{helpFile + QLatin1Char('\n') + reason, reason};
}

ScriptedServices& Services() {
    static ScriptedServices services;
    return services;
}

}  // namespace testing_support
