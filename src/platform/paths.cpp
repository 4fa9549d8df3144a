#include "platform/paths.h"

namespace platform {

namespace {

bool IsCp932LeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace

std::string FolderPart(std::string_view path, CodePage codePage) {
    std::size_t end = 0;  // one past the last separator
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto b = static_cast<unsigned char>(path[i]);
        if (codePage == CodePage::Cp932 && IsCp932LeadByte(b)) {
            ++i;  // the trail byte may be 0x5C and is still part of the character
            continue;
        }
        if (b == '\\' || b == ':' || b == '/') end = i + 1;
    }
    return std::string(path.substr(0, end));
}

}  // namespace platform
