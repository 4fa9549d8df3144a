#pragma once
// What the file functions share: a path as the system spells it, and the
// system's words for an error.
#include "platform/result.h"

#include <QString>

#include <filesystem>
#include <system_error>

namespace platform {

std::filesystem::path FsPath(const QString& path);
QString FromFsPath(const std::filesystem::path& path);

QString ErrorText(const std::error_code& error);
// For an errno value.
QString ErrnoText(int error);

// A folder that could not be made.
Failure FolderNotMade(const QString& path, const QString& reason);

}  // namespace platform
