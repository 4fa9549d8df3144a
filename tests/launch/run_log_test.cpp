#include "launch/run_log.h"

#include "support/scoped_env.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace {

using testing_support::ScopedEnv;
using testing_support::WriteFileBytes;

// What a failure's message quotes of the engine's log: its own error, never
// a warning it carried on after.
TEST(RunLog, TheEnginesOwnErrorLinesAreFoundAndWarningsAreNot) {
    QTemporaryDir dir;
    const struct {
        const char* what;
        const char* log;
        const char* quoted;
    } cases[] = {
        {"openMSX's fatal error and the Tcl reason after it",
         "error: Could not open sequencer: No such file or directory\n"
         "Fatal error: Couldn't execute command: nosuchcmd 1\ninvalid command name \"nosuchcmd\"\n",
         "Fatal error: Couldn't execute command: nosuchcmd 1\ninvalid command name \"nosuchcmd\""},
        {"openMSX's fatal error as the last line",
         "Fatal error: Error in \"nosuchext\" extension: extensions/nosuchext.xml not found in this context\n",
         "Fatal error: Error in \"nosuchext\" extension: extensions/nosuchext.xml not found in this context"},
        {"DOSBox's own error", "ALSA:Can't open sequencer\nMIDI:Opened device:none\nExit to error: SYSTEM:Autoexec.bat file overflow\n",
         "Exit to error: SYSTEM:Autoexec.bat file overflow"},
        {"warnings only", "error: Could not open sequencer: No such file or directory\nALSA:Can't open sequencer\n", ""},
        {"nothing", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString log = dir.filePath("run.log");
        WriteFileBytes(log, c.log);
        EXPECT_EQ(launch::EngineErrorLines(log), QString::fromUtf8(c.quoted));
    }
    EXPECT_EQ(launch::EngineErrorLines(dir.filePath("missing.log")), QString());
}

// Each run gets a new log under the state folder (made with the first);
// pruned after each run, as Run does, the newest few stay.
TEST(RunLog, ANewLogForEachRunAndOnlyTheNewestAreKept) {
    QTemporaryDir dir;
    const ScopedEnv state("XDG_STATE_HOME", QFile::encodeName(dir.path()));
    EXPECT_EQ(launch::RunLogFolder(), dir.path() + "/pelarune/runs");
    EXPECT_TRUE(launch::LastRunLog().isEmpty());
    QStringList made;
    for (int i = 0; i < launch::kRunLogsKept + 2; ++i) {
        const platform::Result<QString> log = launch::NewRunLog();
        ASSERT_TRUE(log.ok()) << log.failure();
        EXPECT_FALSE(made.contains(*log)) << "a log of its own";
        made << *log;
        launch::PruneRunLogs();
        EXPECT_EQ(launch::LastRunLog(), *log);
    }
    const QStringList kept = QDir(launch::RunLogFolder()).entryList({"*.log"}, QDir::Files, QDir::Name);
    ASSERT_EQ(kept.size(), launch::kRunLogsKept);
    EXPECT_EQ(launch::RunLogFolder() + "/" + kept.first(), made[2]) << "the oldest went first";
}

// Runs prune only now and then: of the logs made one after another, every
// kRunLogsKept-th calls for it, so that never twice as many pile up.
TEST(RunLog, EveryFewLogsCallForAPrune) {
    QTemporaryDir dir;
    const ScopedEnv state("XDG_STATE_HOME", QFile::encodeName(dir.path()));
    std::vector<int> due;
    for (int i = 0; i < 3 * launch::kRunLogsKept; ++i) {
        ASSERT_TRUE(launch::NewRunLog().ok());
        if (launch::RunLogsDueForPruning()) due.push_back(i);
    }
    ASSERT_EQ(due.size(), 3u);
    EXPECT_EQ(due[1] - due[0], launch::kRunLogsKept);
    EXPECT_EQ(due[2] - due[1], launch::kRunLogsKept);
}

}  // namespace
