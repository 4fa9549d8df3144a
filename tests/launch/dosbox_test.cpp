// Run with the real DOSBox, headless, as a user of DOSBox has it: with a
// configuration of their own in their home folder. Small DOS programs built
// by nasm stand in for fmsx-dos.exe (a .COM runs whatever its name):
// dos_standin.asm reads its response file and records what it saw in
// SEEN.TXT (built with SAVE_ANEW, it also writes its save anew and a file in
// a folder of its own on D:), exit_level.asm ends at once with an error level, env_dump.asm
// writes its DOS environment into ENV.TXT, dsp_probe.asm resets the Sound
// Blaster's DSP at 240h and writes whether it answered into DSP.TXT.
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

// Whatever the user's [autoexec] does, the emulator is reached and DOSBox
// closes with it: DOSBox would run those lines before ours, where an exit
// ends it, a menu holds it, and a long section overflows AUTOEXEC.BAT. The
// user's other settings still count (the sound test below).
TEST_F(DosBoxSession, WhateverTheUsersAutoexecDoesTheEmulatorIsReached) {
    const std::string games = platform::ToBytes(dosbox.temp.path() + "/games");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(games)));
    // A menu that waits for a key, handed over to without CALL.
    WriteFileBytes(QString::fromStdString(games + "/MENU.BAT"), "@echo off\r\necho 1. A game\r\nchoice /c:1q\r\n");
    std::string longSection = "[autoexec]\n";
    while (longSection.size() < 3900) longSection += "echo a line of a long autoexec of the user's own> NUL\n";
    const struct {
        const char* what;
        std::string config;
    } cases[] = {
        {"a 3.9 KB [autoexec]", longSection},
        {"an [autoexec] ending in exit", "[autoexec]\nmount e \"" + games + "\"\nexit\n"},
        {"a hand-over to a menu", "[autoexec]\nmount c \"" + games + "\"\nc:\nmenu\n"},
        // As many users have it: their games folder as C: and D:, and C: current.
        {"mounts of C: and D:", "[autoexec]\nmount c \"" + games + "\"\nmount d \"" + games +
                                    "\"\nc:\necho user> C:\\USER.TXT\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(userConfig(), c.config);
        QFile::remove(emulatorFolder + "/SEEN.TXT");
        ASSERT_TRUE(run(PELARUNE_DOS_STANDIN));
        ASSERT_TRUE(RealDosBox::DosBoxEnds(dosbox.onlyDosBox()));

        const std::string seen = FileBytes(emulatorFolder + "/SEEN.TXT").value_or("<no SEEN.TXT>");
        EXPECT_EQ(seen.substr(0, seen.find("CWD")), "ARGS @D:\\PELARUNE.TMP\r\n") << seen;
        EXPECT_NE(seen.find("CWD C:\\\r\n"), std::string::npos) << seen;
        EXPECT_FALSE(QFile::exists(QString::fromStdString(games + "/USER.TXT"))) << "the [autoexec] is left out";
        EXPECT_FALSE(QFile::exists(QString::fromStdString(games + "/SEEN.TXT")));
        // The next Run clears this run's folder.
    }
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

// Gravis or 自動判別 turns the GUS on; at DOSBox's default base it would
// take the ports of a Sound Blaster the user set at 240, whose DSP would
// then not answer while BLASTER names A240.
TEST_F(DosBoxSession, TheGusLeavesTheUsersSoundBlasterAnswering) {
    WriteFileBytes(userConfig(), "[sblaster]\nsbtype=sb16\nsbbase=240\n");
    namespace sound = launch::sound;
    for (const int source : {sound::kGravis, sound::kAuto}) {
        SCOPED_TRACE(source);
        launch::LaunchSettings settings;
        settings.soundSource = source;
        QFile::remove(emulatorFolder + "/DSP.TXT");
        ASSERT_TRUE(run(PELARUNE_DSP_STANDIN, settings));
        ASSERT_TRUE(RealDosBox::DosBoxEnds(dosbox.onlyDosBox()));
        EXPECT_EQ(FileBytes(emulatorFolder + "/DSP.TXT"), "RESET OK\r\n");

        QFile::remove(emulatorFolder + "/ENV.TXT");
        ASSERT_TRUE(run(PELARUNE_ENV_STANDIN, settings));
        ASSERT_TRUE(RealDosBox::DosBoxEnds(dosbox.onlyDosBox()));
        const QStringList environment =
            QString::fromStdString(FileBytes(emulatorFolder + "/ENV.TXT").value_or("")).split("\r\n");
        EXPECT_EQ(environment.filter(QRegularExpression("^ULTRASND=")), QStringList{"ULTRASND=260,3,3,5,5"})
            << environment.join(' ').toStdString();
    }
}

}  // namespace

namespace {

// A DOSBox that ends before its batch reaches the emulator is a failure, told
// with DOSBox's own error line from the run's log.
TEST_F(DosBoxSession, ADosBoxThatDiesOfItsOwnErrorBeforeTheEmulatorIsReported) {
    // The user's [autoexec] can no longer overflow DOSBox's AUTOEXEC.BAT; a
    // video driver SDL has not got still ends DOSBox with its own error.
    testing_support::ScopedEnv driver("SDL_VIDEODRIVER", "nosuchdriver");
    ASSERT_FALSE(run(PELARUNE_DOS_STANDIN));
    EXPECT_EQ(outcome.problem, launch::RunProblem::EmulatorNotReached);
    EXPECT_TRUE(outcome.engineLines.contains("Can't init SDL")) << outcome.engineLines.toStdString();
    const QString message = outcome.status.failure().message;
    EXPECT_TRUE(message.startsWith(QString::fromUtf8("DOSBoxは、fMSXを起動する前に終了しました。\n") + outcome.engineLines))
        << message.toStdString();
    EXPECT_TRUE(message.contains(outcome.logFile));
    EXPECT_TRUE(dosbox.runFolders().isEmpty()) << "the failed run's folder went";
}

}  // namespace
