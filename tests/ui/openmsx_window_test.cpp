// The window's openMSX choices reaching the real openMSX.
// Label "openmsx": `ctest -L openmsx` runs these alone, `ctest -LE openmsx` skips them.
#include "prefs/dos_environment_setting.h"
#include "launch/openmsx_command.h"
#include "launch/openmsx_control.h"
#include "launch/openmsx_record.h"
#include "launch/option_writer.h"
#include "platform/controls.h"
#include "run_waiting.h"
#include "support/scoped_env.h"
#include "support/scripted_services.h"
#include "support/test_files.h"
#include "ui/main_window.h"
#include "ui/openmsx_machine_dialog.h"
#include "ui/openmsx_live.h"
#include "ui/window_parts.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>
#include <vector>

namespace {

using testing_support::Part;
using testing_support::ScopedEnv;
using testing_support::Services;

QString Q(const char* text) { return QString::fromUtf8(text); }

// A machine stored earlier that openMSX no longer has (the chooser lists only
// openMSX's own).
TEST(OpenMsxWindow, AStoredMachineReachesOpenMsxWhichReportsItCannotBuildIt) {
    QTemporaryDir temp;
    const ScopedEnv video("SDL_VIDEODRIVER", "dummy");
    const ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
    const ScopedEnv home("OPENMSX_HOME", QFile::encodeName(temp.path() + "/openmsx-home"));
    launch::DosEnvironment stored;
    stored.openmsxMachine = Q("No_Such_Machine");
    ASSERT_TRUE(prefs::WriteDosEnvironment(temp.path() + "/Pelarune.dat", stored).ok());
    MainWindow form(temp.path() + "/Pelarune.dat");
    form.useStartModeForNow(launch::StartMode::OpenMsx);
    Services().realStarts = true;
    EXPECT_EQ(form.dosEnvironment().openmsxMachine, "No_Such_Machine");

    EXPECT_FALSE(testing_support::RunAndWait(form));
    EXPECT_EQ(Services().beeps, 1);
    ASSERT_EQ(Services().messages.size(), 1u);
    EXPECT_TRUE(Services().messages[0].startsWith(Q("openMSXはこの設定では起動できません。\nFatal error:")))
        << Services().messages[0].toStdString();
    EXPECT_TRUE(Services().messages[0].contains("No_Such_Machine"));
    EXPECT_TRUE(Services().starts.empty());
}

// The chooser with the real openMSX checking: the C-BIOS machines can be
// chosen, a machine whose ROMs Debian does not ship cannot.
TEST(OpenMsxWindow, TheChooserOffersWhatTheRealOpenMsxCanBuild) {
    QTemporaryDir temp;
    const ScopedEnv cache("XDG_CACHE_HOME", QFile::encodeName(temp.path() + "/cache"));
    const ScopedEnv userData("OPENMSX_USER_DATA", QFile::encodeName(temp.path() + "/user"));
    MainWindow form(temp.path() + "/Pelarune.dat");
    Part<QAction>(form, "openmsxMachineAction")->trigger();
    auto* dialog = form.findChild<OpenMsxMachineDialog*>();
    ASSERT_TRUE(dialog);
    QSignalSpy ended(dialog, &OpenMsxMachineDialog::checkEnded);
    ASSERT_TRUE(ended.wait(60000));
    auto* machines = dialog->findChild<QTreeWidget*>("machineList");
    const auto row = [&](const char* name) {
        const QList<QTreeWidgetItem*> found = machines->findItems(Q(name), Qt::MatchExactly, 0);
        return found.isEmpty() ? nullptr : found.first();
    };
    for (const char* name : {"C-BIOS_MSX1_JP", "C-BIOS_MSX2", "C-BIOS_MSX2+_JP"}) {
        ASSERT_TRUE(row(name)) << name;
        EXPECT_TRUE(row(name)->flags() & Qt::ItemIsEnabled) << name;
    }
    ASSERT_TRUE(row("Sony_HB-F1XD"));
    EXPECT_FALSE(row("Sony_HB-F1XD")->flags() & Qt::ItemIsEnabled);
    EXPECT_TRUE(row("Sony_HB-F1XD")->text(3).contains("hb-f1xd")) << row("Sony_HB-F1XD")->text(3).toStdString();
    // Working ones first: no enabled row after a greyed one.
    bool greyedSeen = false;
    for (int i = 0; i < machines->topLevelItemCount(); ++i) {
        const bool enabled = machines->topLevelItem(i)->flags() & Qt::ItemIsEnabled;
        EXPECT_FALSE(enabled && greyedSeen) << machines->topLevelItem(i)->text(0).toStdString();
        greyedSeen = greyedSeen || !enabled;
    }
    dialog->reject();
}

}  // namespace

