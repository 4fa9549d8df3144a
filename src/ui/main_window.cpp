#include "ui/main_window.h"
#include "ui_main_window.h"

#include "platform/application.h"
#include "platform/program_files.h"
#include "prefs/dos_environment.h"
#include "ui/about_window.h"
#include "ui/drop_targets.h"
#include "ui/run_preview_window.h"
#include "ui/text_fit.h"
#include "ui/window_placement.h"

#include <QApplication>
#include <QIcon>

namespace {

// Controls drawn larger or smaller than the window font. A .ui file holds
// point sizes only, and the layout is in pixels.
struct PixelFont {
    const char* name;
    int pixels;
};
constexpr PixelFont kPixelFonts[] = {
    {"driveALabel", 20},     {"driveBLabel", 20},      {"cartridge1Label", 20},
    {"cartridge2Label", 20}, {"updatePeriodEdit", 13},
};

// A media slot's dialog offers the kinds of file its slot takes, and all files.
QString ImageFilter(const char* name, prefs::ImageKind kind) {
    return QString::fromUtf8(name) + QLatin1Char('|') + ui::ImageFilePatterns(kind) + QStringLiteral("|すべてのファイル|*");
}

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
    applyFonts();
    // Every caption of the window is on a page.
    for (int page = 0; page < ui_->settingsPages->count(); ++page) {
        ui::FitCaptionsWhenShown(ui_->settingsPages->widget(page));
    }
    // No mapper type is chosen at start; the fields show their caption.
    ui_->mapper1Combo->selectItem(-1);
    ui_->mapper2Combo->selectItem(-1);

    // The client area below the menu bar is the laid-out 700x430; the frame
    // around it makes the outer 708x476 of the design. Rounding at a
    // fractional scale and a window manager's resize steps must not bring up
    // the scroll bars.
    resize(ui::SizeShowingAll(
        QSize(ui_->clientArea->width(), ui_->clientArea->height() + ui_->mainMenuBar->sizeHint().height()),
        devicePixelRatioF()));
    ui::PlaceOnScreen(this, QPoint(321, 167));

    initDialogs();
    wireEvents();
    acceptFileDrops();
    platform::ShowParentHintsOverDisabledControls(ui_->clientArea);
    ui_->runButton->setFocus();
    // An error while reading the preferences is shown, and the window still opens.
    platform::Dispatch([this] { readPreferences(); });
}

// The base class's destructor moves the focus, after the form is gone.
MainWindow::~MainWindow() { disconnect(focusWatch_); }

AboutWindow& MainWindow::aboutWindow() {
    if (!aboutWindow_) aboutWindow_ = std::make_unique<AboutWindow>(this);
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
    const platform::Result<bool> read = prefs::ReadPreferences(preferencesSource_, prefs_, shown);
    reportFailure(read.status());
    if (read && *read) {
        prefs::ApplyInitialDirs(prefs_, fileDialogs());
        showSettings(shown);
    }
}

