#include "platform/bytes.h"
#include "platform/text_encoding.h"
#include "platform/text_stream.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

using namespace std::string_literals;

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

TEST(CodePages, DecodeThenEncodeGivesBackEveryByte) {
    const struct {
        std::string bytes;
        CodePage codePage;
        QString text;  // as decoded; null: not checked
    } cases[] = {
        {"\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0", CodePage::Utf8, Q("ゲーム")},
        {"\x83\x51\x81\x5B\x83\x80", CodePage::Cp932, Q("ゲーム")},
        {"\x83\x5C\\", CodePage::Cp932, Q("ソ\\")},
        {"\xB1\x7E\x5C", CodePage::Cp932, Q("ｱ~\\")},
        {"\xF0\x9F\x98\x80", CodePage::Utf8, Q("😀")},
        {"\xEF\xBB\xBF" "a", CodePage::Utf8, QString(QChar(0xFEFF)) + QLatin1Char('a')},
        {"a\0b"s, CodePage::Cp932, QString(QStringLiteral("a")) + QChar(0) + QLatin1Char('b')},
        // Bytes that are no character become stand-ins, one per byte.
        {"\xFF", CodePage::Utf8, QString(QChar(0xEFFF))},
        {"\x83\x51\xFF", CodePage::Utf8, QString(QChar(0xEF83)) + QLatin1Char('Q') + QChar(0xEFFF)},
        {"\xED\xA0\x80", CodePage::Utf8, QString(QChar(0xEFED)) + QChar(0xEFA0) + QChar(0xEF80)},  // a surrogate
        {"\xC0\xAF", CodePage::Utf8, QString(QChar(0xEFC0)) + QChar(0xEFAF)},                     // overlong
        {"\xE3\x82", CodePage::Utf8, QString(QChar(0xEFE3)) + QChar(0xEF82)},                     // cut short
        // The single bytes Windows maps beyond the standard table; a lead byte alone is none.
        {"\x80\xA0\xFD\xFF\x83", CodePage::Cp932,
         QString(QChar(0x80)) + QChar(0xF8F0) + QChar(0xF8F1) + QChar(0xF8F3) + QChar(0xEF83)},
        {"\x81\x20", CodePage::Cp932, QString(QChar(0xEF81)) + QLatin1Char(' ')},
        // The codes Windows writes for characters that have twins.
        {"\x81\xE7\x87\x54\xFB\xFC\x81\xCA\xFA\x55", CodePage::Cp932, Q("∫Ⅰ髙￢￤")},
        {"\xF0\x40\xF9\xFC", CodePage::Cp932, QString(QChar(0xE000)) + QChar(0xE757)},  // the user-defined area
        // A real character where the stand-ins live is kept as its bytes.
        {"\xEE\xBE\x80", CodePage::Utf8, QString(QChar(0xEFEE)) + QChar(0xEFBE) + QChar(0xEF80)},
        {"\x1A\x1C\x7F", CodePage::Cp932, QString(QChar(0x1A)) + QChar(0x1C) + QChar(0x7F)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const QString text = Decode(c.bytes, c.codePage);
        EXPECT_EQ(text, c.text);
        std::string back;
        QString unencodable;
        ASSERT_TRUE(Encode(text, c.codePage, &back, &unencodable)) << unencodable.toStdString();
        EXPECT_EQ(back, c.bytes);
    }
}

// NEC's and IBM's copies of the same character: each code reads as the plain
// character, with nothing invisible added, and the character is written as
// the code Windows writes for it. Only the bytes kept beside the text give
// the other code back.
TEST(CodePages, ACp932CodeWithATwinReadsAsThePlainCharacter) {
    const struct {
        std::string bytes;
        QString text;
        std::string written;
    } cases[] = {
        {"\xED\x40", Q("纊"), "\xFA\x5C"},          // NEC-selected IBM kanji: IBM's code
        {"\xEE\xEC", Q("黑"), "\xFC\x4B"},
        {"\xEE\xEF", Q("ⅰ"), "\xFA\x40"},          // small Roman numeral: IBM's
        {"\xFA\x4A", Q("Ⅰ"), "\x87\x54"},          // Roman numeral: NEC's row 13
        {"\x87\x90", Q("≒"), "\x81\xE0"},          // NEC's copy of a JIS symbol: JIS
        {"\x87\x9A\xFA\x5B", Q("∵∵"), "\x81\xE6\x81\xE6"},
        {"\xEE\xF9\xFA\x54", Q("￢￢"), "\x81\xCA\x81\xCA"},  // three codes for one character
        {"\xFA\x58", Q("㈱"), "\x87\x8A"},
        // 0x5C as a second byte, as in a path.
        {"C:\\\xED\x40\\a\xED\x5C.rom", Q("C:\\纊\\a偆.rom"), "C:\\\xFA\x5C\\a\xFA\x78.rom"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_FALSE(EncodesBack(c.bytes, CodePage::Cp932));
        EXPECT_EQ(Decode(c.bytes, CodePage::Cp932), c.text);
        std::string written;
        QString unencodable;
        ASSERT_TRUE(Encode(c.text, CodePage::Cp932, &written, &unencodable));
        EXPECT_EQ(written, c.written);
        EXPECT_TRUE(EncodesBack(written, CodePage::Cp932));
    }
    // A selector is no character of CP932, and no part of one.
    std::string bytes;
    QString unencodable;
    EXPECT_FALSE(Encode(Q("纊") + QChar(0xFE00), CodePage::Cp932, &bytes, &unencodable));
    EXPECT_EQ(unencodable, QString(QChar(0xFE00)));
}

// Every double-byte code: one visible character, never a selector, a
// surrogate or a stand-in; what it is written as reads as the same
// character; and the code is written back as itself unless it has a twin.
TEST(CodePages, EveryCp932CodeReadsAsOneCharacterWrittenAsAValidCode) {
    int twins = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead >= 0xA0 && lead <= 0xDF) continue;  // single-byte katakana
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
            const QString text = Decode(code, CodePage::Cp932);
            if (HoldsRawBytes(text)) continue;  // no character
            SCOPED_TRACE(testing::Message() << std::hex << lead << trail);
            ASSERT_EQ(text.size(), 1);
            const QChar::Category category = text[0].category();
            EXPECT_NE(category, QChar::Mark_NonSpacing) << "a selector or a combining mark";
            EXPECT_NE(category, QChar::Other_Format) << "an invisible format character";
            EXPECT_NE(category, QChar::Other_Surrogate);
            // Private use only in the user-defined area, where it is the character.
            EXPECT_EQ(category == QChar::Other_PrivateUse, lead >= 0xF0 && lead <= 0xF9);
            std::string written;
            QString unencodable;
            ASSERT_TRUE(Encode(text, CodePage::Cp932, &written, &unencodable));
            EXPECT_EQ(written.size(), 2u);
            EXPECT_EQ(Decode(written, CodePage::Cp932), text);
            EXPECT_TRUE(EncodesBack(written, CodePage::Cp932));
            EXPECT_EQ(written == code, EncodesBack(code, CodePage::Cp932));
            twins += written != code;
        }
    }
    EXPECT_GT(twins, 0) << "the converter knows no NEC or IBM codes";
}