namespace {

// openMSX's check of the command line runs while the window goes on: Run
// returns at once, the window's events keep coming, and the outcome arrives
// once the check has ended.
TEST(OpenMsxWindow, TheWindowKeepsTurningWhileTheCheckRuns) {
    QTemporaryDir temp;
    const ScopedEnv home("OPENMSX_HOME", QFile::encodeName(temp.path() + "/openmsx-home"));
    const QString openmsx = temp.path() + "/openmsx";
    testing_support::WriteFileBytes(openmsx, "#!/bin/sh\ncase \" $* \" in *\" -testconfig \"*) sleep 2;; esac\nexit 0\n");
    QFile::setPermissions(openmsx, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    MainWindow form(temp.path() + "/Pelarune.dat");
    form.useStartModeForNow(launch::StartMode::OpenMsx);
    Services().fileAnswers = {openmsx};
    Part<QAction>(form, "openmsxLocationAction")->trigger();
    ASSERT_EQ(form.dosEnvironment().openmsxProgram, openmsx);
    Services().realStarts = true;

    QSignalSpy ended(&form, &MainWindow::runFinished);
    int ticks = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] { ++ticks; });
    probe.start(10);
    form.run();
    EXPECT_TRUE(ended.isEmpty()) << "Run returned before the check ended";
    ASSERT_TRUE(ended.wait(testing_support::kRunOutcomeWaitMs));
    EXPECT_TRUE(ended.takeFirst().at(0).toBool()) << Services().messages.front().toStdString();
    // Two seconds of check: a window that waited on it would see no tick.
    EXPECT_GE(ticks, 20);
    ASSERT_EQ(Services().starts.size(), 1u);
    EXPECT_EQ(Services().starts[0].program, openmsx);
}

}  // namespace

namespace {

// openMSX's answer to one command, asked through a connection of the test's own.
std::string AskOpenMsx(launch::OpenMsxControl& control, const QString& tcl) {
    std::optional<platform::Result<QString>> answer;
    control.send(tcl, [&answer](const platform::Result<QString>& result) { answer.emplace(result); });
    if (!QTest::qWaitFor([&] { return answer.has_value(); }, 10000)) return "<no answer>";
    return answer->ok() ? answer->value().toStdString() : "<refused: " + answer->failure().reason.toStdString() + ">";
}

// What openMSX's external slots hold, slot A first: an extension's name or a cartridge's file.
const QString kExternalSlots = QStringLiteral(
    "join [lmap s [machine_info external_slot] {lindex [machine_info external_slot $s] 2}] |");

// The openMSX menu can be chosen, and the status line is there, only while driving.
bool Driving(MainWindow& form) {
    const bool menu = Part<QAction>(form, "openmsxLiveResetAction")->isEnabled();
    EXPECT_EQ(menu, !Part<QStatusBar>(form, "openmsxStatusBar")->isHidden());
    return menu;
}

// The real openMSX started by a window's Run, headless, in a folder of the
// test's own (short: a socket's path is limited), and asked through a
// connection of the test's own. What a test started is stopped at its end.
class DrivenOpenMsx : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(temp.path() + "/tmp")); }
    void TearDown() override {
        for (const launch::OpenMsxProcess& process : started) {
            if (platform::ProcessIsRunning(process.identity)) ::kill(static_cast<pid_t>(process.identity.pid), SIGKILL);
        }
    }

    // Runs the window's settings and connects `asker` to the new openMSX,
    // once the window drives it.
    void runAndConnect(MainWindow& form, launch::OpenMsxControl& asker) {
        ASSERT_TRUE(testing_support::RunAndWait(form));
        const std::optional<launch::OpenMsxProcess> process = launch::RecordedOpenMsx();
        ASSERT_TRUE(process.has_value());
        ASSERT_TRUE(started.empty() || started.back().identity.pid != process->identity.pid) << "no new openMSX";
        started.push_back(*process);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Driving(form); }, 10000));
        asker.connectTo(*process);
        ASSERT_TRUE(QTest::qWaitFor([&] { return asker.isConnected(); }, 10000));
    }

    QTemporaryDir temp{QDir::tempPath() + "/omx-XXXXXX"};
    const ScopedEnv video{"SDL_VIDEODRIVER", "dummy"};
    const ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
    const ScopedEnv home{"OPENMSX_HOME", QFile::encodeName(temp.path() + "/openmsx-home")};
    const ScopedEnv state{"XDG_STATE_HOME", QFile::encodeName(temp.path() + "/state")};
    const ScopedEnv tmp{"TMPDIR", QFile::encodeName(temp.path() + "/tmp")};
    // Each openMSX started, the newest last.
    std::vector<launch::OpenMsxProcess> started;
};

