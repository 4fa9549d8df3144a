#include "launch/staging.h"

#include "platform/file_io.h"
#include "platform/programs.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <atomic>
#include <string>

namespace launch {

namespace {

constexpr qint64 kUnrecordedFolderLifeSeconds = 24 * 60 * 60;

bool InUse(const QFileInfo& folder) {
    std::string bytes;
    QString reason;
    bool recorded = false;
    qint64 pid = 0;
    if (platform::ReadFile(folder.absoluteFilePath() + QLatin1Char('/') + QLatin1String(kStagingOwnerFileName),
                           &bytes, &reason)) {
        pid = QByteArray::fromStdString(bytes).trimmed().toLongLong(&recorded);
    }
    // An empty record is one being written right now.
    if (recorded && pid > 0) return platform::ProcessIsRunning(pid);
    return folder.lastModified().secsTo(QDateTime::currentDateTime()) < kUnrecordedFolderLifeSeconds;
}

}  // namespace

QString StagingRoot() {
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty() || !QFileInfo(base).isDir()) {
        base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    }
    return QDir::cleanPath(base + QStringLiteral("/pelarune"));
}

QString NewStagingFolderName() {
    static std::atomic<int> runs{0};
    return QStringLiteral("%1-%2-%3")
        .arg(QCoreApplication::applicationPid())
        .arg(++runs)
        .arg(QString::number(QDateTime::currentMSecsSinceEpoch(), 36));
}

bool RecordStagingOwner(const QString& folder, qint64 pid, QString* reason) {
    const std::string text = std::to_string(pid) + "\n";
    // One small write: a sweep reading it meanwhile sees no record, or all of it.
    return platform::WriteFile(folder + QLatin1Char('/') + QLatin1String(kStagingOwnerFileName), text,
                               platform::WriteMode::InPlace, reason);
}

void RemoveStagingFolder(const QString& folder) {
    // Qt removes a symbolic link itself and never follows it into its target.
    QDir(folder).removeRecursively();
}

void RemoveUnusedStagingFolders(const QString& root) {
    const QDir dir(root);
    if (!dir.exists()) return;
    for (const QFileInfo& folder : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks)) {
        if (!InUse(folder)) RemoveStagingFolder(folder.absoluteFilePath());
    }
}

}  // namespace launch
