// Run with the real DOSBox, headless, as a user of DOSBox has it: with a
// configuration of their own in their home folder. Small DOS programs built
// by nasm stand in for fmsx-dos.exe (a .COM runs whatever its name):
// dos_standin.asm reads its response file and records what it saw in
// SEEN.TXT (built with SAVE_ANEW, it also writes its save anew and a file in
// a folder of its own on D:), exit_level.asm ends at once with an error level, env_dump.asm
// writes its DOS environment into ENV.TXT.
// Label "dosbox": `ctest -L dosbox` runs these alone, `ctest -LE dosbox` skips them.
#include "launch/run.h"
#include "support/run_to_outcome.h"
#include "launch/staging.h"
#include "platform/bytes.h"
#include "support/real_dosbox.h"
#include "support/scripted_services.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

#ifndef PELARUNE_DOS_STANDIN
#error "PELARUNE_DOS_STANDIN and the other stand-ins are assembled by the build"
#endif

namespace {

using testing_support::FileBytes;
using testing_support::RealDosBox;
using testing_support::AskTheUser;
using testing_support::Services;
using testing_support::WriteFileBytes;

class DosBoxSession : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dosbox.temp.isValid());
        emulatorFolder = dosbox.temp.path() + QString::fromUtf8("/fMSX の フォルダ");
        ASSERT_TRUE(QDir().mkpath(emulatorFolder));
        disk = dosbox.temp.path() + QString::fromUtf8("/ディスク.dsk");
        WriteFileBytes(disk, "DISK-A-ORIGINAL-rest");
        Services().realStarts = true;
    }

    // The stand-in becomes fmsx-dos.exe; Run as the window's Run does.
    bool run(const char* standin, const launch::LaunchSettings& settings = {}) {
        QFile::remove(emulatorFolder + "/fmsx-dos.exe");
        if (!QFile::copy(QString::fromUtf8(standin), emulatorFolder + "/fmsx-dos.exe")) return false;
        outcome = testing_support::RunToOutcome(platform::ToBytes(emulatorFolder + "/fmsx-dos.exe"), settings, {}, Services(), AskTheUser);
        return outcome.started();
    }

    // The file DOSBox reads as the user's own: ~/.dosbox/dosbox-<version>.conf.
    QString userConfig() const {
        QProcess probe;
        probe.start(QStandardPaths::findExecutable(QStringLiteral("dosbox")), {QStringLiteral("-version")});
        probe.waitForFinished();
        const QRegularExpressionMatch version =
            QRegularExpression(QStringLiteral("version ([^,\\s]+)")).match(QString::fromLocal8Bit(probe.readAll()));
        EXPECT_TRUE(version.hasMatch());
        QDir().mkpath(dosbox.home() + "/.dosbox");
        return dosbox.home() + "/.dosbox/dosbox-" + version.captured(1) + ".conf";
    }

    RealDosBox dosbox;
    QString emulatorFolder, disk;
    launch::RunOutcome outcome;
};

TEST_F(DosBoxSession, AUserConfigurationThatMountsDrivesIsReadFirstAndStillTheEmulatorRuns) {
    const QString elsewhere = dosbox.temp.path() + "/games";
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // As many users have it: their games folder as C: and D:, and C: current.
    WriteFileBytes(userConfig(), "[autoexec]\nmount c \"" + platform::ToBytes(elsewhere) + "\"\nmount d \"" +
                                     platform::ToBytes(elsewhere) + "\"\nc:\necho user> C:\\USER.TXT\n");
    launch::LaunchSettings settings;
    settings.driveA = disk;
    ASSERT_TRUE(run(PELARUNE_DOS_STANDIN, settings));
    EXPECT_TRUE(outcome.notice.isEmpty()) << outcome.notice.toStdString();
    ASSERT_TRUE(RealDosBox::DosBoxEnds(dosbox.onlyDosBox()));

    EXPECT_EQ(FileBytes(elsewhere + "/USER.TXT"), "user\r\n") << "the user's [autoexec] ran";
    const std::string seen = FileBytes(emulatorFolder + "/SEEN.TXT").value_or("<no SEEN.TXT>");
    EXPECT_EQ(seen.substr(0, seen.find("OPEN")), "ARGS @D:\\PELARUNE.TMP\r\nCWD C:\\\r\n") << seen;
    EXPECT_NE(seen.find("WROTE D:\\DISKA.DSK\r\n"), std::string::npos) << seen;
    EXPECT_EQ(FileBytes(disk), "DOSWROTERIGINAL-rest");
    EXPECT_FALSE(QFile::exists(elsewhere + "/SEEN.TXT"));
}

TEST_F(DosBoxSession, AnEmulatorEndingWithAnErrorKeepsDosBoxOpenUntilAKeyIsPressed) {
    const struct {
        const char* standin;
        bool stillOpen;
    } cases[] = {{PELARUNE_EXIT1_STANDIN, true}, {PELARUNE_EXIT0_STANDIN, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.standin);
        ASSERT_TRUE(run(c.standin));
        const qint64 pid = dosbox.onlyDosBox();
        ASSERT_GT(pid, 0);
        QTest::qWait(3000);
        EXPECT_EQ(platform::ProcessIsRunning(pid), c.stillOpen);
        if (c.stillOpen) ::kill(static_cast<pid_t>(pid), SIGKILL);
        EXPECT_TRUE(RealDosBox::DosBoxEnds(pid));
    }
}

