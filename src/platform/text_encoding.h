#pragma once
// Text in files is bytes in a code page; widgets hold QString. Settings files
// travel between systems, so each is read in the code page it was written in
// and written back in it, and no byte is ever lost on the way: a byte that is
// no character of the code page becomes a stand-in character (U+EF80 to
// U+EFFF, private use) that turns back into that very byte.
#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

namespace platform {

// Utf8WithMark is UTF-8 in a file that starts with a byte-order mark: the
// text is the same, and the file is written back with its mark.
enum class CodePage { Utf8, Cp932, Utf8WithMark };

inline constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// The same code page without a byte-order mark, for text handed on to a
// program that would read the mark as text.
inline CodePage WithoutMark(CodePage codePage) {
    return codePage == CodePage::Utf8WithMark ? CodePage::Utf8 : codePage;
}

// The code page of the narrow strings on this system: CP932 on a Japanese
// Windows, UTF-8 elsewhere.
CodePage SystemCodePage();

// The code page a file's bytes were written in: UTF-8 when all of them are
// valid UTF-8, else CP932 when all of them are valid there, else UTF-8 with the
// other bytes kept as they are. Plain ASCII is the system's.
CodePage DetectCodePage(std::string_view bytes);

// Never fails, and adds nothing the bytes do not say: Encode(Decode(b)) == b
// whenever EncodesBack(b).
QString Decode(std::string_view bytes, CodePage codePage);

// Whether Encode writes the text Decode reads from `bytes` as these very
// bytes. Not so for a CP932 code that has a twin (NEC's and IBM's copies of
// the same kanji or symbol, such as ED 40 and FA 5C for 纊): both read as the
// plain character, which is written as the code Windows writes for it. A
// file keeps such bytes beside its text to write them back.
bool EncodesBack(std::string_view bytes, CodePage codePage);

// Appends the text's bytes. False when a character has no form in the code
// page; *unencodable then holds the first such character and nothing is
// appended.
bool Encode(QStringView text, CodePage codePage, std::string* bytes, QString* unencodable);

// Whether the text holds a stand-in for a byte that is no character, i.e. it
// came from bytes the code page cannot name.
bool HoldsRawBytes(QStringView text);

// The reason shown when a name holds such bytes: the system cannot name it.
QString RawBytesReason();

// A CP932 lead byte: it and the byte after it are one character.
bool IsCp932LeadByte(unsigned char b);

// The reason shown when a character cannot be written.
QString NoFormReason(const QString& character, CodePage codePage);

}  // namespace platform
