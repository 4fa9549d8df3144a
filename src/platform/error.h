#pragma once
// Errors raised by the platform layer. Handlers let them escape; the dispatcher
// (application.h) shows them in the error box and the program goes on.
#include <QString>
#include <stdexcept>

namespace platform {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Raised by StrToInt for text that is not a whole 32-bit integer.
class ConvertError : public Error {
public:
    using Error::Error;
};

}  // namespace platform
