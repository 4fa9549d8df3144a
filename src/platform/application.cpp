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

void Application::showError(const QString& message) const { services().errorBox(message + QLatin1Char('.')); }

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
