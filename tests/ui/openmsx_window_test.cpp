// The window's openMSX choices reaching the real openMSX.
// Label "openmsx": `ctest -L openmsx` runs these alone, `ctest -LE openmsx` skips them.
#include "run_waiting.h"
#include "support/scoped_env.h"
#include "support/scripted_services.h"
#include "ui/main_window.h"
#include "ui/window_parts.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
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