TEST(CodePages, AFileIsReadInTheCodePageItWasWrittenIn) {
    const struct {
        std::string bytes;
        CodePage detected;
    } cases[] = {
        {"-msx2\r\n", SystemCodePage()},
        {"\"/\xE3\x82\xB2.rom\"\r\n", CodePage::Utf8},
        {"\"C:\\\x83\x51\x81\x5B\x83\x80.rom\"\r\n", CodePage::Cp932},
        {"\"\x83\x51\x85\x40.rom\"\r\n", CodePage::Utf8},  // neither: UTF-8 with the bytes kept
        {"\x87\x90\xEE\xEC\xFA\x4A", CodePage::Cp932},  // NEC and IBM codes are CP932 as Windows reads it
        // What follows Ctrl-Z is not part of the data.
        {"\x83\x51\x1A\xFF", CodePage::Cp932},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(TextReader(c.bytes).codePage(), c.detected);
    }
}

TEST(CodePages, ACharacterWithoutAFormIsNamedAndNothingIsWritten) {
    const struct {
        QString text;
        CodePage codePage;
        QString unencodable;
    } cases[] = {
        {Q("ゲーム😀"), CodePage::Cp932, Q("😀")},
        {Q("a게b"), CodePage::Cp932, Q("게")},
        {Q("¥"), CodePage::Cp932, Q("¥")},  // no best-fit backslash
        {QString(QChar(0xD800)) + QLatin1Char('a'), CodePage::Utf8, QString(QChar(0xD800))},
        {QLatin1String("a") + QChar(0xDC00), CodePage::Cp932, QString(QChar(0xDC00))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        std::string bytes = "kept";
        QString unencodable;
        EXPECT_FALSE(Encode(c.text, c.codePage, &bytes, &unencodable));
        EXPECT_EQ(unencodable, c.unencodable);
        EXPECT_EQ(bytes, "kept");
    }
    EXPECT_EQ(NoFormReason(Q("😀"), CodePage::Cp932), Q("文字「😀」(U+1F600) は、このファイルの文字コード (Shift_JIS) では書けません。"));
}

TEST(CodePages, TheWriterEncodesTextAndRemembersTheFirstCharacterWithoutAForm) {
    TextWriter out(CodePage::Cp932);
    out.writeText(Q("ソ\n"));
    out.writeText(Q("😀\n"));
    out.writeText(Q("게\n"));
    EXPECT_EQ(out.bytes(), "\x83\x5C\r\n");
    EXPECT_EQ(out.unencodable(), Q("😀"));
}

TEST(CodePages, SystemBytesConvertBothWaysWithoutLoss) {
    for (const std::string& bytes : {"/home/\xE3\x82\xB2"s, "/tmp/x\xFF\x83/y"s, ""s}) {
        EXPECT_EQ(ToBytes(FromBytes(bytes)), bytes);
    }
    EXPECT_FALSE(HoldsRawBytes(FromBytes("/home/\xE3\x82\xB2")));
    EXPECT_TRUE(HoldsRawBytes(FromBytes("/tmp/x\xFF")));
}

}  // namespace
}  // namespace platform
