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
    const char* description;  // for the message, in the order of this table
};
constexpr KnownExtension kKnownExtensions[] = {
    {"rom", {Destination::MediaSlot, ImageKind::Cartridge}, "カートリッジ"},
    {"mx1", {Destination::MediaSlot, ImageKind::Cartridge}, "カートリッジ"},
    {"mx2", {Destination::MediaSlot, ImageKind::Cartridge}, "カートリッジ"},
    {"dsk", {Destination::MediaSlot, ImageKind::Disk}, "ディスク"},
    {"cas", {Destination::MediaSlot, ImageKind::Tape}, "テープ"},
    {"plr", {Destination::SettingsFile, ImageKind::Cartridge}, "設定ファイル"},
};

// "カートリッジ (*.rom *.mx1 *.mx2)、ディスク (*.dsk)、...": extensions of one
// description are listed together.
QString KnownKindsText() {
    QStringList parts;
    QString description;
    QStringList patterns;
    const auto flush = [&] {
        if (!patterns.isEmpty()) parts.append(QStringLiteral("%1 (%2)").arg(description, patterns.join(u' ')));
        patterns.clear();
    };
    for (const KnownExtension& known : kKnownExtensions) {
        const QString next = QString::fromUtf8(known.description);
        if (next != description) flush();
        description = next;
        patterns.append(QStringLiteral("*.") + QLatin1String(known.extension));
    }
    flush();
    return parts.join(QStringLiteral("、"));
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
        .arg(paths.join(u'\n'), KnownKindsText());
}

}  // namespace ui