void MainWindow::initDialogs() {
    using Kind = platform::FileDialog::Kind;
    struct Design {
        platform::FileDialog* dialog;
        Kind kind;
        const char* title;
        QString filter;
        const char* defaultExt;
        bool overwritePrompt;
        bool fileMustExist;
    };
    const Design designs[] = {
        {&cartridge1Dialog, Kind::Open, "ロムカートリッジのイメージファイルを選択してください",
         ImageFilter("ROM Image", prefs::ImageKind::Cartridge), "rom", false, false},
        {&cartridge2Dialog, Kind::Open, "ロムカートリッジのイメージファイルを選択してください",
         ImageFilter("ROM Image", prefs::ImageKind::Cartridge), "rom", false, false},
        {&driveADialog, Kind::Open, "ディスクのイメージファイルを選択してください",
         ImageFilter("DISK Image", prefs::ImageKind::Disk), "dsk", false, false},
        {&driveBDialog, Kind::Open, "ディスクのイメージファイルを選択してください",
         ImageFilter("DISK Image", prefs::ImageKind::Disk), "dsk", false, false},
        {&tapeDialog, Kind::Open, "カセットテープのイメージファイルを選択してください",
         ImageFilter("CASETTE Image", prefs::ImageKind::Tape), "cas", false, false},
        {&emulatorDialog, Kind::Open, "fMSX MS-DOSを選択してください", "fmsx-dos.exe|fmsx-dos.exe", "exe", false,
         false},
        {&saveSettingsDialog, Kind::Save, "設定ファイルを保存する場所を選んでください", "Pelaruneデータ(*.plr)|*.plr",
         "plr", true, false},
        {&loadSettingsDialog, Kind::Open, "読み込む設定ファイルを選択してください", "Pelaruneデータ(*.plr)|*.plr",
         "plr", false, true},
        {&dosboxDialog, Kind::Open, "DOSBoxを選択してください", "DOSBox|dosbox*;DOSBox*|すべてのファイル|*", "", false,
         true},
        {&dosboxConfigDialog, Kind::Open, "DOSBoxの設定ファイルを選択してください",
         "DOSBoxの設定ファイル|*.conf|すべてのファイル|*", "conf", false, true},
        {&openmsxDialog, Kind::Open, "openMSXを選択してください", "openMSX|openmsx*|すべてのファイル|*", "", false,
         true},
        {&openmsxMachineDialog, Kind::Open, "openMSXのマシンを選択してください", "openMSXのマシン|*.xml", "xml", false,
         true},
    };
    for (const Design& d : designs) {
        d.dialog->kind = d.kind;
        d.dialog->title = QString::fromUtf8(d.title);
        d.dialog->filter = d.filter;
        d.dialog->defaultExt = QString::fromUtf8(d.defaultExt);
        d.dialog->overwritePrompt = d.overwritePrompt;
        d.dialog->fileMustExist = d.fileMustExist;
    }
}

prefs::FileDialogs MainWindow::fileDialogs() {
    return {&cartridge1Dialog, &cartridge2Dialog,   &driveADialog,      &driveBDialog,
            &tapeDialog,       &loadSettingsDialog, &saveSettingsDialog};
}

QString MainWindow::helpFilePath() {
    return platform::ProgramDataFile(QCoreApplication::applicationDirPath(), QStringLiteral("Pelarune.html"));
}

void MainWindow::applyFonts() {
    for (const PixelFont& entry : kPixelFonts) {
        auto* widget = findChild<QWidget*>(QLatin1String(entry.name));
        if (!widget) continue;
        QFont font;  // only the size is set; the family comes from the window
        font.setPixelSize(entry.pixels);
        widget->setFont(font);
    }
}

