#include "launch/staging.h"

#include "launch/companion_files.h"
#include "platform/file_entries.h"
#include "platform/bytes.h"
#include "platform/file_io.h"
#include "platform/processes.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace launch {

namespace {

constexpr qint64 kUnrecordedFolderLifeSeconds = 24 * 60 * 60;
// The record of kept folders is locked only for a read and a small write.
constexpr int kRecordLockWaitMs = 5000;

const char kRootIsLink[] =
    "DOSBoxに渡す作業用のフォルダ %1 がシンボリックリンクなので、使いません（中の物を消さないように）。\n"
    "リンクを取り除くか、環境変数 XDG_RUNTIME_DIR（なければ XDG_CACHE_HOME）で別の場所を指定してください。";
const char kRootNotOurs[] =
    "DOSBoxに渡す作業用のフォルダ %1 はほかのユーザーのものなので、使いません。\n"
    "環境変数 XDG_RUNTIME_DIR（なければ XDG_CACHE_HOME）で別の場所を指定してください。";

// Lines broken by hand, short enough that the message box breaks none.
const char kKeptNotice[] =
    "DOSBoxの中のエミュレータがD:に作ったもののうち、\n"
    "イメージの隣に置けなかったファイルやフォルダと、\n"
    "新しい版に置き換えられた前の版を、次のフォルダに移しました。\n%1";
const char kStrandedNotice[] =
    "DOSBoxの中のエミュレータがD:に作ったファイルを、\n"
    "保管用のフォルダに移せませんでした。次のフォルダに残っていますが、\n"
    "ログアウトすると消えることがあるので、ほかの場所へ移してください。\n%1";

using platform::Utf8;
QString In(const QString& folder, const char* name) { return folder + QLatin1Char('/') + QLatin1String(name); }

bool IsUsersOwnFolder(const QString& path) {
    return platform::KindOfEntry(path) == platform::EntryKind::Folder && platform::OwnedByCurrentUser(path);
}

// A process named by a record or a folder's name runs: the very process
// when its start was written down, else (older records, systems that do not
// tell starts) one with its id that had started by the time `written`.
bool NamedProcessRuns(const platform::ProcessIdentity& process, const QDateTime& written) {
    if (process.start) return platform::ProcessIsRunning(process);
    return platform::ProcessRunsSince(process.pid, written);
}

// What a run folder's record of its DOSBox says.
enum class OwnerRecord {
    None,     // no record, one being written, or one that cannot be read
    Running,  // the process it names runs
    Ended,    // the process it names has ended, or it names none
};

OwnerRecord ReadOwnerRecord(const QString& folder) {
    const QString record = In(folder, kStagingOwnerFileName);
    if (platform::KindOfEntry(record) != platform::EntryKind::File) return OwnerRecord::None;
    // A record that cannot be read is no record.
    const platform::Result<std::string> bytes = platform::ReadFile(record);
    if (!bytes) return OwnerRecord::None;
    // A record is whole with its line end; before that it is being written.
    if (bytes->empty() || bytes->back() != '\n') return OwnerRecord::None;
    const std::optional<platform::ProcessIdentity> process =
        platform::ParseProcessIdentity(std::string_view(*bytes).substr(0, bytes->size() - 1), ' ');
    if (!process) return OwnerRecord::Ended;
    return NamedProcessRuns(*process, QFileInfo(record).lastModified()) ? OwnerRecord::Running : OwnerRecord::Ended;
}

// The program that made the folder, named at its start ("<process id>-
// <start>-..." or, where starts are not told or from older versions,
// "<process id>-..."), still runs.
bool MakerRuns(const QString& folder) {
    const QString name = QFileInfo(folder).fileName();
    const bool withStart = name.count(QLatin1Char('-')) == 3;
    const std::string mark = name.section(QLatin1Char('-'), 0, withStart ? 1 : 0).toStdString();
    const std::optional<platform::ProcessIdentity> maker = platform::ParseProcessIdentity(mark, '-');
    return maker && NamedProcessRuns(*maker, QFileInfo(folder).lastModified());
}

bool InUse(const QString& folder) {
    switch (ReadOwnerRecord(folder)) {
        case OwnerRecord::Running:
            return true;
        case OwnerRecord::Ended:
            return false;
        case OwnerRecord::None:
            break;
    }
    // One being set up or written right now, or one whose DOSBox could not
    // be recorded.
    return QFileInfo(folder).lastModified().secsTo(QDateTime::currentDateTime()) < kUnrecordedFolderLifeSeconds;
}

// The run folders under a root of the user's own; none under any other.
QStringList RunFolders(const QString& root) {
    QStringList folders;
    if (!IsUsersOwnFolder(root)) return folders;
    const QStringList names = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& name : names) {
        const QString folder = root + QLatin1Char('/') + name;
        if (IsStagingFolderName(name) && IsUsersOwnFolder(folder)) folders << folder;
    }
    return folders;
}

