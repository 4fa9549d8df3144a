/*
 * Checks the integer conversions. StrToInt accepts a whole, optionally signed decimal or
 * hexadecimal int and reports anything else as a failure that names the text. LeadingInt reads a
 * decimal prefix and saturates. IntToStr writes plain decimal that StrToInt reads back.
 */
#include "platform/convert.h"

#include <gtest/gtest.h>

#include <climits>

namespace platform {
namespace {

struct Accepted {
    const char* text;
    int value;
};

TEST(StrToInt, AcceptsWholeIntegers) {
    // Leading blanks and tabs, a sign, leading zeros, and a $ or 0x/0X hex prefix after the sign
    // are accepted. Both ends of the int range are reached in decimal and in hex; for example,
    // -$80000000 is INT_MIN.
    const Accepted cases[] = {
        {"0", 0},         {"  12", 12},        {"\t12", 12},          {"-5", -5},
        {"+7", 7},        {"007", 7},          {"$1F", 31},           {"0x1f", 31},
        {"0X1F", 31},     {"-0x10", -16},      {"+$10", 16},          {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},              {"$7FFFFFFF", INT_MAX}, {"-$80000000", INT_MIN},
        // Full-width digits and signs count as their ASCII forms.
        {"７００", 700},   {"－１２", -12},      {"＋５", 5},            {"−3", -3},
        {" 1２", 12},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.text);
        const Result<int> value = StrToInt(QString::fromUtf8(c.text));
        ASSERT_TRUE(value.ok()) << value.failure();
        EXPECT_EQ(*value, c.value);
    }
}

// Rejected inputs include trailing blanks, fractions, values one past either end of int ($80000000
// is one past INT_MAX), a sign or prefix with no digits, blanks inside the number, and letters
// outside hex. The message quotes the text without a closing full stop, which Dispatch adds when
// it shows it.
TEST(StrToInt, RejectsEverythingElseNamingTheText) {
    const char* const cases[] = {
        "",    " ",         "12 ",         "1.5", "abc", "2147483648", "-2147483649", "$80000000",
        "-",   "+",         "$",           "0x",  "- 5", "1 2",        "12a",         "0x1G",
        "１２　",  // an ideographic blank is no blank
        "１.５",
    };
    for (const char* text : cases) {
        const QString q = QString::fromUtf8(text);
        SCOPED_TRACE(text);
        const Result<int> value = StrToInt(q);
        ASSERT_FALSE(value.ok()) << "accepted as " << *value;
        EXPECT_EQ(value.failure().message, QStringLiteral("'") + q + QStringLiteral("' は整数ではありません"));
    }
}

// LeadingInt reads only decimal: "0x1F" gives 0 because it stops at the x, and "12 34" stops at
// the blank. No digits after the optional sign gives 0, and values past either end clamp to
// INT_MAX or INT_MIN.
TEST(LeadingInt, TakesTheLeadingDecimalNumber) {
    const Accepted cases[] = {
        {"  16", 16},   {"\t-3x", -3},       {"abc", 0},          {"", 0},
        {"+", 0},       {"-", 0},            {"+12", 12},         {"12 34", 12},
        {"0x1F", 0},    {"- 5", 0},          {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
        {"2147483647", INT_MAX},             {"-2147483648", INT_MIN},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LeadingInt(c.text), c.value);
    }
}

TEST(IntToStr, PlainDecimal) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(50), "50");
    EXPECT_EQ(IntToStr(-7), "-7");
    EXPECT_EQ(IntToStr(INT_MIN), "-2147483648");
    // Round trip through StrToInt for zero, plus and minus one, 99999, and both ends of the range.
    for (const int v : {0, 1, -1, 99999, INT_MAX, INT_MIN}) EXPECT_EQ(StrToInt(IntToStr(v)).value(), v);
}

}  // namespace
}  // namespace platform
