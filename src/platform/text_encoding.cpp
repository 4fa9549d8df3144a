#include "platform/text_encoding.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#ifdef _WIN32
#include <windows.h>
#endif

namespace platform {

namespace {

constexpr char16_t kRawByteBase = 0xEF00;  // a byte b >= 0x80 that is no character: U+EF00 + b
constexpr char16_t kNone = 0xFFFF;         // no character in the tables below

bool IsRawByte(char16_t c) { return c >= kRawByteBase + 0x80 && c <= kRawByteBase + 0xFF; }
char16_t RawByte(unsigned char b) { return static_cast<char16_t>(kRawByteBase + b); }

// The length of the ASCII run at the start of `s`, eight bytes at a time:
// settings files are mostly ASCII.
std::size_t AsciiRun(std::string_view s) {
    std::size_t n = 0;
    for (std::uint64_t word; n + 8 <= s.size(); n += 8) {
        std::memcpy(&word, s.data() + n, 8);
        if (word & 0x8080808080808080u) break;
    }
    while (n < s.size() && static_cast<unsigned char>(s[n]) < 0x80) ++n;
    return n;
}

// ---- UTF-8 ----

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at the start of `s` (no
// overlong forms, no surrogates, nothing above U+10FFFF) and its code point;
// 0 when there is none.
int Utf8Sequence(std::string_view s, char32_t* code) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = at(0);
    if (b0 < 0x80) {
        *code = b0;
        return 1;
    }
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        if (b0 == 0xE0) low = 0xA0;
        if (b0 == 0xED) high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0) low = 0x90;
        if (b0 == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (s.size() < static_cast<std::size_t>(length) || at(1) < low || at(1) > high) return 0;
    char32_t c = b0 & (0xFF >> (length + 1));
    for (int i = 1; i < length; ++i) {
        if (!IsContinuation(at(static_cast<std::size_t>(i)))) return 0;
        c = (c << 6) | (at(static_cast<std::size_t>(i)) & 0x3F);
    }
    *code = c;
    return length;
}

void AppendUtf8(char32_t c, std::string* out) {
    if (c < 0x80) {
        *out += static_cast<char>(c);
    } else if (c < 0x800) {
        *out += static_cast<char>(0xC0 | (c >> 6));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out += static_cast<char>(0xE0 | (c >> 12));
        *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out += static_cast<char>(0xF0 | (c >> 18));
        *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// ---- CP932 ----

bool IsCp932Trail(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// Both directions of CP932 as Windows reads it, taken once from the
// system's converter (ICU) plus the single bytes Windows alone maps.
// ASCII is ASCII, as on Windows. Some characters have two or three codes
// (NEC's and IBM's copies of the same kanji and symbols): each of those codes
// reads as the character, which is written as the one code Windows writes
// for it, the converter's choice.
struct Cp932Tables {
    std::array<char16_t, 0x10000> toUnicode;   // by byte, or lead << 8 | trail
    std::array<std::uint16_t, 0x10000> toCode;  // Windows' own code; kNone: no form
};

const Cp932Tables& Cp932() {
    static const std::unique_ptr<Cp932Tables> tables = [] {
        auto t = std::make_unique<Cp932Tables>();
        t->toUnicode.fill(kNone);
        t->toCode.fill(kNone);
        const auto add = [&](std::uint16_t code, char16_t c, bool own) {
            t->toUnicode[code] = c;
            if (own) t->toCode[c] = code;
        };
        for (std::uint16_t b = 0; b < 0x80; ++b) add(b, b, true);
        // Windows maps these bytes, which the standard table leaves out.
        add(0x80, 0x0080, true);
        add(0xA0, 0xF8F0, true);
        for (std::uint16_t b = 0xFD; b <= 0xFF; ++b) add(b, static_cast<char16_t>(0xF8F1 + b - 0xFD), true);
        QStringDecoder decoder("CP932", QStringConverter::Flag::Stateless);
        QStringEncoder encoder("CP932", QStringConverter::Flag::Stateless);
        if (!decoder.isValid() || !encoder.isValid()) return t;  // ASCII only
        const auto take = [&](std::uint16_t code, QByteArrayView bytes) {
            const QString c = decoder.decode(bytes);
            // The converter marks what it cannot take with U+001A or U+FFFD.
            if (c.size() != 1 || c[0] == QChar(0x1A) || c[0] == QChar(0xFFFD) || c[0].isSurrogate()) return;
            if (IsRawByte(c[0].unicode())) return;
            add(code, c[0].unicode(), QByteArray(encoder.encode(c)) == bytes);
        };
        for (int b = 0xA1; b <= 0xDF; ++b) {
            const char byte = static_cast<char>(b);
            take(static_cast<std::uint16_t>(b), QByteArrayView(&byte, 1));
        }
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!IsCp932LeadByte(static_cast<unsigned char>(lead))) continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (!IsCp932Trail(static_cast<unsigned char>(trail))) continue;
                const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                take(static_cast<std::uint16_t>(lead << 8 | trail), QByteArrayView(pair, 2));
            }
        }
        return t;
    }();
    return *tables;
}

// The CP932 character at the start of `s`: its length (0: none), value and
// code.
int Cp932Sequence(std::string_view s, char16_t* c, std::uint16_t* code) {
    const auto b0 = static_cast<unsigned char>(s[0]);
    *code = b0;
    int length = 1;
    if (IsCp932LeadByte(b0)) {
        if (s.size() < 2) return 0;
        *code = static_cast<std::uint16_t>(b0 << 8 | static_cast<unsigned char>(s[1]));
        length = 2;
    }
    *c = Cp932().toUnicode[*code];
    return *c == kNone ? 0 : length;
}

// ---- both ----

// The length of the character at the start of `s` and its code point; 0
// when the bytes there are no character of the code page.
int Sequence(std::string_view s, CodePage codePage, char32_t* code) {
    if (codePage != CodePage::Cp932) return Utf8Sequence(s, code);
    char16_t c = 0;
    std::uint16_t cp932Code = 0;
    const int length = Cp932Sequence(s, &c, &cp932Code);
    *code = c;
    return length;
}

bool IsAscii(std::string_view bytes) { return AsciiRun(bytes) == bytes.size(); }

bool IsValid(std::string_view bytes, CodePage codePage) {
    char32_t code = 0;
    while (!bytes.empty()) {
        bytes.remove_prefix(AsciiRun(bytes));
        if (bytes.empty()) break;
        const int length = Sequence(bytes, codePage, &code);
        if (length == 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(length));
    }
    return true;
}

void AppendCp932(std::uint16_t code, std::string* out) {
    if (code > 0xFF) *out += static_cast<char>(code >> 8);
    *out += static_cast<char>(code & 0xFF);
}

bool EncodeCharacter(char32_t c, CodePage codePage, std::string* out) {
    if (codePage != CodePage::Cp932) {
        if (c >= 0xD800 && c <= 0xDFFF) return false;  // a lone surrogate
        AppendUtf8(c, out);
        return true;
    }
    if (c > 0xFFFF) return false;
    const std::uint16_t code = Cp932().toCode[c];
    if (code == kNone) return false;
    AppendCp932(code, out);
    return true;
}

}  // namespace

CodePage SystemCodePage() {
#ifdef _WIN32
    if (GetACP() == 932) return CodePage::Cp932;
#endif
    return CodePage::Utf8;
}

CodePage DetectCodePage(std::string_view bytes) {
    if (IsAscii(bytes)) return SystemCodePage();
    if (IsValid(bytes, CodePage::Utf8)) return CodePage::Utf8;
    if (IsValid(bytes, CodePage::Cp932)) return CodePage::Cp932;
    return CodePage::Utf8;
}

QString Decode(std::string_view bytes, CodePage codePage) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    char32_t code = 0;
    while (!bytes.empty()) {
        // ASCII is itself in both code pages; Qt widens a run at once.
        if (const std::size_t run = AsciiRun(bytes); run > 0) {
            text.append(QLatin1StringView(bytes.data(), static_cast<qsizetype>(run)));
            bytes.remove_prefix(run);
            continue;
        }
        int length = Sequence(bytes, codePage, &code);
        // A character that looks like a stand-in is kept as its bytes too, so
        // that it cannot turn into one byte on the way back.
        if (length == 0 || (code <= 0xFFFF && IsRawByte(static_cast<char16_t>(code)))) {
            text += QChar(RawByte(static_cast<unsigned char>(bytes[0])));
            length = 1;
        } else if (code > 0xFFFF) {
            text += QChar(QChar::highSurrogate(code));
            text += QChar(QChar::lowSurrogate(code));
        } else {
            text += QChar(static_cast<char16_t>(code));
        }
        bytes.remove_prefix(static_cast<std::size_t>(length));
    }
    return text;
}

