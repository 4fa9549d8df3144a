#include "ui/run_report.h"

void ReportRun(const launch::RunOutcome& outcome, platform::Services& services, QWidget* owner) {
    if (outcome.declined) return;  // the user said no: nothing more to say
    if (!outcome.started()) {
        platform::BeepMessage(services, owner, outcome.status.failure());
    } else if (!outcome.notice.isEmpty()) {
        services.message(owner, outcome.notice);
    }
}
