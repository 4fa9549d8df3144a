#include "launch/companion_files.h"

#include "platform/bytes.h"
#include "platform/file_entries.h"
#include "platform/file_io.h"
#include "platform/paths.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <map>

namespace launch {

namespace {

constexpr int kMaxNumberedName = 999;

// An extension DOS can spell: 1 to 3 letters, digits or DOS's punctuation.
bool IsDosExtension(const QString& extension) {
    if (extension.isEmpty() || extension.size() > 3) return false;
    return std::all_of(extension.begin(), extension.end(), platform::IsDosNameCharacter);
}

// "name.ext", then "name (2).ext", "name (3).ext" ... until `take` finds one
// free. `take` moves (or copies) the file to the name it is given.
bool TakeFreeName(const QString& folder, const QString& baseName, const QString& extension, QString* placedAt,
                  const std::function<platform::Result<platform::MoveResult>(const QString&)>& take) {
    const QString dotExtension = extension.isEmpty() ? QString() : QLatin1Char('.') + extension;
    for (int number = 1; number <= kMaxNumberedName; ++number) {
        const QString name = number == 1 ? baseName + dotExtension
                                         : QStringLiteral("%1 (%2)%3").arg(baseName).arg(number).arg(dotExtension);
        const QString target = QDir(folder).filePath(name);
        const platform::Result<platform::MoveResult> taken = take(target);
        // A file that cannot move stays where it is; the sweep leaves its folder.
        if (!taken) return false;
        if (*taken == platform::MoveResult::Moved) {
            *placedAt = target;
            return true;
        }
    }
    return false;
}

bool MoveToFreeName(const QString& file, const QString& folder, const QString& baseName, const QString& extension,
                    QString* placedAt) {
    return TakeFreeName(folder, baseName, extension, placedAt,
                        [&](const QString& target) { return platform::MoveFileWithoutReplacing(file, target); });
}

bool MoveIntoKeptFolder(const QString& file, const QString& keptFolder, QString* placedAt) {
    const QFileInfo info(file);
    return platform::MakeFolderPath(keptFolder).ok() &&
           MoveToFreeName(file, keptFolder, info.completeBaseName(), info.suffix(), placedAt);
}

bool SameBytes(const QString& file, const QString& companion) {
    if (platform::KindOfEntry(companion) != platform::EntryKind::File ||
        QFileInfo(file).size() != QFileInfo(companion).size()) {
        return false;
    }
    const platform::Result<std::string> made = platform::ReadFile(file);
    const platform::Result<std::string> beside = platform::ReadFile(companion);
    return made && beside && *made == *beside;
}

const Companion* CompanionNamed(const MediaRecord& record, const QString& dosName) {
    for (const Companion& companion : record.companions) {
        if (companion.dosName.compare(dosName, Qt::CaseInsensitive) == 0) return &companion;
    }
    return nullptr;
}

// The new version takes the companion's place: first copied whole beside
// it, then the old version kept, then renamed over it in one step, and only
// then gone from D:. A stop at any point leaves the companion whole (old or
// new), and the new version on D: for the next sweep until it is in place.
bool ReplaceCompanion(const QString& file, const QString& companion, const QString& keptFolder) {
    const platform::EntryKind kind = platform::KindOfEntry(companion);
    // Anything but the file linked in (or none) is the user's: not replaced.
    if (kind != platform::EntryKind::File && kind != platform::EntryKind::Missing) return false;
    const QFileInfo companionInfo(companion);
    // A fixed name: what a stopped sweep left there is taken away again.
    const QString incoming = companionInfo.dir().filePath(QLatin1Char('.') + companionInfo.fileName() +
                                                          QStringLiteral(".pelarune-new"));
    if (platform::KindOfEntry(incoming) == platform::EntryKind::File) static_cast<void>(platform::RemoveEntry(incoming));
    const platform::Result<platform::MoveResult> copied = platform::CopyFileWithoutReplacing(file, incoming);
    if (!copied || *copied != platform::MoveResult::Moved) return false;
    QString keptAt;
    const bool oldKept = kind == platform::EntryKind::Missing ||
                         (platform::MakeFolderPath(keptFolder).ok() &&
                          TakeFreeName(keptFolder, companionInfo.completeBaseName(), companionInfo.suffix(), &keptAt,
                                       [&](const QString& target) {
                                           return platform::CopyFileWithoutReplacing(companion, target);
                                       }));
    if (!oldKept || !platform::RenameOver(incoming, companion)) {
        static_cast<void>(platform::RemoveEntry(incoming));
        return false;
    }
    // In place; a D: name that cannot go holds its bytes (see AlreadyInPlace).
    static_cast<void>(platform::RemoveEntry(file));
    return true;
}

}  // namespace

std::vector<Companion> CompanionFiles(const QString& medium, const QString& dosBaseName) {
    const QFileInfo mediumInfo(medium);
    const QString baseName = mediumInfo.completeBaseName();
    // ".rom" would take every dotfile beside it.
    if (baseName.isEmpty()) return {};
    std::map<QString, QFileInfo> newest;  // by name on D:
    // No name filter: it would read "[" in a name as a wildcard.
    const QFileInfoList entries = mediumInfo.dir().entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        // Regular files only: DOSBox would hang on a pipe, and the emulator
        // would write through a link into whatever it names.
        if (entry.completeBaseName() != baseName ||
            platform::KindOfEntry(entry.absoluteFilePath()) != platform::EntryKind::File) {
            continue;
        }
        const QString extension = entry.suffix();
        if (extension.compare(mediumInfo.suffix(), Qt::CaseInsensitive) == 0 || !IsDosExtension(extension)) continue;
        const QString dosName = dosBaseName + QLatin1Char('.') + extension.toUpper();
        const auto found = newest.find(dosName);
        if (found == newest.end() || entry.lastModified() > found->second.lastModified()) newest[dosName] = entry;
    }
    std::vector<Companion> companions;
    for (const auto& [dosName, entry] : newest) companions.push_back({dosName, entry.absoluteFilePath()});
    return companions;
}

