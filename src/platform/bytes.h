#pragma once
// Widgets hold QString; files and preference strings hold the system code
// page's bytes. These are the only conversions between the two.
#include <QString>
#include <string>
#include <string_view>

namespace platform {

inline std::string ToBytes(const QString& text) { return text.toLocal8Bit().toStdString(); }
inline QString FromBytes(std::string_view bytes) {
    return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace platform
