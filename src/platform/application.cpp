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

namespace {

// The box ends the message with a full stop in its own script: 「。」 after
// Japanese, "." after a system's English reason.
QString WithFullStop(const QString& message) {
    if (message.endsWith(QChar(0x3002)) || message.endsWith(QLatin1Char('.'))) return message;
    const bool japanese = !message.isEmpty() && message.back().unicode() >= 0x3000;
    return message + (japanese ? QChar(0x3002) : QChar(QLatin1Char('.')));
}

}  // namespace

void Application::showError(const QString& message) const { services().errorBox(WithFullStop(message)); }

void Application::openHelpContents(const std::function<void(const Status&)>& done) const {
    services().openHelp(helpFile_, [helpFile = helpFile_, done](const Status& opened) {
        if (opened) {
            done({});
            return;
        }
        const QString& reason = opened.failure().reason;
        done(Failure{QStringLiteral("ヘルプファイル %1 を開けません。\n%2").arg(helpFile, reason), reason});
    });
}

}  // namespace platform
