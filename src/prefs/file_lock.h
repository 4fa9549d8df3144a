#pragma once
// One copy of the program at a time edits each of our own files: another copy
// that read the file meanwhile would write its old text back over a change.
// The lock is a lock file beside the file as the system resolves it (QLockFile,
// as QSettings uses for its own INI files), so copies that reach one file
// through different links still take turns.
#include "platform/result.h"

#include <QString>

#include <chrono>
#include <functional>

namespace prefs {

// Far longer than any of our writes takes; a copy stopped while it holds the
// lock is then reported rather than waited for without end.
inline constexpr std::chrono::milliseconds kFileLockWait{10000};

// The name of the lock file for `file`.
QString FileLockPath(const QString& file);

// Runs `edit` while holding the lock for `file` (whose folder must exist).
// Waits at most `wait` for another copy to finish; then nothing runs and the
// failure says why. Where no lock file can be made (a read-only folder, a
// full disk) `edit` runs without one: its write then fails with the system's
// own reason, or goes ahead where only the file itself can be written.
platform::Status UnderFileLock(const QString& file, const std::function<platform::Status()>& edit,
                               std::chrono::milliseconds wait = kFileLockWait);

}  // namespace prefs
