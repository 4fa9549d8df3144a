#pragma once
// Whether the program can show windows, for commands that also run without.

namespace platform {

// Before the application object exists: with no desktop to connect to (none
// named, or the one named does not answer), let Qt draw offscreen instead of
// failing to start. A platform chosen by the user (QT_QPA_PLATFORM or
// -platform) stays as it is.
void DrawOffscreenWithoutDisplay();

// Before the application object exists: true when no desktop is named and no
// platform chosen, so that nothing could show a window and a command line
// run needs no graphical application at all.
bool NoDisplayNamed();

// Once the application object exists: true when windows reach a screen (not
// Qt's offscreen or minimal platform, nor a core application).
bool HasDisplay();

}  // namespace platform