bool EncodesBack(std::string_view bytes, CodePage codePage) {
    if (codePage != CodePage::Cp932) return true;  // one form for each character
    const Cp932Tables& t = Cp932();
    char16_t c = 0;
    std::uint16_t code = 0;
    while (!bytes.empty()) {
        bytes.remove_prefix(AsciiRun(bytes));
        if (bytes.empty()) break;
        int length = Cp932Sequence(bytes, &c, &code);
        if (length == 0) {
            length = 1;  // no character: a stand-in, written back as its byte
        } else if (t.toCode[c] != code) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(length));
    }
    return true;
}

bool Encode(QStringView text, CodePage codePage, std::string* bytes, QString* unencodable) {
    const std::size_t before = bytes->size();
    bytes->reserve(before + static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80) {  // ASCII is itself in both code pages
            *bytes += static_cast<char>(unit);
            continue;
        }
        char32_t c = unit;
        qsizetype units = 1;
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(unit, text[i + 1].unicode());
            units = 2;
        }
        if (IsRawByte(unit)) {
            *bytes += static_cast<char>(unit - kRawByteBase);
        } else if (!EncodeCharacter(c, codePage, bytes)) {
            bytes->resize(before);
            *unencodable = text.mid(i, units).toString();
            return false;
        }
        i += units - 1;
    }
    return true;
}

bool HoldsRawBytes(QStringView text) {
    for (const QChar c : text) {
        if (IsRawByte(c.unicode())) return true;
    }
    return false;
}

QString RawBytesReason() {
    return QStringLiteral("この名前には、システムの文字コードで表せないバイトが含まれています。");
}

QString NoFormReason(const QString& character, CodePage codePage) {
    if (character.size() == 1 && character[0].category() == QChar::Other_Control) {
        return QStringLiteral("制御文字 (U+%1) は、設定ファイルには書けません。")
            .arg(static_cast<uint>(character[0].unicode()), 4, 16, QLatin1Char('0'))
            .toUpper();
    }
    const QString name = codePage == CodePage::Cp932 ? QStringLiteral("Shift_JIS") : QStringLiteral("UTF-8");
    const char32_t code = character.size() == 2 ? QChar::surrogateToUcs4(character[0], character[1])
                                                 : character[0].unicode();
    return QStringLiteral("文字「%1」(U+%2) は、このファイルの文字コード (%3) では書けません。")
        .arg(character, QStringLiteral("%1").arg(static_cast<uint>(code), 4, 16, QLatin1Char('0')).toUpper(), name);
}

bool IsCp932LeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace platform
