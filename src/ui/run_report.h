#pragma once
// What the user is told after a Run, from the window or from the command line.
#include "launch/run.h"
#include "ui/run_plan_text.h"
#include "platform/services.h"

class QWidget;

// What a Run that started tells: what was left out, then where earlier
// runs' emulator files went; empty when neither.
QString StartedNotice(const launch::RunOutcome& outcome);

// Why a Run started nothing, in the words for where it was asked for.
QString RunFailureText(const launch::RunOutcome& outcome, ui::RunAskedFrom from);

// A Run that started nothing: a beep and why. One that started: what it left
// out, when anything.
void ReportRun(const launch::RunOutcome& outcome, platform::Services& services, QWidget* owner,
               ui::RunAskedFrom from = ui::RunAskedFrom::Window);
