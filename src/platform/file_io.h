#pragma once
// Whole-file reads and writes with their failures reported, never ignored.
#include <QString>
#include <string>
#include <string_view>

namespace platform {

enum class WriteMode {
    Replace,  // through a temporary file and a rename: a failure leaves the old file whole
    InPlace,  // create or truncate the file itself
};

// Returns false with the system's reason in *reason.
bool WriteFile(const QString& path, std::string_view bytes, WriteMode mode, QString* reason);
bool ReadFile(const QString& path, std::string* bytes, QString* reason);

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
