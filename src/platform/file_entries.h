#pragma once
// Single entries of the file system, seen and changed without following a
// symbolic link: what an entry is, who owns it, removing it, and moving or
// copying a file to a name that is not taken.
#include "platform/result.h"

#include <QString>

namespace platform {

enum class EntryKind { Missing, File, Folder, Link, Other };

// What the entry itself is; a link is a Link whatever it points at.
EntryKind KindOfEntry(const QString& path);

// True when the entry itself belongs to the user this process runs as.
bool OwnedByCurrentUser(const QString& path);

// Makes one folder only its owner can enter; its parent must exist.
Status MakePrivateFolder(const QString& path);
// Makes the missing folders above `path` (not `path` itself), outermost
// first; a failure names the folder that could not be made.
Status MakeParentFolders(const QString& path);
// Gives a folder of the user's own the mode 0700.
Status MakeFolderPrivate(const QString& path);

// Removes a file, a link (never what it points at) or an empty folder.
Status RemoveEntry(const QString& path);

enum class MoveResult { Moved, TargetTaken };

// Moves the regular file `from` to `to` when nothing has that name; never
// replaces anything. Across file systems the bytes are copied and the
// original removed only once the copy is whole.
Result<MoveResult> MoveFileWithoutReplacing(const QString& from, const QString& to);

// Gives the regular file `from` the new name `to` as well, when nothing has
// that name: a hard link where the system allows one, else a whole copy.
// Either way `from` stays as it is.
Result<MoveResult> CopyFileWithoutReplacing(const QString& from, const QString& to);

// Renames `from` to `to` in one step, in place of whatever `to` names
// (a link itself, never its target). Both in one file system.
Status RenameOver(const QString& from, const QString& to);

// Whether both names lead (through links) to one and the same file.
bool SameFile(const QString& a, const QString& b);

}  // namespace platform
