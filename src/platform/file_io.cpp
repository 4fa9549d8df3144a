#include "platform/file_io.h"

#include "platform/text_encoding.h"

#include <QFile>
#include <QSaveFile>

#include <filesystem>
#include <system_error>

namespace platform {

namespace {

// Unbuffered, so that each write reaches the system at once and a failure
// (a full disk) comes back here with the system's reason; Qt's write buffer
// would report it only at the flush, as "Unknown error".
constexpr QIODevice::OpenMode kWriteMode = QIODevice::WriteOnly | QIODevice::Unbuffered;

template <typename File>
bool WriteAll(File& file, std::string_view bytes, QString* reason) {
    while (!bytes.empty()) {
        const qint64 written = file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        if (written <= 0) {
            *reason = file.errorString();
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    if (!file.flush()) {
        *reason = file.errorString();
        return false;
    }
    return true;
}

// QSaveFile::commit() renames even when an earlier write failed, so every
// write is checked before it is called.
bool Replace(const QString& path, std::string_view bytes, QString* reason) {
    QSaveFile file(path);
    if (!file.open(kWriteMode)) {
        *reason = file.errorString();
        return false;
    }
    if (!WriteAll(file, bytes, reason)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *reason = file.errorString();
        return false;
    }
    return true;
}

// A file cut short by a failed write is removed, so nothing can take it for
// a whole one.
bool Overwrite(const QString& path, std::string_view bytes, QString* reason) {
    QFile file(path);
    if (!file.open(kWriteMode | QIODevice::Truncate)) {
        *reason = file.errorString();
        return false;
    }
    if (!WriteAll(file, bytes, reason)) {
        file.remove();
        return false;
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        *reason = file.errorString();
        file.remove();
        return false;
    }
    return true;
}

bool CanName(const QString& path, QString* reason) {
    if (!HoldsRawBytes(path)) return true;
    *reason = RawBytesReason();
    return false;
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
    if (!CanName(path, reason)) return false;
    return mode == WriteMode::Replace ? Replace(path, bytes, reason) : Overwrite(path, bytes, reason);
}

bool ReadFile(const QString& path, std::string* bytes, QString* reason) {
    if (!CanName(path, reason)) return false;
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
