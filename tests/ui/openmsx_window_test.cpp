// The window's openMSX choices reaching the real openMSX.
// Label "openmsx": `ctest -L openmsx` runs these alone, `ctest -LE openmsx` skips them.
#include "run_waiting.h"
#include "support/scoped_env.h"
#include "support/scripted_services.h"
#include "support/test_files.h"
#include "ui/main_window.h"
#include "ui/window_parts.h"

#include <QAction>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using testing_support::Part;
using testing_support::ScopedEnv;
using testing_support::Services;

QString Q(const char* text) { return QString::fromUtf8(text); }

TEST(OpenMsxWindow, AMachineChosenInTheMenuReachesOpenMsxWhichReportsItCannotBuildIt) {
    QTemporaryDir temp;
    const ScopedEnv video("SDL_VIDEODRIVER", "dummy");
    const ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
    const ScopedEnv home("OPENMSX_HOME", QFile::encodeName(temp.path() + "/openmsx-home"));
    MainWindow form(temp.path() + "/Pelarune.dat");
    form.useStartModeForNow(launch::StartMode::OpenMsx);
    Services().realStarts = true;
    Services().fileAnswers = {Q("/usr/share/openmsx/machines/No_Such_Machine.xml")};
    Part<QAction>(form, "openmsxMachineAction")->trigger();
    EXPECT_EQ(form.dosEnvironment().openmsxMachine, "No_Such_Machine");

    EXPECT_FALSE(testing_support::RunAndWait(form));
    EXPECT_EQ(Services().beeps, 1);
    ASSERT_EQ(Services().messages.size(), 1u);
    EXPECT_TRUE(Services().messages[0].startsWith(Q("openMSXはこの設定では起動できません。\nFatal error:")))
        << Services().messages[0].toStdString();
    EXPECT_TRUE(Services().messages[0].contains("No_Such_Machine"));
    EXPECT_TRUE(Services().starts.empty());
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
