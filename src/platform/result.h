#pragma once
// How every layer below the window reports a failure: the value asked for,
// or a Failure carrying the user's message and the system's reason. Only the
// window and the start-up sequence show a failure (a beep and a plain
// message); lower layers hand it up.
#include <QString>

#include <optional>
#include <ostream>
#include <utility>
#include <variant>

namespace platform {

struct Failure {
    QString message;  // what the user is told, whole: it names the file or program and quotes the reason
    QString reason;   // the system's own words; empty where the refusal is ours, not the system's

    bool operator==(const Failure&) const = default;
};

// In test failures.
inline std::ostream& operator<<(std::ostream& out, const Failure& failure) {
    return out << "Failure{" << failure.message.toStdString() << "}";
}

// Success or a Failure. A default Status is a success.
class [[nodiscard]] Status {
public:
    Status() = default;
    Status(Failure failure) : failure_(std::move(failure)) {}

    bool ok() const { return !failure_; }
    explicit operator bool() const { return ok(); }
    // Only on a failure.
    const Failure& failure() const { return *failure_; }

private:
    std::optional<Failure> failure_;
};

// A value, or a Failure (or another failure type that says more, such as
// which kind of refusal it is).
template <typename T, typename E = Failure>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(E failure) : state_(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }
    // Only on a success.
    const T& value() const& { return std::get<0>(state_); }
    T& value() & { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const T& operator*() const& { return value(); }
    T& operator*() & { return value(); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }
    // Only on a failure.
    const E& failure() const { return std::get<1>(state_); }
    // Success without its value, or the same failure.
    Status status() const { return ok() ? Status() : Status(failure()); }

private:
    std::variant<T, E> state_;
};

inline std::ostream& operator<<(std::ostream& out, const Status& status) {
    return status.ok() ? out << "Status{ok}" : out << status.failure();
}

}  // namespace platform
