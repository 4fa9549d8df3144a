#include "platform/file_io.h"

#include "platform/file_system.h"
#include "platform/text_encoding.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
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

// QSaveFile::commit() renames even when an earlier write failed, so every
// write is checked before it is called.
bool Replace(const QString& path, std::string_view bytes, bool /*synced*/, QString* reason) {
    if (!CheckRegularTarget(path, reason)) return false;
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

bool FinishInterruptedWrite(const QString&, QString*) { return true; }

#else

// The whole of an open file, refusing what is not a regular file of at most
// `limit` bytes before reading a byte of it.
bool ReadOpen(int fd, std::string* bytes, QString* reason, std::size_t limit) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        *reason = ErrnoText(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        *reason = NotRegularReason();
        return false;
    }
    if (static_cast<std::size_t>(info.st_size) > limit) {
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
        if (data.size() > limit) {  // it grew while being read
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
    return ReadOpen(file.get(), bytes, reason, kReadLimit);
}

// Where writing to a path really lands, found the way the system finds it:
// each link's text is read from the real folder the link is in, so `..`
// climbs out of where a linked folder really is, not out of the path as
// written. A dangling link gives the file that writing through it creates.
struct Target {
    std::string folder;  // real, with no link in it
    std::string name;

    std::string path() const { return folder == "/" ? "/" + name : folder + "/" + name; }
    // Beside the file, under a name of its own that no user file takes.
    std::string besideIt(const std::string& suffix) const {
        return Target{folder, "." + name + suffix}.path();
    }
};

// As many links in a row as the system follows before it gives up.
constexpr int kMaxLinks = 40;

std::string Native(const QString& path) { return QFile::encodeName(path).toStdString(); }
QString FromNative(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

std::optional<std::string> RealFolder(const std::string& folder, int* error) {
    char* real = ::realpath(folder.c_str(), nullptr);
    if (!real) {
        *error = errno;
        return std::nullopt;
    }
    std::string result(real);
    std::free(real);
    return result;
}

std::optional<std::string> LinkText(const std::string& link, int* error) {
    std::string text(PATH_MAX, '\0');
    const ssize_t length = ::readlink(link.c_str(), text.data(), text.size());
    if (length < 0) {
        *error = errno;
        return std::nullopt;
    }
    // A text that fills the buffer may have been cut: never follow half of it.
    if (static_cast<std::size_t>(length) == text.size()) {
        *error = ENAMETOOLONG;
        return std::nullopt;
    }
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// Whether the system guards links in shared folders (fs.protected_symlinks,
// on unless the administrator turned it off).
bool LinksGuarded() {
    static const bool guarded = [] {
        std::FILE* setting = std::fopen("/proc/sys/fs/protected_symlinks", "re");
        if (!setting) return true;
        const int value = std::fgetc(setting);
        std::fclose(setting);
        return value != '0';
    }();
    return guarded;
}

// The guarded system follows a link in a sticky folder that anyone may write
// to (/tmp) only when the link is the caller's or the folder owner's: anyone
// else could aim it at the caller's files.
bool MayFollow(const struct stat& link, const std::string& folder) {
    if (!LinksGuarded()) return true;
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return true;
    const bool shared = (info.st_mode & S_ISVTX) && (info.st_mode & S_IWOTH);
    return !shared || link.st_uid == ::geteuid() || link.st_uid == info.st_uid;
}

bool Resolve(const QString& path, Target* target, int* error) {
    std::string current = Native(path);
    for (int links = 0; links <= kMaxLinks; ++links) {
        const std::size_t slash = current.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : current.substr(0, slash);
        const std::optional<std::string> real = RealFolder(folder, error);
        if (!real) return false;
        *target = Target{*real, slash == std::string::npos ? current : current.substr(slash + 1)};
        const std::string here = target->path();
        struct stat info {};
        if (::lstat(here.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
        if (!MayFollow(info, *real)) {
            *error = EACCES;
            return false;
        }
        const std::optional<std::string> text = LinkText(here, error);
        if (!text) return false;
        current = text->starts_with('/') ? *text : *real + "/" + *text;
    }
    *error = ELOOP;
    return false;
}

bool Resolve(const QString& path, Target* target, QString* reason) {
    int error = 0;
    if (Resolve(path, target, &error)) return true;
    *reason = ErrnoText(error);
    return false;
}

// Why no new file could be made beside the target: its real folder is named,
// which is not the link's when the path went through one.
QString FolderReason(const Target& target, int error) {
    return QStringLiteral("フォルダ %1 にファイルを作れません。\n%2").arg(FromNative(target.folder), ErrnoText(error));
}

struct OldFile {
    struct stat info {};
};

// What is at `target` now: nothing (false in *exists), or a regular file.
bool StatRegular(const std::string& target, OldFile* old, bool* exists, QString* reason) {
    if (::stat(target.c_str(), &old->info) == 0) {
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
    Target target;
    if (!Resolve(path, &target, reason)) return false;
    OldFile old;
    bool exists = false;
    return StatRegular(target.path(), &old, &exists, reason);
}

// Only root can give a file to another owner; anyone may keep a group they
// belong to. What the system refuses stays as the new file got it.
void KeepAttributes(int fd, const OldFile& old) {
    const struct stat& info = old.info;
    if (::fchown(fd, info.st_uid, info.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), info.st_gid) != 0) {
        // the new file keeps the user's own group
    }
    if (::fchmod(fd, info.st_mode & 07777) != 0) {
        // a file system without modes
    }
}

int WriteWhole(int fd, std::string_view bytes) {
    if (const int error = WriteAt(fd, bytes)) return error;
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) return errno;
    return ::fsync(fd) == 0 ? 0 : errno;
}

// Makes a rename or removal in the folder last through a power cut.
void SyncFolder(const std::string& folder) {
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0 && ::fsync(dir.get()) != 0) {
        // a file system that cannot sync a folder: the rename itself stands
    }
}

// ---- one name: a new file renamed over the old one ----

// A new file beside the target under a hidden name of its own; the system
// applies the user's umask to a new file, as it would to the target.
int MakeNewFileBeside(const Target& target, std::string* name, int* error) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = target.besideIt(".pelarune-" + std::to_string(QRandomGenerator::global()->generate()));
        const int fd = ::open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            *error = errno;
            return fd;
        }
    }
    *error = EEXIST;
    return -1;
}

// Gives the new file the target's name. A plain rename over an old file makes
// ext4 (auto_da_alloc) start writing the new file out at once, a tenth of a
// millisecond on every Run; for an unsynced file, an exchange of the two
// names, then the old file's removal, keeps the swap atomic without that.
int PutInPlace(const std::string& newName, const std::string& target, bool exchange) {
    if (exchange) {
        if (::renameat2(AT_FDCWD, newName.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
            // Now the old text. A folder that took the name meanwhile goes
            // back, as a rename would have refused to replace it.
            if (::unlink(newName.c_str()) == 0 || errno == ENOENT) return 0;
            const int error = errno;
            ::renameat2(AT_FDCWD, newName.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE);
            return error;
        }
        // Gone meanwhile, or a file system (or sandbox) that cannot exchange:
        // a rename may still do, and its failure is the one to tell.
    }
    return ::rename(newName.c_str(), target.c_str()) == 0 ? 0 : errno;
}

// Written whole and synced (unless the caller makes it again before each
// use) before it takes the target's name, so a kill or
// a power cut leaves the target old or new and never part of either. The
// folder is not synced after the rename: that would only make the new text
// outlast a power cut sooner, at the cost of a second sync on every save.
bool ReplaceByRename(const Target& target, std::string_view bytes, const OldFile* old, bool synced, QString* reason) {
    std::string newName;
    int error = 0;
    Descriptor file(MakeNewFileBeside(target, &newName, &error));
    if (file.get() < 0) {
        *reason = FolderReason(target, error);
        return false;
    }
    if (old) KeepAttributes(file.get(), *old);
    error = WriteAt(file.get(), bytes);
    if (error == 0 && synced && ::fdatasync(file.get()) != 0) error = errno;
    if (error == 0) error = file.close();
    if (error == 0) error = PutInPlace(newName, target.path(), old != nullptr && !synced);
    if (error == 0) return true;
    ::unlink(newName.c_str());
    *reason = ErrnoText(error);
    return false;
}

// ---- several names: the file itself rewritten, through a journal ----
//
// A rename would part the name written from the others, so the file itself
// is rewritten. The new text is first written and synced beside it, as a
// journal: a kill while rewriting leaves the journal, and the next read or
// write of the file completes the rewrite from it. A journal cut short was
// written before the file was touched, and is dropped.

const std::string kJournalSuffix = ".pelarune-journal";
constexpr std::string_view kJournalMagic = "pelarune-journal 1";

std::uint64_t Checksum(std::string_view bytes) {  // FNV-1a
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// The journal names the file it is for by device and inode, so it is never
// copied into another file put at that name since.
std::string JournalBytes(const struct stat& file, std::string_view text) {
    char header[160];
    std::snprintf(header, sizeof header, "%s %llu %llu %zu %016llx\n", kJournalMagic.data(),
                  static_cast<unsigned long long>(file.st_dev), static_cast<unsigned long long>(file.st_ino),
                  text.size(), static_cast<unsigned long long>(Checksum(text)));
    std::string bytes = header;
    bytes.append(text);
    return bytes;
}

// The text of a whole journal for `file`; nothing for a journal cut short or
// one for another file.
std::optional<std::string_view> JournalText(std::string_view journal, const struct stat& file) {
    const std::size_t end = journal.find('\n');
    if (end == std::string_view::npos || end > 200) return std::nullopt;
    // Our own header, parsed strictly: the magic, then four numbers split by one blank.
    std::string_view header = journal.substr(0, end);
    if (!header.starts_with(kJournalMagic) || !header.substr(kJournalMagic.size()).starts_with(' ')) return std::nullopt;
    header.remove_prefix(kJournalMagic.size() + 1);
    const auto field = [&header](int base) -> std::optional<unsigned long long> {
        const std::size_t blank = header.find(' ');
        const std::string_view text = header.substr(0, blank);
        header.remove_prefix(blank == std::string_view::npos ? header.size() : blank + 1);
        unsigned long long value = 0;
        const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
        if (text.empty() || error != std::errc() || stop != text.data() + text.size()) return std::nullopt;
        return value;
    };
    const std::optional<unsigned long long> device = field(10), inode = field(10), length = field(10),
                                            checksum = field(16);
    if (!device || !inode || !length || !checksum || !header.empty()) return std::nullopt;
    const std::string_view text = journal.substr(end + 1);
    if (text.size() != *length || Checksum(text) != *checksum) return std::nullopt;
    if (*device != static_cast<unsigned long long>(file.st_dev) || *inode != static_cast<unsigned long long>(file.st_ino)) {
        return std::nullopt;
    }
    return text;
}

// With the file open and locked: completes the rewrite its journal holds, or
// drops a journal that is cut short or not for this file. Only the user's own
// journal is taken: someone else's could put any text into the user's file.
bool FinishFromJournal(int fd, const Target& target, QString* reason) {
    const std::string journalName = target.besideIt(kJournalSuffix);
    Descriptor journal(::open(journalName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (journal.get() < 0) return true;  // none, or finished by another copy meanwhile
    struct stat journalInfo {};
    struct stat fileInfo {};
    if (::fstat(journal.get(), &journalInfo) != 0 || journalInfo.st_uid != ::geteuid() || ::fstat(fd, &fileInfo) != 0) {
        return true;
    }
    std::string bytes;
    QString ignored;
    if (!ReadOpen(journal.get(), &bytes, &ignored, kReadLimit + 256)) return true;
    if (const std::optional<std::string_view> text = JournalText(bytes, fileInfo)) {
        if (const int error = WriteWhole(fd, *text)) {
            *reason = QStringLiteral("途中で止まった書き込みを %1 から戻せませんでした。\n%2")
                          .arg(FromNative(journalName), ErrnoText(error));
            return false;
        }
    }
    ::unlink(journalName.c_str());
    SyncFolder(target.folder);
    return true;
}

// One copy at a time rewrites a file or finishes its journal.
bool LockFile(int fd) {
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

// A write that a kill interrupted is finished before the file is read or
// written again. A file that cannot be opened for writing is left to the
// write that needs it.
bool FinishInterruptedWrite(const Target& target, QString* reason) {
    struct stat journal {};
    if (::lstat(target.besideIt(kJournalSuffix).c_str(), &journal) != 0) return true;
    Descriptor file(::open(target.path().c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        if (errno == ENOENT) ::unlink(target.besideIt(kJournalSuffix).c_str());  // its file is gone
        return true;
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || !LockFile(file.get())) return true;
    return FinishFromJournal(file.get(), target, reason);
}

bool WriteJournal(const Target& target, const std::string& bytes, QString* reason) {
    const std::string name = target.besideIt(kJournalSuffix);
    Descriptor journal(::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (journal.get() < 0) {
        *reason = FolderReason(target, errno);
        return false;
    }
    int error = WriteAt(journal.get(), bytes);
    if (error == 0 && ::fsync(journal.get()) != 0) error = errno;
    if (error == 0) error = journal.close();
    if (error != 0) {
        ::unlink(name.c_str());
        *reason = ErrnoText(error);
        return false;
    }
    SyncFolder(target.folder);
    return true;
}

// A failure while rewriting puts the old bytes back; only when even that
// fails does the journal stay, for the next start to finish the write.
bool RewriteInPlace(const Target& target, std::string_view bytes, QString* reason) {
    Descriptor file(::open(target.path().c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !LockFile(file.get())) {
        *reason = ErrnoText(errno);
        return false;
    }
    if (!FinishFromJournal(file.get(), target, reason)) return false;
    std::string old;
    if (!ReadOpen(file.get(), &old, reason, kReadLimit)) return false;
    if (!WriteJournal(target, JournalBytes(info, bytes), reason)) return false;
    int error = WriteWhole(file.get(), bytes);
    const bool restored = error != 0 && WriteWhole(file.get(), old) == 0;
    if (error == 0) error = file.close();
    if (error == 0 || restored) ::unlink(target.besideIt(kJournalSuffix).c_str());
    if (error == 0) return true;
    *reason = ErrnoText(error);
    return false;
}

// Whether the regular file `info` describes holds exactly `bytes`.
bool HoldsBytes(const std::string& path, const struct stat& info, std::string_view bytes) {
    if (static_cast<std::size_t>(info.st_size) != bytes.size()) return false;
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    std::string held;
    QString ignored;
    return file.get() >= 0 && ReadOpen(file.get(), &held, &ignored, bytes.size()) && held == bytes;
}

bool Replace(const QString& path, std::string_view bytes, bool synced, QString* reason) {
    // A link stays a link; the file it names is replaced.
    Target target;
    if (!Resolve(path, &target, reason)) return false;
    if (!FinishInterruptedWrite(target, reason)) return false;
    OldFile old;
    bool exists = false;
    if (!StatRegular(target.path(), &old, &exists, reason)) return false;
    // A rename would replace a file its owner made read-only: refuse as an
    // open for writing would.
    if (exists && ::faccessat(AT_FDCWD, target.path().c_str(), W_OK, AT_EACCESS) != 0) {
        *reason = ErrnoText(errno);
        return false;
    }
    if (exists && old.info.st_nlink > 1) return RewriteInPlace(target, bytes, reason);
    // A file made again before each use mostly holds these bytes already
    // (the same settings run again): it stays as it is.
    if (exists && !synced && HoldsBytes(target.path(), old.info, bytes)) return true;
    return ReplaceByRename(target, bytes, exists ? &old : nullptr, synced, reason);
}

bool FinishInterruptedWrite(const QString& path, QString* reason) {
    Target target;
    int error = 0;
    // A path that does not resolve has nothing to finish; reading it says why.
    return !Resolve(path, &target, &error) || FinishInterruptedWrite(target, reason);
}

#endif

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
    const bool written = mode == WriteMode::InPlace ? Overwrite(path, bytes, &reason)
                                                    : Replace(path, bytes, mode == WriteMode::Replace, &reason);
    if (written) return {};
    return CannotWrite(path, reason);
}

Result<std::string> ReadFile(const QString& path) {
    QString reason;
    std::string bytes;
    if (CanName(path, &reason) && FinishInterruptedWrite(path, &reason) && ReadRegular(path, &bytes, &reason)) {
        return bytes;
    }
    return Failure{CannotReadMessage(path, reason), reason};
}

QString WrittenFile(const QString& path) {
#ifdef _WIN32
    return QFileInfo(path).absoluteFilePath();
#else
    Target target;
    int error = 0;
    if (!Resolve(path, &target, &error)) return QFileInfo(path).absoluteFilePath();
    return FromNative(target.path());
#endif
}

bool IsAbsent(const QString& path) {
    const QFileInfo info(path);
    return !info.exists() && !info.isSymLink();
}

bool FindsNoFile(const QString& path) {
#ifdef _WIN32
    return IsAbsent(path);
#else
    // A file in the way of a folder is as good as nothing there.
    const auto nothingThere = [](int error) { return error == ENOENT || error == ENOTDIR; };
    Target target;
    int error = 0;
    if (!Resolve(path, &target, &error)) return nothingThere(error);
    struct stat info {};
    return ::lstat(target.path().c_str(), &info) != 0 && nothingThere(errno);
#endif
}

Status MakeNewFile(const QString& path) {
#ifdef _WIN32
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return {};
    const QString reason = file.errorString();
#else
    const int fd = ::open(Native(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    const QString reason = ErrnoText(errno);
#endif
    return Failure{QStringLiteral("%1\n%2").arg(path, reason), reason};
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
