#pragma once
#include <string>
#include <string_view>

namespace platform {

enum class CodePage { Utf8, Cp932 };

// The code page of the narrow strings on this system: CP932 on a Japanese
// Windows, UTF-8 elsewhere.
CodePage SystemCodePage();

// Everything up to and including the last "\", ":" or "/"; empty when there is
// none. In CP932 a 0x5C that is the second byte of a double-byte character is
// no separator.
std::string FolderPart(std::string_view path, CodePage codePage = SystemCodePage());

}  // namespace platform
