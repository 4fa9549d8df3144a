#pragma once
// The main window: every launch setting on three pages, four command buttons
// and the menu bar. The design lives in main_window.ui; this class adds the
// event wiring and the commands.
#include "launch/dos_environment.h"
#include "launch/launch_settings.h"
#include "launch/run.h"
#include "launch/run_plan.h"
#include "platform/services.h"
#include "prefs/preferences_file.h"
#include "prefs/recent_images.h"
#include "ui/file_dialogs.h"
#include "ui/run_preview_window.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QMainWindow>

class AboutWindow;
namespace ui {
class OpenMsxLive;
}
namespace Ui {
class MainWindow;
}
namespace platform {
class Edit;
}
namespace ui {
struct FolderCommand;
}
class QDropEvent;
class QMenu;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Reads the program's preferences file, where it is for this executable.
    explicit MainWindow(QWidget* parent = nullptr);
    // Reads and writes the given preferences file instead (tests keep theirs apart).
    explicit MainWindow(const QString& preferencesFile, QWidget* parent = nullptr);
    // Reads the preferences from `preferencesSource`, writes them to `preferencesFile`.
    MainWindow(const QString& preferencesFile, const QString& preferencesSource, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Runs once all controls exist, before the window is first shown.
    void readPreferences();

    // The launch settings the window shows, and showing others: only the
    // controls whose setting differs change.
    launch::LaunchSettings settings() const;
    void showSettings(const launch::LaunchSettings& settings);
    prefs::PreferenceStrings& preferenceStrings() { return prefs_; }
    const QString& preferencesFile() const { return preferencesFile_; }
    const QString& preferencesSource() const { return preferencesSource_; }
    // How Run starts the emulator; read with the preferences, changed from the Settings menu.
    const launch::DosEnvironment& dosEnvironment() const { return dosEnvironment_; }
    // A way to run for this window's life only (--via), stored nowhere; a
    // way chosen in the Settings menu replaces it.
    void useStartModeForNow(launch::StartMode mode);

    // The about window, made on first use and kept while this window lives.
    AboutWindow& aboutWindow();
    // The window showing what Run would hand over, made on first use.
    RunPreviewWindow& runPreviewWindow();

    // The file dialogs as they stand: where each opens next, its last file.
    const ui::FileDialogs& fileDialogs() const { return fileDialogs_; }

    // The program's manual: beside the executable, else where the install put it.
    static QString helpFilePath();

    // Files dragged over the window or any of its controls.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Run (button, menu, F5): starts the emulator with the current settings,
    // directly, inside DOSBox or as openMSX, without waiting for it;
    // runFinished tells once the engine runs or failed (the user has been
    // shown why).
    void run();
    // Shows what Run would hand over now, writing and starting nothing.
    void showRunPreview();
    RunPreview runPreview(const launch::RunHost& host) const;
    // Shows the last run's log (what DOSBox or openMSX said) in a read-only window.
    void showLastRunLog();
    // Loads a settings file into the window as the Load command does. False
    // when the file cannot be read; the user has been shown why, nothing changed.
    bool loadSettingsFile(const QString& fileName);

signals:
    void runFinished(bool started);

private:
    // The services the application installed.
    static platform::Services& Services();

    void changePagesFromAnywhere();
    void leavePageBeforeTurning();
    void wireEvents();
    void wireMediaSlots();
    void wireNumericFields();
    void wireMenus();

    // Commands: settings files, the Settings and Help menus.
    void saveSettings();
    void loadSettings();
    void chooseEmulator();
    // The settings, ROM, disk and tape folders (ui/folder_commands.h).
    void chooseFolder(const ui::FolderCommand& command);
    void makeCurrentSettingsDefault();
    void showHelpContents();
    void showAbout();

    // The DOS environment (dos_environment_commands.cpp).
    void wireDosEnvironment();
    void chooseStartMode(launch::StartMode mode);
    void chooseDosBoxFile(platform::FileDialog& dialog, QString launch::DosEnvironment::*file);
    void resetDosBox();
    void chooseOpenMsxMachine();
    void resetOpenMsx();
    launch::DosEnvironment dosEnvironmentInUse() const;
    void changeDosEnvironment(const launch::DosEnvironment& dos);
    void showStartMode();

    // Media slots.
    bool browseMediaSlot(platform::FileDialog& dialog, std::string& folder);
    void browseCartridge1();
    void browseCartridge2();
    void browseDriveA();
    void browseDriveB();
    void browseTape();

    // Recent images and dropped files.
    std::optional<prefs::ImageKind> imageKindOf(const QWidget* field) const;
    platform::Edit* freeMediaField(prefs::ImageKind kind) const;
    void putImage(platform::Edit* field, const QString& path);
    void addRecentImages(QMenu& menu, platform::Edit* field);
    void rememberRecentImages(const std::vector<prefs::UsedImage>& used);
    // A beep and the failure's message; nothing on a success.
    void reportFailure(const platform::Status& status);
    void rememberMediaInUse();
    void reportRun(const launch::LaunchSettings& ran, const launch::RunOutcome& outcome);
    void acceptFileDrops();
    bool takeFileDrag(QWidget* target, QDropEvent* event);
    void dropFiles(const QStringList& paths, platform::Edit* field);

    // Numeric fields.
    void showCpuSpeed();
    void stepCpuSpeed(int step);
    // A text that is not a whole number is the failure returned.
    platform::Status commitCpuSpeed();
    platform::Status commitMaxSpeed();
    platform::Status leaveMaxSpeed();
    void pressMaxSpeedApply();
    platform::Status clickMaxSpeedApply();
    platform::Status applyMaxSpeed();
    const QWidget* fieldBeingEdited() const;
    bool commitFieldBeingEdited();
    platform::Result<launch::LaunchSettings> settingsForRun() const;
    platform::Status commitUpdatePeriod();
    platform::Status decreaseUpdatePeriod();
    platform::Status increaseUpdatePeriod();
    void wireLevelPairs();
    void typeDigitsInAscii();

    // A running openMSX driven live (openmsx_live.h): while it is, told of
    // every change to the settings (settings_binding.cpp watches the controls).
    void startLiveControl();
    std::vector<QMetaObject::Connection> watchSettings(const std::function<void()>& changed);

    // Controls that depend on others.
    void updateSoundControls();
    void applyVersionDefaults();
    void showVramChoices();

    // The code page the shown settings were read in (LaunchSettings::codePage).
    platform::CodePage codePage_ = platform::SystemCodePage();
    // The CP932 bytes the shown texts were read from, where they differ from
    // what the plain text would write (LaunchSettings::cp932Bytes).
    std::vector<launch::LaunchSettings::Cp932Bytes> cp932Bytes_;
    prefs::PreferenceStrings prefs_;
    ui::FileDialogs fileDialogs_;
    launch::DosEnvironment dosEnvironment_;
    std::optional<launch::StartMode> startModeForNow_;
    // The maximum's commit failed as a mouse press moved the focus to its
    // "設定": that press is awaited, then has reached the button.
    enum class RejectedPress { None, Awaited, Reached };
    RejectedPress maxSpeedRejectedPress_ = RejectedPress::None;
    // Watches the application's focus; ends before the form does.
    QMetaObject::Connection focusWatch_;
    QString preferencesFile_;
    QString preferencesSource_;
    // The controls as main_window.ui lays them out; only ui/ reaches them by member.
    std::unique_ptr<Ui::MainWindow> ui_;
    // Made on first use. The about window is a child; the preview is a
    // window of its own that asks this one for its text, so it must go
    // first: declared after ui_, it is destroyed before it.
    AboutWindow* aboutWindow_ = nullptr;
    std::unique_ptr<RunPreviewWindow> runPreviewWindow_;
    // A child of this window; goes first, before the controls it drives.
    ui::OpenMsxLive* live_ = nullptr;
    std::vector<QMetaObject::Connection> watchingSettings_;
};
