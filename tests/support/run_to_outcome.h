#pragma once
// Waits for a run session's outcome in a local event loop, as the window and
// --run wait for its signal.
#include "launch/run.h"

#include <QEventLoop>

namespace testing_support {

inline launch::RunOutcome WaitForOutcome(launch::RunSession& session) {
    QEventLoop loop;
    QObject::connect(&session, &launch::RunSession::finished, &loop, &QEventLoop::quit);
    if (session.busy()) loop.exec();
    return session.outcome();
}

// Run with the display there (tests of a missing one say so).
inline launch::RunOutcome RunToOutcome(const std::string& emulatorPath, const launch::LaunchSettings& settings,
                                       const launch::DosEnvironment& dos, platform::ProcessStarter& starter,
                                       const launch::ConfirmRun& confirm, bool displayAvailable = true) {
    launch::RunSession session(starter);
    session.start({emulatorPath, settings, dos, displayAvailable}, confirm);
    return WaitForOutcome(session);
}

inline launch::RunOutcome ExecuteToOutcome(const launch::RunPlan& plan, platform::ProcessStarter& starter) {
    launch::RunSession session(starter);
    session.execute(plan);
    return WaitForOutcome(session);
}

}  // namespace testing_support
