#include "ui/openmsx_live.h"

#include "launch/openmsx_command.h"
#include "launch/openmsx_record.h"
#include "launch/run_plan.h"
#include "platform/bytes.h"

#include <QAction>
#include <QDateTime>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include <utility>

namespace ui {

namespace {

using launch::LaunchSettings;
using platform::Utf8;

constexpr int kFrameRateEveryMs = 1000;
constexpr int kMessageShownMs = 5000;

// A medium's slot in openMSX: its command, and how a file goes in.
struct LiveMedium {
    QString LaunchSettings::*file;
    const char* command;
    const char* insert;                      // before the file name; empty for none
    int LaunchSettings::*mapper = nullptr;   // a cartridge's: the MSX sees it only after a reset
};
constexpr LiveMedium kLiveMedia[] = {
    {&LaunchSettings::cartridge1, "carta", "insert ", &LaunchSettings::mapper1},
    {&LaunchSettings::cartridge2, "cartb", "insert ", &LaunchSettings::mapper2},
    {&LaunchSettings::driveA, "diska", ""},
    {&LaunchSettings::driveB, "diskb", ""},
    {&LaunchSettings::tape, "cassetteplayer", "insert "},
};

// openMSX's LEDs as its updates name them, and their captions, in the order shown.
struct Led {
    const char* name;
    const char* caption;
};
constexpr Led kLeds[] = {{"power", "電源"}, {"caps", "CAPS"}, {"kana", "かな"},
                         {"pause", "ポーズ"}, {"turbo", "ターボ"}, {"FDD", "FDD"}};

const char kCartridgeQuestion[] = "openMSXのカートリッジを差し替えると、MSXはリセットされます。差し替えますか？";
const char kSlotHeld[] =
    "openMSXのカートリッジスロット%1には拡張（%2）が入っていて、移せる空きスロットもないので、カートリッジを差し替えませんでした。\n"
    "カートリッジは、次に「実行」したときに入ります。";
const char kScreenshotPrompt[] = "スクリーンショットを保存するフォルダを選んでください。";
const char kScreenshotSaved[] = "スクリーンショットを %1 に保存しました。";
const char kConnectedMessage[] = "openMSX（プロセス %1）につながりました。";

// A cartridge goes in as Run puts it in: a MegaROM with its chosen type.
QString MediumCommand(const LiveMedium& medium, const LaunchSettings& s) {
    const QString command = QLatin1String(medium.command);
    const QString& file = s.*medium.file;
    if (file.isEmpty()) return command + QStringLiteral(" eject");
    QString tcl = command + QLatin1Char(' ') + QLatin1String(medium.insert) + launch::TclWord(file);
    if (medium.mapper) {
        if (const std::optional<QString> type = launch::OpenMsxPassedRomType(s.*medium.mapper, launch::IsMegaRomImage(file))) {
            tcl += QStringLiteral(" -romtype ") + *type;
        }
    }
    return tcl;
}

// A cartridge slot may hold an extension Run put there (an extension takes
// the first free slot); a cartridge going in would take it away. So the
// cartridge goes in where the slot is empty or holds the cartridge given
// before; an extension in its way moves to the other slot when that one is
// empty, which is where Run puts it when there is a cartridge. Else nothing
// changes and the answer names what holds the slot. A cartridge comes out
// only from a slot that holds it.
QString GuardedCartridgeCommand(const LiveMedium& medium, const LaunchSettings& now, const LaunchSettings& before) {
    const QString slot = QLatin1String(medium.command).right(1);
    const QString other = slot == QLatin1String("a") ? QStringLiteral("b") : QStringLiteral("a");
    const QString held = QStringLiteral("[lindex [machine_info external_slot slot%1] 2]");
    const QString given = launch::TclWord(before.*medium.file);
    const QString command = MediumCommand(medium, now);
    if ((now.*medium.file).isEmpty()) return QStringLiteral("if {%1 in [list %2]} {%3}; list").arg(held.arg(slot), given, command);
    return QStringLiteral(
               "set pelarune_held %1; "
               "if {$pelarune_held in [list {} %2]} {%3; list} "
               "elseif {$pelarune_held ne {slotexpander} && %4 eq {}} "
               "{remove_extension $pelarune_held; %3; ext $pelarune_held; list} "
               "else {set pelarune_held}")
        .arg(held.arg(slot), given, command, held.arg(other));
}

// The medium is to go in again: its file changed, or a cartridge's type.
bool MediumChanged(const LiveMedium& medium, const LaunchSettings& now, const LaunchSettings& before) {
    if (now.*medium.file != before.*medium.file) return true;
    return medium.mapper && !(now.*medium.file).isEmpty() && now.*medium.mapper != before.*medium.mapper;
}

bool IsOn(const QString& value) {
    return value == QLatin1String("on") || value == QLatin1String("true");
}

}  // namespace

OpenMsxLive::OpenMsxLive(QMainWindow& window, const OpenMsxMenu& menu, platform::Services& services,
                         std::function<LaunchSettings()> settings, std::function<bool()> typing)
    : QObject(&window),
      window_(window),
      menu_(menu),
      services_(services),
      settings_(std::move(settings)),
      typing_(std::move(typing)) {
    applyTimer_.setSingleShot(true);
    connect(&applyTimer_, &QTimer::timeout, this, &OpenMsxLive::applyChanges);
    connect(&frameRateTimer_, &QTimer::timeout, this, &OpenMsxLive::askFrameRate);
    connect(&control_, &launch::OpenMsxControl::connected, this, [this] { showConnection(true); });
    connect(&control_, &launch::OpenMsxControl::disconnected, this, [this] { showConnection(false); });
    connect(&control_, &launch::OpenMsxControl::updated, this, &OpenMsxLive::showUpdate);
    connect(&control_, &launch::OpenMsxControl::logged, this, [this](const QString&, const QString& text) {
        window_.statusBar()->showMessage(text, kMessageShownMs);
    });

    connect(menu_.reset, &QAction::triggered, this, [this] { sendCommand(QStringLiteral("reset")); });
    connect(menu_.pause, &QAction::triggered, this, [this](bool checked) {
        sendCommand(checked ? QStringLiteral("set pause on") : QStringLiteral("set pause off"));
    });
    connect(menu_.power, &QAction::triggered, this, [this](bool checked) {
        sendCommand(checked ? QStringLiteral("set power on") : QStringLiteral("set power off"));
    });
    connect(menu_.screenshot, &QAction::triggered, this, &OpenMsxLive::takeScreenshot);
    connect(menu_.quit, &QAction::triggered, this, [this] { sendCommand(QStringLiteral("exit")); });

    makeStatusLine();
    showConnection(false);
}

// openMSX runs on: only the connection ends.
OpenMsxLive::~OpenMsxLive() { control_.disconnect(this); }

void OpenMsxLive::makeStatusLine() {
    QStatusBar* line = window_.statusBar();
    line->setObjectName(QStringLiteral("openmsxStatusBar"));
    for (const Led& led : kLeds) {
        auto* label = new QLabel(line);
        label->setObjectName(QStringLiteral("led_%1Label").arg(QLatin1String(led.name)));
        line->addPermanentWidget(label);
        leds_[QLatin1String(led.name)] = label;
        showLed(QLatin1String(led.name), false);
    }
    frameRate_ = new QLabel(line);
    frameRate_->setObjectName(QStringLiteral("frameRateLabel"));
    line->addPermanentWidget(frameRate_);
}

void OpenMsxLive::take(const launch::OpenMsxProcess& process, const LaunchSettings& given) {
    control_.connectTo(process);
    given_ = given;
    resendSettings_ = false;
}

void OpenMsxLive::takeRecorded() {
    if (const std::optional<launch::OpenMsxProcess> recorded = launch::RecordedOpenMsx()) {
        control_.connectTo(*recorded);
        // Its settings are whatever an earlier window left: all of them go
        // again. Its media are taken as they are, so no reset is asked for.
        given_ = settings_();
        resendSettings_ = true;
    }
}

void OpenMsxLive::settingsChanged() {
    if (control_.process()) applyTimer_.start(0);
}

// The status line and the menu are there only while connected. Once
// connected, openMSX tells every change of its LEDs and settings, and is
// asked for their state now.
void OpenMsxLive::showConnection(bool connected) {
    window_.statusBar()->setVisible(connected);
    for (QAction* item : {menu_.reset, menu_.pause, menu_.power, menu_.screenshot, menu_.quit}) {
        item->setEnabled(connected);
    }
    if (!connected) {
        frameRateTimer_.stop();
        given_.reset();
        unanswered_ = 0;
        emit connectionChanged(false);
        return;
    }
    for (const char* kind : {"led", "setting"}) {
        control_.send(QStringLiteral("openmsx_update enable %1").arg(QLatin1String(kind)));
    }
    for (const Led& led : kLeds) {
        const QString name = QLatin1String(led.name);
        control_.send(QStringLiteral("set led_%1").arg(name), [this, name](const platform::Result<QString>& value) {
            if (value) showLed(name, IsOn(*value));
        });
    }
    for (const char* setting : {"pause", "power"}) {
        const QString name = QLatin1String(setting);
        control_.send(QStringLiteral("set %1").arg(name), [this, name](const platform::Result<QString>& value) {
            if (value) showUpdate(QStringLiteral("setting"), name, *value);
        });
    }
    askFrameRate();
    frameRateTimer_.start(kFrameRateEveryMs);
    window_.statusBar()->showMessage(Utf8(kConnectedMessage).arg(control_.process()->identity.pid), kMessageShownMs);
    emit connectionChanged(true);
    // What changed while it started goes now.
    settingsChanged();
}

// The changes of the moment, compared with what openMSX was last given.
// A field being typed into goes once the user leaves it.
void OpenMsxLive::applyChanges() {
    if (!control_.isConnected() || !given_ || typing_()) return;
    const LaunchSettings now = settings_();
    const LaunchSettings before = *std::exchange(given_, now);
    sendMedia(now, before);
    const QStringList sent = std::exchange(resendSettings_, false) ? QStringList{} : launch::OpenMsxSettingCommands(before);
    for (const QString& tcl : launch::OpenMsxSettingCommands(now)) {
        if (!sent.contains(tcl)) sendCommand(tcl);
    }
}

// A cartridge is seen by the MSX only after a reset, which the user is asked
// for once for both slots; a cartridge they keep out stays as it was in
// openMSX, and is not asked for again until it changes again.
void OpenMsxLive::sendMedia(const LaunchSettings& now, const LaunchSettings& before) {
    QStringList commands;
    bool cartridges = false;
    for (const LiveMedium& medium : kLiveMedia) {
        cartridges = cartridges || (medium.mapper && MediumChanged(medium, now, before));
    }
    const bool reset = cartridges && services_.ask(&window_, Utf8(kCartridgeQuestion));
    for (const LiveMedium& medium : kLiveMedia) {
        if (!MediumChanged(medium, now, before) || (medium.mapper && !reset)) continue;
        if (!medium.mapper) {
            sendCommand(MediumCommand(medium, now));
            continue;
        }
        sendCommand(GuardedCartridgeCommand(medium, now, before), [this, &medium](const QString& holder) {
            if (holder.isEmpty()) return;
            const QString caption = Utf8(medium.mapper == &LaunchSettings::mapper1 ? "1" : "2");
            QTimer::singleShot(0, this, [this, text = Utf8(kSlotHeld).arg(caption, holder)] {
                platform::BeepMessage(services_, &window_, text);
            });
        });
    }
    if (reset) sendCommand(QStringLiteral("reset"));
}

// A refusal is shown; the next command goes anyway.
void OpenMsxLive::sendCommand(const QString& tcl, std::function<void(const QString&)> done) {
    ++unanswered_;
    control_.send(tcl, [this, done = std::move(done)](const platform::Result<QString>& result) {
        if (result && done) done(*result);
        // Commands cut off by openMSX ending are not told one by one: the
        // status line going says it.
        if (control_.isConnected()) report(result.status());
        if (unanswered_ > 0 && --unanswered_ == 0) emit changesApplied();
    });
}

// Shown after the reply is done with: a message box's own event loop must
// not run inside the connection's reading.
void OpenMsxLive::report(const platform::Status& status) {
    if (status) return;
    QTimer::singleShot(0, this, [this, failure = status.failure()] { platform::BeepMessage(services_, &window_, failure); });
}

void OpenMsxLive::showUpdate(const QString& type, const QString& name, const QString& value) {
    if (type == QLatin1String("led")) {
        showLed(name, IsOn(value));
    } else if (type == QLatin1String("setting") && name == QLatin1String("pause")) {
        menu_.pause->setChecked(IsOn(value));
    } else if (type == QLatin1String("setting") && name == QLatin1String("power")) {
        menu_.power->setChecked(IsOn(value));
    }
}

void OpenMsxLive::showLed(const QString& name, bool on) {
    const auto label = leds_.find(name);
    if (label == leds_.end()) return;
    for (const Led& led : kLeds) {
        if (name != QLatin1String(led.name)) continue;
        label->second->setText((on ? QStringLiteral("● ") : QStringLiteral("○ ")) + Utf8(led.caption));
    }
    label->second->setEnabled(on);
}

// Asked, not shown when openMSX cannot tell.
void OpenMsxLive::askFrameRate() {
    control_.send(QStringLiteral("openmsx_info fps"), [this](const platform::Result<QString>& fps) {
        bool number = false;
        const double rate = fps ? fps->toDouble(&number) : 0.0;
        frameRate_->setText(number ? QStringLiteral("%1 fps").arg(rate, 0, 'f', 1) : QString());
    });
}

// openMSX writes the file; its name says when it was taken.
void OpenMsxLive::takeScreenshot() {
    const QString folder = services_.browseForFolder(&window_, Utf8(kScreenshotPrompt));
    if (folder.isEmpty()) return;
    const QString file = QStringLiteral("%1/pelarune-%2.png")
                             .arg(folder, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")));
    sendCommand(QStringLiteral("screenshot ") + launch::TclWord(file), [this](const QString& saved) {
        window_.statusBar()->showMessage(Utf8(kScreenshotSaved).arg(saved), kMessageShownMs);
    });
}

}  // namespace ui