MediaRecord ReadMediaRecord(const QString& folder) {
    const QString record = In(folder, kMediaRecordFileName);
    if (platform::KindOfEntry(record) != platform::EntryKind::File) return {};
    // Without a readable record nothing is placed beside a medium; what the
    // emulator made goes to the kept folder.
    const platform::Result<std::string> bytes = platform::ReadFile(record);
    return bytes ? ParseMediaRecord(*bytes) : MediaRecord();
}

// What a run makes in its folder, each of its kind.
struct RunEntry {
    const char* name;
    platform::EntryKind kind;
};
constexpr RunEntry kRunEntries[] = {
    {kEmulatorLinkName, platform::EntryKind::Link},       {kMediaFolderName, platform::EntryKind::Folder},
    {kGeneratedConfigName, platform::EntryKind::File},    {kMediaRecordFileName, platform::EntryKind::File},
    {kStagingOwnerFileName, platform::EntryKind::File},
};

// Anything else there, or of another kind, and the folder is not a run's
// as it made it: it is left whole.
bool HoldsOnlyWhatARunMakes(const QString& folder) {
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const auto madeByRun = [&](const RunEntry& entry) {
            return name == QLatin1String(entry.name) && platform::KindOfEntry(In(folder, entry.name)) == entry.kind;
        };
        if (std::none_of(std::begin(kRunEntries), std::end(kRunEntries), madeByRun)) return false;
    }
    return true;
}

// Removes the entry when it is of the kind a run makes there.
bool RemoveIfMadeByRun(const QString& path, platform::EntryKind madeAs) {
    const platform::EntryKind kind = platform::KindOfEntry(path);
    if (kind == platform::EntryKind::Missing) return true;
    return kind == madeAs && platform::RemoveEntry(path).ok();
}

// The kept folders of runs that the user has not been told of yet, one a
// line, in the kept folder itself.
QString UntoldRecord(const QString& keptFolder) { return keptFolder + QStringLiteral("/.untold"); }

