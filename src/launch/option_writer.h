#pragma once
#include "launch/launch_controls.h"
#include "platform/text_stream.h"

namespace launch {

// Appends the option lines for the controls' current states. The only
// control it changes: a mapper box with no item selected gets its first item.
void WriteOptions(const LaunchControls& controls, platform::TextWriter& out);

}  // namespace launch
