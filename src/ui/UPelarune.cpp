/*
 * Builds the main window: loads the designed form, sets pixel font sizes, fits captions, then
 * sizes and places the window. It then binds the form's widgets into controls_, sets up the file
 * dialogs and connects each widget event and menu action to its TForm1 handler. Reading the
 * preferences is handed to platform::Dispatch rather than called from the constructor, and menu
 * actions go through platform::Dispatch too, while widget callbacks call their handlers directly.
 */
#include "ui/UPelarune.h"

#include "launch/option_reader.h"
#include "launch/option_writer.h"
#include "platform/application.h"
#include "ui/text_fit.h"

#include <QCoreApplication>
#include <QIcon>

TForm1* Form1 = nullptr;

namespace {

// Controls drawn larger or smaller than the window font. A .ui file holds
// point sizes only, and the layout is in pixels.
struct PixelFont {
    // The objectName the widget is looked up by with findChild.
    const char* name;
    // Font size in pixels, set through QFont::setPixelSize, so it matches the pixel layout rather
    // than a point size.
    int pixels;
};
constexpr PixelFont kPixelFonts[] = {
    {"Label1", 20}, {"Label2", 20}, {"Label3", 20}, {"Label4", 20}, {"EditUperiod", 13},
};

}  // namespace

// The preferences file is the one PreferencesFilePath picks for the running executable.
TForm1::TForm1(QWidget* parent)
    : TForm1(prefs::PreferencesFilePath(QCoreApplication::applicationFilePath()), parent) {}

// Order matters here: setupUi creates the widgets that every later step uses, and applyFonts runs
// before FitCaptions and the resize, so both see the final label sizes.
TForm1::TForm1(const QString& preferencesFile, QWidget* parent)
    : QMainWindow(parent), preferencesFile_(preferencesFile) {
    // Registers the compiled resource collection "ui", which must happen before the
    // ":/pelarune.xpm" icon can be loaded from it.
    Q_INIT_RESOURCE(ui);
    setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/pelarune.xpm")));
    applyFonts();
    ui::FitCaptions(ClientArea);
    // No mapper type is chosen at start; the fields keep their caption.
    CmbRom1->setItemIndex(-1);
    CmbRom2->setItemIndex(-1);

    // The client area below the menu bar is the laid-out 700x430; the frame
    // around it makes the outer 708x476 of the design.
    resize(ClientArea->width(), ClientArea->height() + MainMenu1->sizeHint().height());
    move(321, 167);

    // ReadPreferences is given controls_, so the widget pointers must be bound here before
    // FormCreate runs.
    fillControls();
    // FormCreate passes the dialogs to the reader, so their kinds, titles and filters are set
    // first.
    initDialogs();
    wireEvents();
    BunStart->setFocus();
    // An error while reading the preferences is shown, and the window still opens.
    platform::Dispatch([this] { FormCreate(); });
}

// Passes controls_ and the dialogs, so the values read can reach the widgets and the dialogs.
void TForm1::FormCreate() {
    prefs::ReadPreferences(preferencesFile_, prefs_, controls_, fileDialogs());
}

// Sets each dialog from one row of the table below. Filters take the "description|pattern" form.
// Only SaveDialog1 prompts before overwriting and only OpenDialog1 requires the chosen file to
// exist. The fmsx-dos dialog's filter admits just a file of exactly that name.
void TForm1::initDialogs() {
    using Kind = platform::FileDialog::Kind;
    struct Design {
        platform::FileDialog* dialog;
        Kind kind;
        const char* title;
        const char* filter;
        const char* defaultExt;
        bool overwritePrompt;
        bool fileMustExist;
    };
    const Design designs[] = {
        {&ODCart1, Kind::Open, "ロムカートリッジのイメージファイルを選択してください", "ROM Image|*.rom", "rom", false, false},
        {&ODCart2, Kind::Open, "ロムカートリッジのイメージファイルを選択してください", "ROM Image|*.rom", "rom", false, false},
        {&ODDiska, Kind::Open, "ディスクのイメージファイルを選択してください", "DISK Image|*.dsk", "dsk", false, false},
        {&ODDiskb, Kind::Open, "ディスクのイメージファイルを選択してください", "DISK Image|*.dsk", "dsk", false, false},
        {&ODCas, Kind::Open, "カセットテープのイメージファイルを選択してください", "CASETTE Image|*.cas", "cas", false, false},
        {&ODfmsxdos, Kind::Open, "fMSX MS-DOSを選択してください", "fmsx-dos.exe|fmsx-dos.exe", "exe", false, false},
        {&SaveDialog1, Kind::Save, "設定ファイルを保存する場所を選んでください", "Pelaruneデータ(*.plr)|*.plr", "plr", true, false},
        {&OpenDialog1, Kind::Open, "読み込む設定ファイルを選択してください", "Pelaruneデータ(*.plr)|*.plr", "plr", false, true},
    };
    // The table holds UTF-8 literals, so each is converted with fromUtf8 to keep the Japanese
    // titles intact.
    for (const Design& d : designs) {
        d.dialog->kind = d.kind;
        d.dialog->title = QString::fromUtf8(d.title);
        d.dialog->filter = QString::fromUtf8(d.filter);
        d.dialog->defaultExt = QString::fromUtf8(d.defaultExt);
        d.dialog->overwritePrompt = d.overwritePrompt;
        d.dialog->fileMustExist = d.fileMustExist;
    }
}

