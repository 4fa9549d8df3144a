#pragma once
// Everything that reaches outside the process goes through this interface:
// the real one (qt_services.h) talks to the desktop, tests script their own.
#include "platform/process_starter.h"
#include "platform/result.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace platform {

// A file dialog component: its design-time properties and what it keeps
// between uses (the last chosen name).
struct FileDialog {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    QString title;
    QString filter;  // "description|pattern"
    QString defaultExt;
    QString initialDir;  // empty: the platform's choice
    QString fileName;    // last chosen full path, offered again next time
    bool overwritePrompt = false;
    bool fileMustExist = false;

    // The dialog opens where its last file was; after this, in initialDir.
    void forgetLastFile() { fileName.clear(); }
};

class Services : public ProcessStarter {
public:

    // Runs the dialog modally over `owner`. On confirm stores the chosen full
    // path in dialog.fileName and returns true; on cancel changes nothing.
    virtual bool execute(FileDialog& dialog, QWidget* owner) = 0;
    // The folder picker: only file-system folders can be confirmed. Returns
    // the chosen folder, or an empty text on cancel.
    virtual QString browseForFolder(QWidget* owner, const QString& prompt) = 0;
    // A plain message: the application title as caption, no icon, one OK.
    virtual void message(QWidget* owner, const QString& text) = 0;
    // A yes/no question with the application title as caption; No is the
    // default answer. True for Yes.
    virtual bool ask(QWidget* owner, const QString& question) = 0;
    // The error box: the text, the application title, an error icon, OK.
    virtual void errorBox(const QString& text) = 0;
    virtual void beep() = 0;
    // Opens the help file in the desktop's viewer without waiting for it:
    // `done` gets the outcome on this thread once it is known (at once, or
    // once the desktop's opener has said whether it found a viewer).
    virtual void openHelp(const QString& helpFile, const std::function<void(const Status&)>& done) = 0;
};

// A refused or finished command: a beep, then its plain message.
inline void BeepMessage(Services& services, QWidget* owner, const QString& text) {
    services.beep();
    services.message(owner, text);
}
inline void BeepMessage(Services& services, QWidget* owner, const Failure& failure) {
    BeepMessage(services, owner, failure.message);
}

}  // namespace platform
