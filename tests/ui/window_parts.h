#pragma once
// Tests reach the window's controls by their object names, as the .ui file
// names them, so that the generated form class stays private to the window.
#include <QString>
#include <QWidget>

#include <stdexcept>
#include <string>

namespace testing_support {

// The child of `window` with this object name and type; a missing or
// differently typed control fails the test that asked for it.
template <typename T>
T* Part(const QWidget& window, const char* name) {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr) throw std::logic_error(std::string("no control named ") + name + " of the asked type");
    return found;
}

}  // namespace testing_support
