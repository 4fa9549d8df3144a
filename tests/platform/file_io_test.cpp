// Whole-file reads and writes, and what a path is found to be, over the kinds
// of entry a path can name.
#include "platform/file_io.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>

#include <functional>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace platform {
namespace {

using testing_support::FileBytes;
using testing_support::WriteFileBytes;

// One kind of entry that the name "entry" can be, with what each helper is expected to report for
// it. The same table drives all three parameterised tests below.
struct EntryCase {
    const char* name;
    std::function<void(const QString& dir)> arrange;  // makes "entry" in dir
    bool absent;        // IsAbsent
    bool findsNoFile;   // FindsNoFile
    const char* readBack;  // what ReadFile gives; nullptr: refused
    bool writable;      // WriteFile lands, and ReadFile then gives what was written
    // For a link, this is the link's target, even when that target does not exist yet. For every
    // other kind it is the entry itself.
    const char* writtenFile;  // WrittenFile, relative to dir
};

// Rows cover a missing name, files, links and non-files. A dangling link is neither absent nor a
// file: reading it is refused, but writing through it creates its target. A folder and a pipe
// refuse both reading and writing.
const EntryCase kEntries[] = {
    {"Missing", [](const QString&) {}, true, true, nullptr, true, "entry"},
    {"File", [](const QString& d) { WriteFileBytes(d + "/entry", "old text, longer than the new"); }, false, false,
     "old text, longer than the new", true, "entry"},
    {"EmptyFile", [](const QString& d) { WriteFileBytes(d + "/entry", ""); }, false, false, "", true, "entry"},
    {"LinkToFile",
     [](const QString& d) {
         // The target is written before the link is made, so the link resolves from the start.
         WriteFileBytes(d + "/target", "through the link");
         QFile::link(d + "/target", d + "/entry");
     },
     false, false, "through the link", true, "target"},
    {"DanglingLink", [](const QString& d) { QFile::link(d + "/not yet", d + "/entry"); }, false, true, nullptr, true,
     "not yet"},
    {"Folder", [](const QString& d) { QDir().mkpath(d + "/entry"); }, false, false, nullptr, false, "entry"},
#ifndef _WIN32
    {"Pipe", [](const QString& d) { ::mkfifo(QFile::encodeName(d + "/entry").constData(), 0600); }, false, false,
     nullptr, false, "entry"},
    {"OverTheReadLimit",
     [](const QString& d) {
         // The file is grown to one byte past kReadLimit. Reading is refused, but writing still
         // replaces it, so the limit applies to reads only.
         QFile file(d + "/entry");
         file.open(QIODevice::WriteOnly);
         file.resize(static_cast<qint64>(kReadLimit) + 1);
     },
     false, false, nullptr, true, "entry"},
#endif
};

// Each test gets its own QTemporaryDir, built with the fixture before SetUp runs. Cases therefore
// never see each other's entries.
class FileIo : public ::testing::TestWithParam<EntryCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Builds the row's entry. A row whose arrange does nothing leaves "entry" missing.
        GetParam().arrange(dir.path());
    }
    QString entry() const { return dir.path() + "/entry"; }

    QTemporaryDir dir;
};

TEST_P(FileIo, TellsWhatThePathFinds) {
    const EntryCase& c = GetParam();
    // IsAbsent and FindsNoFile differ only for the dangling link: it is there as an entry but
    // finds no file.
    EXPECT_EQ(IsAbsent(entry()), c.absent);
    EXPECT_EQ(FindsNoFile(entry()), c.findsNoFile);
    // WrittenFile is expected to give an absolute path, resolved through a link to the name the
    // link points at.
    EXPECT_EQ(WrittenFile(entry()), QDir(dir.path()).absoluteFilePath(QString::fromUtf8(c.writtenFile)));
}

TEST_P(FileIo, ReadsOnlyAWholeRegularFileAndNamesItOtherwise) {
    const EntryCase& c = GetParam();
    const Result<std::string> read = ReadFile(entry());
    // A non-null readBack means the read must succeed with exactly those bytes. The empty file
    // therefore gives an empty string, not a refusal.
    if (c.readBack) {
        ASSERT_TRUE(read.ok()) << read.failure();
        EXPECT_EQ(*read, c.readBack);
    } else {
        ASSERT_FALSE(read.ok());
        // A refused read must name the path in its message.
        EXPECT_TRUE(read.failure().message.contains(entry())) << read.failure();
    }
}

