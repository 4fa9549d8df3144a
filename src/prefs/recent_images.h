#pragma once
// The image files last used in each kind of media slot, most recent first,
// kept in our own settings file beside the preferences file.
#include "launch/launch_settings.h"
#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace prefs {

enum class ImageKind { Cartridge, Disk, Tape };

inline constexpr int kRecentImageLimit = 10;

inline constexpr char kRecentImagesNotSaved[] = "最近使ったイメージの一覧を保存できませんでした。\n%1\n%2";

// The list with `path` moved or added to its front and cut to the limit.
// An empty path leaves the list as it is.
QStringList WithRecentImage(QStringList list, const QString& path);

// The list kept beside the given preferences file; empty when there is none.
QStringList RecentImages(const QString& preferencesFile, ImageKind kind);

struct UsedImage {
    ImageKind kind;
    QString path;
};

// Puts each path at the front of its kind's kept list, a later one before an
// earlier one; empty paths are skipped. The file is read again just before
// it is written and only the lists of the kinds used change, so another copy
// of the program running at the same time loses nothing. A failure (the
// message kRecentImagesNotSaved) when the file could not be written; the old
// one then stays whole.
platform::Status RememberRecentImages(const QString& preferencesFile, const std::vector<UsedImage>& used);

// The media of a Run that started count as used: the first slots end up in
// front. A failure as above when the list could not be stored.
platform::Status RememberMediaInUse(const QString& preferencesFile, const launch::LaunchSettings& settings);

}  // namespace prefs
