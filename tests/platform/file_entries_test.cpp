/*
 * Checks the entry helpers against real files in temporary folders: moving and copying a file
 * without replacing one already there, telling what kind of entry a path names without following
 * links, removing a link, and making the folders of a path. Outcome turns each move or copy result
 * into one of three words, so each test's table can state the expected result for a free name, a
 * taken name, a link and a second file system. Every case checks that the user's file and the link
 * are still as they were, so damage from one case cannot hide behind another.
 */
#include "platform/file_entries.h"
#include "platform/file_io.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace platform {
namespace {

using testing_support::FileBytes;
using testing_support::WriteFileBytes;

// "moved", "taken" or "failed".
std::string Outcome(const Result<MoveResult>& move) {
    // A failed Result is tested first, because only a held value can be dereferenced. A held Moved
    // gives "moved", and any other held value gives "taken". Copies return the same MoveResult, so
    // "moved" also stands for a successful copy.
    if (!move) return "failed";
    return *move == MoveResult::Moved ? "moved" : "taken";
}

// A move never replaces a file, never takes a link for its target, and on
// another file system copies the bytes before the original goes.
TEST(MoveFileWithoutReplacing, MovesOnlyARegularFileOntoAFreeName) {
    // QTemporaryDir removes the folder and everything in it when the test ends. Every name below
    // is made inside it.
    QTemporaryDir here;
    ASSERT_TRUE(here.isValid());
    // /dev/shm is a file system of its own on Linux: the copy path.
    std::optional<QTemporaryDir> there;
    // When /dev/shm cannot be written, `there` stays empty. The last case then falls back to a
    // name in the same folder, so the table still has five cases but the cross-file-system copy is
    // not exercised.
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable()) there.emplace(QStringLiteral("/dev/shm/moves-XXXXXX"));
    const QString from = here.filePath(QStringLiteral("CART1.SAV"));
    // One row of the table. `result` is one of the words Outcome returns.
    struct Case {
        const char* what;
        QString target;
        std::string result;
    };
    // The targets are only names at this point. taken.sav and link.sav are created after the table
    // and before the loop, and the missing folder is never created.
    const Case cases[] = {
        {"a free name in the same folder", here.filePath(QStringLiteral("Game X.sav")), "moved"},
        {"a taken name", here.filePath(QStringLiteral("taken.sav")), "taken"},
        {"a name taken by a link", here.filePath(QStringLiteral("link.sav")), "taken"},
        {"a missing folder", here.filePath(QStringLiteral("missing/Game X.sav")), "failed"},
        {"another file system",
         there && there->isValid() ? there->filePath(QStringLiteral("Game X.sav")) : here.filePath(QStringLiteral("x.sav")),
         "moved"},
    };
    // The file every case must leave alone. Its contents are checked again after each case.
    WriteFileBytes(here.filePath(QStringLiteral("taken.sav")), "the user's");
    // link.sav points at taken.sav. A free-looking target that is really a link must count as
    // taken, and the link must still be a link afterwards.
    ASSERT_TRUE(QFile::link(here.filePath(QStringLiteral("taken.sav")), here.filePath(QStringLiteral("link.sav"))));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A successful move removes the source, so the source is written again before each case.
        // Without this, every case after the first move would start from a missing file.
        WriteFileBytes(from, "battery RAM");
        // Set on each fresh copy because the new file's mode follows the process defaults. The
        // mode check after a move then shows that owner read/write and group read survived,
        // including through the copy to another file system.
        QFile::setPermissions(from, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
        // The target differs per case; the source is always the same file.
        const Result<MoveResult> move = MoveFileWithoutReplacing(from, c.target);
        EXPECT_EQ(Outcome(move), c.result);
        if (c.result == "moved") {
            EXPECT_EQ(FileBytes(c.target), "battery RAM");
            // A move, even across file systems, leaves nothing under the old name.
            EXPECT_FALSE(QFileInfo::exists(from));
            // The mask covers four bits. The result must be exactly owner read, owner write and
            // group read, so a mode that gained read access for others would fail here.
            EXPECT_EQ(QFile::permissions(c.target) & (QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ReadGroup | QFileDevice::ReadOther),
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
        } else {
            // A "taken" result holds a value and has no failure to look at. Only a failed Result
            // carries a reason, and that reason must not be empty.
            if (!move) {
                EXPECT_FALSE(move.failure().reason.isEmpty());
            }
            // Both a taken name and a failure leave the source where it was, with its bytes.
            EXPECT_EQ(FileBytes(from), "battery RAM") << "the original stays";
        }
        // This is checked after every case, including the one that moves into a free name in the
        // same folder.
        EXPECT_EQ(FileBytes(here.filePath(QStringLiteral("taken.sav"))), "the user's");
        // No case may replace the link with a file, or turn it into one.
        EXPECT_TRUE(QFileInfo(here.filePath(QStringLiteral("link.sav"))).isSymLink());
    }

    // A link is never moved in place of a file: what it points at stays where it is.
    ASSERT_TRUE(QFile::link(here.filePath(QStringLiteral("taken.sav")), from + QStringLiteral(".link")));
    // from.link is a link to taken.sav. Moving it must fail rather than move the link or the file
    // behind it, and nothing may appear under moved.sav. This runs after the loop's last case has
    // already moved `from` away; the link does not depend on `from`.
    EXPECT_EQ(Outcome(MoveFileWithoutReplacing(from + QStringLiteral(".link"), here.filePath(QStringLiteral("moved.sav")))),
              "failed");
    EXPECT_FALSE(QFileInfo::exists(here.filePath(QStringLiteral("moved.sav"))));
}

// A copy (a second name where one can be made) leaves the original as it
// is, and like a move never replaces anything.
TEST(CopyFileWithoutReplacing, GivesARegularFileAFreeNameAndKeepsTheOriginal) {
    // A fresh folder for the copy cases. Nothing is shared with the move test.
    QTemporaryDir here;
    ASSERT_TRUE(here.isValid());
    std::optional<QTemporaryDir> there;
    // The same fallback as for moves: without a writable /dev/shm, the last case copies within the
    // same folder.
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable()) there.emplace(QStringLiteral("/dev/shm/copies-XXXXXX"));
    const QString from = here.filePath(QStringLiteral("Game X.sav"));
    WriteFileBytes(from, "old RAM");
    WriteFileBytes(here.filePath(QStringLiteral("taken.sav")), "the user's");
    // This link points at the source itself, so a copy that followed links would succeed where the
    // table expects a failure.
    ASSERT_TRUE(QFile::link(from, here.filePath(QStringLiteral("link.sav"))));
    // The word "moved" is reused for a successful copy, because Outcome maps MoveResult::Moved to
    // it.
    const struct {
        const char* what;
        QString source, target;
        std::string result;
    } cases[] = {
        {"a free name", from, here.filePath(QStringLiteral("kept.sav")), "moved"},
        {"a taken name", from, here.filePath(QStringLiteral("taken.sav")), "taken"},
        {"a link as the source", here.filePath(QStringLiteral("link.sav")), here.filePath(QStringLiteral("l.sav")), "failed"},
        {"another file system", from,
         there && there->isValid() ? there->filePath(QStringLiteral("kept.sav")) : here.filePath(QStringLiteral("k.sav")),
         "moved"},
    };
    // Unlike the move loop, the source is not rewritten between cases, because every case must
    // leave it as it was.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case runs the copy once. The source and target vary per row.
        EXPECT_EQ(Outcome(CopyFileWithoutReplacing(c.source, c.target)), c.result);
        if (c.result == "moved") {
            EXPECT_EQ(FileBytes(c.target), "old RAM");
        } else if (c.result == "failed") {
            // A failed copy, here with a link as the source, must leave no file under the target
            // name.
            EXPECT_FALSE(QFileInfo::exists(c.target));
        }
        // Checked after every case, so any case that wrote into or removed the original fails
        // right away.
        EXPECT_EQ(FileBytes(from), "old RAM") << "the original stays";
        EXPECT_EQ(FileBytes(here.filePath(QStringLiteral("taken.sav"))), "the user's");
    }
    // Renamed over it in one step, the copy keeps the old bytes.
    WriteFileBytes(here.filePath(QStringLiteral("new.sav")), "new RAM");
    // RenameOver puts new.sav under the original's name in one step. It does not write into the
    // old file. So kept.sav, made by the first case, still holds the old bytes, whether it is a
    // second name for the old file or a copy of it.
    ASSERT_TRUE(RenameOver(here.filePath(QStringLiteral("new.sav")), from).ok());
    EXPECT_EQ(FileBytes(from), "new RAM");
    EXPECT_EQ(FileBytes(here.filePath(QStringLiteral("kept.sav"))), "old RAM");
    // After the rename only one name, the original's, is left for the new file.
    EXPECT_FALSE(QFileInfo::exists(here.filePath(QStringLiteral("new.sav"))));
}

