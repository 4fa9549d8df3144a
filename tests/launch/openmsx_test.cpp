// Run in the real openMSX with its C-BIOS machines, headless (SDL's dummy
// video and audio drivers) and with a user folder of the test's own. pasmo
// assembles msx_probe.asm into a cartridge that stores the BIOS's version and
// ID bytes; msx_probe.tcl, handed over in the other-options text as a user
// would, reads them back and ends openMSX.
// Label "openmsx": `ctest -L openmsx` runs these alone, `ctest -LE openmsx` skips them.
#include "launch/openmsx_command.h"
#include "launch/option_reader.h"
#include "launch/option_writer.h"
#include "launch/run.h"
#include "support/run_to_outcome.h"
#include "support/scoped_env.h"
#include "support/scripted_services.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <optional>
#include <string>

#ifndef PELARUNE_MSX_PROBE_ROM
#error "PELARUNE_MSX_PROBE_ROM names the assembled probe cartridge"
#endif

namespace {

using launch::MsxVersion;
using testing_support::FileBytes;
using testing_support::AskTheUser;
using testing_support::ScopedEnv;
using testing_support::Services;

QString Q(const char* text) { return QString::fromUtf8(text); }

// How long one run may take before its openMSX is stopped and the test fails.
constexpr int kRunTimeLimitMs = 30000;

class OpenMsxRun : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        // Blanks and Japanese in every path openMSX is given.
        const QString folder = temp.path() + Q("/MSX の カートリッジ");
        ASSERT_TRUE(QDir().mkpath(folder));
        cartridge = folder + Q("/機種 判定.rom");
        script = folder + Q("/probe script.tcl");
        ASSERT_TRUE(QFile::copy(QStringLiteral(PELARUNE_MSX_PROBE_ROM), cartridge));
        ASSERT_TRUE(QFile::copy(QStringLiteral(PELARUNE_MSX_PROBE_SCRIPT), script));
        home.emplace("OPENMSX_HOME", QFile::encodeName(temp.path() + "/openmsx-home"));
        state.emplace("XDG_STATE_HOME", QFile::encodeName(temp.path() + "/state"));
        result.emplace("PELARUNE_PROBE_RESULT", QFile::encodeName(resultFile()));
        pid.emplace("PELARUNE_PROBE_PID", QFile::encodeName(pidFile()));
        dos.startMode = launch::StartMode::OpenMsx;
        Services().realStarts = true;
    }

    // Run with no fMSX location: openMSX needs none.
    bool run(const launch::LaunchSettings& settings) {
        outcome = testing_support::RunToOutcome({}, settings, dos, Services(), AskTheUser);
        return outcome.started();
    }
    // What the last run leaves the caller to tell the user.
    QString said() const { return outcome.started() ? outcome.notice : outcome.status.failure().message; }

    launch::RunOutcome outcome;

    QString resultFile() const { return temp.path() + "/result.txt"; }
    QString pidFile() const { return temp.path() + "/openmsx.pid"; }

    // What the probe reported; an openMSX still running at the time limit is stopped.
    std::string probeResult() {
        const bool reported = QTest::qWaitFor(
            [this] { return FileBytes(resultFile()).value_or("").find('\n') != std::string::npos; }, kRunTimeLimitMs);
        if (!reported) {
            const qint64 id = QByteArray::fromStdString(FileBytes(pidFile()).value_or("0")).trimmed().toLongLong();
            if (id > 0) ::kill(static_cast<pid_t>(id), SIGKILL);
            return "<no report within the time limit>";
        }
        std::string text = *FileBytes(resultFile());
        QFile::remove(resultFile());
        return text;
    }

    launch::LaunchSettings settingsFor(MsxVersion version, int frequency) const {
        launch::LaunchSettings s;
        s.version = version;
        s.frequency = frequency;
        s.cartridge1 = cartridge;
        // Unsynchronised, openMSX runs as fast as it can: C-BIOS's logo takes
        // seconds of emulated time before the cartridge starts.
        s.sync = false;
        s.otherOptions = QStringLiteral("-script \"%1\"").arg(script);
        return s;
    }

    ScopedEnv videoEnv{"SDL_VIDEODRIVER", "dummy"};
    ScopedEnv audioEnv{"SDL_AUDIODRIVER", "dummy"};
    QTemporaryDir temp;
    QString cartridge, script;
    std::optional<ScopedEnv> home, state, result, pid;
    launch::DosEnvironment dos;
};

