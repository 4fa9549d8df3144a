// The record of the openMSX a Run started: found again only while that very
// process runs, never for an id the system has given to another process.
#include "launch/openmsx_record.h"
#include "launch/run_log.h"
#include "platform/file_io.h"
#include "support/scoped_env.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using launch::OpenMsxProcess;
using launch::RecordedOpenMsx;
using platform::CurrentProcess;
using platform::ProcessIdentity;

// state is held in an optional so it is set only after temp is known to be valid; being declared
// after temp, it restores XDG_STATE_HOME before the folder is removed.
class OpenMsxRecord : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        state.emplace("XDG_STATE_HOME", QFile::encodeName(temp.path() + "/state"));
    }
    QTemporaryDir temp;
    std::optional<testing_support::ScopedEnv> state;
};

// This test's own process stands in for openMSX: it surely runs.
TEST_F(OpenMsxRecord, OnlyTheVeryProcessRecordedIsFoundAgain) {
    const ProcessIdentity self = CurrentProcess();
    // Without a start time, the reused-id cases could not be told apart from the running process.
    ASSERT_TRUE(self.start.has_value()) << "the system tells no process starts";
    // The socket text is only stored and returned, never opened.
    const QString socket = QStringLiteral("/tmp/openmsx-someone/socket.%1").arg(self.pid);
    struct Case {
        const char* what;
        ProcessIdentity recorded;
        bool found;
    };
    const Case cases[] = {
        {"the running process", self, true},
        {"its id, reused by a later process", {self.pid, *self.start + 1}, false},
        {"its id with no start: cannot be told from a later one", {self.pid, std::nullopt}, false},
        {"a process that no longer runs", {0x3ffffff0, *self.start}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case records again, and the lookup is expected to reflect only the latest record.
        ASSERT_TRUE(launch::RecordOpenMsx({c.recorded, socket}).ok());
        const std::optional<OpenMsxProcess> found = RecordedOpenMsx();
        EXPECT_EQ(found.has_value(), c.found);
        if (found) {
            EXPECT_EQ(*found, (OpenMsxProcess{c.recorded, socket}));
        }
    }
}

TEST_F(OpenMsxRecord, NoRecordOrABrokenOneFindsNothing) {
    EXPECT_FALSE(RecordedOpenMsx().has_value());
    // WriteFile is called directly below, so the folder is made first.
    ASSERT_TRUE(platform::MakeFolderPath(launch::RunLogFolder()).ok());
    const std::string self = platform::ProcessIdentityText(CurrentProcess(), ' ');
    // A garbage line, the running process's identity with no socket line (with and without a line
    // end), and an empty file: each finds nothing, even though self is running.
    for (const std::string& text : {std::string("garbage\n/tmp/socket\n"), self + "\n", self, std::string()}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(platform::WriteFile(launch::OpenMsxRecordFile(), text, platform::WriteMode::Replace).ok());
        EXPECT_FALSE(RecordedOpenMsx().has_value());
    }
}

}  // namespace
