#pragma once
// Whole-file reads and writes with their failures reported, never ignored.
#include "platform/result.h"

#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

enum class WriteMode {
    Replace,  // through a temporary file and a rename: a failure leaves the old file whole
    // As Replace, without the sync before the rename: for a file made again
    // before each use, which a power cut may leave empty but a kill
    // still leaves the old file or the new one. A file that holds the bytes
    // already is left as it is.
    ReplaceUnsynced,
    InPlace,  // create or truncate the file itself
};

// No settings file comes near this; a larger one is refused unread.
inline constexpr std::size_t kReadLimit = 16 * 1024 * 1024;

// A failure names the file and the system's reason. Only regular files are
// written: a link to one writes the file the system finds through it (also
// when it does not exist yet) and stays a link; a device, pipe or folder is
// refused. A replaced file keeps its mode, owner and group as far as the
// system allows; one with several hard links is rewritten in place so that
// all its names keep showing one file. Either way a kill at any moment leaves
// the old text or the new one: a rewrite in place goes through a journal
// beside the file, which the next read or write of it completes.
Status WriteFile(const QString& path, std::string_view bytes, WriteMode mode);
// Reads a regular file of at most kReadLimit bytes; a pipe, a device or a
// larger file is refused without waiting on it or reading it. A rewrite of it
// that a kill interrupted is finished first.
Result<std::string> ReadFile(const QString& path);
// Whether nothing at all, not even a dangling link, has that name.
bool IsAbsent(const QString& path);
// Whether reading the path finds no file: nothing has that name, or its links
// lead to a file that does not exist (yet), which a write would create.
bool FindsNoFile(const QString& path);
// The file a write of the path lands in, as the system follows its links
// (also to a file not made yet); the path made absolute when it cannot be
// followed.
QString WrittenFile(const QString& path);

// Makes a new, empty file; anything of that name already there (a link
// too) is a failure.
Status MakeNewFile(const QString& path);
// Makes one new folder; its parent must exist, and a folder or file of that
// name already there is a failure.
Status MakeFolder(const QString& path);
// Makes a folder and the folders above it that are missing; one already
// there is a success.
Status MakeFolderPath(const QString& path);
// Makes `link` a symbolic link to `target`: what is written through the link
// lands in the target.
Status MakeSymbolicLink(const QString& target, const QString& link);

// The plain message shown when a file cannot be written.
QString CannotWriteMessage(const QString& path, const QString& reason);
QString CannotReadMessage(const QString& path, const QString& reason);

}  // namespace platform
