// Run with the real DOSBox, headless (SDL's dummy video and audio drivers).
// A small DOS program built by nasm from dos_standin.asm stands in for
// fmsx-dos.exe: it reads its response file, opens every medium named there,
// writes into the disk images, makes D:\CART1.SAV or reads it back, and
// records what it saw in SEEN.TXT.
// Label "dosbox": `ctest -L dosbox` runs these alone, `ctest -LE dosbox` skips them.
#include "launch/run.h"
#include "launch/staging.h"
#include "platform/bytes.h"
#include "platform/controls.h"
#include "platform/programs.h"
#include "support/scripted_services.h"
#include "support/test_files.h"
#include "ui/main_window.h"
#include "ui/window_parts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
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

// How long one run may take before its DOSBox is killed and the test fails.
constexpr int kRunTimeLimitMs = 30000;

class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value) : name_(name), saved_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
        qputenv(name, value);
    }
    ~ScopedEnv() {
        if (had_) {
            qputenv(name_, saved_);
        } else {
            qunsetenv(name_);
        }
    }

private:
    const char* name_;
    QByteArray saved_;
    bool had_;
};

class DosBoxRun : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        runtime = temp.path() + "/runtime";
        ASSERT_TRUE(QDir().mkpath(runtime));
        runtimeEnv.emplace("XDG_RUNTIME_DIR", QFile::encodeName(runtime));

        emulatorFolder = temp.path() + Q("/エミュレータ の フォルダ (fMSX 1.6b2)");
        ASSERT_TRUE(QDir().mkpath(emulatorFolder));
        ASSERT_TRUE(QFile::copy(QStringLiteral(PELARUNE_DOS_STANDIN), emulatorFolder + "/fmsx-dos.exe"));

        const QString mediaFolder = temp.path() + Q("/MSX イメージ 置き場/とても とても 長い 名前の フォルダ");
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
        for (int i = 0; i < 5; ++i) {
            media[i] = mediaFolder + "/" + Q(names[i]);
            WriteFileBytes(media[i], contents[i]);
        }

        form.emplace(temp.path() + "/Pelarune.dat");  // no DOS environment set: the defaults
        form->preferenceStrings().emulatorPath = platform::ToBytes(emulatorFolder + "/fmsx-dos.exe");
        Part<platform::Edit>(*form, "cartridge1Edit")->setText(media[0]);
        Part<platform::Edit>(*form, "cartridge2Edit")->setText(media[1]);
        Part<platform::Edit>(*form, "driveAEdit")->setText(media[2]);
        Part<platform::Edit>(*form, "driveBEdit")->setText(media[3]);
        Part<platform::Edit>(*form, "tapeEdit")->setText(media[4]);
        Services().realStarts = true;
        previousDir = QDir::currentPath();
    }

    void TearDown() override {
        // A DOSBox that outlived its test is stopped.
        for (const QString& folder : runFolders()) {
            if (const qint64 pid = ownerOf(stagingRoot() + "/" + folder); platform::ProcessIsRunning(pid)) {
                ::kill(static_cast<pid_t>(pid), SIGKILL);
            }
        }
        QDir::setCurrent(previousDir);
    }

    QString stagingRoot() const { return runtime + "/pelarune"; }
    QStringList runFolders() const {
        return QDir(stagingRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    static qint64 ownerOf(const QString& folder) {
        return QByteArray::fromStdString(FileBytes(folder + "/dosbox.pid").value_or("0")).trimmed().toLongLong();
    }

    // The one run folder there is now; waits for its DOSBox to end by itself,
    // and kills it once the time limit is over.
    ::testing::AssertionResult dosboxEnds(const QString& folder) {
        const qint64 pid = ownerOf(folder);
        if (pid <= 0) return ::testing::AssertionFailure() << "no DOSBox recorded in " << folder.toStdString();
        if (QTest::qWaitFor([pid] { return !platform::ProcessIsRunning(pid); }, kRunTimeLimitMs)) {
            return ::testing::AssertionSuccess();
        }
        ::kill(static_cast<pid_t>(pid), SIGKILL);
        return ::testing::AssertionFailure() << "DOSBox " << pid << " still ran after " << kRunTimeLimitMs << " ms";
    }

    std::string seen() const { return FileBytes(emulatorFolder + "/SEEN.TXT").value_or("<no SEEN.TXT>"); }
    void forgetSeen() const { QFile::remove(emulatorFolder + "/SEEN.TXT"); }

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

    ScopedEnv videoEnv{"SDL_VIDEODRIVER", "dummy"};
    ScopedEnv audioEnv{"SDL_AUDIODRIVER", "dummy"};
    QTemporaryDir temp;
    std::optional<ScopedEnv> runtimeEnv;
    QString runtime, emulatorFolder, previousDir;
    QString media[5];
    std::optional<MainWindow> form;
};

TEST_F(DosBoxRun, TheRunButtonRunsTheEmulatorInsideDosBoxWithEveryMediumReadableAndWritable) {
    QTest::mouseClick(Part<platform::Button>(*form, "runButton"), Qt::LeftButton);
    EXPECT_EQ(Services().beeps, 0);
    EXPECT_TRUE(Services().messages.empty()) << Services().messages.front().toStdString();
    ASSERT_EQ(Services().starts.size(), 1u);
    EXPECT_EQ(QFileInfo(Services().starts[0].program).fileName(), "dosbox");
    const QStringList folders = runFolders();
    ASSERT_EQ(folders.size(), 1);
    ASSERT_TRUE(dosboxEnds(stagingRoot() + "/" + folders[0]));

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
    EXPECT_TRUE(runFolders().isEmpty());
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

    QTest::keyClick(Part<platform::Memo>(*form, "otherOptionsMemo"), Qt::Key_F5);
    QStringList folders = runFolders();
    ASSERT_EQ(folders.size(), 1);
    const QString first = folders[0];
    ASSERT_TRUE(dosboxEnds(stagingRoot() + "/" + first));
    EXPECT_EQ(seen(), EverythingSeen("DISK-A-ORIGINAL-", "DISK-B-ORIGINAL-"));

    forgetSeen();
    Part<QAction>(*form, "runAction")->trigger();
    folders = runFolders();
    ASSERT_EQ(folders.size(), 1) << "the first run's folder went when the second run began";
    EXPECT_NE(folders[0], first);
    ASSERT_TRUE(dosboxEnds(stagingRoot() + "/" + folders[0]));
    // The first run's file went beside the cartridge, and the second run's
    // emulator found it again on D:.
    EXPECT_EQ(seen(), EverythingSeen("DOSWROTERIGINAL-", "DOSWROTERIGINAL-", kReadSave));
    EXPECT_EQ(Services().starts.size(), 2u);
    EXPECT_TRUE(Services().messages.empty());

    launch::RemoveUnusedStagingFolders();
    EXPECT_TRUE(runFolders().isEmpty());
    EXPECT_EQ(FileBytes(cartridgeSave()), "BATTERY-RAM-0001-rest");
    QStringList expected{QFileInfo(cartridgeSave()).fileName()};
    for (const QString& medium : media) expected << QFileInfo(medium).fileName();
    expected.sort();
    QStringList beside = QFileInfo(media[0]).dir().entryList(QDir::Files);
    beside.sort();
    EXPECT_EQ(beside, expected) << "read back through its link, the file was not copied again";
}

TEST_F(DosBoxRun, TheUsersConfigurationChosenInTheMenuIsReadAfterTheGeneratedOne) {
    const QString shared = temp.path() + "/shared";
    ASSERT_TRUE(QDir().mkpath(shared));
    const QString config = temp.path() + Q("/私の DOSBox 設定.conf");
    WriteFileBytes(config, "[autoexec]\nmount e \"" + platform::ToBytes(shared) + "\"\necho user> E:\\USER.TXT\n");
    Services().fileAnswers.push_back(config);
    Part<QAction>(*form, "dosboxConfigAction")->trigger();
    ASSERT_EQ(form->dosEnvironment().dosboxConfig, config);

    QTest::mouseClick(Part<platform::Button>(*form, "runButton"), Qt::LeftButton);
    ASSERT_EQ(runFolders().size(), 1);
    ASSERT_TRUE(dosboxEnds(stagingRoot() + "/" + runFolders()[0]));
    EXPECT_EQ(FileBytes(shared + "/USER.TXT"), "user\r\n");
    EXPECT_EQ(seen(), EverythingSeen("DISK-A-ORIGINAL-", "DISK-B-ORIGINAL-"));
}

}  // namespace
