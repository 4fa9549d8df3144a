#pragma once
// Single entries of the file system, seen and changed without following a
// symbolic link: what an entry is, who owns it, removing it, and moving a
// file to a name that is not taken.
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

}  // namespace platform
