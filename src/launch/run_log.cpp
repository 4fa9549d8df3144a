#include "launch/run_log.h"

#include "platform/file_io.h"
#include "platform/file_system.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>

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
std::atomic<int> logsNamed{0};
// The logs this program has made.
std::atomic<int> logsMade{0};

}  // namespace

QString RunLogFolder() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(state)) state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/pelarune/runs");
}

platform::Result<QString> NewRunLog() {
    const QString folder = RunLogFolder();
    const QString name = QStringLiteral("%1-%2-%3.log")
                             .arg(platform::LocalTimeStamp())
                             .arg(QCoreApplication::applicationPid())
                             .arg(logsNamed++ % 10000, 4, 10, QLatin1Char('0'));
    const QString log = folder + QLatin1Char('/') + name;
    // Made empty for the engine to fill: nothing to sync. The folder is made
    // only when it is missing, the first time.
    platform::Status made = platform::MakeNewFile(log);
    if (!made && !QFileInfo(folder).isDir()) {
        if (platform::Status folderMade = platform::MakeFolderPath(folder); !folderMade) return folderMade.failure();
        made = platform::MakeNewFile(log);
    }
    if (!made) return made.failure();
    ++logsMade;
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
