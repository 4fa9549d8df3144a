#pragma once
// The services on a real desktop: Qt's dialogs and message boxes, the system
// beep, QProcess and the desktop's viewer for the help.
#include "platform/services.h"

namespace platform {

class QtServices : public Services {
public:
    bool execute(FileDialog& dialog, QWidget* owner) override;
    QString browseForFolder(QWidget* owner, const QString& prompt) override;
    void message(QWidget* owner, const QString& text) override;
    bool ask(QWidget* owner, const QString& question) override;
    void errorBox(const QString& text) override;
    void beep() override;
    Status setCurrentDirectory(const QString& folder) override;
    Result<qint64> startDetached(const ProgramStart& start) override;
    void openHelp(const QString& helpFile, const std::function<void(const Status&)>& done) override;

    // "description|pattern[|description|pattern...]" in Qt's
    // "description (pattern)" form, one entry per pair.
    static QStringList QtNameFilters(const QString& filter);
};

}  // namespace platform