// Two links are made, one to a plain file and one to the temporary folder itself. Both must be
// reported as Link, not as what they point at. A missing name is Missing, and /dev/null, a device
// rather than a file or folder, is Other.
TEST(KindOfEntry, SeesTheEntryItselfNotWhatALinkPointsAt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WriteFileBytes(dir.filePath(QStringLiteral("file")), "x");
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("file")), dir.filePath(QStringLiteral("link"))));
    ASSERT_TRUE(QFile::link(dir.path(), dir.filePath(QStringLiteral("folder link"))));
    EXPECT_EQ(KindOfEntry(dir.filePath(QStringLiteral("file"))), EntryKind::File);
    EXPECT_EQ(KindOfEntry(dir.path()), EntryKind::Folder);
    EXPECT_EQ(KindOfEntry(dir.filePath(QStringLiteral("link"))), EntryKind::Link);
    EXPECT_EQ(KindOfEntry(dir.filePath(QStringLiteral("folder link"))), EntryKind::Link);
    EXPECT_EQ(KindOfEntry(dir.filePath(QStringLiteral("missing"))), EntryKind::Missing);
    EXPECT_EQ(KindOfEntry(QStringLiteral("/dev/null")), EntryKind::Other);

    // The link points at the test's own folder. Removing the link must take only the link, which
    // the next check confirms by finding the folder still there.
    EXPECT_TRUE(RemoveEntry(dir.filePath(QStringLiteral("folder link"))).ok());
    EXPECT_TRUE(QFileInfo(dir.path()).isDir()) << "removing a link leaves its target";
}

