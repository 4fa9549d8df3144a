#pragma once
// An environment variable set for a scope, as it was again afterwards.
#include <QByteArray>
#include <QtGlobal>

namespace testing_support {

// Sets an environment variable for the object's life; without a value, only
// keeps it as it is now, whatever the test sets it to meanwhile.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value) : ScopedEnv(name) { qputenv(name, value); }
    explicit ScopedEnv(const char* name)
        : name_(name), saved_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {}
    ~ScopedEnv() {
        if (had_) {
            qputenv(name_, saved_);
        } else {
            qunsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    QByteArray saved_;
    bool had_;
};

}  // namespace testing_support
