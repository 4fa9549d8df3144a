#pragma once
// Files that belong with a medium. An emulator keeps a cartridge's
// battery-backed RAM or a saved state beside the image, under the image's
// name with another extension ("Game X.sav" beside "Game X.rom"). Inside
// DOSBox the image is D:\CART1.ROM, so those files are D:\CART1.SAV there:
// before a run they are linked into D: under that name, and after it what the
// emulator made anew on D: moves beside the medium under the medium's name.
#include <QString>

#include <string>
#include <vector>

namespace launch {

struct Companion {
    QString dosName;  // its name on D:
    QString file;     // the file beside the medium
};

// The files beside `medium` with its base name and another extension that
// DOS can spell, each named `dosBaseName` plus its extension in capitals.
// Of two that differ only in the case of the extension, the newer one.
std::vector<Companion> CompanionFiles(const QString& medium, const QString& dosBaseName);

// One medium of a run: its base name on D: ("CART1") and its file. A run
// keeps the list in its staging folder, so that a later sweep (by another
// copy of the program, say) knows where the emulator's files belong.
struct StagedMedium {
    QString dosBaseName;
    QString file;
};
std::string MediaRecordBytes(const std::vector<StagedMedium>& media);
std::vector<StagedMedium> ParseMediaRecord(const std::string& bytes);

// Where a file the emulator made on D: was put.
enum class Placement {
    BesideMedium,  // beside the medium whose D: base name it carries
    Kept,          // in the kept folder: no medium to go with, or no room beside it
    Left,          // nowhere else would take it: still where it was
};

// Moves `file` beside its medium under the medium's base name with the
// file's own extension (lower-case when the medium's is), or into
// `keptFolder` under its own name; never over an existing file (a numbered
// name instead: "Game X (2).sav"). *placedAt gets where it went.
[[nodiscard]] Placement PlaceEmulatorFile(const QString& file, const std::vector<StagedMedium>& media, const QString& keptFolder,
                            QString* placedAt);

}  // namespace launch
