#pragma once
// The staging folders of runs through DOSBox. Each run gets a folder of its
// own under one root: the links DOSBox mounts, the generated configuration,
// the run's copy of the response file and the list of its media live there
// while that run's DOSBox runs. Once the run's DOSBox is started its process
// is recorded in the folder, by its id and its start (a process id alone may
// have gone to another process since); a sweep (at program start, at each Run
// and at program exit) clears every folder whose recorded process has ended.
// A record that names no process that way counts as ended. A folder with no
// (or no readable, or half-written) record is one being set up right now or
// one whose start could not be recorded; it is left alone for a day.
//
// The sweep touches only what a run made: the root must be a real folder of
// the user's own, only folders named like a run's count, and in them only the
// entries a run makes are removed, none through a link. Files the emulator
// made on D: are moved beside their medium or over the companion they are a
// new version of (companion_files.h), or into the kept folder, as are the
// folders it made; nothing of the emulator's is removed. A folder holding
// anything else stays as it is.
#include "platform/result.h"

#include <QLockFile>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>

namespace launch {

// The entries of a run's folder: the link to the emulator's folder, the
// folder of media links, the generated configuration, the owner's record,
// the list of media.
inline constexpr char kEmulatorLinkName[] = "C";
inline constexpr char kMediaFolderName[] = "D";
inline constexpr char kGeneratedConfigName[] = "dosbox.conf";
inline constexpr char kStagingOwnerFileName[] = "dosbox.pid";
inline constexpr char kMediaRecordFileName[] = "media.txt";
// The run's own copy of the response file, on D:.
inline constexpr char kResponseCopyName[] = "PELARUNE.TMP";
// Written on D: by DOSBox's batch right before it starts the emulator: a run
// whose DOSBox ended without it never reached the emulator.
inline constexpr char kEmulatorReachedName[] = "STARTED.TXT";
// A staging root or run folder that could not be made: the folder, then the system's reason.
inline constexpr char kCannotMakeStagingFolder[] = "DOSBoxに渡す作業用のフォルダを作れませんでした。\n%1\n%2";

// "pelarune" in the session's runtime folder (XDG_RUNTIME_DIR, private and
// emptied at logout) when there is one, else in the user's cache folder.
QString StagingRoot();

// Where what the emulator made that cannot go beside a medium is kept (files
// of no medium, its folders, a companion's version replaced by a newer one):
// "pelarune/kept" in the user's data folder (~/.local/share), one folder a run.
QString KeptFilesFolder();

// A new run folder's name, unique among this process's runs and between
// processes: "<process id>-<its start>-<run number>-<time>" ("<process id>-
// <run number>-<time>" where the system does not tell starts).
QString NewStagingFolderName();
bool IsStagingFolderName(const QString& name);

// Makes the root (mode 0700) when it is missing. A root that is a link, no
// folder, or another user's is refused with a message naming it.
platform::Status PrepareStagingRoot(const QString& root);

// Records the process that uses the folder, with its start.
platform::Status RecordStagingOwner(const QString& folder, qint64 pid);

// Clears one run folder: the emulator's files placed, then the entries a run
// makes removed (links as links). Returns false when something stays.
[[nodiscard]] bool ClearStagingFolder(const QString& folder, const QString& keptFolder = KeptFilesFolder());

// True while the recorded DOSBox of a run folder under `root` still runs.
[[nodiscard]] bool StagingFoldersInUse(const QString& root = StagingRoot());

// The media of the runs under `root` whose DOSBox still runs, or is being
// started by a program that still runs, as recorded.
QStringList MediaOfRunningDosBoxes(const QString& root = StagingRoot());

// True when `root` holds a run folder of any run, running or ended: with
// none, a sweep has nothing to do and no DOSBox of ours uses an image.
[[nodiscard]] bool AnyRunFolder(const QString& root = StagingRoot());

// Clears each run folder under `root` that no running process uses; does
// nothing under a root that is not a real folder of the user's own. What goes
// to the kept folder is recorded there until the user is told of it.
// Returns the D: folders that still hold files of the emulator's that could
// go nowhere (a kept folder that takes nothing, say).
QStringList RemoveUnusedStagingFolders(const QString& root = StagingRoot(), const QString& keptFolder = KeptFilesFolder());

// The one helper of the user that waits for the runs' DOSBox to end: held
// for the helper's life in the root; null when another helper holds it, or
// the root is no folder of the user's own.
std::unique_ptr<QLockFile> LockForFinishingRuns(const QString& root = StagingRoot());

// What the user is to hear of the emulator's files: the kept folders that
// sweeps have put files into since last told (taken from the record: each is
// told once), and the `stranded` D: folders. Empty when there is nothing.
QString TakeEmulatorFilesNotice(const QStringList& stranded, const QString& keptFolder = KeptFilesFolder());

}  // namespace launch