// The window drives the openMSX its Run started: each way a setting changes
// reaches the machine, as openMSX itself answers. A second window, as a
// later start of the program would, finds the same openMSX from Run's record
// and drives it too; its quit command ends openMSX, and both let go.
TEST_F(DrivenOpenMsx, EveryChangeReachesTheRunningOpenMsxAndALaterWindowTakesItOver) {
    const QString cartridge = temp.path() + Q("/ゲーム [1] {x}.rom");
    testing_support::WriteFileBytes(cartridge, std::string(32 * 1024, '\xFF'));

    MainWindow form(temp.path() + "/Pelarune.dat");
    form.useStartModeForNow(launch::StartMode::OpenMsx);
    Services().realStarts = true;
    EXPECT_FALSE(Driving(form));
    launch::OpenMsxControl asker;
    runAndConnect(form, asker);
    if (HasFatalFailure()) return;

    QSignalSpy applied(form.findChild<ui::OpenMsxLive*>(), &ui::OpenMsxLive::changesApplied);
    const auto change = [&](const std::function<void()>& how) {
        applied.clear();
        how();
        return QTest::qWaitFor([&] { return !applied.isEmpty(); }, 10000);
    };
    // A control: the sound source's 無音 mutes openMSX.
    ASSERT_TRUE(change([&] { Part<QAbstractButton>(form, "soundSourceSilentRadio")->click(); }));
    EXPECT_EQ(AskOpenMsx(asker, "set mute"), "true");
    // A cartridge put in as a drop or a recent image does, after the user agreed to the reset.
    // Run put the SCC in the first free slot, A: it moves to B, where Run puts it beside a
    // cartridge, rather than being taken out.
    ASSERT_EQ(form.settings().scc, 1);
    Services().questionAnswers = {true};
    ASSERT_TRUE(change([&] { Part<platform::Edit>(form, "cartridge1Edit")->setText(cartridge); }));
    EXPECT_EQ(Services().questions.size(), 1u);
    EXPECT_EQ(AskOpenMsx(asker, "lindex [carta] 1"), cartridge.toStdString());
    EXPECT_EQ(AskOpenMsx(asker, "lindex [cartb] 1"), "scc");
    // A second cartridge, the same image: as Run, a slot expander in B makes room, and openMSX
    // names the second copy "(1)".
    Services().questionAnswers = {true};
    ASSERT_TRUE(change([&] { Part<platform::Edit>(form, "cartridge2Edit")->setText(cartridge); }));
    EXPECT_EQ(AskOpenMsx(asker, kExternalSlots),
              QStringList({cartridge, "slotexpander", cartridge + " (1)", "scc", "", ""}).join('|').toStdString());
    // Load: a settings file's speed and sprite limit.
    launch::LaunchSettings loaded = form.settings();
    loaded.cpuSpeed = 150;
    loaded.spriteLimit = !loaded.spriteLimit;
    const QString file = temp.path() + "/速い.plr";
    ASSERT_TRUE(launch::WriteOptionsFile(loaded, file, {}, platform::CodePage::Utf8, platform::WriteMode::Replace).ok());
    ASSERT_TRUE(change([&] { ASSERT_TRUE(form.loadSettingsFile(file)); }));
    for (const QString& command : launch::OpenMsxSettingCommands(form.settings())) {
        const QString setting = command.section(' ', 1, 1);
        if (setting != "speed" && setting != "limitsprites") continue;
        SCOPED_TRACE(command.toStdString());
        const std::string now = AskOpenMsx(asker, "set " + setting);
        EXPECT_EQ(now, command.section(' ', 2).replace("on", "true").replace("off", "false").toStdString());
    }
    // A MegaROM goes in with the type Run gives it: Konami, where openMSX alone guesses otherwise.
    launch::LaunchSettings mega = form.settings();
    mega.cartridge1 = temp.path() + "/mega.rom";
    mega.mapper1 = 3;
    testing_support::WriteFileBytes(mega.cartridge1, std::string(128 * 1024, '\xFF'));
    const QString megaFile = temp.path() + "/mega.plr";
    ASSERT_TRUE(launch::WriteOptionsFile(mega, megaFile, {}, platform::CodePage::Utf8, platform::WriteMode::Replace).ok());
    Services().questionAnswers = {true};
    ASSERT_TRUE(change([&] { ASSERT_TRUE(form.loadSettingsFile(megaFile)); }));
    // Cartridge 1's slot took it, not cartridge 2's copy of the same image.
    EXPECT_EQ(AskOpenMsx(asker, "lindex [carta] 1"), mega.cartridge1.toStdString());
    EXPECT_EQ(AskOpenMsx(asker, "lindex [cartc] 1"), (cartridge + " (1)").toStdString());
    EXPECT_EQ(AskOpenMsx(asker, "set r {}; foreach d [machine_info device] {set i [machine_info device $d]; "
                                "if {[dict exists $i filename] && [string match */mega.rom [dict get $i filename]]} "
                                "{set r [dict get $i mappertype]}}; set r"),
              "Konami");
    // A speed openMSX has no counterpart for runs it at its own 100 %, not at the speed before.
    QSlider* formSpeed = Part<QSlider>(form, "cpuSpeedSlider");
    ASSERT_EQ(formSpeed->minimum(), 0);
    ASSERT_TRUE(change([&] { formSpeed->setValue(0); }));
    EXPECT_EQ(AskOpenMsx(asker, "set speed"), "100");
    // An emptied cartridge field ejects.
    Services().questionAnswers = {true};
    ASSERT_TRUE(change([&] { Part<platform::Edit>(form, "cartridge1Edit")->setText({}); }));
    EXPECT_EQ(AskOpenMsx(asker, kExternalSlots),
              QStringList({"", "slotexpander", cartridge + " (1)", "scc", "", ""}).join('|').toStdString());

    // The menu's commands, and the status line following openMSX.
    ASSERT_TRUE(change([&] { Part<QAction>(form, "openmsxPauseAction")->trigger(); }));
    EXPECT_EQ(AskOpenMsx(asker, "set pause"), "true");
    EXPECT_TRUE(Part<QAction>(form, "openmsxPauseAction")->isChecked());
    ASSERT_TRUE(change([&] { Part<QAction>(form, "openmsxPauseAction")->trigger(); }));
    EXPECT_EQ(AskOpenMsx(asker, "set pause"), "false");
    ASSERT_TRUE(change([&] { Part<QAction>(form, "openmsxPowerAction")->trigger(); }));
    EXPECT_EQ(AskOpenMsx(asker, "set power"), "false");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Part<QLabel>(form, "led_powerLabel")->text() == Q("○ 電源"); }, 5000));
    ASSERT_TRUE(change([&] { Part<QAction>(form, "openmsxPowerAction")->trigger(); }));
    EXPECT_EQ(AskOpenMsx(asker, "set power"), "true");
    EXPECT_TRUE(Part<QLabel>(form, "frameRateLabel")->text().endsWith(" fps"));
    const QString shots = temp.path() + Q("/画面 [1]");
    ASSERT_TRUE(QDir().mkpath(shots));
    Services().folderAnswers = {shots};
    ASSERT_TRUE(change([&] { Part<QAction>(form, "openmsxScreenshotAction")->trigger(); }));
    EXPECT_EQ(QDir(shots).entryList({"pelarune-*.png"}, QDir::Files).size(), 1);
    // A refusal is told with openMSX's reason: C-BIOS has no disk drive.
    ASSERT_TRUE(change([&] { Part<platform::Edit>(form, "driveAEdit")->setText(cartridge); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Services().beeps == 1; }, 10000))
        << Services().beeps << " beeps; " << (Services().messages.empty() ? "" : Services().messages.back().toStdString());
    EXPECT_TRUE(Services().messages.back().contains("diska")) << Services().messages.back().toStdString();
    Services().beeps = 0;

    // A later start of the program takes over the same openMSX.
    MainWindow later(temp.path() + "/Pelarune.dat");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Driving(later); }, 10000));
    // It is put in the later window's state at once: the earlier window's mute does not stay.
    ASSERT_NE(later.settings().soundSource, launch::sound::kSilent);
    EXPECT_TRUE(QTest::qWaitFor([&] { return AskOpenMsx(asker, "set mute") == "false"; }, 10000));
    QSignalSpy laterApplied(later.findChild<ui::OpenMsxLive*>(), &ui::OpenMsxLive::changesApplied);
    QSlider* speed = Part<QSlider>(later, "cpuSpeedSlider");
    speed->setValue(speed->value() == speed->minimum() + 10 ? speed->minimum() + 20 : speed->minimum() + 10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !laterApplied.isEmpty(); }, 10000));
    EXPECT_EQ("set speed " + AskOpenMsx(asker, "set speed"),
              launch::OpenMsxSettingCommands(later.settings()).filter("set speed ").value(0).toStdString());

    Part<QAction>(later, "openmsxQuitAction")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !platform::ProcessIsRunning(started.back().identity); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Driving(form) && !Driving(later); }, 10000));
    EXPECT_EQ(Services().beeps, 0) << (Services().messages.empty() ? "" : Services().messages[0].toStdString());
}

}  // namespace