// One line each: the D: name, a tab, the file. A medium's D: name is a base
// name ("CART1"), a companion's has its extension ("CART1.SAV").
std::string MediaRecordBytes(const MediaRecord& record) {
    std::string bytes;
    const auto line = [&](const QString& dosName, const QString& file) {
        bytes += platform::ToBytes(dosName) + '\t' + platform::ToBytes(file) + '\n';
    };
    for (const StagedMedium& medium : record.media) line(medium.dosBaseName, medium.file);
    for (const Companion& companion : record.companions) line(companion.dosName, companion.file);
    return bytes;
}

MediaRecord ParseMediaRecord(const std::string& bytes) {
    MediaRecord record;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) break;  // a line cut short says nothing sure
        const std::string line = bytes.substr(start, end - start);
        start = end + 1;
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0 || tab + 1 == line.size()) continue;
        const QString dosName = platform::FromBytes(line.substr(0, tab));
        const QString file = platform::FromBytes(line.substr(tab + 1));
        if (dosName.contains(QLatin1Char('.'))) {
            record.companions.push_back({dosName, file});
        } else {
            record.media.push_back({dosName, file});
        }
    }
    return record;
}

Placement PlaceEmulatorFile(const QString& file, const MediaRecord& record, const QString& keptFolder,
                            QString* placedAt) {
    const QFileInfo made(file);
    if (const Companion* companion = CompanionNamed(record, made.fileName())) {
        // Still a name of the companion (written in place), or the bytes it
        // holds (written back unchanged, or put in place by a sweep that was
        // stopped before it could remove this): nothing to keep twice.
        if (platform::SameFile(file, companion->file) || SameBytes(file, companion->file)) {
            *placedAt = companion->file;
            return platform::RemoveEntry(file).ok() ? Placement::AlreadyInPlace : Placement::Left;
        }
        if (ReplaceCompanion(file, companion->file, keptFolder)) {
            *placedAt = companion->file;
            return Placement::ReplacedCompanion;
        }
    }
    for (const StagedMedium& medium : record.media) {
        if (made.completeBaseName().compare(medium.dosBaseName, Qt::CaseInsensitive) != 0) continue;
        const QFileInfo mediumInfo(medium.file);
        // A medium with no base name has no companions: its files are kept.
        if (mediumInfo.completeBaseName().isEmpty()) break;
        const QString mediumExtension = mediumInfo.suffix();
        const bool lowerCase = !mediumExtension.isEmpty() && mediumExtension == mediumExtension.toLower();
        const QString extension = lowerCase ? made.suffix().toLower() : made.suffix();
        if (MoveToFreeName(file, mediumInfo.absolutePath(), mediumInfo.completeBaseName(), extension, placedAt)) {
            return Placement::BesideMedium;
        }
        break;
    }
    return MoveIntoKeptFolder(file, keptFolder, placedAt) ? Placement::Kept : Placement::Left;
}

Placement PlaceEmulatorFolder(const QString& folder, const QString& keptFolder, QString* placedAt) {
    if (!platform::MakeFolderPath(keptFolder)) return Placement::Left;
    QString target;
    // A new folder, never one already there, made meanwhile included.
    const auto makeFolder = [](const QString& candidate) -> platform::Result<platform::MoveResult> {
        const platform::Status made = platform::MakeFolder(candidate);
        if (made) return platform::MoveResult::Moved;
        if (platform::KindOfEntry(candidate) != platform::EntryKind::Missing) return platform::MoveResult::TargetTaken;
        return made.failure();
    };
    if (!TakeFreeName(keptFolder, QFileInfo(folder).fileName(), QString(), &target, makeFolder)) return Placement::Left;
    *placedAt = target;
    bool moved = true;
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& entry : names) {
        const QString path = QDir(folder).filePath(entry);
        QString inner;
        switch (platform::KindOfEntry(path)) {
            case platform::EntryKind::File:
                moved = MoveToFreeName(path, target, QFileInfo(entry).completeBaseName(), QFileInfo(entry).suffix(),
                                       &inner) &&
                        moved;
                break;
            case platform::EntryKind::Folder:
                moved = PlaceEmulatorFolder(path, target, &inner) == Placement::Kept && moved;
                break;
            case platform::EntryKind::Link:
                // DOS makes no links; one there holds nothing of the emulator's.
                moved = platform::RemoveEntry(path).ok() && moved;
                break;
            default:
                moved = false;
                break;
        }
    }
    return moved && platform::RemoveEntry(folder).ok() ? Placement::Kept : Placement::Left;
}

}  // namespace launch
