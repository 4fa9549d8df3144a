// The DOS environment: kept in Pelarune.ini beside Pelarune.dat, set from the
// Settings menu, read back by the next window.
#include "prefs/dos_environment_setting.h"
#include "prefs/program_settings.h"
#include "support/scripted_services.h"
#include "support/test_files.h"
#include "ui/main_window.h"
#include "ui/window_parts.h"

#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

using testing_support::Part;

using launch::DosEnvironment;
using launch::StartMode;
using testing_support::FileBytes;
using testing_support::Services;
using testing_support::WriteFileBytes;

// Source literals are UTF-8, so non-ASCII paths and dialog titles must be decoded as UTF-8 to
// compare equal.
QString Q(const char* text) { return QString::fromUtf8(text); }

// Each test gets its own temporary folder. The preferences path inside it is only a name, since
// that file exists only where a test writes it.
class DosEnvironmentSetting : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const char* name) const { return dir.filePath(Q(name)); }
    QString preferences() const { return path("Pelarune.dat"); }

    QTemporaryDir dir;
};

// A default DosEnvironment means automatic start. The window starts with the same default, and
// neither reading creates the settings file.
TEST_F(DosEnvironmentSetting, WithoutAFileItIsAutomaticWithDosBoxFromPath) {
    EXPECT_EQ(prefs::ReadDosEnvironment(preferences()), DosEnvironment());
    EXPECT_EQ(DosEnvironment().startMode, StartMode::Automatic);
    MainWindow form(preferences());
    EXPECT_EQ(form.dosEnvironment(), DosEnvironment());
    EXPECT_FALSE(QFileInfo::exists(prefs::ProgramSettingsPath(preferences()))) << "reading writes nothing";
}

// Four environments are written and read back in turn, covering each mode and paths that are empty
// or hold non-ASCII text and spaces. The last one is automatic, which is why the ini text is
// searched for StartMode=automatic.
TEST_F(DosEnvironmentSetting, WhatIsWrittenIsReadBackAndPelaruneDatIsNotTouched) {
    WriteFileBytes(preferences(), "unchanged\r\n");
    for (const DosEnvironment& dos : {
             DosEnvironment{StartMode::OpenMsx, {}, {}, Q("/opt/エミュ/openmsx"), Q("C-BIOS_MSX2+")},
             DosEnvironment{StartMode::Direct, {}, {}},
             DosEnvironment{StartMode::DosBox, Q("/opt/DOS 箱/dosbox-x"), Q("/home/ユーザー/my dosbox.conf")},
             DosEnvironment{StartMode::Automatic, Q("/usr/bin/dosbox"), {}},
         }) {
        const platform::Status written = prefs::WriteDosEnvironment(preferences(), dos);
        ASSERT_TRUE(written.ok()) << written;
        EXPECT_EQ(prefs::ReadDosEnvironment(preferences()), dos);
    }
    // The preferences file given as the base path keeps its exact bytes, CRLF included.
    EXPECT_EQ(FileBytes(preferences()), "unchanged\r\n");
    const std::string ini = FileBytes(path("Pelarune.ini")).value_or("<missing>");
    EXPECT_NE(ini.find("[DosEnvironment]"), std::string::npos) << ini;
    EXPECT_NE(ini.find("StartMode=automatic"), std::string::npos) << ini;
}

// Keys of other groups survive a write, and an unknown start mode reads as automatic rather than
// failing.
TEST_F(DosEnvironmentSetting, OtherSettingsInTheFileStayAndAnUnknownModeIsAutomatic) {
    {
        QSettings ini(path("Pelarune.ini"), QSettings::IniFormat);
        ini.setValue("Recent/Disk1", "/disks/a.dsk");
        ini.setValue("DosEnvironment/StartMode", "sideways");
    }
    EXPECT_EQ(prefs::ReadDosEnvironment(preferences()).startMode, StartMode::Automatic);
    ASSERT_TRUE(prefs::WriteDosEnvironment(preferences(), {StartMode::DosBox, {}, {}}).ok());
    QSettings ini(path("Pelarune.ini"), QSettings::IniFormat);
    EXPECT_EQ(ini.value("Recent/Disk1").toString(), "/disks/a.dsk");
    // The mode is stored as a lowercase word.
    EXPECT_EQ(ini.value("DosEnvironment/StartMode").toString(), "dosbox");
}