namespace {

// A live cartridge goes where a Run puts it, by the name a Run gives it: a
// relative name is taken from fMSX-DOS's folder, as Run takes it. Compared at
// the end with the slots of a fresh Run of the same settings.
TEST_F(DrivenOpenMsx, ALiveCartridgeLandsWhereRunPutsItByTheNameRunGives) {
    ASSERT_TRUE(QDir().mkpath(temp.path() + "/fmsx/roms"));
    const QString roms = temp.path() + "/fmsx/roms/";
    for (const char* name : {"first.rom", "second.rom", "third.rom"}) {
        testing_support::WriteFileBytes(roms + name, std::string(32 * 1024, '\xFF'));
    }

    MainWindow form(temp.path() + "/Pelarune.dat");
    form.useStartModeForNow(launch::StartMode::OpenMsx);
    form.preferenceStrings().emulatorPath = QFile::encodeName(temp.path() + "/fmsx/fmsx-dos.exe").toStdString();
    Services().realStarts = true;
    ASSERT_EQ(form.settings().scc, 1);
    Part<platform::Edit>(form, "cartridge1Edit")->setText("roms/first.rom");
    launch::OpenMsxControl asker;
    runAndConnect(form, asker);
    if (HasFatalFailure()) return;
    const auto layout = [&](QStringList held) {
        return held.replaceInStrings(QRegularExpression("^(?=.+\\.rom$)"), roms).join('|').toStdString();
    };
    ASSERT_EQ(AskOpenMsx(asker, kExternalSlots), layout({"first.rom", "scc"}));

    QSignalSpy applied(form.findChild<ui::OpenMsxLive*>(), &ui::OpenMsxLive::changesApplied);
    const auto change = [&](const char* field, const QString& name) {
        applied.clear();
        Services().questionAnswers = {true};
        Part<platform::Edit>(form, field)->setText(name);
        return QTest::qWaitFor([&] { return !applied.isEmpty(); }, 10000);
    };
    struct Step {
        const char* field;
        const char* name;
        QStringList held;  // slot A first; a file name stands for the file in the ROM folder
    };
    const Step steps[] = {
        // The SCC in B: as Run, a slot expander goes in B, cartridge 2 in its first sub-slot, the SCC after it.
        {"cartridge2Edit", "roms/second.rom", {"first.rom", "slotexpander", "second.rom", "scc", "", ""}},
        // Inside the expander.
        {"cartridge2Edit", "roms/third.rom", {"first.rom", "slotexpander", "third.rom", "scc", "", ""}},
        // The relative name given before is found in slot A.
        {"cartridge1Edit", "./roms/second.rom", {"second.rom", "slotexpander", "third.rom", "scc", "", ""}},
    };
    ASSERT_EQ(AskOpenMsx(asker, "set ::boots 0; proc count_boots {} {incr ::boots; after boot count_boots}; "
                                "after boot count_boots; list"),
              "");
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(change(step.field, step.name));
        EXPECT_EQ(AskOpenMsx(asker, kExternalSlots), layout(step.held));
    }
    EXPECT_EQ(Services().beeps, 0) << (Services().messages.empty() ? "" : Services().messages.back().toStdString());
    EXPECT_EQ(AskOpenMsx(asker, "set ::boots"), "3");
    // After the reset the MSX finds slot 2 expanded, the cartridge in 2-0 and the SCC in 2-1.
    EXPECT_EQ(AskOpenMsx(asker, "machine_info issubslotted 2"), "1");
    const std::string map = AskOpenMsx(asker, "slotmap");
    EXPECT_NE(map.find("slot 2.0 (slotc):\n0000: third.rom"), std::string::npos) << map;
    EXPECT_NE(map.find("slot 2.1 (slotd):\n0000: \n4000: Empty Konami SCC Cartridge"), std::string::npos) << map;

