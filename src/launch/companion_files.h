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

// The regular files (no links: what is written through one would land
// wherever it points) beside `medium` with its base name and another
// extension that DOS can spell, each named `dosBaseName` plus its extension
// in capitals. Of two that differ only in the case of the extension, the
// newer one. A medium with no base name (".rom") has none.
std::vector<Companion> CompanionFiles(const QString& medium, const QString& dosBaseName);

// One medium of a run: its base name on D: ("CART1") and its file.
struct StagedMedium {
    QString dosBaseName;
    QString file;
};
// What a run put on D: besides its own files. A run keeps it in its staging
// folder, so that a later sweep (by another copy of the program, say) knows
// where the emulator's files belong.
struct MediaRecord {
    std::vector<StagedMedium> media;
    std::vector<Companion> companions;  // as linked in for the run
};
std::string MediaRecordBytes(const MediaRecord& record);
MediaRecord ParseMediaRecord(const std::string& bytes);

// Where a file the emulator made on D: was put.
enum class Placement {
    AlreadyInPlace,     // the companion itself (a second name of it) or its very bytes: gone from D:
    ReplacedCompanion,  // its new version, now in the companion's place; the old one kept
    BesideMedium,       // beside the medium whose D: base name it carries
    Kept,               // in the kept folder: no medium to go with, or no room beside it
    Left,               // nowhere else would take it: still where it was
};

// Places a file the emulator wrote on D:. One with the D: name of a
// companion linked in for the run is the emulator's new version of it (saved
// by writing it anew, or a temporary file renamed): it takes the companion's
// place in one step, and the version it replaces goes to `keptFolder`.
// Any other goes beside its medium under the medium's base name with the
// file's own extension (lower-case when the medium's is), or into
// `keptFolder` under its own name; never over an existing file (a numbered
// name instead: "Game X (2).sav"). *placedAt gets where it went.
[[nodiscard]] Placement PlaceEmulatorFile(const QString& file, const MediaRecord& record, const QString& keptFolder,
                                          QString* placedAt);

// Moves a folder the emulator made on D:, with all it holds, into
// `keptFolder` under its own name (numbered when taken). Left when anything
// in it could not be moved; what was moved stays moved.
[[nodiscard]] Placement PlaceEmulatorFolder(const QString& folder, const QString& keptFolder, QString* placedAt);

}  // namespace launch
