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

// The patterns of a slot's image files, "*.rom;*.mx1;*.mx2", as a file
// dialog's filter takes them: the dialogs offer what a drop accepts.
QString ImageFilePatterns(prefs::ImageKind kind);

// The plain message for dropped files of no known kind and dropped folders,
// one path a line.
QString UnknownDroppedFilesMessage(const QStringList& paths);

}  // namespace ui
