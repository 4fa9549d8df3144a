#pragma once
// The application object: title, help file, the services in use, and the
// dispatcher through which every event handler runs.
#include "platform/services.h"

#include <QObject>
#include <QString>
#include <functional>
#include <utility>

namespace platform {

using Handler = std::function<void()>;

class Application {
public:
    static Application& instance();

    const QString& title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }
    const QString& helpFile() const { return helpFile_; }
    void setHelpFile(const QString& file) { helpFile_ = file; }

    Services& services() const;
    void setServices(Services* services) { services_ = services; }

    // Runs a handler; an error escaping it is shown in the error box (its
    // message with a full stop appended) and the program goes on.
    void dispatch(const Handler& handler) const;
    void showError(const QString& message) const;

    // Opens the help file's contents; a failure names the file and the reason.
    void openHelpContents(const std::function<void(const Status&)>& done) const;

private:
    QString title_;
    QString helpFile_;
    Services* services_ = nullptr;
};

inline void Dispatch(const Handler& handler) { Application::instance().dispatch(handler); }

// Connects a control's signal to a handler that runs through the dispatcher,
// so an error escaping it is shown and never thrown across Qt's event loop.
// The handler takes the signal's arguments.
template <typename Sender, typename Signal, typename Function>
QMetaObject::Connection ConnectDispatched(const Sender* sender, Signal signal, const QObject* context,
                                          Function handler) {
    return QObject::connect(sender, signal, context, [handler = std::move(handler)](auto... arguments) {
        Dispatch([&] { handler(arguments...); });
    });
}

}  // namespace platform
