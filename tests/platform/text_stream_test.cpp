#include "platform/text_stream.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

using namespace std::string_literals;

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
    TextWriter appended;
    appended.write("a\n");
    appended.write("b\n");
    EXPECT_EQ(appended.bytes(), "a\r\nb\r\n");
}

std::vector<std::string> ReadAll(std::string_view raw) {
    TextReader reader(raw);
    std::vector<std::string> lines;
    std::string line;
    while (reader.readLine(line)) lines.push_back(line);
    EXPECT_TRUE(reader.atEnd());
    EXPECT_FALSE(reader.readLine(line));
    return lines;
}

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

TEST(TextReader, ReadsLongLinesWhole) {
    const std::string longLine(300, 'x');
    EXPECT_EQ(ReadAll(longLine + "\r\nnext\r\n"), (std::vector<std::string>{longLine, "next"}));
}

TEST(TextStreams, WrittenTextReadsBack) {
    TextWriter w;
    w.write("-rom1 a.rom\n\nfree text\n");
    EXPECT_EQ(ReadAll(w.bytes()), (std::vector<std::string>{"-rom1 a.rom", "", "free text"}));
}

}  // namespace
}  // namespace platform
