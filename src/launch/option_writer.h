#pragma once
#include "launch/launch_controls.h"
#include "platform/file_io.h"
#include "platform/text_stream.h"

#include <QString>
#include <string>

namespace launch {

// Appends the option lines for the controls' current states. The only
// control it changes: a mapper box with no item selected gets its first item.
void WriteOptions(const LaunchControls& controls, platform::TextWriter& out);

// The bytes WriteOptionsFile writes in `codePage`, without writing them or
// changing any control: `head` (LF line ends) then the option lines, in text
// mode. False with the reason when a character has no form in that code page.
bool OptionFileBytes(const LaunchControls& controls, const QString& head, platform::CodePage codePage,
                     std::string* bytes, QString* reason);

// What writing the options does to the window: a mapper box with no item
// selected shows its first item, the one it was written as.
void SelectWrittenMappers(const LaunchControls& controls);

// Writes `head` (LF line ends) and the option lines to a file, in the code
// page the settings were read in. Returns false with the reason when a
// character has no form in that code page or the file cannot be written
// whole; then nothing is written. The mapper boxes take their first item only
// once the file is written, so a failed write leaves the window as it was.
bool WriteOptionsFile(const LaunchControls& controls, const QString& path, const QString& head,
                      platform::WriteMode mode, QString* reason);
// The same in the given code page.
bool WriteOptionsFile(const LaunchControls& controls, const QString& path, const QString& head,
                      platform::CodePage codePage, platform::WriteMode mode, QString* reason);

}  // namespace launch
