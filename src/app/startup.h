#pragma once
// The start-up sequence, shared by main() and the probe that measures it.
class QApplication;

namespace app {

// Sets up the application object, creates the main window (which reads the
// preferences while it is built) and the hidden about window, and runs the
// message loop until the main window closes. An error escaping start-up is
// shown in the error box. With `quitOnceShown` the loop ends as soon as the
// window has been shown, for start-up measurements. Returns the exit code, 0.
int Run(QApplication& application, bool quitOnceShown = false);

}  // namespace app
