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
    QStringList patterns;
    for (const KnownExtension& known : kKnownExtensions) {
        patterns.append(QStringLiteral("*.") + QLatin1String(known.extension));
    }
    return patterns.join(u' ');
}

}  // namespace

std::optional<DroppedFileKind> DroppedFileKindOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix();
    for (const KnownExtension& known : kKnownExtensions) {
        if (suffix.compare(QLatin1String(known.extension), Qt::CaseInsensitive) == 0) return known.kind;
    }
    return std::nullopt;
}

QString UnknownDroppedFilesMessage(const QStringList& paths) {
    return QStringLiteral("%1\nは使えない種類のファイルです。\n使えるのは %2 のファイルです。")
        .arg(paths.join(u'\n'), KnownPatterns());
}

}  // namespace ui
