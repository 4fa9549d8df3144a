#include "platform/file_entries.h"

#include "platform/file_io.h"
#include "platform/file_system.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

enum class Move { Moved, TargetTaken, Failed };

#ifndef _WIN32
// Why a folder could not be made, in the user's words where it is a usual
// reason; the system's text otherwise.
QString FolderFailure(int error, const QString& folder) {
    const QString parent = QFileInfo(folder).path();
    switch (error) {
        case EACCES:
        case EPERM:
            return QStringLiteral("%1 の中にフォルダを作る権限がありません。").arg(parent);
        case EROFS:
            return QStringLiteral("%1 は読み取り専用の場所です。").arg(parent);
        case EEXIST:
            return QStringLiteral("%1 という名前のフォルダでないもの（ファイルやリンク）がすでにあります。").arg(folder);
        case ENOTDIR:
            return QStringLiteral("%1 の途中にフォルダでないものがあります。").arg(parent);
        case ENOENT:
            if (KindOfEntry(parent) == EntryKind::Link) return QStringLiteral("%1 は、ないものを指すリンクです。").arg(parent);
            return QStringLiteral("%1 がありません。").arg(parent);
        case ENOSPC:
            return QStringLiteral("%1 のディスクに空きがありません。").arg(parent);
        default:
            return ErrnoText(error);
    }
}

// Copies the rest of `in` into the new, empty `out` and syncs it: 0, or the errno.
int CopyBytes(int in, int out) {
    char buffer[65536];
    long long copied = 0;
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) break;
        if (const int error = WriteAt(out, std::string_view(buffer, static_cast<std::size_t>(got)), copied)) return error;
        copied += got;
    }
    return ::fsync(out) != 0 ? errno : 0;
}

// The copy is written as an unnamed file and named `to` only once whole and
// synced, so a copy cut short (even by a kill) leaves nothing. 0, or the
// errno; ENOTSUP when the system has no unnamed files there.
int CopyUnnamedThenName(int in, const QByteArray& to, mode_t mode) {
#ifdef O_TMPFILE
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(to)).path());
    const Descriptor out(::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (!out.isOpen()) return errno == EISDIR || errno == EINVAL || errno == EOPNOTSUPP ? ENOTSUP : errno;
    int error = CopyBytes(in, out.get());
    if (error == 0) {
        const QByteArray handle = "/proc/self/fd/" + QByteArray::number(out.get());
        if (::linkat(AT_FDCWD, handle.constData(), AT_FDCWD, to.constData(), AT_SYMLINK_FOLLOW) != 0) {
            error = errno == ENOENT ? ENOTSUP : errno;  // no /proc: named the other way
        }
    }
    return error;
#else
    Q_UNUSED(in);
    Q_UNUSED(to);
    Q_UNUSED(mode);
    return ENOTSUP;
#endif
}

// The copy goes to a new name only (O_EXCL) and is synced; a copy cut short
// is removed again.
Move CopyToNewName(const QByteArray& from, const QByteArray& to, QString* reason) {
    const Descriptor in(::open(from.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!in.isOpen()) {
        *reason = ErrnoText(errno);
        return Move::Failed;
    }
    struct stat info {};
    int error = ::fstat(in.get(), &info) != 0 ? errno : !S_ISREG(info.st_mode) ? EINVAL : 0;
    if (error == 0 && KindOfEntry(QFile::decodeName(to)) != EntryKind::Missing) error = EEXIST;
    if (error == 0) error = CopyUnnamedThenName(in.get(), to, info.st_mode & 0777);
    if (error == ENOTSUP && ::lseek(in.get(), 0, SEEK_SET) == 0) {
        Descriptor out(::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, info.st_mode & 0777));
        error = !out.isOpen() ? errno : CopyBytes(in.get(), out.get());
        if (out.isOpen()) {
            const int closed = out.close();
            if (error == 0) error = closed;
            if (error != 0) ::unlink(to.constData());
        }
    }
    if (error == 0) return Move::Moved;
    *reason = ErrnoText(error);
    return error == EEXIST ? Move::TargetTaken : Move::Failed;
}
#endif

#ifndef _WIN32
// `to` becomes a second name of `from` (a hard link) or, where that cannot
// be, a whole copy of it; never in place of anything there.
Move AddNameOrCopy(const QString& from, const QString& to, QString* reason) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (KindOfEntry(from) != EntryKind::File) {
        *reason = ErrnoText(EINVAL);
        return Move::Failed;
    }
    // A hard link is made only where the name is free: no window in which
    // another file of that name could be replaced.
    if (::link(source.constData(), target.constData()) == 0) return Move::Moved;
    const int error = errno;
    if (error == EEXIST) {
        *reason = ErrnoText(error);
        return Move::TargetTaken;
    }
    if (error == EXDEV || error == EPERM || error == EMLINK || error == ENOTSUP || error == ENOSYS) {
        return CopyToNewName(source, target, reason);
    }
    *reason = ErrnoText(error);
    return Move::Failed;
}
#endif