// Three windows in turn share one settings file. The first sets DOSBox mode and both files through
// dialogs; the second sees that, clears the files and switches to direct; the third sees the
// result.
TEST_F(DosEnvironmentSetting, TheMenuSetsEachPartStoresItAndTheNextWindowReadsItBack) {
    const QString dosbox = path("DOS 箱/dosbox");
    const QString config = path("私の.conf");
    {
        MainWindow form(preferences());
        Part<QAction>(form, "startThroughDosBoxAction")->trigger();
        EXPECT_TRUE(Part<QAction>(form, "startThroughDosBoxAction")->isChecked());
        EXPECT_FALSE(Part<QAction>(form, "startAutomaticAction")->isChecked());

        // The two queued answers are used in order by the two dialogs triggered next.
        Services().fileAnswers = {dosbox, config};
        Part<QAction>(form, "dosboxLocationAction")->trigger();
        Part<QAction>(form, "dosboxConfigAction")->trigger();
        ASSERT_EQ(Services().dialogs.size(), 2u);
        EXPECT_EQ(Services().dialogs[0].dialog.title, Q("DOSBoxを選択してください"));
        EXPECT_TRUE(Services().dialogs[0].dialog.fileMustExist);
        EXPECT_EQ(Services().dialogs[1].dialog.title, Q("DOSBoxの設定ファイルを選択してください"));
        EXPECT_EQ(Services().dialogs[1].dialog.filter, Q("DOSBoxの設定ファイル|*.conf|すべてのファイル|*"));
        EXPECT_EQ(form.dosEnvironment(), (DosEnvironment{StartMode::DosBox, dosbox, config}));

        // Cancelling a dialog keeps what was chosen; the dialog offers it again.
        Part<QAction>(form, "dosboxLocationAction")->trigger();
        // This third dialog has no scripted answer, so it cancels; the dialog was still offered
        // the current program path as its file name.
        EXPECT_EQ(Services().dialogs.back().dialog.fileName, dosbox);
        EXPECT_EQ(form.dosEnvironment().dosboxProgram, dosbox);
    }
    {
        MainWindow form(preferences());
        EXPECT_EQ(form.dosEnvironment(), (DosEnvironment{StartMode::DosBox, dosbox, config}));
        EXPECT_TRUE(Part<QAction>(form, "startThroughDosBoxAction")->isChecked());

        // Reset clears both the program and its configuration, as the expected environment below
        // shows.
        Part<QAction>(form, "dosboxResetAction")->trigger();
        Part<QAction>(form, "startDirectAction")->trigger();
        EXPECT_EQ(form.dosEnvironment(), (DosEnvironment{StartMode::Direct, {}, {}}));
    }
    MainWindow form(preferences());
    EXPECT_EQ(form.dosEnvironment(), (DosEnvironment{StartMode::Direct, {}, {}}));
    EXPECT_TRUE(Part<QAction>(form, "startDirectAction")->isChecked());
    // There is no beep and no message, since every write succeeded.
    EXPECT_EQ(Services().beeps, 0);
    EXPECT_TRUE(Services().messages.empty());
    EXPECT_FALSE(QFileInfo::exists(preferences())) << "Pelarune.dat is written by make-default only";
}

// b sets the program and a sets DOSBox mode. b's reset then clears only the program, and a's mode
// survives, so a change is not written as b's whole stale state.
TEST_F(DosEnvironmentSetting, TwoCopiesOfTheProgramKeepEachOthersChanges) {
    MainWindow a(preferences());
    MainWindow b(preferences());
    Services().fileAnswers = {path("dosbox")};
    Part<QAction>(b, "dosboxLocationAction")->trigger();
    Part<QAction>(a, "startThroughDosBoxAction")->trigger();
    // B still shows the automatic mode; clearing its DOSBox must not bring that back.
    Part<QAction>(b, "dosboxResetAction")->trigger();
    EXPECT_EQ(prefs::ReadDosEnvironment(preferences()), (DosEnvironment{StartMode::DosBox, {}, {}}));
    EXPECT_TRUE(Services().messages.empty());
}

TEST_F(DosEnvironmentSetting, AFailedWriteIsReportedAndTheSettingHoldsUntilTheProgramEnds) {
    // A plain file where a folder is needed makes the settings path unwritable.
    WriteFileBytes(path("a file"), "in the way");
    const QString unreachable = path("a file/Pelarune.dat");
    const platform::Status written = prefs::WriteDosEnvironment(unreachable, {StartMode::Direct, {}, {}});
    ASSERT_FALSE(written.ok());
    EXPECT_FALSE(written.failure().reason.isEmpty());
    // The message must end with the reason followed by the note that the setting lasts only until
    // the program ends.
    EXPECT_TRUE(written.failure().message.endsWith(written.failure().reason + Q("\nこの設定は、Pelaruneを終了するまでの間だけ使われます。")))
        << written;
    // Writing the setting itself neither beeps nor shows anything; reporting the failure is left
    // to the window.
    EXPECT_EQ(Services().beeps, 0) << "only the window shows it";

    MainWindow form(unreachable);
    Part<QAction>(form, "startDirectAction")->trigger();
    // The window beeps once and shows one message that begins with a heading, the settings file
    // path and a newline.
    EXPECT_EQ(Services().beeps, 1);
    ASSERT_EQ(Services().messages.size(), 1u);
    EXPECT_TRUE(Services().messages[0].startsWith(Q("DOS環境の設定を保存できませんでした。\n") +
                                                  prefs::ProgramSettingsPath(unreachable) + "\n"))
        << Services().messages[0].toStdString();
    EXPECT_TRUE(Services().messages[0].contains(Q("Pelaruneを終了するまでの間だけ")));
    // Even though the write failed, the window keeps the chosen mode and its checked action.
    EXPECT_EQ(form.dosEnvironment().startMode, StartMode::Direct);
    EXPECT_TRUE(Part<QAction>(form, "startDirectAction")->isChecked());
}

}  // namespace
