#include "prefs/recent_images.h"

#include "prefs/program_settings.h"

#include <algorithm>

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
    // A file that cannot be read offers no list; storing one says why.
    const platform::Result<std::string> text = ReadProgramSettings(preferencesFile);
    if (!text) return {};
    return Tidy(IniValue(*text, ListKey(kind)).value_or(QStringList()));
}

platform::Status RememberRecentImages(const QString& preferencesFile, const std::vector<UsedImage>& used) {
    // A Run without media leaves the file, and its folder, alone.
    if (std::all_of(used.begin(), used.end(), [](const UsedImage& image) { return image.path.isEmpty(); })) return {};
    const auto changes = [&](std::string_view text) {
        // Each kind once, with all its images in, so a Run writes its lists in one go.
        std::vector<IniChange> lists;
        for (const UsedImage& image : used) {
            if (image.path.isEmpty()) continue;
            const QString key = ListKey(image.kind);
            auto list = std::find_if(lists.begin(), lists.end(), [&](const IniChange& c) { return c.key == key; });
            if (list == lists.end()) list = lists.insert(lists.end(), {key, Tidy(IniValue(text, key).value_or(QStringList()))});
            list->value = WithRecentImage(*list->value, image.path);
        }
        return lists;
    };
    return InUsersWords(kRecentImagesNotSaved, preferencesFile, ChangeProgramSettings(preferencesFile, changes));
}

platform::Status RememberMediaInUse(const QString& preferencesFile, const launch::LaunchSettings& s) {
    return RememberRecentImages(preferencesFile,
                                {{ImageKind::Tape, s.tape},
                                 {ImageKind::Disk, s.driveB},
                                 {ImageKind::Disk, s.driveA},
                                 {ImageKind::Cartridge, s.cartridge2},
                                 {ImageKind::Cartridge, s.cartridge1}});
}

}  // namespace prefs
