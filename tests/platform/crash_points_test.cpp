// A save killed at each of its system calls: every name of the file must then
// hold the whole old text or the whole new one, once the next read has
// finished what the kill interrupted. The write runs in a helper program
// under strace, which kills it on the N-th call of one kind.
#include "platform/file_io.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testing_support::FileBytes;
using testing_support::WriteFileBytes;

QString Q(const char* text) { return QString::fromUtf8(text); }

// Every kind of call by which a write changes files or makes them last.
const char* const kSteps[] = {"openat", "write",  "pwrite64",  "ftruncate", "fsync", "fdatasync",
                              "flock",  "rename", "renameat2", "unlink",    "unlinkat"};

struct Layout {
    const char* name;
    int names;              // hard links of the file
    bool growing;           // the new text longer than the old
    bool unsynced = false;  // written as a file made again before each use
};

void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

const Layout kLayouts[] = {
    {"OneName", 1, false},
    {"OneNameGrowing", 1, true},
    {"ThreeNames", 3, false},
    {"ThreeNamesGrowing", 3, true},
    {"OneNameUnsynced", 1, false, true},
    {"OneNameUnsyncedGrowing", 1, true, true},
};

// Numbered lines, so that a mix of two texts cannot pass for either.
std::string Lines(const char* word, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += std::string(word) + " line " + std::to_string(i) + "\r\n";
    return text;
}

class CrashPoints : public testing::TestWithParam<Layout> {
protected:
    void SetUp() override {
        strace_ = QStandardPaths::findExecutable(Q("strace"));
        if (strace_.isEmpty()) GTEST_SKIP() << "strace is not installed: no way to kill the write at a given call";
        ASSERT_TRUE(dir_.isValid());
        // Larger than one page and than a single short write.
        oldText_ = Lines("old", GetParam().growing ? 3000 : 9000);
        newText_ = Lines("new", GetParam().growing ? 9000 : 3000);
        WriteFileBytes(dir_.filePath(Q("new text")), newText_);
    }

    QString folder() const { return dir_.filePath(Q("files")); }
    QStringList names() const {
        const QStringList all = {folder() + Q("/a.plr"), folder() + Q("/b.plr"), folder() + Q("/c.plr")};
        return all.mid(0, GetParam().names);
    }

    void makeFile() {
        QDir(folder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder()));
        WriteFileBytes(names()[0], oldText_);
        for (const QString& other : names().mid(1)) {
            ASSERT_EQ(::link(QFile::encodeName(names()[0]).constData(), QFile::encodeName(other).constData()), 0);
        }
    }

    // strace's own exit: the helper's status, or a crash when it was killed.
    QProcess::ExitStatus runWrite(const QStringList& straceOptions) {
        QProcess strace;
        // LeakSanitizer refuses to run under a tracer: the sanitized helper
        // would fail at its exit for that alone.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(Q("ASAN_OPTIONS"), environment.value(Q("ASAN_OPTIONS")) + Q(":detect_leaks=0"));
        strace.setProcessEnvironment(environment);
        QStringList helper{Q("-f"), Q("-qq"), Q("--"), Q(PELARUNE_WRITE_FILE_HELPER)};
        if (GetParam().unsynced) helper << Q("--unsynced");
        strace.start(strace_, straceOptions + helper + QStringList{names()[0], dir_.filePath(Q("new text"))});
        EXPECT_TRUE(strace.waitForFinished(60000));
        return strace.exitStatus();
    }

    // The numbers, among all the helper's calls of this kind, of those the
    // write makes: the ones after its marker.
    std::pair<int, int> callsOfTheWrite(const char* step) {
        makeFile();
        const QString log = dir_.filePath(Q("trace"));
        runWrite({Q("-o"), log, Q("-e"), Q("trace=getppid,%1").arg(Q(step))});
        const std::optional<std::string> lines = FileBytes(log);
        int before = 0;
        int after = 0;
        bool marked = false;
        const QRegularExpression call(Q("^(\\d+ +)?(\\w+)\\("));
        for (const QString& line : QString::fromStdString(lines.value_or("")).split(QLatin1Char('\n'))) {
            const QString name = call.match(line).captured(2);
            if (name == Q("getppid")) marked = true;
            else if (name == Q(step)) ++(marked ? after : before);
        }
        EXPECT_TRUE(marked) << "the helper's marker is missing from the trace";
        return {before, after};
    }

    // Every name holds one whole text; which one is returned.
    std::string expectEveryNameWhole() {
        std::set<std::string> seen;
        for (const QString& name : names()) {
            const std::string bytes = FileBytes(name).value_or("(unreadable)");
            EXPECT_TRUE(bytes == oldText_ || bytes == newText_)
                << name.toStdString() << " holds " << bytes.size() << " bytes starting " << bytes.substr(0, 20)
                << " and ending " << bytes.substr(bytes.size() > 20 ? bytes.size() - 20 : 0);
            seen.insert(bytes);
        }
        EXPECT_EQ(seen.size(), 1u) << "the names parted";
        return seen.empty() ? std::string() : *seen.begin();
    }

    QString strace_;
    QTemporaryDir dir_;
    std::string oldText_;
    std::string newText_;
};