// The move itself: Failed with the system's reason in *reason.
Move MoveWithoutReplacing(const QString& from, const QString& to, QString* reason) {
#ifdef _WIN32
    // Without MOVEFILE_REPLACE_EXISTING an existing name is a failure.
    if (MoveFileExW(reinterpret_cast<LPCWSTR>(from.utf16()), reinterpret_cast<LPCWSTR>(to.utf16()),
                    MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH)) {
        return Move::Moved;
    }
    const DWORD error = GetLastError();
    *reason = ErrorText(std::error_code(static_cast<int>(error), std::system_category()));
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? Move::TargetTaken : Move::Failed;
#else
    const Move added = AddNameOrCopy(from, to, reason);
    // The new name holds it whole; a failure to remove the old one leaves
    // two, loses none.
    if (added == Move::Moved) ::unlink(QFile::encodeName(from).constData());
    return added;
#endif
}

}  // namespace

EntryKind KindOfEntry(const QString& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(FsPath(path), error);
    switch (status.type()) {
        case std::filesystem::file_type::not_found:
        case std::filesystem::file_type::none:
            return EntryKind::Missing;
        case std::filesystem::file_type::regular:
            return EntryKind::File;
        case std::filesystem::file_type::directory:
            return EntryKind::Folder;
        case std::filesystem::file_type::symlink:
            return EntryKind::Link;
        default:
            return EntryKind::Other;
    }
}

bool OwnedByCurrentUser(const QString& path) {
#ifdef _WIN32
    Q_UNUSED(path);
    return true;  // the user's profile folders are private there
#else
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && info.st_uid == ::geteuid();
#endif
}

Status MakePrivateFolder(const QString& path) {
#ifdef _WIN32
    return MakeFolder(path);
#else
    if (::mkdir(QFile::encodeName(path).constData(), 0700) == 0) return {};
    return FolderNotMade(path, FolderFailure(errno, path));
#endif
}

Status MakeParentFolders(const QString& path) {
    QStringList missing;
    for (QString folder = QFileInfo(path).path(); KindOfEntry(folder) == EntryKind::Missing;) {
        missing.prepend(folder);
        const QString parent = QFileInfo(folder).path();
        if (parent == folder) break;
        folder = parent;
    }
    for (const QString& folder : missing) {
#ifdef _WIN32
        if (const Status made = MakeFolder(folder); !made) return made;
#else
        if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0) {
            return FolderNotMade(folder, FolderFailure(errno, folder));
        }
#endif
    }
    return {};
}

Status MakeFolderPrivate(const QString& path) {
    std::error_code error;
    std::filesystem::permissions(FsPath(path), std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                                 error);
    if (!error) return {};
    const QString reason = ErrorText(error);
    return Failure{QStringLiteral("フォルダ %1 の許可を変えられませんでした。\n%2").arg(path, reason), reason};
}

Status RemoveEntry(const QString& path) {
    std::error_code error;
    // remove() takes a link itself away, never its target.
    if (std::filesystem::remove(FsPath(path), error)) return {};
    const QString reason = ErrorText(error ? error : std::make_error_code(std::errc::no_such_file_or_directory));
    return Failure{QStringLiteral("%1 を削除できませんでした。\n%2").arg(path, reason), reason};
}

Result<MoveResult> MoveFileWithoutReplacing(const QString& from, const QString& to) {
    QString reason;
    const Move move = MoveWithoutReplacing(from, to, &reason);
    if (move != Move::Failed) return move == Move::Moved ? MoveResult::Moved : MoveResult::TargetTaken;
    return Failure{QStringLiteral("%1 を %2 に移せませんでした。\n%3").arg(from, to, reason), reason};
}

Result<MoveResult> CopyFileWithoutReplacing(const QString& from, const QString& to) {
    QString reason;
#ifdef _WIN32
    Move move = Move::Moved;
    // bFailIfExists: an existing name is a failure.
    if (!CopyFileW(reinterpret_cast<LPCWSTR>(from.utf16()), reinterpret_cast<LPCWSTR>(to.utf16()), TRUE)) {
        const DWORD error = GetLastError();
        reason = ErrorText(std::error_code(static_cast<int>(error), std::system_category()));
        move = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? Move::TargetTaken : Move::Failed;
    }
#else
    const Move move = AddNameOrCopy(from, to, &reason);
#endif
    if (move != Move::Failed) return move == Move::Moved ? MoveResult::Moved : MoveResult::TargetTaken;
    return Failure{QStringLiteral("%1 を %2 に写せませんでした。\n%3").arg(from, to, reason), reason};
}

Status RenameOver(const QString& from, const QString& to) {
    std::error_code error;
    std::filesystem::rename(FsPath(from), FsPath(to), error);
    if (!error) return {};
    const QString reason = ErrorText(error);
    return Failure{QStringLiteral("%1 を %2 に置き換えられませんでした。\n%3").arg(to, from, reason), reason};
}

bool SameFile(const QString& a, const QString& b) {
    std::error_code error;
    return std::filesystem::equivalent(FsPath(a), FsPath(b), error) && !error;
}

}  // namespace platform
