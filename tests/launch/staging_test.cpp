// Which run folders count as in use: a record or a folder's name names a
// process by its id and its start, and only that very process keeps the
// folder. The sweep, the in-use check and the media check all ask the same.
#include "launch/companion_files.h"
#include "launch/staging.h"
#include "platform/processes.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using testing_support::FileBytes;
using testing_support::WriteFileBytes;

void SetAge(const QString& path, std::chrono::seconds age) {
    std::filesystem::last_write_time(QFile::encodeName(path).toStdString(),
                                     std::filesystem::file_time_type::clock::now() - age);
}

class StagingRecords : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(top.isValid());
        ASSERT_TRUE(QDir().mkpath(root()));
        ASSERT_TRUE(launch::PrepareStagingRoot(root()).ok());
        // A live process that is not the record's: a copy of sleep whose
        // name holds blanks and parentheses, as /proc shows it.
        const QString sleeper = top.path() + "/sl) 1 2 (p";
        ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), sleeper));
        live.start(sleeper, {QStringLiteral("600")});
        ASSERT_TRUE(live.waitForStarted());
        ended.start(QStringLiteral("/bin/true"), {});
        ASSERT_TRUE(ended.waitForFinished());
    }
    void TearDown() override {
        live.kill();
        live.waitForFinished();
    }

    QString root() const { return top.path() + "/pelarune"; }
    QString kept() const { return top.path() + "/kept"; }
    std::string livePid() const { return std::to_string(live.processId()); }

    // A run folder with one medium on record and, unless `record` is null,
    // a dosbox.pid holding it.
    QString makeRun(const QString& name, const char* record) {
        const QString folder = root() + "/" + name;
        EXPECT_TRUE(QDir().mkpath(folder + "/D"));
        WriteFileBytes(folder + "/media.txt", launch::MediaRecordBytes({{{"DISKA", top.path() + "/game.dsk"}}, {}}));
        if (record) WriteFileBytes(folder + "/dosbox.pid", record);
        return folder;
    }

    QTemporaryDir top;
    QProcess live;
    QProcess ended;
};

