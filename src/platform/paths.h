#pragma once
#include "platform/text_encoding.h"

#include <string>
#include <string_view>

namespace platform {

// Everything up to and including the last "\", ":" or "/"; empty when there is
// none. In CP932 a 0x5C that is the second byte of a double-byte character is
// no separator.
std::string FolderPart(std::string_view path, CodePage codePage = SystemCodePage());

}  // namespace platform
