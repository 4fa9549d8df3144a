#include "prefs/file_lock.h"

#include "platform/file_io.h"

#include <QDeadlineTimer>
#include <QLockFile>
#include <QThread>

namespace prefs {

namespace {

constexpr unsigned long kRetryPause = 5;  // milliseconds

}  // namespace

QString FileLockPath(const QString& file) { return platform::WrittenFile(file) + QStringLiteral(".lock"); }

platform::Status UnderFileLock(const QString& file, const std::function<platform::Status()>& edit,
                               std::chrono::milliseconds wait) {
    QLockFile lock(FileLockPath(file));
    // QLockFile's own wait doubles its pauses up to seconds, so copies that
    // come at once would mostly sleep while the lock is free.
    const QDeadlineTimer deadline(wait);
    while (!lock.tryLock(0)) {
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired()) break;
        QThread::msleep(kRetryPause);
    }
    if (lock.isLocked()) return edit();
    if (lock.error() != QLockFile::LockFailedError) {
        // No lock file can be made here (a read-only folder, a full disk): the
        // write itself then fails with the system's own reason, or goes ahead
        // where only the file can be written.
        return edit();
    }
    const QString reason =
        QStringLiteral("ほかのPelaruneがこのファイルを書き換えている最中で、%1秒待っても終わりませんでした。"
                       "ほかのPelaruneを終了してから、もう一度やり直してください。")
            .arg(std::chrono::duration_cast<std::chrono::seconds>(wait).count());
    return platform::Failure{platform::CannotWriteMessage(file, reason), reason};
}

}  // namespace prefs
