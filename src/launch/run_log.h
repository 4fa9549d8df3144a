#pragma once
// Each run's engine (and openMSX's check) writes its output into a log of
// that run under the user's state folder, never into our caller's channels.
// A few logs are kept; the oldest go as new ones come.
#include "platform/result.h"

#include <QString>

namespace launch {

// How many runs' logs are kept.
inline constexpr int kRunLogsKept = 5;

// $XDG_STATE_HOME/pelarune/runs, else ~/.local/state/pelarune/runs.
QString RunLogFolder();

// A new, empty log for a run, named by the time and our process (so that
// the newest sorts last).
platform::Result<QString> NewRunLog();

// Removes the oldest logs beyond kRunLogsKept. Run does it once its engine
// has started, off the start's way.
void PruneRunLogs();
// Asked right after NewRunLog: whether the log just made calls for a prune.
// This program's first does, and then every kRunLogsKept-th, so that of its
// own logs it leaves fewer than twice as many as are kept, and a Run mostly
// has no worker to wake.
bool RunLogsDueForPruning();

// The newest run's log; empty when there is none.
QString LastRunLog();

// What the engine said of its failure, from its log: openMSX's "Fatal error"
// line and the line after it (a Tcl error's reason), or DOSBox's "Exit to
// error" line. Empty when the log holds neither (warnings such as a missing
// sound device are no reason to end).
QString EngineErrorLines(const QString& logFile);

}  // namespace launch
