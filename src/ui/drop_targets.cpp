/*
 * Maps a file's extension to where a dropped file goes, and builds both the slot dialogs' filters
 * and the message for unusable drops from one table, so a drop and the dialogs accept the same
 * kinds. Extensions are matched in table order, without regard to case.
 */
#include "ui/drop_targets.h"

#include <QFileInfo>
#include <QStringList>

namespace ui {

namespace {

using Destination = DroppedFileKind::Destination;
using prefs::ImageKind;

struct KnownExtension {
    const char* extension;
    DroppedFileKind kind;
};
// Table order sets the pattern order in the filters and the message; the settings entry leaves
// imageKind value-initialised, and no code here reads it.
constexpr KnownExtension kKnownExtensions[] = {
    {"rom", {Destination::MediaSlot, ImageKind::Cartridge}},
    {"mx1", {Destination::MediaSlot, ImageKind::Cartridge}},
    {"mx2", {Destination::MediaSlot, ImageKind::Cartridge}},
    {"dsk", {Destination::MediaSlot, ImageKind::Disk}},
    {"cas", {Destination::MediaSlot, ImageKind::Tape}},
    {"plr", {Destination::SettingsFile, {}}},
};

// "*.rom *.mx1 ...", for the message.
QString KnownPatterns() {
    // Every entry is listed, the settings file included, space-separated: "*.rom *.mx1 *.mx2 *.dsk
    // *.cas *.plr".
    QStringList patterns;
    for (const KnownExtension& known : kKnownExtensions) {
        patterns.append(QStringLiteral("*.") + QLatin1String(known.extension));
    }
    return patterns.join(u' ');
}

}  // namespace

QString ImageFilePatterns(prefs::ImageKind kind) {
    QStringList patterns;
    for (const KnownExtension& known : kKnownExtensions) {
        // Only media-slot entries of the asked kind are kept: Cartridge gives "*.rom;*.mx1;*.mx2",
        // Disk gives "*.dsk".
        if (known.kind.destination == Destination::MediaSlot && known.kind.imageKind == kind) {
            patterns.append(QStringLiteral("*.") + QLatin1String(known.extension));
        }
    }
    return patterns.join(u';');
}

std::optional<DroppedFileKind> DroppedFileKindOf(const QString& path) {
    // suffix() takes the text after the last dot, so "game.tar.ROM" gives "ROM", which matches
    // "rom"; a name with no dot gives an empty suffix, which matches no entry.
    const QString suffix = QFileInfo(path).suffix();
    for (const KnownExtension& known : kKnownExtensions) {
        if (suffix.compare(QLatin1String(known.extension), Qt::CaseInsensitive) == 0) return known.kind;
    }
    return std::nullopt;
}

QString UnknownDroppedFilesMessage(const QStringList& paths) {
    QStringList files;
    QStringList folders;
    // Each path is sorted by whether it is a folder on disk at this moment; a path that does not
    // exist counts as a file.
    for (const QString& path : paths) (QFileInfo(path).isDir() ? folders : files) << path;
    QString text;
    if (!files.isEmpty()) text += QStringLiteral("%1\nは使えない種類のファイルです。\n").arg(files.join(u'\n'));
    if (!folders.isEmpty()) text += QStringLiteral("%1\nはフォルダです。フォルダは使えません。\n").arg(folders.join(u'\n'));
    // The list of accepted patterns is always appended, even when both lists are empty.
    return text + QStringLiteral("使えるのは %1 のファイルです。").arg(KnownPatterns());
}

}  // namespace ui
