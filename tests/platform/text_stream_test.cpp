/*
 * Tests the line-oriented text streams. TextWriter turns each LF into CR LF as bytes are appended.
 * TextReader splits bytes back into lines, dropping CRs and stopping at the first Ctrl-Z. ReadAll
 * drains a reader and checks that it stays at its end. The last tests feed writer output back to
 * the reader, and pass the reader's detected code page to a writer so that a byte order mark is
 * written again.
 */
#include "platform/text_stream.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

using namespace std::string_literals;

// Each LF gets a CR before it whatever comes first, so "A\r\nB" becomes "A\r\r\nB". Ctrl-Z and NUL
// pass through write() untouched, unlike writeText in the last test.
TEST(TextWriter, TurnsEachLfIntoCrLfAndKeepsOtherBytes) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"A\nB\n", "A\r\nB\r\n"},
        {"A\r\nB", "A\r\r\nB"},
        {"\n\n", "\r\n\r\n"},
        {"\x83\x5C\x1A\0z"s, "\x83\x5C\x1A\0z"s},
    };
    for (const auto& c : cases) {
        TextWriter w;
        w.write(c.in);
        EXPECT_EQ(w.bytes(), c.out);
    }
    // Each write() converts its own LFs and appends to the same buffer.
    TextWriter appended;
    appended.write("a\n");
    appended.write("b\n");
    EXPECT_EQ(appended.bytes(), "a\r\nb\r\n");
}

// After the last line, the reader must report atEnd, and one more readLine must still return
// false, so every caller checks this as well.
std::vector<std::string> ReadAll(std::string_view raw) {
    TextReader reader(raw);
    std::vector<std::string> lines;
    std::string line;
    while (reader.readLine(line)) lines.push_back(line);
    EXPECT_TRUE(reader.atEnd());
    EXPECT_FALSE(reader.readLine(line));
    return lines;
}

// Every CR is dropped, not only one before an LF. Nothing after Ctrl-Z is returned, even whole
// lines. A last line without an LF still counts, and a trailing LF adds no empty line: "\n" gives
// one empty line and "" gives none.
TEST(TextReader, SplitsLinesDropsCrAndStopsAtCtrlZ) {
    using Lines = std::vector<std::string>;
    const struct {
        const char* name;
        std::string raw;
        Lines lines;
    } cases[] = {
        {"crlf", "A\r\nB\r\n", {"A", "B"}},
        {"lf only", "A\nB\n", {"A", "B"}},
        {"cr cr lf", "A\r\r\nB", {"A", "B"}},
        {"cr in the middle", "A\rB\n", {"AB"}},
        {"ctrl-z cuts", "A\r\nB\x1A" "C\r\nD\r\n", {"A", "B"}},
        {"ctrl-z first", "\x1A" "A\n", {}},
        {"last line without lf", "A\r\nB", {"A", "B"}},
        {"empty lines", "A\r\n\r\n\r\nB\r\n", {"A", "", "", "B"}},
        {"lone lf", "\n", {""}},
        {"empty", "", {}},
        {"nul kept", "a\0b\n"s, {"a\0b"s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadAll(c.raw), c.lines);
    }
}

// A 300-byte line must come back whole, not split into pieces.
TEST(TextReader, ReadsLongLinesWhole) {
    const std::string longLine(300, 'x');
    EXPECT_EQ(ReadAll(longLine + "\r\nnext\r\n"), (std::vector<std::string>{longLine, "next"}));
}

TEST(TextStreams, WrittenTextReadsBack) {
    TextWriter w;
    w.write("-rom1 a.rom\n\nfree text\n");
    EXPECT_EQ(ReadAll(w.bytes()), (std::vector<std::string>{"-rom1 a.rom", "", "free text"}));
}

// The reader skips EF BB BF, so the first line is "-msx1", and it reports Utf8WithMark. A writer
// in that code page writes the mark before its first text and so rebuilds the file byte for byte.
// WithoutMark gives a writer that writes no mark.
TEST(TextStreams, AByteOrderMarkIsReadAsAMarkAndWrittenBack) {
    const std::string file = "\xEF\xBB\xBF-msx1\r\n\"/roms/\xE3\x82\xB2.rom\"\r\n";
    TextReader reader(file);
    std::string line;
    ASSERT_TRUE(reader.readLine(line));
    EXPECT_EQ(line, "-msx1");
    EXPECT_EQ(reader.codePage(), CodePage::Utf8WithMark);

    TextWriter writer(reader.codePage());
    writer.writeText(QStringLiteral("-msx1\n\"/roms/ゲ.rom\"\n"));
    EXPECT_EQ(writer.bytes(), file);
    TextWriter withoutMark(WithoutMark(reader.codePage()));
    withoutMark.writeText(QStringLiteral("-msx1\n"));
    EXPECT_EQ(withoutMark.bytes(), "-msx1\r\n");
}

// The whole text of the writeText call holding U+001A is left out, not just that character,
// because TextReader would stop there. The character is remembered as unencodable for
// NoFormReason.
TEST(TextWriter, WritesNoCtrlZWhichWouldEndTheData) {
    TextWriter writer(CodePage::Utf8);
    writer.writeText(QStringLiteral("before\n"));
    writer.writeText(QStringLiteral("a") + QChar(0x1A) + QStringLiteral("b\n"));
    writer.writeText(QStringLiteral("after\n"));
    EXPECT_EQ(writer.bytes(), "before\r\nafter\r\n");
    EXPECT_EQ(writer.unencodable(), QString(QChar(0x1A)));
    EXPECT_EQ(NoFormReason(writer.unencodable(), CodePage::Utf8), QStringLiteral("制御文字 (U+001A) は、設定ファイルには書けません。"));
}

}  // namespace
}  // namespace platform
