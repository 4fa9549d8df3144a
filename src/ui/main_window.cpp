#include "ui/main_window.h"
#include "ui_main_window.h"

#include "launch/run_plan.h"
#include "platform/application.h"
#include "platform/convert.h"
#include "platform/program_files.h"
#include "prefs/dos_environment_setting.h"
#include "ui/about_window.h"
#include "ui/drop_targets.h"
#include "ui/folder_commands.h"
#include "ui/openmsx_live.h"
#include "ui/run_preview_window.h"
#include "ui/window_placement.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QTabBar>

#include <functional>
#include <utility>

namespace {

// Calls `before` as the mouse is about to turn the tab bar's page, ahead of
// the bar's own handling.
class BeforeMouseTurns : public QObject {
public:
    BeforeMouseTurns(QTabBar* bar, std::function<void()> before) : QObject(bar), before_(std::move(before)) {
        bar->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel) before_();
        return false;
    }

private:
    std::function<void()> before_;
};

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : MainWindow(prefs::PreferencesFilePath(QCoreApplication::applicationFilePath()),
                 prefs::PreferencesSourcePath(QCoreApplication::applicationFilePath()), parent) {}

MainWindow::MainWindow(const QString& preferencesFile, QWidget* parent)
    : MainWindow(preferencesFile, preferencesFile, parent) {}

MainWindow::MainWindow(const QString& preferencesFile, const QString& preferencesSource, QWidget* parent)
    : QMainWindow(parent),
      preferencesFile_(preferencesFile),
      preferencesSource_(preferencesSource),
      ui_(std::make_unique<Ui::MainWindow>()) {
    Q_INIT_RESOURCE(ui);
    ui_->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/pelarune.xpm")));
    // No mapper type is chosen at start; the fields show their caption.
    ui_->mapper1Combo->selectItem(-1);
    ui_->mapper2Combo->selectItem(-1);

    ui::FitContentsWhenShown(this, ui_->clientScroll);
    changePagesFromAnywhere();

    wireEvents();
    acceptFileDrops();
    platform::ShowParentHintsOverDisabledControls(ui_->clientArea);
    ui_->runButton->setFocus();
    // A failure while reading the preferences is shown, and the window still opens.
    readPreferences();
    startLiveControl();
}

// The base class's destructor moves the focus, after the form is gone.
MainWindow::~MainWindow() {
    disconnect(focusWatch_);
    for (const QMetaObject::Connection& watching : watchingSettings_) disconnect(watching);
    delete live_;
}

AboutWindow& MainWindow::aboutWindow() {
    if (!aboutWindow_) aboutWindow_ = new AboutWindow(this);
    return *aboutWindow_;
}

RunPreviewWindow& MainWindow::runPreviewWindow() {
    if (!runPreviewWindow_) runPreviewWindow_ = std::make_unique<RunPreviewWindow>(this);
    return *runPreviewWindow_;
}

void MainWindow::readPreferences() {
    dosEnvironment_ = prefs::ReadDosEnvironment(preferencesSource_);
    showStartMode();
    launch::LaunchSettings shown = settings();
    int cpuSpeedMaximum = ui_->cpuSpeedSlider->maximum();
    const platform::Result<bool> read = prefs::ReadPreferences(preferencesSource_, prefs_, shown, cpuSpeedMaximum);
    reportFailure(read.status());
    if (read && *read) {
        ui::ApplyInitialDirs(prefs_, fileDialogs_);
        // The maximum before the settings: their speed may be above the bar's first one.
        ui_->maxSpeedEdit->setText(platform::IntToStr(cpuSpeedMaximum));
        ui_->cpuSpeedSlider->setMaximumAboveMinimum(cpuSpeedMaximum);
        showSettings(shown);
    }
}

platform::Services& MainWindow::Services() { return platform::Application::instance().services(); }

QString MainWindow::helpFilePath() {
    return platform::ProgramDataFile(QCoreApplication::applicationDirPath(), QStringLiteral("Pelarune.html"));
}

// Ctrl+Tab and Ctrl+Shift+Tab turn the pages wherever the focus is, the
// command buttons included. A field on the page being left is left first,
// while the tab bar still shows its page: its check may open an error box.
void MainWindow::changePagesFromAnywhere() {
    QTabWidget* pages = ui_->settingsPages;
    const auto turn = [this, pages](int step) {
        leavePageBeforeTurning();
        pages->setCurrentIndex((pages->currentIndex() + step + pages->count()) % pages->count());
    };
    auto* next = new QAction(this);
    next->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab));
    connect(next, &QAction::triggered, this, [turn] { turn(1); });
    auto* previous = new QAction(this);
    previous->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)});
    connect(previous, &QAction::triggered, this, [turn] { turn(-1); });
    addActions({next, previous});
    new BeforeMouseTurns(pages->tabBar(), [this] { leavePageBeforeTurning(); });
}

