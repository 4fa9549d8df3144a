#pragma once
// Run ends by a signal: these wait for it, as a user waits for the outcome.
#include "ui/main_window.h"

#include <QSignalSpy>

namespace testing_support {

// How long a test waits for a run's outcome.
inline constexpr int kRunOutcomeWaitMs = 60000;

// Does `act` (a click on Run, say) and waits for the run it starts to end;
// true when it started.
template <class Act>
bool AndWaitForRun(MainWindow& form, Act act) {
    QSignalSpy ended(&form, &MainWindow::runFinished);
    act();
    if (ended.isEmpty()) ended.wait(kRunOutcomeWaitMs);
    return !ended.isEmpty() && ended.takeFirst().at(0).toBool();
}

inline bool RunAndWait(MainWindow& form) {
    return AndWaitForRun(form, [&] { form.run(); });
}

}  // namespace testing_support
