// The window's openMSX choices reaching the real openMSX.
// Label "openmsx": `ctest -L openmsx` runs these alone, `ctest -LE openmsx` skips them.
#include "prefs/dos_environment_setting.h"
#include "run_waiting.h"
#include "support/scoped_env.h"
#include "support/scripted_services.h"
#include "support/test_files.h"
#include "ui/main_window.h"
#include "ui/openmsx_machine_dialog.h"
#include "ui/window_parts.h"

#include <QAction>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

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