    // An image Run would refuse is told as Run tells it, and not sent.
    const std::size_t asked = Services().questions.size();
    Part<platform::Edit>(form, "cartridge2Edit")->setText("roms/none.rom");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Services().beeps == 1; }, 10000));
    EXPECT_EQ(Services().messages.back(), Q("カートリッジスロット2のイメージファイルが見つかりません。\n") + roms + "none.rom");
    EXPECT_EQ(Services().questions.size(), asked);
    Services().beeps = 0;
    // The one given before is where it was.
    ASSERT_TRUE(change("cartridge2Edit", "roms/first.rom"));
    const std::string liveSlots = AskOpenMsx(asker, kExternalSlots);
    EXPECT_EQ(liveSlots, layout({"second.rom", "slotexpander", "first.rom", "scc", "", ""}));

    // A fresh Run of the same settings lays the slots out the same.
    launch::OpenMsxControl freshAsker;
    runAndConnect(form, freshAsker);
    if (HasFatalFailure()) return;
    EXPECT_EQ(AskOpenMsx(freshAsker, kExternalSlots), liveSlots);
    EXPECT_EQ(Services().beeps, 0) << (Services().messages.empty() ? "" : Services().messages.back().toStdString());
}

// Both cartridges changing at once (a settings file loaded) are laid out as
// a fresh Run lays them out: each beside the other's new file, not its old one.
TEST_F(DrivenOpenMsx, BothCartridgesChangingAtOnceAreLaidOutAsRunLaysThemOut) {
    const QString first = temp.path() + "/first.rom";
    const QString second = temp.path() + "/second.rom";
    for (const QString& file : {first, second}) testing_support::WriteFileBytes(file, std::string(32 * 1024, '\xFF'));
    MainWindow form(temp.path() + "/Pelarune.dat");
    form.useStartModeForNow(launch::StartMode::OpenMsx);
    Services().realStarts = true;
    ASSERT_EQ(form.settings().scc, 1);
    // Cartridge 2 alone: it takes B, the SCC the first free slot, A.
    Part<platform::Edit>(form, "cartridge2Edit")->setText(second);
    launch::OpenMsxControl asker;
    runAndConnect(form, asker);
    if (HasFatalFailure()) return;
    ASSERT_EQ(AskOpenMsx(asker, kExternalSlots), ("scc|" + second).toStdString());

    launch::LaunchSettings loaded = form.settings();
    loaded.cartridge1 = first;
    loaded.cartridge2.clear();
    const QString file = temp.path() + "/first only.plr";
    ASSERT_TRUE(launch::WriteOptionsFile(loaded, file, {}, platform::CodePage::Utf8, platform::WriteMode::Replace).ok());
    QSignalSpy applied(form.findChild<ui::OpenMsxLive*>(), &ui::OpenMsxLive::changesApplied);
    Services().questionAnswers = {true};
    ASSERT_TRUE(form.loadSettingsFile(file));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !applied.isEmpty(); }, 10000));
    const std::string live = AskOpenMsx(asker, kExternalSlots);
    EXPECT_EQ(live, ("|" + first + "|scc").mid(1).toStdString());
    EXPECT_EQ(Services().beeps, 0) << (Services().messages.empty() ? "" : Services().messages.back().toStdString());

    launch::OpenMsxControl freshAsker;
    runAndConnect(form, freshAsker);
    if (HasFatalFailure()) return;
    EXPECT_EQ(AskOpenMsx(freshAsker, kExternalSlots), live);
}

