#pragma once
// File and option helpers shared by the test programs.
#include "launch/launch_controls.h"

#include <QString>
#include <optional>
#include <string>

namespace testing_support {

// The file's bytes, or nullopt when it cannot be read.
std::optional<std::string> FileBytes(const QString& path);

// Replaces the file's contents with `bytes`; a failure to open or write fails
// the calling test.
void WriteFileBytes(const QString& path, const std::string& bytes);

// What launch::WriteOptions writes for the controls right now.
std::string OptionBytes(const launch::LaunchControls& controls);

}  // namespace testing_support