// Either mode: the whole new text or a failure naming the path, with what
// was there left as it was.
TEST_P(FileIo, WritesTheWholeTextOrNothing) {
    const EntryCase& c = GetParam();
    // Each text ends in CRLF, so line endings must be written byte for byte. Each text is also
    // shorter than the File row's old text, so a write that failed to cut the file short would
    // leave an old tail and fail the byte check.
    const std::pair<WriteMode, std::string> modes[] = {
        {WriteMode::Replace, "new\r\n"}, {WriteMode::ReplaceUnsynced, "unsynced\r\n"}, {WriteMode::InPlace, "in place\r\n"}};
    for (const auto& [mode, text] : modes) {
        SCOPED_TRACE(text);
        const QFileInfo before(entry());
        const Status written = WriteFile(entry(), text, mode);
        EXPECT_EQ(written.ok(), c.writable) << written;
        // When writing is refused, the message names the path, and a folder is still a folder.
        if (!c.writable) {
            EXPECT_TRUE(written.failure().message.contains(entry())) << written;
            EXPECT_EQ(QFileInfo(entry()).isDir(), before.isDir());
            continue;
        }
        // Bytes are read at writtenFile. For a link, that means the target holds the new text.
        EXPECT_EQ(FileBytes(dir.path() + "/" + c.writtenFile), text);
        // Replacing a file must not put a plain file where a link stood.
        EXPECT_EQ(QFileInfo(entry()).isSymLink(), before.isSymLink()) << "a link stays a link";
    }
}

// Test names come from each row's name field. GoogleTest allows only letters, digits and
// underscores in them, so row names must stay in that form.
INSTANTIATE_TEST_SUITE_P(Entries, FileIo, ::testing::ValuesIn(kEntries),
                         [](const ::testing::TestParamInfo<EntryCase>& p) { return std::string(p.param.name); });

#ifndef _WIN32
// A file made again before each use (the response file): the same text
// leaves the file as it is; another replaces it whole, keeping its mode, and
// leaves nothing of its own beside it.
TEST(FileMadeBeforeEachUse, TheSameTextLeavesItAnotherReplacesItWithNothingLeftBeside) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("Pelarune.tmp");
    WriteFileBytes(file, "-msx2\r\n");
    // Mode 0640 is set before any write, so the replacement can be checked to carry it over.
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    // stat results are read fresh on each call. If stat fails, the expectation fails and the
    // zeroed struct is returned.
    const auto status = [&] {
        struct stat info {};
        EXPECT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
        return info;
    };
    const auto inode = [&] { return status().st_ino; };
    // The inode identifies the file itself. It stays the same while the file is only rewritten and
    // changes when another file takes its name.
    const ino_t first = inode();

    // Same bytes: the inode is unchanged, so nothing was replaced.
    ASSERT_TRUE(WriteFile(file, "-msx2\r\n", WriteMode::ReplaceUnsynced).ok());
    EXPECT_EQ(inode(), first) << "the same text: not written again";

    // Different bytes: the file is replaced by a new one, since the inode differs.
    ASSERT_TRUE(WriteFile(file, "-msx2+\r\n", WriteMode::ReplaceUnsynced).ok());
    EXPECT_EQ(FileBytes(file), "-msx2+\r\n");
    EXPECT_NE(inode(), first) << "replaced, not rewritten in place";
    // The mask includes the setuid, setgid and sticky bits, so the mode must be exactly 0640:
    // owner read/write, group read.
    EXPECT_EQ(status().st_mode & 07777, 0640u) << "its mode kept";
    // Hidden entries are listed too, so any temporary file left beside the target would fail this
    // check.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Pelarune.tmp"});
}
#endif

// MakeFolder makes one folder and needs its parent and a free name. MakeFolderPath makes every
// missing folder and accepts one that already exists.
TEST(MakeFolders, OneFolderNeedsItsParentAndNoNameTakenAPathMakesWhatIsMissing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString deep = dir.path() + "/a/b/c";
    EXPECT_FALSE(MakeFolder(deep).ok()) << "its parent is missing";
    EXPECT_TRUE(MakeFolderPath(deep).ok());
    EXPECT_TRUE(QFileInfo(deep).isDir());
    EXPECT_TRUE(MakeFolderPath(deep).ok()) << "one already there is a success";
    EXPECT_FALSE(MakeFolder(deep).ok()) << "a single folder must be new";
    WriteFileBytes(dir.path() + "/file", "x");
    const Status overFile = MakeFolderPath(dir.path() + "/file/below");
    ASSERT_FALSE(overFile.ok());
    // The file in the way is named in the failure message.
    EXPECT_TRUE(overFile.failure().message.contains(dir.path() + "/file")) << overFile;
}

}  // namespace
}  // namespace platform
