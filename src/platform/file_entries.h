#pragma once
// Single entries of the file system, seen and changed without following a
// symbolic link: what an entry is, who owns it, removing it, and moving a
// file to a name that is not taken.
#include <QString>

namespace platform {

enum class EntryKind { Missing, File, Folder, Link, Other };

// What the entry itself is; a link is a Link whatever it points at.
EntryKind KindOfEntry(const QString& path);

// True when the entry itself belongs to the user this process runs as.
bool OwnedByCurrentUser(const QString& path);

// Makes one folder only its owner can enter; its parent must exist.
bool MakePrivateFolder(const QString& path, QString* reason);
// Makes the missing folders above `path` (not `path` itself), outermost
// first; on a failure the reason names the folder that could not be made.
bool MakeParentFolders(const QString& path, QString* reason);
// Gives a folder of the user's own the mode 0700.
bool MakeFolderPrivate(const QString& path, QString* reason);

// Removes a file, a link (never what it points at) or an empty folder.
bool RemoveEntry(const QString& path, QString* reason);

enum class MoveResult { Moved, TargetTaken, Failed };

// Moves the regular file `from` to `to` when nothing has that name; never
// replaces anything. Across file systems the bytes are copied and the
// original removed only once the copy is whole.
MoveResult MoveFileWithoutReplacing(const QString& from, const QString& to, QString* reason);

}  // namespace platform
