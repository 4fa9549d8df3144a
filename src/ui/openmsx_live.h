#pragma once
// The window driving a running openMSX: every change made to the settings
// goes to it at once (media, speed, throttle, mute, sprite limit, frame
// skip), the openMSX menu's commands reach it, and a status line shows its
// LEDs and frame rate while connected. The window tells it when the
// settings may have changed; what differs from what openMSX was last given
// is sent, once, after the events of the moment.
#include "launch/launch_settings.h"
#include "launch/openmsx_control.h"
#include "platform/result.h"
#include "platform/services.h"

#include <QObject>
#include <QTimer>

#include <array>
#include <functional>
#include <map>
#include <optional>

class QAction;
class QLabel;
class QMainWindow;

namespace ui {

// The openMSX menu's items.
struct OpenMsxMenu {
    QAction* reset;
    QAction* pause;  // checkable
    QAction* power;  // checkable
    QAction* screenshot;
    QAction* quit;
};

class OpenMsxLive : public QObject {
    Q_OBJECT
public:
    // `settings` reads the window's settings; `mediaFolder` is the folder
    // Run takes relative media names from (launch::OpenMsxMediaFolder);
    // `typing` tells whether the user is typing into a field (its text is
    // sent once they leave it).
    OpenMsxLive(QMainWindow& window, const OpenMsxMenu& menu, platform::Services& services,
                std::function<launch::LaunchSettings()> settings, std::function<QString()> mediaFolder,
                std::function<bool()> typing);
    ~OpenMsxLive() override;

    // Takes control of an openMSX Run started with `given`.
    void take(const launch::OpenMsxProcess& process, const launch::LaunchSettings& given);
    // Takes control of the openMSX a Run recorded, when it still runs; what
    // it was given is taken to be what the window shows now.
    void takeRecorded();

    // Something in the settings may have changed.
    void settingsChanged();

    bool connected() const { return control_.isConnected(); }

signals:
    // The changes of one moment were sent and openMSX answered them all.
    void changesApplied();
    void connectionChanged(bool connected);

private:
    void makeStatusLine();
    void showConnection(bool connected);
    void showStatusLine(bool shown);
    void applyChanges();
    void sendMedia(const launch::LaunchSettings& now, const launch::LaunchSettings& before);
    void sendCommand(const QString& tcl, std::function<void(const QString&)> done = {});
    void holdCartridgesOf(const launch::LaunchSettings& given);
    void report(const platform::Status& status);
    void tell(const QString& text);
    void showUpdate(const QString& type, const QString& name, const QString& value);
    void showLed(const QString& name, bool on);
    void askFrameRate();
    void takeScreenshot();

    QMainWindow& window_;
    OpenMsxMenu menu_;
    platform::Services& services_;
    std::function<launch::LaunchSettings()> settings_;
    std::function<QString()> mediaFolder_;
    std::function<bool()> typing_;
    launch::OpenMsxControl control_;
    // What openMSX was last given; empty until connected.
    std::optional<launch::LaunchSettings> given_;
    // A cartridge as openMSX was last given it: its file as Run names it,
    // and its options (a MegaROM's type).
    struct HeldCartridge {
        QString file;
        QString options;
    };
    // Where a cartridge given before is looked for, and what goes back in
    // when one is moved. Unlike given_, a cartridge kept out (no reset) or
    // refused stays as it was.
    std::array<HeldCartridge, 2> cartridges_;
    bool resendSettings_ = false;  // taken over: send every setting once
    QTimer applyTimer_;
    QTimer frameRateTimer_;
    std::map<QString, QLabel*> leds_;
    QLabel* frameRate_ = nullptr;
    QString screenshotFolder_;
    int unanswered_ = 0;
    bool statusLineShown_ = false;
};

}  // namespace ui
