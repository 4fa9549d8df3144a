#pragma once
// Processes told apart by identity. A process id names a process only for
// its life: the system gives the id to another process later, so a record
// kept across time names its process by its id and its start together.
#include <QDateTime>
#include <QtGlobal>

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A process id and, where the system tells it, when the process started (in
// clock ticks since boot on Linux), which no later process with the id shares.
struct ProcessIdentity {
    qint64 pid = 0;
    std::optional<quint64> start;
    bool operator==(const ProcessIdentity&) const = default;
};

// A process id in decimal digits alone, within the system's range: no sign,
// no blanks, no leading zero, nothing narrowed. Nullopt for anything else.
std::optional<qint64> ParseProcessId(std::string_view text);

// An identity as text: its id, and its start where it has one, `separator`
// apart ("4242 1234567"). Parsed back strictly; nullopt for anything else.
std::string ProcessIdentityText(const ProcessIdentity& process, char separator);
std::optional<ProcessIdentity> ParseProcessIdentity(std::string_view text, char separator);

// The process that runs with this id now; nullopt when none does (it ended,
// is a zombie, or never was).
std::optional<ProcessIdentity> RunningProcess(qint64 pid);

// This program's own process.
const ProcessIdentity& CurrentProcess();

// True while that very process runs: a process with its id and its start.
// Where the system cannot tell starts, any process with the id counts.
bool ProcessIsRunning(const ProcessIdentity& process);

// True while a process with this id runs, whichever it is (a process that
// ended but was not yet reaped counts as ended).
bool ProcessIsRunning(qint64 pid);

// For a record that names a process by its id alone, written at `written`:
// true while a process with the id runs that had started by then (allowing
// a second for the clocks). Where the system cannot tell starts, any
// process with the id counts.
bool ProcessRunsSince(qint64 pid, const QDateTime& written);

}  // namespace platform
