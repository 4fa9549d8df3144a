/*
 * Chooses what the user is told after a Run: ReportRun beeps with RunFailureText when nothing
 * started, shows StartedNotice when it has anything, and says nothing for a Run the user declined.
 */
#include "ui/run_report.h"

#include "ui/run_plan_text.h"

QString StartedNotice(const launch::RunOutcome& outcome) {
    QString text = ui::UnusableNotice(outcome.unusable);
    // The blank line goes in only when both parts are there.
    if (!text.isEmpty() && !outcome.notice.isEmpty()) text += QStringLiteral("\n\n");
    return text + outcome.notice;
}

QString RunFailureText(const launch::RunOutcome& outcome, ui::RunAskedFrom from) {
    switch (outcome.problem) {
        case launch::RunProblem::NoEngine:
            return ui::NoEmulatorText(true, false, from);
        case launch::RunProblem::NoEmulator:
            return ui::NoEmulatorText(false, outcome.openMsxFound, from);
        default:
            // Any other problem shows the status's failure message, or nothing when the status is
            // ok.
            return outcome.status.ok() ? QString() : outcome.status.failure().message;
    }
}

void ReportRun(const launch::RunOutcome& outcome, platform::Services& services, QWidget* owner, ui::RunAskedFrom from) {
    if (outcome.declined) return;  // the user said no: nothing more to say
    if (!outcome.started()) {
        platform::BeepMessage(services, owner, {RunFailureText(outcome, from), outcome.status.failure().reason});
    } else if (const QString notice = StartedNotice(outcome); !notice.isEmpty()) {
        services.message(owner, notice);
    }
}
