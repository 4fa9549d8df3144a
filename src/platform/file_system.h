#pragma once
// What the file functions share: a path as the system spells it, and the
// system's words for an error.
#include "platform/result.h"

#include <QString>

#include <filesystem>
#include <string_view>
#include <system_error>

namespace platform {

std::filesystem::path FsPath(const QString& path);
QString FromFsPath(const std::filesystem::path& path);

QString ErrorText(const std::error_code& error);
// For an errno value.
QString ErrnoText(int error);

// A folder that could not be made.
Failure FolderNotMade(const QString& path, const QString& reason);

// The local time as "yyyyMMdd-HHmmss-zzz", for file names that sort by the
// time they were made. Without Qt's date formatting, which costs more than
// making the file.
QString LocalTimeStamp();

#ifndef _WIN32
// An open file descriptor, closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    // Closes now, with the system's verdict on the data written: 0 or errno.
    int close();

private:
    int fd_;
};

// Writes every byte from `offset` on, whatever the file position: 0, or the
// system's error number.
int WriteAt(int fd, std::string_view bytes, long long offset = 0);
#endif

}  // namespace platform
