#include "prefs/file_lock.h"

#include "platform/file_io.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>

namespace prefs {

namespace {

constexpr unsigned long kRetryPause = 5;  // milliseconds

// Where the system resolves the name: the file itself, or for a file not
// made yet, the name in its folder resolved.
QString ResolvedFile(const QString& file) {
    const QFileInfo info(file);
    if (const QString real = info.canonicalFilePath(); !real.isEmpty()) return real;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName());
}

platform::Failure LockFailure(const QString& file, const QString& reason) {
    return {platform::CannotWriteMessage(file, reason), reason};
}

}  // namespace

QString FileLockPath(const QString& file) { return ResolvedFile(file) + QStringLiteral(".lock"); }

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
    switch (lock.error()) {
    case QLockFile::PermissionError:
        return edit();
    case QLockFile::LockFailedError:
        return LockFailure(file, QStringLiteral("ほかのPelaruneがこのファイルを書き換えている最中で、%1秒待っても終わりませんでした。"
                                                "ほかのPelaruneを終了してから、もう一度やり直してください。")
                                     .arg(std::chrono::duration_cast<std::chrono::seconds>(wait).count()));
    default:
        return LockFailure(file, QStringLiteral("ロックファイル %1 を作れませんでした。").arg(lock.fileName()));
    }
}

}  // namespace prefs
