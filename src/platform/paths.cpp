#include "platform/paths.h"

#include <QByteArrayView>

namespace platform {

namespace {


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

bool IsDosNameCharacter(QChar c) {
    if (c.unicode() >= 0x80) return false;
    const char a = static_cast<char>(c.unicode());
    return (a >= 'A' && a <= 'Z') || (a >= 'a' && a <= 'z') || (a >= '0' && a <= '9') ||
           QByteArrayView("!#$&()-^_`{}~").contains(a);
}

}  // namespace platform