// Records as DOSBox's runs leave them, old and new, whole and broken.
TEST_F(StagingRecords, OnlyTheRecordedProcessItselfKeepsItsFolder) {
    // The record Run writes for the live process, and its start.
    const QString probe = makeRun("1-1-probe", nullptr);
    ASSERT_TRUE(launch::RecordStagingOwner(probe, live.processId()).ok());
    const std::string right = FileBytes(probe + "/dosbox.pid").value_or("");
    ASSERT_TRUE(QDir(probe).removeRecursively());
    ASSERT_EQ(right.rfind(livePid() + " ", 0), 0u) << right;
    const unsigned long long start = std::stoull(right.substr(livePid().size() + 1));

    struct Case {
        const char* what;
        std::string record;
        std::chrono::seconds age;  // of the record file
        bool runs;                 // in use, its media busy, kept by the sweep
        bool sweepKeeps;
    };
    const std::string endedPid = std::to_string(ended.processId());
    const std::vector<Case> cases = {
        {"the live process with its start", right, {}, true, true},
        {"its id with a later start: the id went to another", livePid() + " " + std::to_string(start + 1) + "\n", {},
         false, false},
        {"its id with an earlier start", livePid() + " " + std::to_string(start - 1) + "\n", {}, false, false},
        {"an ended process", endedPid + " " + std::to_string(start) + "\n", {}, false, false},
        {"an ended process, id alone", endedPid + "\n", {}, false, false},
        {"id alone, written before that process started", livePid() + "\n", std::chrono::hours(1), false, false},
        {"id alone, written after it started (an older version's)", livePid() + "\n", {}, true, true},
        {"a 64-bit id that narrows to 1", "4294967297 " + std::to_string(start) + "\n", {}, false, false},
        {"a 64-bit id alone", "4294967297\n", {}, false, false},
        {"an id past the system's range", "99999999999999999999\n", {}, false, false},
        {"a negative id", "-1\n", {}, false, false},
        {"a signed id", "+" + livePid() + "\n", {}, false, false},
        {"a blank before the id", " " + livePid() + "\n", {}, false, false},
        {"a start that is no number", livePid() + " soon\n", {}, false, false},
        {"two blanks", livePid() + "  " + std::to_string(start) + "\n", {}, false, false},
        {"id zero", "0\n", {}, false, false},
        {"garbage", "not a number\n", {}, false, false},
        {"half written (no line end yet): a young folder stays", livePid(), {}, false, true},
        {"empty: being written", "", {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Named by an ended program, so that only the record speaks.
        const QString folder = makeRun(QString::fromStdString(endedPid) + "-1-case", c.record.c_str());
        if (c.age.count()) SetAge(folder + "/dosbox.pid", c.age);

        EXPECT_EQ(launch::StagingFoldersInUse(root()), c.runs);
        EXPECT_EQ(!launch::MediaOfRunningDosBoxes(root()).isEmpty(), c.runs);
        static_cast<void>(launch::RemoveUnusedStagingFolders(root(), kept()));
        EXPECT_EQ(QFileInfo::exists(folder), c.sweepKeeps);
        QDir(folder).removeRecursively();
    }
}

// Until its DOSBox is recorded, a folder's media are busy while the program
// that made it (named in the folder's name) runs: that very program.
TEST_F(StagingRecords, AFolderWithoutARecordIsBusyWhileTheProgramThatMadeItRuns) {
    const platform::ProcessIdentity self = platform::CurrentProcess();
    ASSERT_TRUE(self.start.has_value());
    const QString ownName = launch::NewStagingFolderName();
    ASSERT_TRUE(launch::IsStagingFolderName(ownName)) << ownName.toStdString();
    const QString selfMark = QString::number(self.pid) + "-" + QString::number(*self.start);
    struct Case {
        const char* what;
        QString name;
        std::chrono::seconds age;  // of the folder
        bool busy;
    };
    const std::vector<Case> cases = {
        {"this program, as it names its folders", ownName, {}, true},
        {"this program's id with another start", QString::number(self.pid) + "-" + QString::number(*self.start + 1) + "-1-x",
         {}, false},
        {"an ended program", QString::number(ended.processId()) + "-" + QString::number(*self.start) + "-1-x", {}, false},
        {"id alone (older versions), folder made after the process started", QString::number(live.processId()) + "-1-x",
         {}, true},
        {"id alone, folder made before the process with that id started", QString::number(live.processId()) + "-1-x",
         std::chrono::hours(1), false},
        {"a 64-bit id", "4294967297-" + QString::number(*self.start) + "-1-x", {}, false},
        {"a 64-bit id alone", "4294967297-1-x", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(launch::IsStagingFolderName(c.name)) << c.name.toStdString();
        const QString folder = makeRun(c.name, nullptr);
        if (c.age.count()) SetAge(folder, c.age);
        EXPECT_EQ(!launch::MediaOfRunningDosBoxes(root()).isEmpty(), c.busy);
        EXPECT_FALSE(launch::StagingFoldersInUse(root())) << "no DOSBox is recorded";
        QDir(folder).removeRecursively();
    }
    EXPECT_TRUE(ownName.startsWith(selfMark + "-")) << ownName.toStdString();
}

// One helper a user: a second one finds the lock taken.
TEST_F(StagingRecords, OnlyOneHelperHoldsTheFinishingLock) {
    std::unique_ptr<QLockFile> first = launch::LockForFinishingRuns(root());
    ASSERT_TRUE(first);
    EXPECT_FALSE(launch::LockForFinishingRuns(root()));
    first.reset();
    EXPECT_TRUE(launch::LockForFinishingRuns(root())) << "free again once the first lets go";
    EXPECT_FALSE(launch::LockForFinishingRuns(top.path() + "/missing")) << "no root of the user's own";
}

// A folder the emulator made goes whole into the kept folder, beside what is
// there already: taken names are passed by, never merged into.
TEST(EmulatorFolders, GoIntoTheKeptFolderUnderTheFirstFreeName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir root(dir.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("D/SAVES/INNER")) && root.mkpath(QStringLiteral("kept/SAVES")));
    WriteFileBytes(root.filePath(QStringLiteral("D/SAVES/SLOT1.DAT")), "slot");
    WriteFileBytes(root.filePath(QStringLiteral("D/SAVES/INNER/DEEP.DAT")), "deep");
    WriteFileBytes(root.filePath(QStringLiteral("kept/SAVES (2)")), "a file of that name");

    QString placedAt;
    EXPECT_EQ(launch::PlaceEmulatorFolder(root.filePath(QStringLiteral("D/SAVES")), root.filePath(QStringLiteral("kept")),
                                          &placedAt),
              launch::Placement::Kept);
    EXPECT_EQ(placedAt, root.filePath(QStringLiteral("kept/SAVES (3)")));
    EXPECT_EQ(FileBytes(placedAt + QStringLiteral("/SLOT1.DAT")), "slot");
    EXPECT_EQ(FileBytes(placedAt + QStringLiteral("/INNER/DEEP.DAT")), "deep");
    EXPECT_EQ(FileBytes(root.filePath(QStringLiteral("kept/SAVES (2)"))), "a file of that name");
    EXPECT_TRUE(QDir(root.filePath(QStringLiteral("kept/SAVES"))).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("D/SAVES"))));
}

}  // namespace