TEST_F(OpenMsxRun, RunStartsTheMachineOfEachVersionAndFrequency) {
    struct Case {
        MsxVersion version;
        int frequency;
        const char* reported;
    };
    const Case cases[] = {
        {MsxVersion::Msx1, 60, "version=0 idbyte=0x00 machine=C-BIOS_MSX1_JP\n"},
        {MsxVersion::Msx2, 60, "version=1 idbyte=0x00 machine=C-BIOS_MSX2_JP\n"},
        {MsxVersion::Msx2Plus, 60, "version=2 idbyte=0x00 machine=C-BIOS_MSX2+_JP\n"},
        {MsxVersion::Msx1, 50, "version=0 idbyte=0xA1 machine=C-BIOS_MSX1\n"},
        {MsxVersion::Msx2, 50, "version=1 idbyte=0xA1 machine=C-BIOS_MSX2\n"},
        {MsxVersion::Msx2Plus, 50, "version=2 idbyte=0xA1 machine=C-BIOS_MSX2+\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        ASSERT_TRUE(run(settingsFor(c.version, c.frequency))) << said().toStdString();
        EXPECT_EQ(probeResult(), c.reported);
        EXPECT_TRUE(outcome.unusable.isEmpty()) << outcome.unusable.join('\n').toStdString();
        EXPECT_TRUE(outcome.notice.isEmpty()) << outcome.notice.toStdString();
    }
    EXPECT_EQ(Services().starts.size(), std::size(cases));
    // openMSX would save this run's settings (the sprite limit is off, its
    // own default is on) into the user's folder; they must not stay there.
    const std::string saved = FileBytes(temp.path() + "/openmsx-home/share/settings.xml").value_or("");
    EXPECT_EQ(saved.find("limitsprites"), std::string::npos) << saved;
}

TEST_F(OpenMsxRun, WhatTheMachineCannotUseIsLeftOutAndSaid) {
    launch::LaunchSettings s = settingsFor(MsxVersion::Msx2, 60);
    s.driveA = cartridge;  // any file: C-BIOS has no disk drive, which openMSX would refuse
    ASSERT_TRUE(run(s));
    EXPECT_EQ(probeResult(), "version=1 idbyte=0x00 machine=C-BIOS_MSX2_JP\n");
    ASSERT_FALSE(outcome.unusable.isEmpty());
    EXPECT_TRUE(outcome.unusable[0].startsWith(Q("ディスクドライブA: ") + cartridge)) << outcome.unusable[0].toStdString();
}

// openMSX saves its settings when it ends, and its check of the command line
// (-testconfig) too: the check gets a copy, and the user's openMSX folder
// stays as it was, while the machines in it are still found.
TEST_F(OpenMsxRun, TheCheckWritesNothingIntoTheUsersOpenMsxFolder) {
    Services().realStarts = false;  // the check alone runs
    const std::string handWritten =
        "<!DOCTYPE settings SYSTEM 'settings.dtd'>\n"
        "<!-- my own settings, written by hand -->\n"
        "<settings>\n"
        "  <settings>\n"
        "    <setting id=\"mute\">true</setting>\n"
        "  </settings>\n"
        "  <bindings>\n"
        "    <bind key=\"keyb F11\">toggle mute</bind>\n"
        "  </bindings>\n"
        "</settings>\n";
    const QString systemMachine =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("openmsx/machines/C-BIOS_MSX2_JP.xml"));
    ASSERT_FALSE(systemMachine.isEmpty()) << "C-BIOS's machines come with openMSX";

    // The user's folder named by OPENMSX_HOME, with settings and a machine of
    // the user's own.
    const QString userData = temp.path() + "/openmsx-home/share";
    ASSERT_TRUE(QDir().mkpath(userData + "/machines"));
    ASSERT_TRUE(QFile::copy(systemMachine, userData + "/machines/Mine.xml"));
    testing_support::WriteFileBytes(userData + "/settings.xml", handWritten);
    dos.openmsxMachine = QStringLiteral("Mine");
    ASSERT_TRUE(run(settingsFor(MsxVersion::Msx2, 60))) << said().toStdString();
    EXPECT_EQ(Services().starts.size(), 1u);
    EXPECT_EQ(FileBytes(userData + "/settings.xml"), handWritten);
    EXPECT_FALSE(QFileInfo::exists(temp.path() + "/openmsx-home/persistent"));

    // A fresh home (~/.openMSX, no OPENMSX_HOME) gets nothing at all.
    home.reset();
    const bool outerHome = qEnvironmentVariableIsSet("OPENMSX_HOME");
    const QByteArray outerHomeValue = qgetenv("OPENMSX_HOME");
    qunsetenv("OPENMSX_HOME");
    {
        const ScopedEnv freshHome("HOME", QFile::encodeName(temp.path() + "/fresh home"));
        ASSERT_TRUE(QDir().mkpath(temp.path() + "/fresh home"));
        dos.openmsxMachine.clear();
        ASSERT_TRUE(run(settingsFor(MsxVersion::Msx2, 60))) << said().toStdString();
        EXPECT_EQ(Services().starts.size(), 2u);
        EXPECT_EQ(QDir(temp.path() + "/fresh home").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList());
    }
    if (outerHome) qputenv("OPENMSX_HOME", outerHomeValue);
}

}  // namespace