TEST_P(CrashPoints, AKillAtAnyStepLeavesEveryNameOldOrNewAfterTheNextRead) {
    int points = 0;
    int endedNew = 0;
    for (const char* step : kSteps) {
        const auto [before, during] = callsOfTheWrite(step);
        for (int n = before + 1; n <= before + during; ++n) {
            SCOPED_TRACE(testing::Message() << step << " call " << n - before << " of " << during);
            makeFile();
            const QProcess::ExitStatus ended =
                runWrite({Q("-o"), Q("/dev/null"), Q("-e"), Q("trace=%1").arg(Q(step)), Q("-e"),
                          Q("inject=%1:signal=KILL:when=%2").arg(Q(step)).arg(n)});
            EXPECT_EQ(ended, QProcess::CrashExit) << "the helper was not killed";
            ++points;

            // The next read finishes or drops what the kill left.
            const platform::Result<std::string> read = platform::ReadFile(names()[0]);
            ASSERT_TRUE(read.ok()) << read.failure().message.toStdString();
            if (expectEveryNameWhole() == newText_) ++endedNew;
            EXPECT_TRUE(platform::IsAbsent(folder() + Q("/.a.plr.pelarune-journal")));
            struct stat info {};
            ASSERT_EQ(::stat(QFile::encodeName(names()[0]).constData(), &info), 0);
            EXPECT_EQ(info.st_nlink, static_cast<nlink_t>(GetParam().names));
        }
    }
    // Kills before the new text is safe somewhere end old; once a rewrite in
    // place has its journal, they end new.
    EXPECT_GT(points, 3);
    EXPECT_LT(endedNew, points);
    if (GetParam().names > 1) {
        EXPECT_GT(endedNew, 0);
    }

    makeFile();
    EXPECT_EQ(runWrite({Q("-o"), Q("/dev/null")}), QProcess::NormalExit);
    EXPECT_EQ(expectEveryNameWhole(), newText_);
    EXPECT_EQ(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
              GetParam().names)
        << "a whole write leaves nothing of its own beside the file";
}

// A file system that cannot exchange two names (or a kernel before it
// could) still gets the new text, by a rename.
TEST_P(CrashPoints, WithoutAnExchangeOfNamesTheFileIsReplacedAll) {
    if (!GetParam().unsynced) GTEST_SKIP() << "only a file made again before each use is exchanged";
    for (const char* error : {"EINVAL", "ENOSYS", "EPERM", "EXDEV"}) {
        SCOPED_TRACE(error);
        makeFile();
        EXPECT_EQ(runWrite({Q("-o"), Q("/dev/null"), Q("-e"), Q("trace=renameat2"), Q("-e"),
                            Q("inject=renameat2:error=%1").arg(Q(error))}),
                  QProcess::NormalExit);
        EXPECT_EQ(expectEveryNameWhole(), newText_);
        EXPECT_EQ(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
    }
}

// The journal names its file: one left behind is never copied into another
// file that has taken the name since.
TEST_P(CrashPoints, AJournalLeftForAFileSinceReplacedIsDropped) {
    if (GetParam().names == 1) GTEST_SKIP() << "a file with one name is replaced without a journal";
    const auto [before, during] = callsOfTheWrite("unlink");
    ASSERT_GT(during, 0);
    makeFile();
    runWrite({Q("-o"), Q("/dev/null"), Q("-e"), Q("trace=unlink"), Q("-e"),
              Q("inject=unlink:signal=KILL:when=%1").arg(before + during)});
    const QString journal = folder() + Q("/.a.plr.pelarune-journal");
    ASSERT_FALSE(platform::IsAbsent(journal)) << "killed before the journal was removed";

    ASSERT_TRUE(QFile::remove(names()[0]));
    WriteFileBytes(names()[0], "the user's own");
    const platform::Result<std::string> read = platform::ReadFile(names()[0]);
    ASSERT_TRUE(read.ok()) << read.failure().message.toStdString();
    EXPECT_EQ(*read, "the user's own");
    EXPECT_TRUE(platform::IsAbsent(journal));
}

// What the exchange took the name from is removed; when it cannot be (a
// folder that took the file's name meanwhile), it goes back, and the write
// fails as a rename over it would.
TEST_P(CrashPoints, WhatCannotBeRemovedAfterTheExchangeGoesBack) {
    if (!GetParam().unsynced) GTEST_SKIP() << "only a file made again before each use is exchanged";
    const auto [before, during] = callsOfTheWrite("unlink");
    ASSERT_GT(during, 0);
    makeFile();
    EXPECT_EQ(runWrite({Q("-o"), Q("/dev/null"), Q("-e"), Q("trace=unlink"), Q("-e"),
                        Q("inject=unlink:error=EISDIR:when=%1").arg(before + 1)}),
              QProcess::NormalExit);
    EXPECT_EQ(expectEveryNameWhole(), oldText_);
    EXPECT_EQ(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Files, CrashPoints, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<Layout>& p) { return std::string(p.param.name); });

}  // namespace
