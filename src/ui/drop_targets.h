#pragma once
// Where a file dropped on the window goes, by the kind its extension names.
#include "prefs/recent_images.h"

#include <QString>
#include <optional>

namespace ui {

struct DroppedFileKind {
    enum class Destination { MediaSlot, SettingsFile };
    Destination destination;
    prefs::ImageKind imageKind;  // for a media slot only
};

// The kind of the file at `path`, by its extension in any case; nullopt when
// the extension is none that the window takes.
std::optional<DroppedFileKind> DroppedFileKindOf(const QString& path);

// The plain message for dropped files of no known kind, one path a line.
QString UnknownDroppedFilesMessage(const QStringList& paths);

}  // namespace ui
