#pragma once
#include "launch/launch_settings.h"
#include "platform/file_io.h"
#include "platform/text_stream.h"

#include <QString>
#include <span>
#include <string>

namespace launch {

// Appends the option lines of the settings. A mapper with no type chosen is
// written as the first type.
void WriteOptions(const LaunchSettings& settings, platform::TextWriter& out);

// The settings as the written file reads back: a mapper with no type chosen
// has the first one, the one it was written as.
LaunchSettings AsWritten(LaunchSettings settings);

// A line written before the option lines (the paths at the head of the
// preferences file), with the CP932 bytes it was read from when its text
// alone would be written otherwise (TextWriter::writeLine).
struct HeadLine {
    QString text;
    std::string cp932Bytes;
};

// The bytes WriteOptionsFile writes in `codePage`, without writing them:
// the head lines then the option lines, in text mode. A failure when a
// character has no form in that code page; its message is the reason alone,
// since no file is named yet.
platform::Result<std::string> OptionFileBytes(const LaunchSettings& settings, std::span<const HeadLine> head,
                                              platform::CodePage codePage);

// Writes the head lines and the option lines to a file in the given code
// page. A failure, naming the file, when a character has no form in that
// code page or the file cannot be written whole; then nothing is written.
platform::Status WriteOptionsFile(const LaunchSettings& settings, const QString& path, std::span<const HeadLine> head,
                                  platform::CodePage codePage, platform::WriteMode mode);

}  // namespace launch
