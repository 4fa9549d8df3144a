#include "ui/main_window.h"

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
    : QMainWindow(parent), preferencesFile_(preferencesFile), preferencesSource_(preferencesSource) {
    Q_INIT_RESOURCE(ui);
    setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/pelarune.xpm")));
    applyFonts();
    ui::FitCaptions(clientArea);
    // No mapper type is chosen at start; the fields show their caption.
    mapper1Combo->setItemIndex(-1);
    mapper2Combo->setItemIndex(-1);

    // The client area below the menu bar is the laid-out 700x430; the frame
    // around it makes the outer 708x476 of the design. Rounding at a
    // fractional scale and a window manager's resize steps must not bring up
    // the scroll bars.
    resize(ui::SizeShowingAll(QSize(clientArea->width(), clientArea->height() + mainMenuBar->sizeHint().height()),
                              devicePixelRatioF()));
    ui::PlaceOnScreen(this, QPoint(321, 167));

    initDialogs();
    wireEvents();
    acceptFileDrops();
    platform::ShowParentHintsOverDisabledControls(clientArea);
    runButton->setFocus();
    // An error while reading the preferences is shown, and the window still opens.
    platform::Dispatch([this] { readPreferences(); });
}

MainWindow::~MainWindow() = default;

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
    QString failure;
    if (prefs::ReadPreferences(preferencesSource_, prefs_, shown, &failure)) {
        prefs::ApplyInitialDirs(prefs_, fileDialogs());
        showSettings(shown);
    } else if (!failure.isEmpty()) {
        platform::BeepMessage(platform::Application::instance().services(), this, failure);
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
    runButton->onClick = [this] { run(); };
    saveButton->onClick = [this] { saveSettings(); };
    loadButton->onClick = [this] { loadSettings(); };
    quitButton->onClick = [this] { close(); };

    struct MediaSlot {
        platform::Edit* field;
        platform::Button* browseButton;
        platform::Button* clearButton;
        void (MainWindow::*browse)();
    };
    for (const MediaSlot& slot : {
             MediaSlot{cartridge1Edit, browseCartridge1Button, clearCartridge1Button, &MainWindow::browseCartridge1},
             MediaSlot{cartridge2Edit, browseCartridge2Button, clearCartridge2Button, &MainWindow::browseCartridge2},
             MediaSlot{driveAEdit, browseDriveAButton, clearDriveAButton, &MainWindow::browseDriveA},
             MediaSlot{driveBEdit, browseDriveBButton, clearDriveBButton, &MainWindow::browseDriveB},
             MediaSlot{tapeEdit, browseTapeButton, clearTapeButton, &MainWindow::browseTape},
         }) {
        const auto browse = [this, handler = slot.browse] { (this->*handler)(); };
        slot.field->onDblClick = browse;
        slot.browseButton->onClick = browse;
        slot.clearButton->onClick = [field = slot.field] { field->setText(QString()); };
        slot.field->onContextMenu = [this, field = slot.field](QMenu& menu) { addRecentImages(menu, field); };
    }

    // Enter in a numeric field, or leaving it, commits it.
    const auto commitOnEnter = [](const platform::Handler& commit) {
        return [commit](char key) {
            if (key == '\r') commit();
        };
    };
    cpuSpeedSlider->onChange = [this] { showCpuSpeed(); };
    cpuSpeedDown10Button->onClick = [this] { stepCpuSpeed(-10); };
    cpuSpeedDown1Button->onClick = [this] { stepCpuSpeed(-1); };
    cpuSpeedUp1Button->onClick = [this] { stepCpuSpeed(1); };
    cpuSpeedUp10Button->onClick = [this] { stepCpuSpeed(10); };
    cpuSpeedEdit->onKeyPress = commitOnEnter([this] { commitCpuSpeed(); });
    cpuSpeedEdit->onExit = [this] { commitCpuSpeed(); };
    maxSpeedEdit->onKeyPress = commitOnEnter([this] { commitMaxSpeed(); });
    maxSpeedEdit->onExit = [this] { leaveMaxSpeed(); };
    maxSpeedApplyButton->onClick = [this] { clickMaxSpeedApply(); };
    // The error box taking the focus for a while is not moving on.
    connect(qApp, &QApplication::focusChanged, this, [this](const QWidget* old, const QWidget* now) {
        if (old == maxSpeedApplyButton && now && now->window() == this) maxSpeedRejectedOnButton_ = false;
    });
    updatePeriodEdit->onKeyPress = commitOnEnter([this] { commitUpdatePeriod(); });
    updatePeriodEdit->onExit = [this] { commitUpdatePeriod(); };
    updatePeriodDownButton->onClick = [this] { decreaseUpdatePeriod(); };
    updatePeriodUpButton->onClick = [this] { increaseUpdatePeriod(); };
    wireLevelPairs();
    typeDigitsInAscii();

    for (platform::RadioButton* source :
         {soundSourceSilentRadio, soundSourceSpeakerRadio, soundSourceAdlibRadio, soundSourceSoundBlasterRadio,
          soundSourceGravisRadio, soundSourceAwe32Radio, soundSourceAutoRadio}) {
        source->onClick = [this] { updateSoundControls(); };
    }
    for (platform::RadioButton* version : {msx1Radio, msx2Radio, msx2PlusRadio}) {
        version->onClick = [this] { applyVersionDefaults(); };
    }

    const auto menu = [this](QAction* item, auto handler) {
        connect(item, &QAction::triggered, this,
                [this, handler] { platform::Dispatch([this, handler] { (this->*handler)(); }); });
    };
    menu(loadAction, &MainWindow::loadSettings);
    menu(saveAction, &MainWindow::saveSettings);
    connect(runAction, &QAction::triggered, this, [this] { platform::Dispatch([this] { run(); }); });
    menu(runPreviewAction, &MainWindow::showRunPreview);
    connect(quitAction, &QAction::triggered, this, &QWidget::close);
    menu(settingsFolderAction, &MainWindow::chooseSettingsFolder);
    menu(emulatorLocationAction, &MainWindow::chooseEmulator);
    menu(romFolderAction, &MainWindow::chooseRomFolder);
    menu(diskFolderAction, &MainWindow::chooseDiskFolder);
    menu(tapeFolderAction, &MainWindow::chooseTapeFolder);
    menu(makeDefaultAction, &MainWindow::makeCurrentSettingsDefault);
    menu(helpContentsAction, &MainWindow::showHelpContents);
    menu(aboutAction, &MainWindow::showAbout);
    wireDosEnvironment();
}