// An emulator that saves by deleting its file and writing it anew, and that
// keeps a folder of its own on D:. The new save takes the old one's place,
// the old one and the folder go to the kept folder, and the next Run says
// where.
TEST_F(DosBoxSession, ASaveWrittenAnewTakesItsPlaceAndAFolderMadeOnDIsKept) {
    const QString cartridge = dosbox.temp.path() + QString::fromUtf8("/ゲーム X.rom");
    const QString save = dosbox.temp.path() + QString::fromUtf8("/ゲーム X.sav");
    WriteFileBytes(cartridge, "CARTRIDGE");
    WriteFileBytes(save, "OLD-RAM");
    launch::LaunchSettings settings;
    settings.cartridge1 = cartridge;
    ASSERT_TRUE(run(PELARUNE_SAVE_ANEW_STANDIN, settings));
    const QString name = dosbox.runFolders().value(0);
    ASSERT_TRUE(RealDosBox::DosBoxEnds(dosbox.onlyDosBox()));
    const std::string seen = FileBytes(emulatorFolder + "/SEEN.TXT").value_or("<no SEEN.TXT>");
    EXPECT_NE(seen.find("MADE D:\\SAVES\\SLOT1.DAT\r\nMADE D:\\CART1.SAV\r\n"), std::string::npos) << seen;

    launch::RemoveUnusedStagingFolders();
    EXPECT_TRUE(dosbox.runFolders().isEmpty()) << "nothing stays in the runtime folder";
    const QString kept = dosbox.temp.path() + "/data/pelarune/kept/" + name;
    EXPECT_EQ(FileBytes(save), "BATTERY-RAM-0001-rest");
    EXPECT_EQ(FileBytes(kept + QString::fromUtf8("/ゲーム X.sav")), "OLD-RAM");
    EXPECT_EQ(FileBytes(kept + "/SAVES/SLOT1.DAT"), "SLOT-ONE");
    EXPECT_EQ(FileBytes(cartridge), "CARTRIDGE");

    ASSERT_TRUE(run(PELARUNE_EXIT0_STANDIN));
    EXPECT_TRUE(outcome.notice.contains(kept)) << outcome.notice.toStdString();
    EXPECT_TRUE(RealDosBox::DosBoxEnds(dosbox.onlyDosBox()));
}

// The user has turned every sound card off; the chosen source gets its own
// back, with the variable DOS programs find it by.
TEST_F(DosBoxSession, TheChosenSoundSourceIsSetUpWithItsEnvironmentVariable) {
    WriteFileBytes(userConfig(), "[sblaster]\nsbtype=none\nirq=5\n[gus]\ngus=false\n[speaker]\npcspeaker=false\n");
    namespace sound = launch::sound;
    const struct {
        int source;
        const char* blaster;  // nullptr: none
        bool ultrasnd;
    } cases[] = {
        {sound::kSilent, nullptr, false},           {sound::kSpeaker, nullptr, false},
        {sound::kAdlib, nullptr, false},            {sound::kSoundBlaster, "BLASTER=A220 I5 D1 H5 T6", false},
        {sound::kGravis, nullptr, true},            {sound::kAwe32, "BLASTER=A220 I5 D1 H5 T6", false},
        {sound::kAuto, "BLASTER=A220 I5 D1 H5 T6", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        launch::LaunchSettings settings;
        settings.soundSource = c.source;
        QFile::remove(emulatorFolder + "/ENV.TXT");
        ASSERT_TRUE(run(PELARUNE_ENV_STANDIN, settings));
        ASSERT_TRUE(RealDosBox::DosBoxEnds(dosbox.onlyDosBox()));
        const QStringList environment =
            QString::fromStdString(FileBytes(emulatorFolder + "/ENV.TXT").value_or("")).split("\r\n");
        ASSERT_TRUE(environment.contains("COMSPEC=Z:\\COMMAND.COM")) << environment.join(' ').toStdString();
        const QStringList blaster = environment.filter(QRegularExpression("^BLASTER="));
        EXPECT_EQ(blaster, c.blaster ? QStringList{c.blaster} : QStringList{}) << "the user's IRQ stays";
        EXPECT_EQ(!environment.filter(QRegularExpression("^ULTRASND=\\d")).isEmpty(), c.ultrasnd);
        // The next Run clears this run's folder.
    }
    EXPECT_TRUE(outcome.notice.isEmpty()) << outcome.notice.toStdString();
}

}  // namespace

namespace {

// A DOSBox that ends before its batch reaches the emulator is a failure, told
// with DOSBox's own error line from the run's log.
TEST_F(DosBoxSession, ADosBoxThatDiesOfItsOwnErrorBeforeTheEmulatorIsReported) {
    // Far past what DOSBox's AUTOEXEC.BAT holds.
    std::string autoexec = "[autoexec]\n";
    for (int i = 0; i < 120; ++i) autoexec += "REM " + std::string(70, 'x') + "\n";
    WriteFileBytes(userConfig(), autoexec);
    ASSERT_FALSE(run(PELARUNE_DOS_STANDIN));
    EXPECT_EQ(outcome.problem, launch::RunProblem::EmulatorNotReached);
    EXPECT_TRUE(outcome.engineLines.contains("Autoexec.bat file overflow")) << outcome.engineLines.toStdString();
    const QString message = outcome.status.failure().message;
    EXPECT_TRUE(message.startsWith(QString::fromUtf8("DOSBoxは、fMSXを起動する前に終了しました。\n") + outcome.engineLines))
        << message.toStdString();
    EXPECT_TRUE(message.contains(outcome.logFile));
    EXPECT_TRUE(dosbox.runFolders().isEmpty()) << "the failed run's folder went";
}

}  // namespace