// Pointers to the form's own members, so whatever the reader sets stays in these dialogs;
// ODfmsxdos is not among them.
prefs::FileDialogs TForm1::fileDialogs() {
    return {&ODCart1, &ODCart2, &ODDiska, &ODDiskb, &ODCas, &OpenDialog1, &SaveDialog1};
}

// Loads an option file straight into the widgets through the same controls_ binding that startup
// uses.
void TForm1::LoadOptions(platform::TextReader& in) { launch::LoadOptions(controls_, in); }

// The help page is looked up in the executable's folder, not in the preferences folder or the
// current directory.
QString TForm1::HelpFilePath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Pelarune.html");
}

// A name with no matching child widget is skipped, so renaming a widget in the .ui file silently
// drops its size.
void TForm1::applyFonts() {
    for (const PixelFont& entry : kPixelFonts) {
        auto* widget = findChild<QWidget*>(QLatin1String(entry.name));
        if (!widget) continue;
        QFont font;  // only the size is set; the family comes from the window
        font.setPixelSize(entry.pixels);
        widget->setFont(font);
    }
}

// Copies the widget pointers made by setupUi into controls_, through which the launch code reads
// and sets the settings; a widget not assigned here cannot be reached that way.
void TForm1::fillControls() {
    launch::LaunchControls& c = controls_;
    c.Cart1Name = Cart1Name;
    c.Cart2Name = Cart2Name;
    c.DriveAName = DriveAName;
    c.DriveBName = DriveBName;
    c.CasName = CasName;
    c.CmbRom1 = CmbRom1;
    c.CmbRom2 = CmbRom2;
    c.RadioNTSC = RadioNTSC;
    c.RadioPAL = RadioPAL;
    c.RadioMSX1 = RadioMSX1;
    c.RadioMSX2 = RadioMSX2;
    c.RadioMSX2a = RadioMSX2a;
    c.BarCpuSpeed = BarCpuSpeed;
    c.EditCpuSpeed = EditCpuSpeed;

    c.RadioFM0 = RadioFM0;
    c.RadioFM1 = RadioFM1;
    c.RadioFM2 = RadioFM2;
    c.RadioFM3 = RadioFM3;
    c.RadioSCC0 = RadioSCC0;
    c.RadioSCC1 = RadioSCC1;
    c.RadioOngen0 = RadioOngen0;
    c.RadioOngen1 = RadioOngen1;
    c.RadioOngen2 = RadioOngen2;
    c.RadioOngen3 = RadioOngen3;
    c.RadioOngen4 = RadioOngen4;
    c.RadioOngen5 = RadioOngen5;
    c.RadioOngen255 = RadioOngen255;
    c.BarSoundQuality = BarSoundQuality;
    c.BarStereo = BarStereo;
    c.EditStereo = EditStereo;
    c.BarReverb = BarReverb;
    c.EditReverb = EditReverb;
    c.BarChorus = BarChorus;
    c.EditChorus = EditChorus;
    c.EditSpeakerChannels = EditSpeakerChannels;

    c.RadioVideo0 = RadioVideo0;
    c.RadioVideo1 = RadioVideo1;
    c.RadioVideo2 = RadioVideo2;
    c.RadioVideo3 = RadioVideo3;
    c.RadioAdjust0 = RadioAdjust0;
    c.RadioAdjust1 = RadioAdjust1;
    c.RadioAdjust2 = RadioAdjust2;
    c.RadioAdjust3 = RadioAdjust3;
    c.RadioRam4 = RadioRam4;
    c.RadioRam8 = RadioRam8;
    c.RadioRam16 = RadioRam16;
    c.RadioVram2 = RadioVram2;
    c.RadioVram4 = RadioVram4;
    c.RadioVram8 = RadioVram8;
    c.CheckVGA = CheckVGA;
    c.CheckSync = CheckSync;
    c.CheckSprite = CheckSprite;
    c.CheckSwapButtons = CheckSwapButtons;
    c.EditUperiod = EditUperiod;
    c.EditMaxSpeed = EditMaxSpeed;
    c.MemoOtherOption = MemoOtherOption;
    // A callback, so code holding only controls_ can call back into the form after changing
    // values.
    c.UpdateSoundControls = [this] { UpdateSoundControls(); };
}

