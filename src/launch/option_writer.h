#pragma once
#include "launch/launch_settings.h"
#include "platform/file_io.h"
#include "platform/text_stream.h"

#include <QString>
#include <string>

namespace launch {

// Appends the option lines of the settings. A mapper with no type chosen is
// written as the first type.
void WriteOptions(const LaunchSettings& settings, platform::TextWriter& out);

// The settings as the written file reads back: a mapper with no type chosen
// has the first one, the one it was written as.
LaunchSettings AsWritten(LaunchSettings settings);

// The bytes WriteOptionsFile writes in `codePage`, without writing them:
// `head` (LF line ends) then the option lines, in text mode. False with the
// reason when a character has no form in that code page.
bool OptionFileBytes(const LaunchSettings& settings, const QString& head, platform::CodePage codePage,
                     std::string* bytes, QString* reason);

// Writes `head` (LF line ends) and the option lines to a file in the given
// code page. False with the reason when a character has no form in that code
// page or the file cannot be written whole; then nothing is written.
bool WriteOptionsFile(const LaunchSettings& settings, const QString& path, const QString& head,
                      platform::CodePage codePage, platform::WriteMode mode, QString* reason);

}  // namespace launch
