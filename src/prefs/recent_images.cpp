#include "prefs/recent_images.h"

#include "prefs/program_settings.h"

#include <QSettings>

namespace prefs {

namespace {

QString ListKey(ImageKind kind) {
    switch (kind) {
    case ImageKind::Cartridge: return QStringLiteral("RecentImages/Cartridges");
    case ImageKind::Disk: return QStringLiteral("RecentImages/Disks");
    case ImageKind::Tape: return QStringLiteral("RecentImages/Tapes");
    }
    return {};
}

// A hand-edited file may hold blanks, repeats or too many entries.
QStringList Tidy(const QStringList& stored) {
    QStringList list;
    for (const QString& path : stored) {
        if (!path.isEmpty() && !list.contains(path) && list.size() < kRecentImageLimit) list.append(path);
    }
    return list;
}

}  // namespace

QStringList WithRecentImage(QStringList list, const QString& path) {
    if (path.isEmpty()) return list;
    list.removeAll(path);
    list.prepend(path);
    while (list.size() > kRecentImageLimit) list.removeLast();
    return list;
}

QStringList RecentImages(const QString& preferencesFile, ImageKind kind) {
    return Tidy(OpenProgramSettings(preferencesFile)->value(ListKey(kind)).toStringList());
}

void RememberRecentImages(const QString& preferencesFile, const std::vector<UsedImage>& used) {
    const std::unique_ptr<QSettings> settings = OpenProgramSettings(preferencesFile);
    for (const UsedImage& image : used) {
        if (image.path.isEmpty()) continue;
        const QString key = ListKey(image.kind);
        settings->setValue(key, WithRecentImage(Tidy(settings->value(key).toStringList()), image.path));
    }
}

void RememberMediaInUse(const QString& preferencesFile, const launch::LaunchSettings& s) {
    RememberRecentImages(preferencesFile, {{ImageKind::Tape, s.tape},
                                           {ImageKind::Disk, s.driveB},
                                           {ImageKind::Disk, s.driveA},
                                           {ImageKind::Cartridge, s.cartridge2},
                                           {ImageKind::Cartridge, s.cartridge1}});
}

}  // namespace prefs
