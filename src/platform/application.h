#pragma once
// The application object: title, help file, the services in use, and the
// dispatcher through which every event handler runs.
#include "platform/services.h"

#include <QObject>
#include <QString>
#include <functional>
#include <type_traits>
#include <utility>

namespace platform {

class Application {
public:
    static Application& instance();

    const QString& title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }
    const QString& helpFile() const { return helpFile_; }
    void setHelpFile(const QString& file) { helpFile_ = file; }

    Services& services() const;
    void setServices(Services* services) { services_ = services; }

    // A handler's failure in the error box (its message with a full stop
    // appended); the program goes on. Nothing on a success.
    void report(const Status& status) const;
    void showError(const QString& message) const;

    // Opens the help file's contents; a failure names the file and the reason.
    void openHelpContents(const std::function<void(const Status&)>& done) const;

private:
    QString title_;
    QString helpFile_;
    Services* services_ = nullptr;
};

// Runs an event handler. One that can fail returns a Status, and its failure
// is shown in the error box; one that cannot returns anything else, unseen.
template <typename Function, typename... Arguments>
void Dispatch(const Function& handler, Arguments&&... arguments) {
    if constexpr (std::is_same_v<std::invoke_result_t<const Function&, Arguments...>, Status>) {
        Application::instance().report(std::invoke(handler, std::forward<Arguments>(arguments)...));
    } else {
        std::invoke(handler, std::forward<Arguments>(arguments)...);
    }
}

// Connects a control's signal to a handler run by Dispatch. The handler
// takes the signal's arguments.
template <typename Sender, typename Signal, typename Function>
QMetaObject::Connection ConnectDispatched(const Sender* sender, Signal signal, const QObject* context,
                                          Function handler) {
    return QObject::connect(sender, signal, context, [handler = std::move(handler)](auto... arguments) {
        Dispatch(handler, arguments...);
    });
}

}  // namespace platform