// Qt's page stack leaves the focused field with its updates held and the tab
// bar already turned, so an error box would show the new tab over the old
// page. Leaving the field for the tab bar first keeps both on the old page.
void MainWindow::leavePageBeforeTurning() {
    QWidget* page = ui_->settingsPages->currentWidget();
    QWidget* focus = QApplication::focusWidget();
    if (page && focus && page->isAncestorOf(focus)) ui_->settingsPages->tabBar()->setFocus(Qt::TabFocusReason);
}

namespace {

// A button's click, or a radio button's selection, runs the handler through the dispatcher.
template <typename Handler>
void OnClick(QAbstractButton* button, const QObject* context, Handler handler) {
    platform::ConnectDispatched(button, &QAbstractButton::clicked, context, [handler](bool) { return handler(); });
}

template <typename Handler>
void OnSelect(QAbstractButton* button, const QObject* context, Handler handler) {
    platform::ConnectDispatched(button, &QAbstractButton::toggled, context, [handler](bool on) {
        if (on) handler();
    });
}

}  // namespace

void MainWindow::wireEvents() {
    OnClick(ui_->runButton, this, [this] { run(); });
    OnClick(ui_->saveButton, this, [this] { saveSettings(); });
    OnClick(ui_->loadButton, this, [this] { loadSettings(); });
    OnClick(ui_->quitButton, this, [this] { close(); });
    wireMediaSlots();
    wireNumericFields();
    for (platform::RadioButton* source :
         {ui_->soundSourceSilentRadio, ui_->soundSourceSpeakerRadio, ui_->soundSourceAdlibRadio,
          ui_->soundSourceSoundBlasterRadio, ui_->soundSourceGravisRadio, ui_->soundSourceAwe32Radio,
          ui_->soundSourceAutoRadio}) {
        OnSelect(source, this, [this] { updateSoundControls(); });
    }
    for (platform::RadioButton* version : {ui_->msx1Radio, ui_->msx2Radio, ui_->msx2PlusRadio}) {
        OnSelect(version, this, [this] { applyVersionDefaults(); });
    }
    wireMenus();
    wireDosEnvironment();
}

void MainWindow::wireMediaSlots() {
    struct MediaSlot {
        platform::Edit* field;
        platform::Button* browseButton;
        platform::Button* clearButton;
        void (MainWindow::*browse)();
    };
    for (const MediaSlot& slot : {
             MediaSlot{ui_->cartridge1Edit, ui_->browseCartridge1Button, ui_->clearCartridge1Button,
                       &MainWindow::browseCartridge1},
             MediaSlot{ui_->cartridge2Edit, ui_->browseCartridge2Button, ui_->clearCartridge2Button,
                       &MainWindow::browseCartridge2},
             MediaSlot{ui_->driveAEdit, ui_->browseDriveAButton, ui_->clearDriveAButton, &MainWindow::browseDriveA},
             MediaSlot{ui_->driveBEdit, ui_->browseDriveBButton, ui_->clearDriveBButton, &MainWindow::browseDriveB},
             MediaSlot{ui_->tapeEdit, ui_->browseTapeButton, ui_->clearTapeButton, &MainWindow::browseTape},
         }) {
        const auto browse = [this, handler = slot.browse] { (this->*handler)(); };
        platform::ConnectDispatched(slot.field, &platform::Edit::doubleClicked, this, browse);
        OnClick(slot.browseButton, this, browse);
        OnClick(slot.clearButton, this, [field = slot.field] { field->setText(QString()); });
        platform::ConnectDispatched(slot.field, &platform::Edit::contextMenuAboutToShow, this,
                                    [this, field = slot.field](QMenu* menu) { addRecentImages(*menu, field); });
    }
}