QStringList UntoldLines(const QString& record) {
    if (platform::KindOfEntry(record) != platform::EntryKind::File) return {};
    const platform::Result<std::string> bytes = platform::ReadFile(record);
    return bytes ? platform::FromBytes(*bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
}

// Sweeps at start-up, at the end and by the helper tell no one: the next Run
// that starts tells the user (TakeEmulatorFilesNotice).
void RecordUntold(const QString& keptFolder, const QString& keptRunFolder) {
    const QString record = UntoldRecord(keptFolder);
    QLockFile lock(record + QStringLiteral(".lock"));
    // Not for ever: the files are in place either way, only the telling waits.
    if (!lock.tryLock(kRecordLockWaitMs)) return;
    QStringList lines = UntoldLines(record);
    if (lines.contains(keptRunFolder)) return;
    lines << keptRunFolder;
    static_cast<void>(platform::WriteFile(record, platform::ToBytes(lines.join(QLatin1Char('\n')) + QLatin1Char('\n')),
                                          platform::WriteMode::Replace));
}

// D: holds the run's links, its copy of the response file and whatever the
// emulator made; the latter go beside their media or into the kept folder.
// *stranded: something of the emulator's could go nowhere and is still there.
bool ClearMediaFolder(const QString& folder, const QString& keptFolder, bool* stranded) {
    const QString media = In(folder, kMediaFolderName);
    const platform::EntryKind kind = platform::KindOfEntry(media);
    if (kind == platform::EntryKind::Missing) return true;
    if (kind != platform::EntryKind::Folder || !platform::OwnedByCurrentUser(media)) return false;
    // The folder is the run's own: it gets its write bit back, nothing in it
    // does. Without it the removals below fail, and say so.
    static_cast<void>(platform::MakeFolderPrivate(media));
    const MediaRecord record = ReadMediaRecord(folder);
    const QString kept = keptFolder + QLatin1Char('/') + QFileInfo(folder).fileName();
    bool cleared = true;
    const QStringList names =
        QDir(media).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QString path = media + QLatin1Char('/') + name;
        QString placedAt;
        Placement placed = Placement::Left;
        switch (platform::KindOfEntry(path)) {
            case platform::EntryKind::Link:
                cleared = platform::RemoveEntry(path).ok() && cleared;
                continue;
            case platform::EntryKind::File:
                // Ours, not the emulator's: the response copy and the mark
                // DOSBox's batch leaves before starting the emulator.
                if (name == QLatin1String(kResponseCopyName) || name == QLatin1String(kEmulatorReachedName)) {
                    cleared = platform::RemoveEntry(path).ok() && cleared;
                    continue;
                }
                placed = PlaceEmulatorFile(path, record, kept, &placedAt);
                break;
            case platform::EntryKind::Folder:
                placed = PlaceEmulatorFolder(path, kept, &placedAt);
                break;
            default:
                cleared = false;  // not the emulator's kind of file: left as it is
                continue;
        }
        if (placed == Placement::Left) *stranded = true;
        cleared = placed != Placement::Left && cleared;
    }
    // The user hears of what went to the kept folder, once.
    if (platform::KindOfEntry(kept) == platform::EntryKind::Folder) RecordUntold(keptFolder, kept);
    return cleared && platform::RemoveEntry(media).ok();
}

bool ClearRunFolder(const QString& folder, const QString& keptFolder, bool* stranded) {
    if (!IsUsersOwnFolder(folder) || !HoldsOnlyWhatARunMakes(folder) || !ClearMediaFolder(folder, keptFolder, stranded)) {
        return false;
    }
    bool cleared = true;
    for (const RunEntry& entry : kRunEntries) {
        if (entry.kind == platform::EntryKind::Folder) continue;  // D, cleared above
        cleared = RemoveIfMadeByRun(In(folder, entry.name), entry.kind) && cleared;
    }
    return cleared && platform::RemoveEntry(folder).ok();
}

}  // namespace

QString StagingRoot() {
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty() || !QFileInfo(base).isDir()) {
        base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    }
    return QDir::cleanPath(base + QStringLiteral("/pelarune"));
}

QString KeptFilesFolder() {
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/pelarune/kept"));
}

QString NewStagingFolderName() {
    // Sessions on two threads (tests run two at once) never share a number.
    static std::atomic<int> runs{0};
    // The program's start goes along so that its id, once given to another
    // process, does not keep the folder in use.
    return QStringLiteral("%1-%2-%3")
        .arg(QString::fromStdString(platform::ProcessIdentityText(platform::CurrentProcess(), '-')))
        .arg(++runs)
        .arg(QString::number(QDateTime::currentMSecsSinceEpoch(), 36));
}

bool IsStagingFolderName(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^[0-9]+(-[0-9]+)?-[0-9]+-[0-9a-z]+$"));
    return pattern.match(name).hasMatch();
}

platform::Status PrepareStagingRoot(const QString& root) {
    const auto cannotMake = [&](const QString& reason) {
        return platform::Failure{Utf8(kCannotMakeStagingFolder).arg(root, reason), reason};
    };
    platform::Status made;
    switch (platform::KindOfEntry(root)) {
        case platform::EntryKind::Missing:
            made = platform::MakeParentFolders(root);
            if (made) made = platform::MakePrivateFolder(root);
            // Another Run at the same moment made it first.
            if (!made && platform::KindOfEntry(root) == platform::EntryKind::Folder) return PrepareStagingRoot(root);
            break;
        case platform::EntryKind::Link:
            return platform::Failure{Utf8(kRootIsLink).arg(root), {}};
        case platform::EntryKind::Folder:
            if (!platform::OwnedByCurrentUser(root)) return platform::Failure{Utf8(kRootNotOurs).arg(root), {}};
            // An earlier version made it with the usual mode.
            made = platform::MakeFolderPrivate(root);
            break;
        default:
            return cannotMake(QStringLiteral("フォルダではありません。"));
    }
    if (made) return {};
    return cannotMake(made.failure().reason);
}