void MainWindow::wireEvents() {
    const auto onClick = [this](QAbstractButton* button, auto handler) {
        platform::ConnectDispatched(button, &QAbstractButton::clicked, this, [handler](bool) { handler(); });
    };
    const auto onSelect = [this](QAbstractButton* button, auto handler) {
        platform::ConnectDispatched(button, &QAbstractButton::toggled, this, [handler](bool on) {
            if (on) handler();
        });
    };
    onClick(ui_->runButton, [this] { run(); });
    onClick(ui_->saveButton, [this] { saveSettings(); });
    onClick(ui_->loadButton, [this] { loadSettings(); });
    onClick(ui_->quitButton, [this] { close(); });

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
        onClick(slot.browseButton, browse);
        onClick(slot.clearButton, [field = slot.field] { field->setText(QString()); });
        platform::ConnectDispatched(slot.field, &platform::Edit::contextMenuAboutToShow, this,
                                    [this, field = slot.field](QMenu* menu) { addRecentImages(*menu, field); });
    }

    // Enter in a numeric field, or leaving it, commits it.
    const auto commitOnEnterOrExit = [this](platform::Edit* field, void (MainWindow::*commit)()) {
        platform::ConnectDispatched(field, &platform::Edit::keyPressed, this, [this, commit](char key) {
            if (key == '\r') (this->*commit)();
        });
        platform::ConnectDispatched(field, &platform::Edit::exited, this, [this, commit] { (this->*commit)(); });
    };
    platform::ConnectDispatched(ui_->cpuSpeedSlider, &QSlider::valueChanged, this, [this](int) { showCpuSpeed(); });
    onClick(ui_->cpuSpeedDown10Button, [this] { stepCpuSpeed(-10); });
    onClick(ui_->cpuSpeedDown1Button, [this] { stepCpuSpeed(-1); });
    onClick(ui_->cpuSpeedUp1Button, [this] { stepCpuSpeed(1); });
    onClick(ui_->cpuSpeedUp10Button, [this] { stepCpuSpeed(10); });
    commitOnEnterOrExit(ui_->cpuSpeedEdit, &MainWindow::commitCpuSpeed);
    commitOnEnterOrExit(ui_->maxSpeedEdit, &MainWindow::leaveMaxSpeed);
    onClick(ui_->maxSpeedApplyButton, [this] { clickMaxSpeedApply(); });
    // The error box taking the focus for a while is not moving on.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](const QWidget* old, const QWidget* now) {
        if (old == ui_->maxSpeedApplyButton && now && now->window() == this) maxSpeedRejectedOnButton_ = false;
    });
    commitOnEnterOrExit(ui_->updatePeriodEdit, &MainWindow::commitUpdatePeriod);
    onClick(ui_->updatePeriodDownButton, [this] { decreaseUpdatePeriod(); });
    onClick(ui_->updatePeriodUpButton, [this] { increaseUpdatePeriod(); });
    wireLevelPairs();
    typeDigitsInAscii();

    for (platform::RadioButton* source :
         {ui_->soundSourceSilentRadio, ui_->soundSourceSpeakerRadio, ui_->soundSourceAdlibRadio,
          ui_->soundSourceSoundBlasterRadio, ui_->soundSourceGravisRadio, ui_->soundSourceAwe32Radio,
          ui_->soundSourceAutoRadio}) {
        onSelect(source, [this] { updateSoundControls(); });
    }
    for (platform::RadioButton* version : {ui_->msx1Radio, ui_->msx2Radio, ui_->msx2PlusRadio}) {
        onSelect(version, [this] { applyVersionDefaults(); });
    }

    const auto menu = [this](QAction* item, auto handler) {
        connect(item, &QAction::triggered, this,
                [this, handler] { platform::Dispatch([this, handler] { (this->*handler)(); }); });
    };
    menu(ui_->loadAction, &MainWindow::loadSettings);
    menu(ui_->saveAction, &MainWindow::saveSettings);
    connect(ui_->runAction, &QAction::triggered, this, [this] { platform::Dispatch([this] { run(); }); });
    menu(ui_->runPreviewAction, &MainWindow::showRunPreview);
    menu(ui_->runLogAction, &MainWindow::showLastRunLog);
    connect(ui_->quitAction, &QAction::triggered, this, &QWidget::close);
    menu(ui_->settingsFolderAction, &MainWindow::chooseSettingsFolder);
    menu(ui_->emulatorLocationAction, &MainWindow::chooseEmulator);
    menu(ui_->romFolderAction, &MainWindow::chooseRomFolder);
    menu(ui_->diskFolderAction, &MainWindow::chooseDiskFolder);
    menu(ui_->tapeFolderAction, &MainWindow::chooseTapeFolder);
    menu(ui_->makeDefaultAction, &MainWindow::makeCurrentSettingsDefault);
    menu(ui_->helpContentsAction, &MainWindow::showHelpContents);
    menu(ui_->aboutAction, &MainWindow::showAbout);
    wireDosEnvironment();
}