void MainWindow::wireNumericFields() {
    // Enter in a numeric field, or leaving it, commits it.
    const auto commitOnEnterOrExit = [this](platform::Edit* field, platform::Status (MainWindow::*commit)()) {
        platform::ConnectDispatched(field, &platform::Edit::keyPressed, this, [this, commit](char key) {
            return key == '\r' ? (this->*commit)() : platform::Status();
        });
        platform::ConnectDispatched(field, &platform::Edit::exited, this, [this, commit] { return (this->*commit)(); });
    };
    platform::ConnectDispatched(ui_->cpuSpeedSlider, &QSlider::valueChanged, this, [this](int) { showCpuSpeed(); });
    // The bar's two end ticks are labelled with the range they mark.
    connect(ui_->cpuSpeedSlider, &QSlider::rangeChanged, this,
            [this](int, int maximum) { ui_->cpuSpeedMaximumLabel->setText(platform::IntToStr(maximum)); });
    ui_->cpuSpeedMaximumLabel->setText(platform::IntToStr(ui_->cpuSpeedSlider->maximum()));
    OnClick(ui_->cpuSpeedDown10Button, this, [this] { stepCpuSpeed(-10); });
    OnClick(ui_->cpuSpeedDown1Button, this, [this] { stepCpuSpeed(-1); });
    OnClick(ui_->cpuSpeedUp1Button, this, [this] { stepCpuSpeed(1); });
    OnClick(ui_->cpuSpeedUp10Button, this, [this] { stepCpuSpeed(10); });
    commitOnEnterOrExit(ui_->cpuSpeedEdit, &MainWindow::commitCpuSpeed);
    commitOnEnterOrExit(ui_->maxSpeedEdit, &MainWindow::leaveMaxSpeed);
    connect(ui_->maxSpeedApplyButton, &QAbstractButton::pressed, this, [this] { pressMaxSpeedApply(); });
    OnClick(ui_->maxSpeedApplyButton, this, [this] { return clickMaxSpeedApply(); });
    // The error box taking the focus for a while is not moving on.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](const QWidget* old, const QWidget* now) {
        if (old == ui_->maxSpeedApplyButton && now && now->window() == this)
            maxSpeedRejectedPress_ = RejectedPress::None;
    });
    commitOnEnterOrExit(ui_->updatePeriodEdit, &MainWindow::commitUpdatePeriod);
    OnClick(ui_->updatePeriodDownButton, this, [this] { return decreaseUpdatePeriod(); });
    OnClick(ui_->updatePeriodUpButton, this, [this] { return increaseUpdatePeriod(); });
    wireLevelPairs();
    typeDigitsInAscii();
}

void MainWindow::wireMenus() {
    const auto menu = [this](QAction* item, auto handler) {
        platform::ConnectDispatched(item, &QAction::triggered, this, [this, handler](bool) { (this->*handler)(); });
    };
    menu(ui_->loadAction, &MainWindow::loadSettings);
    menu(ui_->saveAction, &MainWindow::saveSettings);
    menu(ui_->runAction, &MainWindow::run);
    menu(ui_->runPreviewAction, &MainWindow::showRunPreview);
    menu(ui_->runLogAction, &MainWindow::showLastRunLog);
    menu(ui_->quitAction, &QWidget::close);
    const auto folder = [this](QAction* item, const ui::FolderCommand& command) {
        platform::ConnectDispatched(item, &QAction::triggered, this, [this, &command](bool) { chooseFolder(command); });
    };
    folder(ui_->settingsFolderAction, ui::kSettingsFolderCommand);
    menu(ui_->emulatorLocationAction, &MainWindow::chooseEmulator);
    folder(ui_->romFolderAction, ui::kRomFolderCommand);
    folder(ui_->diskFolderAction, ui::kDiskFolderCommand);
    folder(ui_->tapeFolderAction, ui::kTapeFolderCommand);
    menu(ui_->makeDefaultAction, &MainWindow::makeCurrentSettingsDefault);
    menu(ui_->helpContentsAction, &MainWindow::showHelpContents);
    menu(ui_->aboutAction, &MainWindow::showAbout);
}

// The openMSX a Run of an earlier start recorded is taken over at once.
void MainWindow::startLiveControl() {
    live_ = new ui::OpenMsxLive(
        *this,
        {ui_->openmsxLiveResetAction, ui_->openmsxPauseAction, ui_->openmsxPowerAction, ui_->openmsxScreenshotAction,
         ui_->openmsxQuitAction},
        Services(), [this] { return settings(); }, [this] { return launch::OpenMsxMediaFolder(prefs_.emulatorPath); },
        [this] {
            const auto* field = qobject_cast<const platform::Edit*>(fieldBeingEdited());
            return field && field->isModified();
        });
    // Watched only while driving, so that nothing else runs on a change otherwise.
    connect(live_, &ui::OpenMsxLive::connectionChanged, this, [this](bool connected) {
        for (const QMetaObject::Connection& watching : watchingSettings_) disconnect(watching);
        watchingSettings_.clear();
        if (connected) watchingSettings_ = watchSettings([this] { live_->settingsChanged(); });
    });
    live_->takeRecorded();
}
