#include "platform/application.h"

#include <QtGlobal>

namespace platform {

Application& Application::instance() {
    static Application application;
    return application;
}

// Installed by the start-up sequence before any window or command exists.
Services& Application::services() const {
    if (!services_) qFatal("Application: no services installed");
    return *services_;
}

void Application::report(const Status& status) const {
    if (!status) showError(status.failure().message);
}

void Application::showError(const QString& message) const { services().errorBox(message + QLatin1Char('.')); }

Status Application::openHelpContents() const {
    const Status opened = services().openHelp(helpFile_);
    if (opened) return {};
    const QString& reason = opened.failure().reason;
    return Failure{QStringLiteral("ヘルプファイル %1 を開けません。\n%2").arg(helpFile_, reason), reason};
}

}  // namespace platform
