#pragma once
// Preference strings and paths hold the system code page's bytes; widgets and
// Qt's file functions take QString. These are the only conversions between
// the two, and neither loses a byte (text_encoding.h).
#include "platform/text_encoding.h"

#include <QString>
#include <string>
#include <string_view>

namespace platform {

// On a UTF-8 system every character has a form but a lone surrogate, which
// no dialog returns; that one alone falls back to Qt's replacement.
inline std::string ToBytes(const QString& text) {
    std::string bytes;
    QString unencodable;
    if (!Encode(text, SystemCodePage(), &bytes, &unencodable)) return text.toLocal8Bit().toStdString();
    return bytes;
}

inline QString FromBytes(std::string_view bytes) { return Decode(bytes, SystemCodePage()); }

// The program's own texts, written in UTF-8 in the source.
inline QString Utf8(const char* text) { return QString::fromUtf8(text); }

}  // namespace platform