namespace {

// Each way openMSX fails before it runs is seen and told in openMSX's own
// words; nothing counts as started.
TEST_F(OpenMsxRun, EachEarlyFailureIsReportedWithOpenMsxsOwnWords) {
    const QString slowCheck = temp.path() + "/slow-openmsx";
    testing_support::WriteFileBytes(slowCheck, "#!/bin/sh\nsleep 30\n");
    QFile::setPermissions(slowCheck, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    struct Case {
        const char* what;
        const char* otherOptions;
        QString program;  // empty: openMSX itself
        bool display;
        const char* videoDriver;
        launch::RunProblem problem;
        const char* said;  // in the message and, where openMSX said it, its own lines
    };
    const Case cases[] = {
        {"a check that does not answer in time", "", slowCheck, true, "dummy", launch::RunProblem::CheckTimedOut,
         "以上かかっているので、起動をやめました"},
        {"an unknown extension", "-ext nosuchext", {}, true, "dummy", launch::RunProblem::CheckRefused,
         "nosuchext.xml not found"},
        {"a Tcl error in a -command, which the check does not run", "-command \"nosuchcmd 1\"", {}, true, "dummy",
         launch::RunProblem::EndedAtOnce, "invalid command name \"nosuchcmd\""},
        {"no display, and SDL not told to draw nowhere", "", {}, false, "", launch::RunProblem::NoDisplay,
         "SDL_VIDEODRIVER=dummy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Services() = testing_support::ScriptedServices();
        Services().realStarts = true;
        const ScopedEnv video("SDL_VIDEODRIVER", c.videoDriver);
        launch::LaunchSettings s = settingsFor(MsxVersion::Msx2, 60);
        s.otherOptions = Q(c.otherOptions);
        launch::DosEnvironment chosen = dos;
        chosen.openmsxProgram = c.program;
        launch::RunSession session(Services());
        session.setCheckTimeLimit(1000);
        // Long enough for openMSX to reach its -command on a loaded machine.
        session.setSettleTime(20000);
        session.start({{}, s, chosen, c.display}, AskTheUser);
        const launch::RunOutcome failed = testing_support::WaitForOutcome(session);
        ASSERT_FALSE(failed.started());
        EXPECT_EQ(failed.problem, c.problem);
        const QString message = failed.status.failure().message;
        EXPECT_TRUE(message.contains(Q(c.said))) << message.toStdString();
        if (c.problem == launch::RunProblem::CheckRefused || c.problem == launch::RunProblem::EndedAtOnce) {
            EXPECT_TRUE(failed.engineLines.startsWith(Q("Fatal error"))) << failed.engineLines.toStdString();
            EXPECT_TRUE(message.contains(failed.logFile)) << "the message names the run's log";
            EXPECT_NE(FileBytes(failed.logFile).value_or("").find(c.said), std::string::npos);
        }
        EXPECT_EQ(Services().starts.size(), c.problem == launch::RunProblem::EndedAtOnce ? 1u : 0u);
    }
}

// A bank-switching cartridge: the ROM header, then the writes to the bank
// registers of one mapper family, as games have them, for openMSX to tell
// the type by when none is given.
std::string BankSwitchingRom(std::initializer_list<unsigned> registers, std::size_t bytes) {
    std::string rom(bytes, '\xFF');
    rom[0] = 'A';
    rom[1] = 'B';
    std::size_t at = 16;
    for (int i = 0; i < 40; ++i) {
        for (const unsigned address : registers) {
            rom[at++] = '\x32';  // ld (address),a
            rom[at++] = static_cast<char>(address & 0xFF);
            rom[at++] = static_cast<char>(address >> 8);
        }
    }
    return rom;
}

// Reports the mapper openMSX put the cartridge in and ends openMSX.
constexpr char kMapperProbe[] = R"(set f [open $::env(PELARUNE_PROBE_RESULT) w]
foreach d [machine_info device] {
    set info [machine_info device $d]
    if {[dict exists $info filename] && [string match "*/mapper test.rom" [dict get $info filename]]} {
        puts $f "mappertype=[dict get $info mappertype]"
    }
}
close $f
exit
)";

// The type openMSX used for a MegaROM after the settings went through Save
// and Load (the option file's bytes and the reader), for each kind of
// choice: none (openMSX tells it, as before Save), the first item (what Save
// writes for none), another item, and a 64 KB MegaROM.
TEST_F(OpenMsxRun, AMegaRomsTypeSurvivesSaveAndLoadAsOpenMsxUsesIt) {
    const std::string scc = BankSwitchingRom({0x5000, 0x7000, 0x9000, 0xB000}, 128 * 1024);
    const std::string ascii8 = BankSwitchingRom({0x6000, 0x6800, 0x7000, 0x7800}, 128 * 1024);
    struct Case {
        const char* what;
        const std::string* rom;
        std::size_t bytes;
        int mapper;
        const char* used;
    };
    const Case cases[] = {
        {"KonamiSCC, none chosen", &scc, scc.size(), launch::kNoMapper, "KonamiSCC"},
        {"KonamiSCC, the first item", &scc, scc.size(), 0, "KonamiSCC"},
        {"KonamiSCC, ASCII16 chosen", &scc, scc.size(), 5, "ASCII16"},
        {"ASCII8, none chosen", &ascii8, ascii8.size(), launch::kNoMapper, "ASCII8"},
        {"ASCII8, KonamiSCC chosen", &ascii8, ascii8.size(), 2, "KonamiSCC"},
        {"a 64 KB KonamiSCC, Konami chosen", &scc, 64 * 1024, 3, "Konami"},
        {"KonamiSCC, 16kB chosen", &scc, scc.size(), 1, "16kB"},
    };
    const QString rom = QFileInfo(cartridge).path() + Q("/mapper test.rom");
    testing_support::WriteFileBytes(script, kMapperProbe);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::WriteFileBytes(rom, c.rom->substr(0, c.bytes));
        launch::LaunchSettings shown = settingsFor(MsxVersion::Msx2, 60);
        shown.cartridge1 = rom;
        shown.mapper1 = c.mapper;
        const platform::Result<std::string> saved = launch::OptionFileBytes(shown, {}, shown.codePage);
        ASSERT_TRUE(saved);
        const launch::LaunchSettings loaded = launch::ReadOptions(*saved, launch::LaunchSettings{}, launch::kDefaultCpuSpeedMaximum);
        ASSERT_TRUE(run(loaded)) << said().toStdString();
        EXPECT_EQ(probeResult(), std::string("mappertype=") + c.used + "\n");
    }
}

// The frames between one new picture and the next, most often.
int MostCommonGap(const QString& pictures) {
    std::map<int, int> gaps;
    qsizetype last = pictures.indexOf(QLatin1Char('1'));
    for (qsizetype i = last + 1; last >= 0 && i < pictures.size(); ++i) {
        if (pictures[i] != QLatin1Char('1')) continue;
        ++gaps[static_cast<int>(i - last)];
        last = i;
    }
    const auto most = std::max_element(gaps.begin(), gaps.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == gaps.end() ? 0 : most->first;
}

// The update period N shows one new picture in N emulated frames: a
// cartridge changes the backdrop at every frame, and openMSX's own
// screenshots after 60 frames in a row show which frames it drew. Its frame
// rate counter is no measure: it also counts repaints of an unchanged
// picture. On a loaded machine openMSX draws a frame late now and then, and
// a repaint may show one more: the gap it keeps to is what counts.
TEST_F(OpenMsxRun, TheUpdatePeriodShowsOnePictureInThatManyFrames) {
    const QString rom = QFileInfo(cartridge).path() + Q("/frame colours.rom");
    ASSERT_TRUE(QFile::copy(QStringLiteral(PELARUNE_FRAME_COLOURS_ROM), rom));
    ASSERT_TRUE(QFile::remove(script));
    ASSERT_TRUE(QFile::copy(QStringLiteral(PELARUNE_FRAME_COUNT_SCRIPT), script));
    for (const int period : {1, 2, 3, 6}) {
        SCOPED_TRACE(period);
        launch::LaunchSettings s = settingsFor(MsxVersion::Msx2Plus, 60);
        s.cartridge1 = rom;
        s.updatePeriod = QString::number(period);
        ASSERT_TRUE(run(s)) << said().toStdString();
        const QString report = QString::fromStdString(probeResult()).trimmed();
        const QRegularExpressionMatch counted =
            QRegularExpression(Q("^pictures=([01]{60}) missed=(\\d+)$")).match(report);
        ASSERT_TRUE(counted.hasMatch()) << report.toStdString();
        EXPECT_EQ(counted.captured(2).toInt(), 0) << "a screenshot did not follow each frame";
        EXPECT_EQ(MostCommonGap(counted.captured(1)), period) << report.toStdString();
    }
}

}  // namespace
