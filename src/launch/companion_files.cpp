#include "launch/companion_files.h"

#include "platform/bytes.h"
#include "platform/file_entries.h"
#include "platform/file_io.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <map>

namespace launch {

namespace {

constexpr int kMaxNumberedName = 999;

// An extension DOS can spell: 1 to 3 letters, digits or DOS's punctuation.
bool IsDosExtension(const QString& extension) {
    if (extension.isEmpty() || extension.size() > 3) return false;
    for (const QChar c : extension) {
        if (c.unicode() >= 0x80) return false;
        const char a = static_cast<char>(c.unicode());
        const bool letterOrDigit = (a >= 'A' && a <= 'Z') || (a >= 'a' && a <= 'z') || (a >= '0' && a <= '9');
        if (!letterOrDigit && !QByteArrayView("!#$&()-^_`{}~").contains(a)) return false;
    }
    return true;
}

// "name.ext", then "name (2).ext", "name (3).ext" ... until one is free.
bool MoveToFreeName(const QString& file, const QString& folder, const QString& baseName, const QString& extension,
                    QString* placedAt) {
    const QString dotExtension = extension.isEmpty() ? QString() : QLatin1Char('.') + extension;
    for (int number = 1; number <= kMaxNumberedName; ++number) {
        const QString name = number == 1 ? baseName + dotExtension
                                         : QStringLiteral("%1 (%2)%3").arg(baseName).arg(number).arg(dotExtension);
        const QString target = QDir(folder).filePath(name);
        const platform::Result<platform::MoveResult> moved = platform::MoveFileWithoutReplacing(file, target);
        // A file that cannot move stays where it is; the sweep leaves its folder.
        if (!moved) return false;
        if (*moved == platform::MoveResult::Moved) {
            *placedAt = target;
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<Companion> CompanionFiles(const QString& medium, const QString& dosBaseName) {
    const QFileInfo mediumInfo(medium);
    const QString baseName = mediumInfo.completeBaseName();
    std::map<QString, QFileInfo> newest;  // by name on D:
    // No name filter: it would read "[" in a name as a wildcard.
    const QFileInfoList entries = mediumInfo.dir().entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        // Only regular files (or links to one): DOSBox would hang on a pipe.
        if (entry.completeBaseName() != baseName || !entry.isFile()) continue;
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

std::string MediaRecordBytes(const std::vector<StagedMedium>& media) {
    std::string bytes;
    for (const StagedMedium& medium : media) {
        bytes += platform::ToBytes(medium.dosBaseName) + '\t' + platform::ToBytes(medium.file) + '\n';
    }
    return bytes;
}

std::vector<StagedMedium> ParseMediaRecord(const std::string& bytes) {
    std::vector<StagedMedium> media;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) break;  // a line cut short says nothing sure
        const std::string line = bytes.substr(start, end - start);
        start = end + 1;
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0 || tab + 1 == line.size()) continue;
        media.push_back({platform::FromBytes(line.substr(0, tab)), platform::FromBytes(line.substr(tab + 1))});
    }
    return media;
}

Placement PlaceEmulatorFile(const QString& file, const std::vector<StagedMedium>& media, const QString& keptFolder,
                            QString* placedAt) {
    const QFileInfo made(file);
    for (const StagedMedium& medium : media) {
        if (made.completeBaseName().compare(medium.dosBaseName, Qt::CaseInsensitive) != 0) continue;
        const QFileInfo mediumInfo(medium.file);
        const QString mediumExtension = mediumInfo.suffix();
        const bool lowerCase = !mediumExtension.isEmpty() && mediumExtension == mediumExtension.toLower();
        const QString extension = lowerCase ? made.suffix().toLower() : made.suffix();
        if (MoveToFreeName(file, mediumInfo.absolutePath(), mediumInfo.completeBaseName(), extension, placedAt)) {
            return Placement::BesideMedium;
        }
        break;
    }
    if (!platform::MakeFolderPath(keptFolder)) return Placement::Left;
    if (MoveToFreeName(file, keptFolder, made.completeBaseName(), made.suffix(), placedAt)) return Placement::Kept;
    return Placement::Left;
}

}  // namespace launch