// The status line takes room of its own while the window drives openMSX: the
// window grows by it and gives the room back, so the pages keep theirs.
TEST_F(DrivenOpenMsx, TheWindowGrowsByTheStatusLineAndGivesTheRoomBack) {
    MainWindow form(temp.path() + "/Pelarune.dat");
    form.useStartModeForNow(launch::StartMode::OpenMsx);
    Services().realStarts = true;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const int pageHeight = form.centralWidget()->height();
    const int windowHeight = form.height();
    launch::OpenMsxControl asker;
    runAndConnect(form, asker);
    if (HasFatalFailure()) return;
    QStatusBar* bar = Part<QStatusBar>(form, "openmsxStatusBar");
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.centralWidget()->height() == pageHeight; }, 5000))
        << form.centralWidget()->height() << " against " << pageHeight;
    EXPECT_EQ(form.height(), windowHeight + bar->height());
    Part<QAction>(form, "openmsxQuitAction")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Driving(form); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.height() == windowHeight; }, 5000)) << form.height();
    EXPECT_EQ(form.centralWidget()->height(), pageHeight);
}

// Only where no layout has room is a cartridge refused: with cartridge 1,
// the slot expander and four extensions, every slot is taken.
TEST_F(DrivenOpenMsx, ALiveCartridgeWithNoSlotLeftIsRefusedAndNamesWhatFillsThem) {
    const QString cartridge = temp.path() + "/a.rom";
    testing_support::WriteFileBytes(cartridge, std::string(32 * 1024, '\xFF'));
    launch::DosEnvironment stored;
    stored.startMode = launch::StartMode::OpenMsx;
    stored.openmsxExtensions = QStringList{"scc+", "ram512k", "ram1mb"};
    ASSERT_TRUE(prefs::WriteDosEnvironment(temp.path() + "/Pelarune.dat", stored).ok());

    MainWindow form(temp.path() + "/Pelarune.dat");
    Services().realStarts = true;
    Part<platform::Edit>(form, "cartridge1Edit")->setText(cartridge);
    launch::OpenMsxControl asker;
    runAndConnect(form, asker);
    if (HasFatalFailure()) return;
    const std::string full = AskOpenMsx(asker, kExternalSlots);
    ASSERT_EQ(full, (cartridge + "|slotexpander|scc|scc+|ram512k|ram1mb").toStdString());

    // Counts the MSX's resets from here on.
    ASSERT_EQ(AskOpenMsx(asker, "set ::boots 0; after boot {incr ::boots}; list"), "");
    QSignalSpy applied(form.findChild<ui::OpenMsxLive*>(), &ui::OpenMsxLive::changesApplied);
    Services().questionAnswers = {true};
    Part<platform::Edit>(form, "cartridge2Edit")->setText(cartridge);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Services().beeps == 1 && !applied.isEmpty(); }, 10000));
    EXPECT_TRUE(Services().messages.back().contains(Q("（a.rom, scc, scc+, ram512k, ram1mb）")))
        << Services().messages.back().toStdString();
    EXPECT_TRUE(Services().messages.back().contains(Q("カートリッジスロット2"))) << Services().messages.back().toStdString();
    EXPECT_EQ(AskOpenMsx(asker, kExternalSlots), full);
    EXPECT_EQ(AskOpenMsx(asker, "set ::boots"), "0") << "reset with nothing changed";
}

}  // namespace
