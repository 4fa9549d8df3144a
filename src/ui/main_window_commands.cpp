// The main window's commands: Run, Save, Load, Quit, the Settings menu, help
// and about.
#include "launch/option_reader.h"
#include "launch/option_writer.h"
#include "launch/run.h"
#include "platform/application.h"
#include "platform/bytes.h"
#include "platform/file_io.h"
#include "prefs/folder_commands.h"
#include "ui/about_window.h"
#include "ui/main_window.h"

namespace {

platform::Services& Services() { return platform::Application::instance().services(); }

// The services in use, noting whether a program was started.
class StartWatch : public platform::Services {
public:
    explicit StartWatch(platform::Services& services) : services_(services) {}
    bool started() const { return started_; }

    bool execute(platform::FileDialog& dialog, QWidget* owner) override { return services_.execute(dialog, owner); }
    QString browseForFolder(QWidget* owner, const QString& prompt) override {
        return services_.browseForFolder(owner, prompt);
    }
    void message(QWidget* owner, const QString& text) override { services_.message(owner, text); }
    void errorBox(const QString& text) override { services_.errorBox(text); }
    void beep() override { services_.beep(); }
    bool setCurrentDirectory(const QString& folder, QString* error) override {
        return services_.setCurrentDirectory(folder, error);
    }
    bool startDetached(const QString& program, const QStringList& arguments, const QString& workingDirectory,
                       QString* error) override {
        const bool started = services_.startDetached(program, arguments, workingDirectory, error);
        started_ = started_ || started;
        return started;
    }
    bool openHelp(const QString& helpFile, QString* error) override { return services_.openHelp(helpFile, error); }

private:
    platform::Services& services_;
    bool started_ = false;
};

}  // namespace

// The images of a Run that started count as used.
void MainWindow::run() {
    StartWatch services(Services());
    launch::Run(prefs_.emulatorPath, controls_, services, this);
    if (services.started()) rememberMediaInUse();
}

// The file is replaced whole, so a failed save leaves the previous one intact.
void MainWindow::saveSettings() {
    if (!Services().execute(saveSettingsDialog, this)) return;
    QString reason;
    if (!launch::WriteOptionsFile(controls_, saveSettingsDialog.fileName, {}, platform::WriteMode::Replace, &reason)) {
        platform::BeepMessage(Services(), this, platform::CannotWriteMessage(saveSettingsDialog.fileName, reason));
    }
}

void MainWindow::loadSettings() {
    if (Services().execute(loadSettingsDialog, this)) loadSettingsFile(loadSettingsDialog.fileName);
}

// Nothing changes when the file cannot be read.
void MainWindow::loadSettingsFile(const QString& path) {
    std::string bytes;
    QString reason;
    if (!platform::ReadFile(path, &bytes, &reason)) {
        platform::BeepMessage(Services(), this, platform::CannotReadMessage(path, reason));
        return;
    }
    platform::TextReader in(bytes);
    launch::LoadOptions(controls_, in);
}

void MainWindow::chooseEmulator() {
    if (Services().execute(emulatorDialog, this)) prefs_.emulatorPath = platform::ToBytes(emulatorDialog.fileName);
}

void MainWindow::chooseSettingsFolder() {
    prefs::RunFolderCommand(prefs::kSettingsFolderCommand, prefs_, fileDialogs(), Services(), this);
}
void MainWindow::chooseRomFolder() {
    prefs::RunFolderCommand(prefs::kRomFolderCommand, prefs_, fileDialogs(), Services(), this);
}
void MainWindow::chooseDiskFolder() {
    prefs::RunFolderCommand(prefs::kDiskFolderCommand, prefs_, fileDialogs(), Services(), this);
}
void MainWindow::chooseTapeFolder() {
    prefs::RunFolderCommand(prefs::kTapeFolderCommand, prefs_, fileDialogs(), Services(), this);
}

void MainWindow::makeCurrentSettingsDefault() {
    prefs::WritePreferences(preferencesFile_, prefs_, controls_, Services(), this);
}

void MainWindow::showHelpContents() { platform::Application::instance().helpContents(this); }

void MainWindow::showAbout() { aboutWindow().exec(); }
