#pragma once
// Whole-file reads and writes with their failures reported, never ignored.
#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

enum class WriteMode {
    Replace,  // through a temporary file and a rename: a failure leaves the old file whole
    InPlace,  // create or truncate the file itself
};

// No settings file comes near this; a larger one is refused unread.
inline constexpr std::size_t kReadLimit = 16 * 1024 * 1024;

// Returns false with the system's reason in *reason. Only regular files are
// written: a link to one writes the file it names and stays a link; a device,
// pipe or folder is refused. A replaced file keeps its mode, owner and group
// as far as the system allows; one with several hard links is rewritten in
// place so that all its names keep showing one file, and a failed write puts
// its old bytes back.
bool WriteFile(const QString& path, std::string_view bytes, WriteMode mode, QString* reason);
// Reads a regular file of at most kReadLimit bytes; a pipe, a device or a
// larger file is refused without waiting on it or reading it.
bool ReadFile(const QString& path, std::string* bytes, QString* reason);
// Whether nothing at all, not even a dangling link, has that name.
bool IsAbsent(const QString& path);

// Makes one new folder; its parent must exist, and a folder or file of that
// name already there is a failure.
bool MakeFolder(const QString& path, QString* reason);
// Makes `link` a symbolic link to `target`: what is written through the link
// lands in the target.
bool MakeSymbolicLink(const QString& target, const QString& link, QString* reason);

// The plain message shown when a file cannot be written.
QString CannotWriteMessage(const QString& path, const QString& reason);
QString CannotReadMessage(const QString& path, const QString& reason);

}  // namespace platform