// Assigns each widget's callback member to the handler of the matching name; these run directly
// when the widget fires them.
void TForm1::wireEvents() {
    BunStart->onClick = [this] { BunStartClick(); };
    BtnSave->onClick = [this] { BtnSaveClick(); };
    BtnLoad->onClick = [this] { BtnLoadClick(); };
    BtnQuit->onClick = [this] { BtnQuitClick(); };

    Cart1Name->onDblClick = [this] { Cart1NameDblClick(); };
    Cart2Name->onDblClick = [this] { Cart2NameDblClick(); };
    DriveAName->onDblClick = [this] { DriveANameDblClick(); };
    DriveBName->onDblClick = [this] { DriveBNameDblClick(); };
    CasName->onDblClick = [this] { CasNameDblClick(); };
    BtnCart1Browse->onClick = [this] { BtnCart1BrowseClick(); };
    BtnCart2Browse->onClick = [this] { BtnCart2BrowseClick(); };
    BtnDiskABrowse->onClick = [this] { BtnDiskABrowseClick(); };
    BtnDiskBBrowse->onClick = [this] { BtnDiskBBrowseClick(); };
    BtnCasBrowse->onClick = [this] { BtnCasBrowseClick(); };
    BtnCart1Clear->onClick = [this] { BtnCart1ClearClick(); };
    BtnCart2Clear->onClick = [this] { BtnCart2ClearClick(); };
    BtnDiskAClear->onClick = [this] { BtnDiskAClearClick(); };
    BtnDiskBClear->onClick = [this] { BtnDiskBClearClick(); };
    BtnCasClear->onClick = [this] { BtnCasClearClick(); };

    BarCpuSpeed->onChange = [this] { BarCpuSpeedChange(); };
    BtnCpuDown2->onClick = [this] { BtnCpuDown2Click(); };
    BtnCpuDown->onClick = [this] { BtnCpuDownClick(); };
    BtnCpuUp->onClick = [this] { BtnCpuUpClick(); };
    BtnCpuUp2->onClick = [this] { BtnCpuUp2Click(); };
    EditCpuSpeed->onKeyPress = [this](char key) { EditCpuSpeedKeyPress(key); };
    EditCpuSpeed->onExit = [this] { EditCpuSpeedExit(); };
    EditMaxSpeed->onKeyPress = [this](char key) { EditMaxSpeedKeyPress(key); };
    EditMaxSpeed->onExit = [this] { EditMaxSpeedExit(); };
    Button3->onClick = [this] { Button3Click(); };
    EditUperiod->onKeyPress = [this](char key) { EditUperiodKeyPress(key); };
    EditUperiod->onExit = [this] { EditUperiodExit(); };
    Button1->onClick = [this] { Button1Click(); };
    Button2->onClick = [this] { Button2Click(); };
    BarStereo->onChange = [this] { BarStereoChange(); };
    BarReverb->onChange = [this] { BarReverbChange(); };
    BarChorus->onChange = [this] { BarChorusChange(); };
    EditStereo->onChange = [this] { EditStereoChange(); };
    EditReverb->onChange = [this] { EditReverbChange(); };
    EditChorus->onChange = [this] { EditChorusChange(); };

    RadioOngen0->onClick = [this] { RadioOngen0Click(); };
    RadioOngen1->onClick = [this] { RadioOngen1Click(); };
    RadioOngen2->onClick = [this] { RadioOngen2Click(); };
    RadioOngen3->onClick = [this] { RadioOngen3Click(); };
    RadioOngen4->onClick = [this] { RadioOngen4Click(); };
    RadioOngen5->onClick = [this] { RadioOngen5Click(); };
    RadioOngen255->onClick = [this] { RadioOngen255Click(); };
    RadioMSX1->onClick = [this] { RadioMSX1Click(); };
    RadioMSX2->onClick = [this] { RadioMSX2Click(); };
    RadioMSX2a->onClick = [this] { RadioMSX2aClick(); };

    // Each menu action's triggered signal hands its handler to platform::Dispatch instead of
    // running it inside the signal; passing this as the context object drops the connection when
    // the form is destroyed.
    const auto menu = [this](QAction* item, void (TForm1::*handler)()) {
        connect(item, &QAction::triggered, this, [this, handler] { platform::Dispatch([this, handler] { (this->*handler)(); }); });
    };
    menu(MenuLoad, &TForm1::MenuLoadClick);
    menu(MenuSave, &TForm1::MenuSaveClick);
    menu(R1, &TForm1::R1Click);
    menu(MenuExit, &TForm1::MenuExitClick);
    menu(N4, &TForm1::N4Click);
    menu(MenuPathSet, &TForm1::MenuPathSetClick);
    menu(ROM1, &TForm1::ROM1Click);
    menu(DISK1, &TForm1::DISK1Click);
    menu(CAS1, &TForm1::CAS1Click);
    menu(MenuDefaultSet, &TForm1::MenuDefaultSetClick);
    menu(List1, &TForm1::List1Click);
    menu(About1, &TForm1::About1Click);
}