// Making the folders a file needs: what is there already is fine, a file in
// the way is a failure naming the folder and the system's reason.
TEST(MakeFolderPath, MakesTheMissingFoldersOrSaysWhyNot) {
    // One plain file is made first. It blocks both a folder of its own name and any folder below
    // it.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WriteFileBytes(dir.filePath(QStringLiteral("a file")), "in the way");
    const struct {
        const char* folder;
        bool made;
    } cases[] = {{"new/nested/folder", true}, {"new/nested", true}, {"a file", false}, {"a file/below", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        // Each path is built inside the temporary folder from the case's relative name.
        const QString folder = dir.filePath(QString::fromUtf8(c.folder));
        const Status made = MakeFolderPath(folder);
        EXPECT_EQ(made.ok(), c.made);
        if (made.ok()) {
            EXPECT_TRUE(QFileInfo(folder).isDir());
        } else {
            // A failure carries the system's reason, and its message contains the full path that
            // was asked for.
            EXPECT_FALSE(made.failure().reason.isEmpty());
            EXPECT_TRUE(made.failure().message.contains(folder)) << made.failure();
        }
    }
    // A failed attempt must not replace or change the file that was in the way.
    EXPECT_EQ(FileBytes(dir.filePath(QStringLiteral("a file"))), "in the way");
}

}  // namespace
}  // namespace platform
