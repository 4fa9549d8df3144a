// The window's Run through the real DOSBox, headless. A small DOS program
// built by nasm from dos_standin.asm stands in for fmsx-dos.exe: it reads its
// response file, opens every medium named there, writes into the disk
// images, makes D:\CART1.SAV or reads it back, and records what it saw in
// SEEN.TXT.
// Label "dosbox": `ctest -L dosbox` runs these alone, `ctest -LE dosbox` skips them.
#include "run_waiting.h"
#include "launch/staging.h"
#include "platform/bytes.h"
#include "support/real_dosbox.h"
#include "support/scripted_services.h"
#include "support/test_files.h"
#include "ui/main_window.h"
#include "ui/window_parts.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#ifndef PELARUNE_DOS_STANDIN
#error "PELARUNE_DOS_STANDIN names the assembled stand-in emulator"
#endif

namespace {

using testing_support::FileBytes;
using testing_support::Part;
using testing_support::Services;
using testing_support::WriteFileBytes;

QString Q(const char* text) { return QString::fromUtf8(text); }

class DosBoxRun : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dosbox.temp.isValid());
        const QString top = dosbox.temp.path();
        emulatorFolder = top + Q("/エミュレータ の フォルダ (fMSX 1.6b2)");
        ASSERT_TRUE(QDir().mkpath(emulatorFolder));
        ASSERT_TRUE(QFile::copy(QStringLiteral(PELARUNE_DOS_STANDIN), emulatorFolder + "/fmsx-dos.exe"));

        const QString mediaFolder = top + Q("/MSX イメージ 置き場/とても とても 長い 名前の フォルダ");
        ASSERT_TRUE(QDir().mkpath(mediaFolder));
        const char* const names[] = {
            "ゲーム カートリッジ その1 とても とても とても 長い 名前の イメージ.rom",
            "cartridge two with blanks.rom",
            "ディスク A 起動用 (1枚目).dsk",
            "ディスク B データ用 (2枚目).dsk",
            "カセット テープ.cas",
        };
        const char* const contents[] = {"CARTRIDGE-ONE-1-rest", "CARTRIDGE-TWO-22-rest", "DISK-A-ORIGINAL-rest",
                                        "DISK-B-ORIGINAL-rest", "TAPE-CASSETTE-33-rest"};
        const char* const fields[] = {"cartridge1Edit", "cartridge2Edit", "driveAEdit", "driveBEdit", "tapeEdit"};
        form.emplace(top + "/Pelarune.dat");  // no DOS environment set: the defaults
        form->preferenceStrings().emulatorPath = platform::ToBytes(emulatorFolder + "/fmsx-dos.exe");
        for (int i = 0; i < 5; ++i) {
            media[i] = mediaFolder + "/" + Q(names[i]);
            WriteFileBytes(media[i], contents[i]);
            Part<QLineEdit>(*form, fields[i])->setText(media[i]);
        }
        Services().realStarts = true;
    }

    QString runFolder(int i = 0) const { return dosbox.stagingRoot() + "/" + dosbox.runFolders().value(i); }
    std::string seen() const { return FileBytes(emulatorFolder + "/SEEN.TXT").value_or("<no SEEN.TXT>"); }
    void forgetSeen() const { QFile::remove(emulatorFolder + "/SEEN.TXT"); }
    void clickRun() {
        static_cast<void>(testing_support::AndWaitForRun(
            *form, [&] { QTest::mouseClick(Part<QPushButton>(*form, "runButton"), Qt::LeftButton); }));
    }

    // What the stand-in records when it read every medium and wrote both disks.
    static std::string EverythingSeen(const char* diskA, const char* diskB, const char* saveFile = kMadeSave) {
        return std::string("ARGS @D:\\PELARUNE.TMP\r\n"
                           "CWD C:\\\r\n"
                           "OPEN D:\\DISKA.DSK ") + diskA + "\r\n"
               "WROTE D:\\DISKA.DSK\r\n"
               "OPEN D:\\DISKB.DSK " + diskB + "\r\n"
               "WROTE D:\\DISKB.DSK\r\n"
               "OPEN D:\\CART1.ROM CARTRIDGE-ONE-1-\r\n"
               "OPEN D:\\CART2.ROM CARTRIDGE-TWO-22\r\n"
               "OPEN D:\\TAPE.CAS TAPE-CASSETTE-33\r\n" +
               saveFile + "END\r\n";
    }
    static constexpr char kMadeSave[] = "MADE D:\\CART1.SAV\r\n";
    static constexpr char kReadSave[] = "SAVE D:\\CART1.SAV BATTERY-RAM-0001\r\n";
    // Where the file the stand-in made belongs: beside the cartridge, under its name.
    QString cartridgeSave() const { return media[0].chopped(4) + ".sav"; }

    testing_support::RealDosBox dosbox;
    QString emulatorFolder;
    QString media[5];
    std::optional<MainWindow> form;
};

