#include "platform/application.h"

#include "platform/error.h"

#include <QDebug>
#include <exception>
#include <stdexcept>

namespace platform {

Application& Application::instance() {
    static Application application;
    return application;
}

Services& Application::services() const {
    if (!services_) throw std::logic_error("Application: no services installed");
    return *services_;
}

void Application::dispatch(const Handler& handler) const {
    if (!handler) return;
    // The error box itself must not throw out of an event handler either.
    const auto report = [this](const QString& message) {
        try {
            showError(message);
        } catch (const std::exception& e) {
            qCritical().noquote() << message << "(error box failed:" << e.what() << ")";
        } catch (...) {
            qCritical().noquote() << message;
        }
    };
    try {
        handler();
    } catch (const Error& e) {
        report(e.message());
    } catch (const std::exception& e) {
        report(QString::fromUtf8(e.what()));
    } catch (...) {
        report(QStringLiteral("予期しないエラーが発生しました"));
    }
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

Status Application::openHelpContents() const {
    const Status opened = services().openHelp(helpFile_);
    if (opened) return {};
    const QString& reason = opened.failure().reason;
    return Failure{QStringLiteral("ヘルプファイル %1 を開けません。\n%2").arg(helpFile_, reason), reason};
}

}  // namespace platform
