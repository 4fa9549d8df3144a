#pragma once
#include "platform/result.h"

#include <QString>
#include <string_view>

namespace platform {

// Strict conversion of a field's text: optional leading blanks, an optional
// sign, then decimal digits or a $/0x hexadecimal number, and nothing else;
// the value must fit in 32 bits. Anything else is a failure with the message
// "'<text>' は整数ではありません".
// Full-width digits and signs, as a Japanese input method types them, count
// as their ASCII forms.
Result<int> StrToInt(const QString& text);

// The text with full-width digits, plus and minus signs in ASCII.
QString AsciiDigitsAndSigns(const QString& text);

// Forgiving number of a file value: skips leading blanks and tabs, takes one
// optional sign and the decimal digits that follow; 0 when there are none.
// Saturates at the 32-bit range instead of overflowing.
int LeadingInt(std::string_view text);

// Plain decimal: digits, a leading minus sign when negative.
QString IntToStr(int value);

}  // namespace platform