platform::Status RecordStagingOwner(const QString& folder, qint64 pid) {
    // One that has ended already is recorded by its id: no process that
    // starts later counts as it.
    const platform::ProcessIdentity process = platform::RunningProcess(pid).value_or(platform::ProcessIdentity{pid, {}});
    const std::string text = platform::ProcessIdentityText(process, ' ') + "\n";
    // One small write: a sweep reading it meanwhile sees no record, or all of it.
    return platform::WriteFile(In(folder, kStagingOwnerFileName), text, platform::WriteMode::InPlace);
}

bool ClearStagingFolder(const QString& folder, const QString& keptFolder) {
    bool stranded = false;
    return ClearRunFolder(folder, keptFolder, &stranded);
}

bool StagingFoldersInUse(const QString& root) {
    const QStringList folders = RunFolders(root);
    return std::any_of(folders.begin(), folders.end(),
                       [](const QString& folder) { return ReadOwnerRecord(folder) == OwnerRecord::Running; });
}

QStringList MediaOfRunningDosBoxes(const QString& root) {
    QStringList media;
    for (const QString& folder : RunFolders(root)) {
        // Until its DOSBox is recorded, a run's media are in use while the
        // program that named the folder sets it up.
        const OwnerRecord owner = ReadOwnerRecord(folder);
        if (owner == OwnerRecord::Ended || (owner == OwnerRecord::None && !MakerRuns(folder))) continue;
        for (const StagedMedium& medium : ReadMediaRecord(folder).media) media << medium.file;
    }
    return media;
}

bool AnyRunFolder(const QString& root) { return !RunFolders(root).isEmpty(); }

QStringList RemoveUnusedStagingFolders(const QString& root, const QString& keptFolder) {
    QStringList stranded;
    // No run folder, no lock: one made after this look belongs to a run under
    // way, which no sweep clears. Taking the lock costs a synced write.
    if (!AnyRunFolder(root)) return stranded;
    // Two copies of the program sweeping at once would race for the same files.
    QLockFile lock(root + QStringLiteral("/sweep.lock"));
    if (!lock.tryLock(0)) return stranded;
    for (const QString& folder : RunFolders(root)) {
        // A folder that stays is tried again at the next sweep.
        bool left = false;
        if (!InUse(folder) && !ClearRunFolder(folder, keptFolder, &left) && left) {
            stranded << In(folder, kMediaFolderName);
        }
    }
    return stranded;
}

std::unique_ptr<QLockFile> LockForFinishingRuns(const QString& root) {
    if (!IsUsersOwnFolder(root)) return nullptr;
    auto lock = std::make_unique<QLockFile>(root + QStringLiteral("/finish-runs.lock"));
    // Held as long as the helper runs, which may be long: never taken for
    // stale while its holder lives.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) return nullptr;
    return lock;
}

QString TakeEmulatorFilesNotice(const QStringList& stranded, const QString& keptFolder) {
    QStringList notices;
    const QString record = UntoldRecord(keptFolder);
    if (platform::KindOfEntry(record) == platform::EntryKind::File) {
        QLockFile lock(record + QStringLiteral(".lock"));
        if (lock.tryLock(kRecordLockWaitMs)) {
            QStringList kept;
            // One the user has already found and removed needs no word.
            for (const QString& folder : UntoldLines(record)) {
                if (platform::KindOfEntry(folder) == platform::EntryKind::Folder) kept << folder;
            }
            if (platform::RemoveEntry(record).ok() && !kept.isEmpty()) {
                notices << Utf8(kKeptNotice).arg(kept.join(QLatin1Char('\n')));
            }
        }
    }
    if (!stranded.isEmpty()) notices << Utf8(kStrandedNotice).arg(stranded.join(QLatin1Char('\n')));
    return notices.join(QStringLiteral("\n\n"));
}

}  // namespace launch
