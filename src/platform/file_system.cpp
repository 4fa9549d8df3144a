/*
 * Converts between Qt paths and std::filesystem paths in the system's own spelling (wide text on
 * Windows, QFile's encoding elsewhere), and turns error codes and errno values into local text. It
 * also builds the failure for a folder that could not be made, and a local timestamp precise to
 * the millisecond. Off Windows, a Descriptor owns an fd, and WriteAt writes a whole buffer at an
 * offset without moving the file position.
 */
#include "platform/file_system.h"

#include <QFile>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#ifndef _WIN32
#include <cerrno>
#include <unistd.h>
#endif

namespace platform {

std::filesystem::path FsPath(const QString& path) {
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

QString FromFsPath(const std::filesystem::path& path) {
#ifdef _WIN32
    return QString::fromStdWString(path.native());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

QString ErrorText(const std::error_code& error) { return QString::fromLocal8Bit(error.message()); }

QString ErrnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

Failure FolderNotMade(const QString& path, const QString& reason) {
    return {QStringLiteral("フォルダ %1 を作れませんでした。\n%2").arg(path, reason), reason};
}

QString LocalTimeStamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Taken from the same `now` as the seconds, so both parts describe one instant: 1234567 ms
    // since the epoch gives 567 here.
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    char text[64];  // room for any int the compiler may think of
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d-%03d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(milliseconds));
    return QString::fromLatin1(text);
}

#ifndef _WIN32
Descriptor::~Descriptor() {
    // close() leaves fd_ at -1, so a descriptor closed early is not closed a second time here.
    if (fd_ >= 0) ::close(fd_);
}

int Descriptor::close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
}

int WriteAt(int fd, std::string_view bytes, long long offset) {
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        // A write cut short by a signal is tried again.
        if (written < 0 && errno == EINTR) continue;
        // A write of zero bytes that reports no error is returned as EIO, so the loop cannot spin
        // forever.
        if (written <= 0) return written < 0 ? errno : EIO;
        bytes.remove_prefix(static_cast<std::size_t>(written));
        // With 10 bytes at offset 0, a write of 4 leaves 6 bytes still to go, to be written at
        // offset 4.
        offset += written;
    }
    return 0;
}
#endif

}  // namespace platform
