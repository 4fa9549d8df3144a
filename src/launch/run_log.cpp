#include "launch/run_log.h"

#include "platform/file_io.h"

#include <QCoreApplication>
#include <QDateTime>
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

}  // namespace

QString RunLogFolder() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(state)) state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/pelarune/runs");
}

platform::Result<QString> NewRunLog() {
    const QString folder = RunLogFolder();
    // Two runs of one process within a millisecond get a log each, in order.
    static std::atomic<int> runs{0};
    const QString name = QStringLiteral("%1-%2-%3.log")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")))
                             .arg(QCoreApplication::applicationPid())
                             .arg(runs++ % 10000, 4, 10, QLatin1Char('0'));
    const QString log = folder + QLatin1Char('/') + name;
    // Made empty for the engine to fill: nothing to sync. The folder is made
    // only when it is missing, the first time.
    QFile file(log);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && !QFileInfo(folder).isDir()) {
        if (const platform::Status made = platform::MakeFolderPath(folder); !made) return made.failure();
        static_cast<void>(file.open(QIODevice::WriteOnly | QIODevice::NewOnly));
    }
    if (!file.isOpen()) {
        return platform::Failure{QStringLiteral("%1\n%2").arg(log, file.errorString()), file.errorString()};
    }
    return log;
}

void PruneRunLogs() {
    const QString folder = RunLogFolder();
    const QStringList logs = LogsOldestFirst();
    for (qsizetype i = 0; i + kRunLogsKept < logs.size(); ++i) QFile::remove(folder + QLatin1Char('/') + logs[i]);
}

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
