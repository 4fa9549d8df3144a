#include "platform/file_system.h"

#include <QFile>

#include <cstring>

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

#ifndef _WIN32
Descriptor::~Descriptor() {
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
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return written < 0 ? errno : EIO;
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
    return 0;
}
#endif

}  // namespace platform
