#include "platform/file_io.h"

#include <QFile>
#include <QSaveFile>

#include <filesystem>
#include <system_error>

namespace platform {

namespace {

template <typename File>
bool WriteAll(File& file, std::string_view bytes, QString* reason) {
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size) {
        *reason = file.errorString();
        return false;
    }
    return true;
}

std::filesystem::path FsPath(const QString& path) {
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

QString ErrorText(const std::error_code& error) { return QString::fromLocal8Bit(error.message()); }

}  // namespace

bool WriteFile(const QString& path, std::string_view bytes, WriteMode mode, QString* reason) {
    if (mode == WriteMode::Replace) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !WriteAll(file, bytes, reason)) {
            if (reason->isEmpty()) *reason = file.errorString();
            file.cancelWriting();
            return false;
        }
        if (!file.commit()) {
            *reason = file.errorString();
            return false;
        }
        return true;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *reason = file.errorString();
        return false;
    }
    if (!WriteAll(file, bytes, reason)) return false;
    if (!file.flush()) {
        *reason = file.errorString();
        return false;
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        *reason = file.errorString();
        return false;
    }
    return true;
}

bool ReadFile(const QString& path, std::string* bytes, QString* reason) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = file.errorString();
        return false;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *reason = file.errorString();
        return false;
    }
    bytes->assign(data.constData(), static_cast<std::size_t>(data.size()));
    return true;
}

bool MakeFolder(const QString& path, QString* reason) {
    std::error_code error;
    if (std::filesystem::create_directory(FsPath(path), error)) return true;
    *reason = error ? ErrorText(error) : ErrorText(std::make_error_code(std::errc::file_exists));
    return false;
}

bool MakeSymbolicLink(const QString& target, const QString& link, QString* reason) {
    std::error_code error;
    std::filesystem::create_symlink(FsPath(target), FsPath(link), error);
    if (!error) return true;
    *reason = ErrorText(error);
    return false;
}

QString CannotWriteMessage(const QString& path, const QString& reason) {
    return QStringLiteral("%1 に書き込めませんでした。\n%2").arg(path, reason);
}

QString CannotReadMessage(const QString& path, const QString& reason) {
    return QStringLiteral("%1 を読み込めませんでした。\n%2").arg(path, reason);
}

}  // namespace platform
