#include "launch/run_log.h"

#include "platform/file_io.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cstdio>
#include <ctime>

namespace launch {

namespace {

// The tail of a log is what tells why the engine ended; a log of a long run
// is not read whole.
constexpr qint64 kErrorSearchBytes = 64 * 1024;
// Lines quoted after openMSX's fatal error: the Tcl message that caused it.
constexpr int kLinesAfterFatal = 1;

QStringList LogTail(const QString& logFile) {
    QFile file(logFile);
    if (!file.open(QIODevice::ReadOnly)) return {};
    if (file.size() > kErrorSearchBytes) file.seek(file.size() - kErrorSearchBytes);
    QStringList lines = QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'));
    for (QString& line : lines) line = line.trimmed();
    return lines;
}

// Picked by hand: a name filter is a pattern compiled at each listing.
QStringList LogsOldestFirst() {
    QStringList logs = QDir(RunLogFolder()).entryList(QDir::Files, QDir::Name);
    logs.removeIf([](const QString& name) { return !name.endsWith(QLatin1String(".log")); });
    return logs;
}

// Two runs of one process within a millisecond get a log each, in order.
std::atomic<int> logsMade{0};

}  // namespace

QString RunLogFolder() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(state)) state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/pelarune/runs");
}

platform::Result<QString> NewRunLog() {
    const QString folder = RunLogFolder();
    // Made by hand: Qt's date formatting is most of the time a log takes, on
    // Run's way to the start.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    ::localtime_r(&now.tv_sec, &local);
    char name[80];
    std::snprintf(name, sizeof name, "%04d%02d%02d-%02d%02d%02d-%03ld-%lld-%04d.log", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, now.tv_nsec / 1000000,
                  static_cast<long long>(QCoreApplication::applicationPid()), logsMade++ % 10000);
    const QString log = folder + QLatin1Char('/') + QLatin1String(name);
    // Made empty for the engine to fill: nothing to sync. The folder is made
    // only when it is missing, the first time.
    platform::Status made = platform::MakeNewFile(log);
    if (!made && !QFileInfo(folder).isDir()) {
        if (platform::Status folderMade = platform::MakeFolderPath(folder); !folderMade) return folderMade.failure();
        made = platform::MakeNewFile(log);
    }
    if (!made) return made.failure();
    return log;
}

void PruneRunLogs() {
    const QString folder = RunLogFolder();
    const QStringList logs = LogsOldestFirst();
    for (qsizetype i = 0; i + kRunLogsKept < logs.size(); ++i) QFile::remove(folder + QLatin1Char('/') + logs[i]);
}

bool RunLogsDueForPruning() { return logsMade % kRunLogsKept == 1; }

QString LastRunLog() {
    const QStringList logs = LogsOldestFirst();
    return logs.isEmpty() ? QString() : RunLogFolder() + QLatin1Char('/') + logs.last();
}

QString EngineErrorLines(const QString& logFile) {
    const QStringList lines = LogTail(logFile);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith(QLatin1String("Fatal error"))) continue;
        QStringList quoted = lines.mid(i, 1 + kLinesAfterFatal);
        quoted.removeAll(QString());
        return quoted.join(QLatin1Char('\n'));
    }
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("Exit to error"))) return line;
    }
    return {};
}

}  // namespace launch
