#pragma once
// The openMSX a Run started, recorded in the user's state folder beside the
// run logs, so that a later start of this program finds it again. The record
// names the process by its id and start: an id the system has since given
// to another process is not taken for it.
#include "launch/openmsx_control.h"
#include "platform/result.h"

#include <optional>

namespace launch {

// The record's file: openmsx.running in RunLogFolder().
QString OpenMsxRecordFile();

// Records that process as the openMSX last started (replacing the record).
platform::Status RecordOpenMsx(const OpenMsxProcess& process);

// The recorded openMSX while that very process runs; else nullopt.
std::optional<OpenMsxProcess> RecordedOpenMsx();

}  // namespace launch
