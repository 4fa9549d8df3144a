#pragma once
// The staging folders of runs through DOSBox. Each run gets a folder of its
// own under one root: the links DOSBox mounts and the generated configuration
// live there while that run's DOSBox runs. Once the run's DOSBox is started
// its process id is recorded in the folder; a later sweep (at the next Run and
// at program exit) removes every folder whose recorded process has ended.
// A folder with no (or no readable) record is one being set up right now or
// one whose start could not be recorded; it is left alone for a day.
#include <QString>
#include <QtGlobal>

namespace launch {

inline constexpr char kStagingOwnerFileName[] = "dosbox.pid";

// "pelarune" in the session's runtime folder (XDG_RUNTIME_DIR, private and
// emptied at logout) when there is one, else in the user's cache folder.
QString StagingRoot();

// A new run folder's name, unique among this process's runs and between
// processes: "<process id>-<run number>-<time>".
QString NewStagingFolderName();

// Records the process that uses the folder.
bool RecordStagingOwner(const QString& folder, qint64 pid, QString* reason);

// Removes the folder with its links (never what they point at) and files.
void RemoveStagingFolder(const QString& folder);

// Removes each run folder under `root` that no running process uses.
void RemoveUnusedStagingFolders(const QString& root = StagingRoot());

}  // namespace launch
