#pragma once
#include "platform/text_encoding.h"

#include <QChar>

#include <string>
#include <string_view>

namespace platform {

// Everything up to and including the last "\", ":" or "/"; empty when there is
// none. In CP932 a 0x5C that is the second byte of a double-byte character is
// no separator.
std::string FolderPart(std::string_view path, CodePage codePage = SystemCodePage());

// A character of a DOS file name as we hand names to DOSBox: letters, digits
// and ! # $ & ( ) - ^ _ ` { } ~. DOS allows ' and @ as well, but DOSBox for
// Windows turns ' into " in its -c commands, and a batch line's leading @ is
// taken away.
bool IsDosNameCharacter(QChar c);

}  // namespace platform
