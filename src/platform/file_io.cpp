#include "platform/file_io.h"

#include "platform/file_system.h"
#include "platform/text_encoding.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

QString NotRegularReason() { return QStringLiteral("通常のファイルではありません。"); }

QString TooLargeReason() {
    return QStringLiteral("ファイルが大きすぎます (%1 MiB まで)。").arg(static_cast<qulonglong>(kReadLimit >> 20));
}

#ifdef _WIN32

bool CheckRegularTarget(const QString& path, QString* reason) {
    const QFileInfo info(path);
    if (!info.exists() || info.isFile()) return true;
    *reason = NotRegularReason();
    return false;
}

bool ReadRegular(const QString& path, std::string* bytes, QString* reason) {
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        *reason = NotRegularReason();
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = file.errorString();
        return false;
    }
    const QByteArray data = file.read(static_cast<qint64>(kReadLimit) + 1);
    if (file.error() != QFileDevice::NoError) {
        *reason = file.errorString();
        return false;
    }
    if (static_cast<std::size_t>(data.size()) > kReadLimit) {
        *reason = TooLargeReason();
        return false;
    }
    bytes->assign(data.constData(), static_cast<std::size_t>(data.size()));
    return true;
}

QString ResolvedTarget(const QString& path) { return path; }

struct OldFile {};

bool StatRegular(const QString& target, OldFile*, bool* exists, QString* reason) {
    *exists = QFileInfo::exists(target);
    return CheckRegularTarget(target, reason);
}

void KeepAttributes(QSaveFile&, const OldFile&) {}

bool IsSharedByOtherNames(const OldFile&) { return false; }
bool RewriteInPlace(const QString&, std::string_view, QString*) { return false; }

#else

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now, with the system's verdict on the data written.
    int close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// The whole of an open file, refusing what is not a regular file of at most
// kReadLimit bytes before reading a byte of it.
bool ReadOpen(int fd, std::string* bytes, QString* reason) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        *reason = ErrnoText(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        *reason = NotRegularReason();
        return false;
    }
    if (static_cast<std::size_t>(info.st_size) > kReadLimit) {
        *reason = TooLargeReason();
        return false;
    }
    std::string data;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(data.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            *reason = ErrnoText(errno);
            return false;
        }
        if (got == 0) break;
        data.append(buffer, static_cast<std::size_t>(got));
        if (data.size() > kReadLimit) {  // it grew while being read
            *reason = TooLargeReason();
            return false;
        }
    }
    *bytes = std::move(data);
    return true;
}

bool ReadRegular(const QString& path, std::string* bytes, QString* reason) {
    // Non-blocking, so that a pipe is refused rather than waited on.
    Descriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        *reason = ErrnoText(errno);
        return false;
    }
    return ReadOpen(file.get(), bytes, reason);
}

// The file a path names once its links are followed; for a dangling link,
// the file that writing through it would create.
QString ResolvedTarget(const QString& path) {
    QString target = path;
    for (int depth = 0; depth < 40; ++depth) {
        const QFileInfo info(target);
        if (!info.isSymLink()) return target;
        target = info.symLinkTarget();
    }
    return target;  // a loop of links: opening it reports that
}

struct OldFile {
    struct stat info {};
};

// What is at `target` now: nothing (false in *exists), or a regular file.
bool StatRegular(const QString& target, OldFile* old, bool* exists, QString* reason) {
    if (::stat(QFile::encodeName(target).constData(), &old->info) == 0) {
        *exists = true;
        if (S_ISREG(old->info.st_mode)) return true;
        *reason = NotRegularReason();
        return false;
    }
    if (errno == ENOENT) {
        *exists = false;
        return true;
    }
    *reason = ErrnoText(errno);
    return false;
}

bool CheckRegularTarget(const QString& path, QString* reason) {
    OldFile old;
    bool exists = false;
    return StatRegular(ResolvedTarget(path), &old, &exists, reason);
}

// Only root can give a file to another owner; anyone may keep a group they
// belong to. What the system refuses stays as the new file got it.
void KeepAttributes(QSaveFile& file, const OldFile& old) {
    const int fd = file.handle();
    const struct stat& info = old.info;
    if (::fchown(fd, info.st_uid, info.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), info.st_gid) != 0) {
        // the new file keeps the user's own group
    }
    if (::fchmod(fd, info.st_mode & 07777) != 0) {
        // a file system without modes
    }
}

bool IsSharedByOtherNames(const OldFile& old) { return old.info.st_nlink > 1; }

