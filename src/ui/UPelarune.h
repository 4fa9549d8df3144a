#pragma once
// The main window: every launch setting on three pages, four command buttons
// and the menu bar. The design lives in TForm1.ui; this class adds the event
// wiring and the handlers.
#include "launch/launch_controls.h"
#include "platform/services.h"
#include "platform/text_stream.h"
#include "prefs/preferences_file.h"
#include "ui_TForm1.h"

#include <string>

#include <QMainWindow>

class TForm1 : public QMainWindow, public Ui::TForm1 {
    Q_OBJECT
public:
    // Reads the preferences file beside the executable.
    explicit TForm1(QWidget* parent = nullptr);
    // Reads the given preferences file instead (tests keep theirs apart).
    explicit TForm1(const QString& preferencesFile, QWidget* parent = nullptr);

    // Runs once all controls exist, before the window is first shown.
    void FormCreate();

    const launch::LaunchControls& controls() const { return controls_; }
    prefs::PreferenceStrings& preferenceStrings() { return prefs_; }
    const QString& preferencesFile() const { return preferencesFile_; }

    // The file dialogs; each keeps its last chosen name while the window lives.
    platform::FileDialog ODCart1;
    platform::FileDialog ODCart2;
    platform::FileDialog ODDiska;
    platform::FileDialog ODDiskb;
    platform::FileDialog ODCas;
    platform::FileDialog ODfmsxdos;
    platform::FileDialog SaveDialog1;
    platform::FileDialog OpenDialog1;

    // The program's manual, an HTML file beside the executable.
    static QString HelpFilePath();

private:
    void LoadOptions(platform::TextReader& in);
    void UpdateSoundControls();
    void ApplyVersionDefaults();

    prefs::FileDialogs fileDialogs();
    bool BrowseMediaSlot(platform::FileDialog& dialog, std::string& folder);
    void StepCpuSpeed(int step);
    void ApplyMaxSpeed();
    void SaveSettings();
    void LoadSettings();

    void initDialogs();
    void applyFonts();
    void fillControls();
    void wireEvents();

    void BunStartClick();
    void BtnSaveClick();
    void BtnLoadClick();
    void BtnQuitClick();

    void Cart1NameDblClick();
    void Cart2NameDblClick();
    void DriveANameDblClick();
    void DriveBNameDblClick();
    void CasNameDblClick();
    void BtnCart1BrowseClick();
    void BtnCart2BrowseClick();
    void BtnDiskABrowseClick();
    void BtnDiskBBrowseClick();
    void BtnCasBrowseClick();
    void BtnCart1ClearClick();
    void BtnCart2ClearClick();
    void BtnDiskAClearClick();
    void BtnDiskBClearClick();
    void BtnCasClearClick();

    void BarCpuSpeedChange();
    void BtnCpuDown2Click();
    void BtnCpuDownClick();
    void BtnCpuUpClick();
    void BtnCpuUp2Click();
    void EditCpuSpeedKeyPress(char key);
    void EditCpuSpeedExit();
    void EditMaxSpeedKeyPress(char key);
    void EditMaxSpeedExit();
    void Button3Click();
    void EditUperiodKeyPress(char key);
    void EditUperiodExit();
    void Button1Click();
    void Button2Click();
    void BarStereoChange();
    void BarReverbChange();
    void BarChorusChange();
    void EditStereoChange();
    void EditReverbChange();
    void EditChorusChange();

    void RadioOngen0Click();
    void RadioOngen1Click();
    void RadioOngen2Click();
    void RadioOngen3Click();
    void RadioOngen4Click();
    void RadioOngen5Click();
    void RadioOngen255Click();
    void RadioMSX1Click();
    void RadioMSX2Click();
    void RadioMSX2aClick();

    void MenuLoadClick();
    void MenuSaveClick();
    void R1Click();
    void MenuExitClick();
    void N4Click();
    void MenuPathSetClick();
    void ROM1Click();
    void DISK1Click();
    void CAS1Click();
    void MenuDefaultSetClick();
    void List1Click();
    void About1Click();

    launch::LaunchControls controls_;
    prefs::PreferenceStrings prefs_;
    QString preferencesFile_;
};

extern TForm1* Form1;
