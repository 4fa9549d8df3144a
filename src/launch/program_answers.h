#pragma once
// What a program says about itself (asking can take a process start), kept
// across starts in a small file of the user's cache folder. An answer holds
// for the program file as it was: the same resolved path, size and
// modification time to the nanosecond; a program changed since is asked again.
#include <QString>

#include <functional>

namespace launch {

// The answer kept in the cache `cacheName` for `program`, or else `ask`'s
// answer, kept for the next time. A cache that cannot be read or makes no
// sense counts as empty; one that cannot be written only costs the next
// start another question. An answer is one line without tabs.
QString ProgramAnswer(const QString& cacheName, const QString& program, const std::function<QString()>& ask);

// The file the cache `cacheName` lives in.
QString ProgramAnswersFile(const QString& cacheName);

}  // namespace launch
