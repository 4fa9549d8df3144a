#include "platform/file_system.h"

#include <QFile>

#include <cstring>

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

}  // namespace platform
