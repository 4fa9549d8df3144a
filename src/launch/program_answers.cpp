/*
 * Caches each program's answer in a tab-separated file under the user's cache folder, keyed by the
 * program file's resolved path, size and modification time. ProgramAnswer reads the file's current
 * state and looks for a matching entry. If none matches, it asks, then rewrites the cache with the
 * new answer first, followed by up to 15 entries for other paths. Unreadable lines are skipped,
 * and a failed write is ignored.
 */
#include "launch/program_answers.h"

#include "platform/file_io.h"
#include "platform/file_system.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace launch {

namespace {

// Enough for every DOSBox a user switches between; older entries go.
constexpr int kKeptPrograms = 16;

// One line of the cache: size, time, answer and path, separated by tabs (the
// path last, as it may hold tabs itself).
struct KeptAnswer {
    // The canonical path, so links to one program share one entry.
    QString path;
    qint64 size = 0;
    // Nanoseconds since the epoch on the system clock, converted from the file clock.
    qint64 modifiedNs = 0;
    QString answer;

    // The answer is not compared, so an entry found this way supplies its answer for the file as
    // it is now.
    bool sameFile(const KeptAnswer& other) const {
        return path == other.path && size == other.size && modifiedNs == other.modifiedNs;
    }
};

// canonical needs the file to exist and resolves links. Any filesystem error gives nullopt, and
// the caller then asks without caching.
std::optional<KeptAnswer> ProgramFileNow(const QString& program) {
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(platform::FsPath(program), error);
    if (error) return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(resolved, error);
    if (error) return std::nullopt;
    const auto modified = std::filesystem::last_write_time(resolved, error);
    if (error) return std::nullopt;
    const QString path = platform::FromFsPath(resolved);
    // A name that would break its line is not kept.
    if (path.contains(QLatin1Char('\n'))) return std::nullopt;
    return KeptAnswer{path, static_cast<qint64>(size),
                      std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::file_clock::to_sys(modified).time_since_epoch())
                          .count(), {}};
}

// Fields from the fourth on are joined again, so a path holding tabs survives: "12\t34\tx\t/a\tb"
// gives the path "/a\tb". A line with an unreadable number, an empty answer or a relative path is
// rejected.
std::optional<KeptAnswer> ParseLine(const QString& line) {
    const QStringList fields = line.split(QLatin1Char('\t'));
    if (fields.size() < 4) return std::nullopt;
    bool sizeRead = false;
    bool timeRead = false;
    KeptAnswer kept{fields.mid(3).join(QLatin1Char('\t')), fields[0].toLongLong(&sizeRead),
                    fields[1].toLongLong(&timeRead), fields[2]};
    if (!sizeRead || !timeRead || kept.answer.isEmpty() || !QDir::isAbsolutePath(kept.path)) return std::nullopt;
    return kept;
}

std::vector<KeptAnswer> ReadKept(const QString& file) {
    std::vector<KeptAnswer> kept;
    const platform::Result<std::string> bytes = platform::ReadFile(file);
    if (!bytes) return kept;
    // Empty lines and malformed lines are dropped one by one; they do not empty the rest of the
    // cache.
    for (const QString& line : QString::fromStdString(*bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (const std::optional<KeptAnswer> entry = ParseLine(line)) kept.push_back(*entry);
    }
    return kept;
}

void WriteKept(const QString& file, const std::vector<KeptAnswer>& kept) {
    std::string text;
    for (const KeptAnswer& entry : kept) {
        // The two-argument arg fills %3 with the answer and %4 with the path, which keeps the path
        // last as ParseLine expects.
        text += QStringLiteral("%1\t%2\t%3\t%4\n")
                    .arg(entry.size)
                    .arg(entry.modifiedNs)
                    .arg(entry.answer, entry.path)
                    .toStdString();
    }
    // Only a time saver: one that cannot be stored is asked again next time.
    if (!platform::MakeFolderPath(QFileInfo(file).path())) return;
    (void)platform::WriteFile(file, text, platform::WriteMode::Replace);
}

}  // namespace

// The name is joined under a "pelarune" folder of the generic cache location, and cleanPath folds
// any doubled slashes.
QString ProgramAnswersFile(const QString& cacheName) {
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                           QStringLiteral("/pelarune/") + cacheName);
}

QString ProgramAnswer(const QString& cacheName, const QString& program, const std::function<QString()>& ask) {
    // Taken before asking: a program replaced meanwhile is not credited with
    // the old one's answer.
    const std::optional<KeptAnswer> now = ProgramFileNow(program);
    if (!now) return ask();
    const QString file = ProgramAnswersFile(cacheName);
    for (const KeptAnswer& entry : ReadKept(file)) {
        if (entry.sameFile(*now)) return entry.answer;
    }
    KeptAnswer answered = *now;
    answered.answer = ask();
    // An answer that could not be stored as one field is returned but not cached, and so is an
    // empty one, which ParseLine would reject anyway.
    if (answered.answer.isEmpty() || answered.answer.contains(QLatin1Char('\t')) ||
        answered.answer.contains(QLatin1Char('\n'))) {
        return answered.answer;
    }
    // The newest answer goes first. Another entry for the same path is dropped, and the list stops
    // at 16 entries. With 16 entries already cached, the file keeps the new one and the first 15
    // others.
    std::vector<KeptAnswer> kept{answered};
    // The file is read again after asking, so entries written to it while the question ran are
    // kept.
    for (const KeptAnswer& entry : ReadKept(file)) {
        if (entry.path != answered.path && static_cast<int>(kept.size()) < kKeptPrograms) kept.push_back(entry);
    }
    WriteKept(file, kept);
    return answered.answer;
}

}  // namespace launch