TEST_F(DosBoxRun, TheRunButtonRunsTheEmulatorInsideDosBoxWithEveryMediumReadableAndWritable) {
    clickRun();
    EXPECT_EQ(Services().beeps, 0);
    EXPECT_TRUE(Services().messages.empty()) << Services().messages.front().toStdString();
    ASSERT_EQ(Services().starts.size(), 1u);
    EXPECT_EQ(QFileInfo(Services().starts[0].program).fileName(), "dosbox");
    ASSERT_EQ(dosbox.runFolders().size(), 1);
    ASSERT_TRUE(dosbox.dosboxEnds(runFolder()));

    EXPECT_EQ(seen(), EverythingSeen("DISK-A-ORIGINAL-", "DISK-B-ORIGINAL-"));
    // The writes reached the user's own files; the rest stays as it was.
    EXPECT_EQ(FileBytes(media[2]), "DOSWROTERIGINAL-rest");
    EXPECT_EQ(FileBytes(media[3]), "DOSWROTERIGINAL-rest");
    EXPECT_EQ(FileBytes(media[0]), "CARTRIDGE-ONE-1-rest");
    EXPECT_EQ(FileBytes(media[4]), "TAPE-CASSETTE-33-rest");

    // The emulator's own file waits on D: until its DOSBox has ended ...
    EXPECT_FALSE(QFileInfo::exists(cartridgeSave()));
    // ... and the sweep at the program's end moves it beside the cartridge and removes the folder.
    launch::RemoveUnusedStagingFolders();
    EXPECT_TRUE(dosbox.runFolders().isEmpty());
    EXPECT_EQ(FileBytes(cartridgeSave()), "BATTERY-RAM-0001-rest");
    EXPECT_EQ(FileBytes(media[2]), "DOSWROTERIGINAL-rest");
    // Pelarune.tmp beside the emulator says the same as the run's own copy did.
    EXPECT_NE(FileBytes(emulatorFolder + "/Pelarune.tmp").value_or("").find("\r\n\"D:\\CART1.ROM\"\r\n"),
              std::string::npos);
}

TEST_F(DosBoxRun, F5AndTheMenuRunItTooAndEachRunRemovesTheFolderOfTheRunBefore) {
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&*form));

    static_cast<void>(testing_support::AndWaitForRun(
        *form, [&] { QTest::keyClick(Part<QPlainTextEdit>(*form, "otherOptionsMemo"), Qt::Key_F5); }));
    ASSERT_EQ(dosbox.runFolders().size(), 1);
    const QString first = dosbox.runFolders()[0];
    ASSERT_TRUE(dosbox.dosboxEnds(runFolder()));
    EXPECT_EQ(seen(), EverythingSeen("DISK-A-ORIGINAL-", "DISK-B-ORIGINAL-"));

    forgetSeen();
    static_cast<void>(testing_support::AndWaitForRun(*form, [&] { Part<QAction>(*form, "runAction")->trigger(); }));
    ASSERT_EQ(dosbox.runFolders().size(), 1) << "the first run's folder went when the second run began";
    EXPECT_NE(dosbox.runFolders()[0], first);
    ASSERT_TRUE(dosbox.dosboxEnds(runFolder()));
    // The first run's file went beside the cartridge, and the second run's
    // emulator found it again on D:.
    EXPECT_EQ(seen(), EverythingSeen("DOSWROTERIGINAL-", "DOSWROTERIGINAL-", kReadSave));
    EXPECT_EQ(Services().starts.size(), 2u);
    EXPECT_TRUE(Services().messages.empty());
    EXPECT_TRUE(Services().questions.empty()) << "the first DOSBox had ended: nothing to ask";

    launch::RemoveUnusedStagingFolders();
    EXPECT_TRUE(dosbox.runFolders().isEmpty());
    EXPECT_EQ(FileBytes(cartridgeSave()), "BATTERY-RAM-0001-rest");
    QStringList expected{QFileInfo(cartridgeSave()).fileName()};
    for (const QString& medium : media) expected << QFileInfo(medium).fileName();
    expected.sort();
    QStringList beside = QFileInfo(media[0]).dir().entryList(QDir::Files);
    beside.sort();
    EXPECT_EQ(beside, expected) << "read back through its link, the file was not copied again";
}

// 自動判別 has the generated configuration turn the Sound Blaster on; the
// chosen file, read after it, turns it off again: no BLASTER in DOS. (Its
// [autoexec] is left out like every other.)
TEST_F(DosBoxRun, TheConfigurationChosenInTheMenuIsReadAfterTheGeneratedOne) {
    ASSERT_TRUE(QFile::remove(emulatorFolder + "/fmsx-dos.exe"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(PELARUNE_ENV_STANDIN), emulatorFolder + "/fmsx-dos.exe"));
    const QString config = dosbox.temp.path() + Q("/私の DOSBox 設定.conf");
    WriteFileBytes(config, "[sblaster]\nsbtype=none\n[autoexec]\nexit\n");
    Services().fileAnswers.push_back(config);
    Part<QAction>(*form, "dosboxConfigAction")->trigger();
    ASSERT_EQ(form->dosEnvironment().dosboxConfig, config);

    clickRun();
    ASSERT_EQ(dosbox.runFolders().size(), 1);
    ASSERT_TRUE(dosbox.dosboxEnds(runFolder()));
    const QStringList environment =
        QString::fromStdString(FileBytes(emulatorFolder + "/ENV.TXT").value_or("<no ENV.TXT>")).split("\r\n");
    EXPECT_TRUE(environment.contains("COMSPEC=Z:\\COMMAND.COM")) << environment.join(' ').toStdString();
    EXPECT_TRUE(environment.filter(QRegularExpression("^BLASTER=")).isEmpty()) << environment.join(' ').toStdString();
    EXPECT_FALSE(environment.filter(QRegularExpression("^ULTRASND=")).isEmpty()) << "the rest as generated";
}

}  // namespace
