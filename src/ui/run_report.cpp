#include "ui/run_report.h"

#include "ui/run_plan_text.h"

QString StartedNotice(const launch::RunOutcome& outcome) {
    QString text = ui::UnusableNotice(outcome.unusable);
    if (!text.isEmpty() && !outcome.notice.isEmpty()) text += QStringLiteral("\n\n");
    return text + outcome.notice;
}

void ReportRun(const launch::RunOutcome& outcome, platform::Services& services, QWidget* owner) {
    if (outcome.declined) return;  // the user said no: nothing more to say
    if (!outcome.started()) {
        platform::BeepMessage(services, owner, outcome.status.failure());
    } else if (const QString notice = StartedNotice(outcome); !notice.isEmpty()) {
        services.message(owner, notice);
    }
}
