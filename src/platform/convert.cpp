/*
 * Converts between integers and text in two ways: StrToInt first maps full-width digits and signs
 * to ASCII, then Parse requires the whole text to be one number, while LeadingInt takes whatever
 * number starts a file value and never fails.
 */
#include "platform/convert.h"

#include <climits>
#include <cstdint>

namespace platform {

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// The whole text as a number, or nothing.
bool Parse(const QString& text, int& result) {
    // Only spaces and tabs are skipped, and only in front; a trailing blank reaches the digit loop
    // and fails the parse.
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && IsBlank(text[i].unicode())) ++i;

    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }

    int base = 10;
    if (i < n && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        // "0x" followed by nothing leaves no digits, so the check after the loop rejects it, as it
        // rejects "$", "-" or "".
        base = 16;
        i += 2;
    }

    // The magnitude may reach 2^31 for a negative number.
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(INT_MIN) : INT_MAX;
    std::int64_t value = 0;
    const qsizetype firstDigit = i;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        const int digit = base == 16 ? HexDigit(c) : (c >= u'0' && c <= u'9' ? c - u'0' : -1);
        if (digit < 0) return false;
        value = value * base + digit;
        // The check after every digit keeps value at most limit*16+15, well inside 64 bits.
        // "-2147483648" passes with limit 2^31; "2147483648" fails.
        if (value > limit) return false;
    }
    if (i == firstDigit) return false;

    // The only magnitude above INT_MAX, 2^31, comes with a minus sign, so the negated value fits
    // an int.
    result = static_cast<int>(negative ? -value : value);
    return true;
}

}  // namespace

QString AsciiDigitsAndSigns(const QString& text) {
    QString ascii = text;
    for (QChar& c : ascii) {
        const char16_t u = c.unicode();
        if (u >= u'\uFF10' && u <= u'\uFF19') c = QChar(u'0' + (u - u'\uFF10'));
        else if (u == u'\uFF0B') c = QLatin1Char('+');
        else if (u == u'\uFF0D' || u == u'\u2212') c = QLatin1Char('-');
    }
    return ascii;
}

Result<int> StrToInt(const QString& text) {
    int value = 0;
    // The message quotes the text as given, full-width characters included, not the converted
    // form.
    if (!Parse(AsciiDigitsAndSigns(text), value)) return Failure{QStringLiteral("'%1' は整数ではありません").arg(text), {}};
    return value;
}

int LeadingInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;

    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    const std::int64_t limit = negative ? -static_cast<std::int64_t>(INT_MIN) : INT_MAX;
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // "99999999999" gives INT_MAX and "-99999999999" gives INT_MIN.
        if (value > limit) value = limit;  // keep reading the digits, stay saturated
    }
    return static_cast<int>(negative ? -value : value);
}

QString IntToStr(int value) { return QString::number(value); }

}  // namespace platform
