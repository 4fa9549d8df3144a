#pragma once
// Whether the program can show windows, for commands that also run without.

namespace platform {

// Before the application object exists: with no desktop to connect to (none
// named, or the one named does not answer), let Qt draw offscreen instead of
// failing to start. A platform chosen by the user (QT_QPA_PLATFORM or
// -platform) stays as it is.
void DrawOffscreenWithoutDisplay();

// Once the application object exists: true when windows reach a screen (not
// Qt's offscreen or minimal platform).
bool HasDisplay();

}  // namespace platform
