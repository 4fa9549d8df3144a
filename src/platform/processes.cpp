#include "platform/processes.h"

#include <QCoreApplication>

#include <charconv>
#include <limits>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <sys/types.h>
#endif

#ifdef __linux__
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#endif

namespace platform {

namespace {

#ifdef _WIN32
constexpr qint64 kLargestPid = std::numeric_limits<DWORD>::max();
#else
constexpr qint64 kLargestPid = std::numeric_limits<pid_t>::max();
#endif

// The id's process exists and has not ended, as far as its id tells.
bool IdIsAlive(qint64 pid) {
    if (pid <= 0 || pid > kLargestPid) return false;
#ifdef _WIN32
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
#else
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#endif
}

std::optional<quint64> ParseUnsigned(std::string_view text) {
    quint64 value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

#ifdef __linux__
// What /proc/<pid>/stat says of a process: its state and its start.
struct StatFields {
    char state = 0;
    std::optional<quint64> start;
};

// Nullopt when the line cannot be read (no /proc, or one that hides other
// users' processes).
std::optional<StatFields> ReadStat(qint64 pid) {
    std::array<char, 32> path{};
    std::snprintf(path.data(), path.size(), "/proc/%lld/stat", static_cast<long long>(pid));
    const int fd = ::open(path.data(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::array<char, 1024> buffer{};
    const ssize_t size = ::read(fd, buffer.data(), buffer.size());
    ::close(fd);
    if (size <= 0) return std::nullopt;
    const std::string_view line(buffer.data(), static_cast<std::size_t>(size));
    // The command name comes in parentheses and may hold blanks and
    // parentheses itself: the fields start after the last ')'.
    const std::size_t close = line.rfind(')');
    if (close == std::string_view::npos || close + 2 >= line.size()) return std::nullopt;
    StatFields fields;
    fields.state = line[close + 2];
    // From the state (field 3) on, fields are single blanks apart; the
    // start is field 22.
    std::size_t at = close + 2;
    for (int field = 3; field < 22 && at != std::string_view::npos; ++field) {
        at = line.find(' ', at);
        if (at != std::string_view::npos) ++at;
    }
    if (at != std::string_view::npos) {
        const std::size_t end = line.find_first_of(" \n", at);
        fields.start = ParseUnsigned(line.substr(at, end == std::string_view::npos ? line.npos : end - at));
    }
    return fields;
}

// Slack between a process's start as computed and a file's time.
constexpr qint64 kClockSlackMs = 1000;

// When the process started, as the wall clock tells it now.
std::optional<qint64> StartedAtMsecs(quint64 startTicks) {
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    timespec sinceBoot{};
    if (ticksPerSecond <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &sinceBoot) != 0) return std::nullopt;
    const qint64 nowSinceBootMs = qint64{sinceBoot.tv_sec} * 1000 + sinceBoot.tv_nsec / 1000000;
    const qint64 startSinceBootMs = static_cast<qint64>(startTicks * 1000 / static_cast<quint64>(ticksPerSecond));
    return QDateTime::currentMSecsSinceEpoch() - (nowSinceBootMs - startSinceBootMs);
}
#endif

}  // namespace

std::optional<qint64> ParseProcessId(std::string_view text) {
    if (text.empty() || text.size() > 19 || text.front() == '0') return std::nullopt;
    const std::optional<quint64> value = ParseUnsigned(text);
    if (!value || *value > static_cast<quint64>(kLargestPid)) return std::nullopt;
    return static_cast<qint64>(*value);
}

std::string ProcessIdentityText(const ProcessIdentity& process, char separator) {
    std::string text = std::to_string(process.pid);
    if (process.start) text += separator + std::to_string(*process.start);
    return text;
}

std::optional<ProcessIdentity> ParseProcessIdentity(std::string_view text, char separator) {
    const std::size_t split = text.find(separator);
    const std::optional<qint64> pid = ParseProcessId(text.substr(0, split));
    if (!pid) return std::nullopt;
    ProcessIdentity process{*pid, std::nullopt};
    if (split == std::string_view::npos) return process;
    process.start = ParseUnsigned(text.substr(split + 1));
    if (!process.start) return std::nullopt;
    return process;
}

std::optional<ProcessIdentity> RunningProcess(qint64 pid) {
    if (!IdIsAlive(pid)) return std::nullopt;
    ProcessIdentity process{pid, std::nullopt};
#ifdef __linux__
    if (const std::optional<StatFields> stat = ReadStat(pid)) {
        // A process that has ended stays a zombie until its parent reaps it.
        if (stat->state == 'Z' || stat->state == 'X') return std::nullopt;
        process.start = stat->start;
    }
#endif
    return process;
}

const ProcessIdentity& CurrentProcess() {
    static const ProcessIdentity self =
        RunningProcess(QCoreApplication::applicationPid()).value_or(ProcessIdentity{QCoreApplication::applicationPid(), {}});
    return self;
}

bool ProcessIsRunning(const ProcessIdentity& process) {
    const std::optional<ProcessIdentity> now = RunningProcess(process.pid);
    if (!now) return false;
    return !now->start || !process.start || now->start == process.start;
}

bool ProcessIsRunning(qint64 pid) { return RunningProcess(pid).has_value(); }

bool ProcessRunsSince(qint64 pid, const QDateTime& written) {
    const std::optional<ProcessIdentity> now = RunningProcess(pid);
    if (!now) return false;
#ifdef __linux__
    if (now->start) {
        const std::optional<qint64> startedAt = StartedAtMsecs(*now->start);
        return !startedAt || *startedAt <= written.toMSecsSinceEpoch() + kClockSlackMs;
    }
#endif
    return true;
}

}  // namespace platform