// 0, or the system's error number.
int WriteAt(int fd, std::string_view bytes) {
    off_t offset = 0;
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return written < 0 ? errno : EIO;
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
    return 0;
}

int WriteWhole(int fd, std::string_view bytes) {
    if (const int error = WriteAt(fd, bytes)) return error;
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) return errno;
    return ::fsync(fd) == 0 ? 0 : errno;
}

// A file with several names: a rename would part this name from the others,
// so the file itself is rewritten. Its old bytes are held, and put back when
// the new ones do not fit, so a failure still leaves it as it was.
bool RewriteInPlace(const QString& target, std::string_view bytes, QString* reason) {
    Descriptor file(::open(QFile::encodeName(target).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        *reason = ErrnoText(errno);
        return false;
    }
    std::string old;
    if (!ReadOpen(file.get(), &old, reason)) return false;
    int error = WriteWhole(file.get(), bytes);
    if (error != 0) {
        if (WriteWhole(file.get(), old) != 0) {
            // the old bytes fitted before and take no new space; nothing more can be done
        }
    } else {
        error = file.close();
    }
    if (error == 0) return true;
    *reason = ErrnoText(error);
    return false;
}

#endif

// QSaveFile::commit() renames even when an earlier write failed, so every
// write is checked before it is called.
bool WriteReplacing(const QString& path, std::string_view bytes, QString* reason, const OldFile* old) {
    QSaveFile file(path);
    if (!file.open(kWriteMode)) {
        *reason = file.errorString();
        return false;
    }
    if (old) KeepAttributes(file, *old);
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

bool Replace(const QString& path, std::string_view bytes, QString* reason) {
    // A link stays a link; the file it names is replaced.
    const QString target = ResolvedTarget(path);
    OldFile old;
    bool exists = false;
    if (!StatRegular(target, &old, &exists, reason)) return false;
    if (exists && IsSharedByOtherNames(old)) return RewriteInPlace(target, bytes, reason);
    return WriteReplacing(target, bytes, reason, exists ? &old : nullptr);
}

// A file cut short by a failed write is removed, so nothing can take it for
// a whole one.
bool Overwrite(const QString& path, std::string_view bytes, QString* reason) {
    // Opening a pipe for writing would wait for a reader; a device is no file of ours.
    if (!CheckRegularTarget(path, reason)) return false;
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

Failure CannotWrite(const QString& path, const QString& reason) { return {CannotWriteMessage(path, reason), reason}; }

bool CanName(const QString& path, QString* reason) {
    if (!HoldsRawBytes(path)) return true;
    *reason = RawBytesReason();
    return false;
}

}  // namespace

Status WriteFile(const QString& path, std::string_view bytes, WriteMode mode) {
    QString reason;
    if (!CanName(path, &reason)) return CannotWrite(path, reason);
    const bool written = mode == WriteMode::Replace ? Replace(path, bytes, &reason) : Overwrite(path, bytes, &reason);
    if (written) return {};
    return CannotWrite(path, reason);
}

Result<std::string> ReadFile(const QString& path) {
    QString reason;
    std::string bytes;
    if (CanName(path, &reason) && ReadRegular(path, &bytes, &reason)) return bytes;
    return Failure{CannotReadMessage(path, reason), reason};
}

bool IsAbsent(const QString& path) {
    const QFileInfo info(path);
    return !info.exists() && !info.isSymLink();
}

Status MakeFolder(const QString& path) {
    std::error_code error;
    if (std::filesystem::create_directory(FsPath(path), error)) return {};
    return FolderNotMade(path, ErrorText(error ? error : std::make_error_code(std::errc::file_exists)));
}

Status MakeFolderPath(const QString& path) {
    std::error_code error;
    std::filesystem::create_directories(FsPath(path), error);
    if (!error) return {};
    return FolderNotMade(path, ErrorText(error));
}

Status MakeSymbolicLink(const QString& target, const QString& link) {
    std::error_code error;
    std::filesystem::create_symlink(FsPath(target), FsPath(link), error);
    if (!error) return {};
    const QString reason = ErrorText(error);
    return Failure{QStringLiteral("リンクを作れませんでした。\n%1 → %2\n%3").arg(link, target, reason), reason};
}

QString CannotWriteMessage(const QString& path, const QString& reason) {
    return QStringLiteral("%1 に書き込めませんでした。\n%2").arg(path, reason);
}

QString CannotReadMessage(const QString& path, const QString& reason) {
    return QStringLiteral("%1 を読み込めませんでした。\n%2").arg(path, reason);
}

}  // namespace platform
