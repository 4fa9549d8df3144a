#include "prefs/ini_file.h"

#include <QStringDecoder>

namespace prefs {

namespace {

constexpr std::size_t kNone = std::string_view::npos;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Where the lines start: after a byte-order mark.
std::size_t TextStart(std::string_view text) {
    return text.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
}


// What QSettings skips before a line.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// One line as QSettings reads it. It ends at a line break or before a
// semicolon, neither inside quotes; a backslash carries it over a line
// break; a line that starts with a semicolon is a comment and is skipped.
struct IniLine {
    std::size_t begin;   // its first character, blanks skipped
    std::size_t end;     // after its last character
    std::size_t equals;  // the first '=' outside quotes, or kNone
    bool open;           // a quote still open at the end of the text
};

// The line from *pos on, moving *pos past it; nullopt at the end.
std::optional<IniLine> NextLine(std::string_view text, std::size_t* pos) {
    std::size_t begin = *pos;
    while (begin < text.size() && IsSpace(text[begin])) ++begin;
    std::size_t equals = kNone;
    bool quoted = false;
    std::size_t i = begin;
    while (i < text.size()) {
        const char c = text[i++];
        if (c == '=') {
            if (!quoted && equals == kNone) equals = i - 1;
        } else if (IsLineBreak(c)) {
            if (i == begin + 1) {
                ++begin;
            } else if (!quoted) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i < text.size()) {
                const char escaped = text[i++];
                if (i < text.size() && IsLineBreak(escaped) && IsLineBreak(text[i]) && text[i] != escaped) ++i;
            }
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ';') {
            if (i == begin + 1) {
                while (i < text.size() && !IsLineBreak(text[i])) ++i;
                while (i < text.size() && IsSpace(text[i])) ++i;
                begin = i;
            } else if (!quoted) {
                --i;
                break;
            }
        }
    }
    *pos = i;
    if (i == begin) return std::nullopt;
    return IniLine{begin, i, equals, quoted};
}

std::string_view Trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// A key or section name as written: %XX and %UXXXX stand for a character,
// a backslash for the group separator.
QString UnescapedKey(std::string_view raw) {
    const QString text = QString::fromUtf8(raw);
    QString key;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\')) {
            key += QLatin1Char('/');
            ++i;
            continue;
        }
        if (c != QLatin1Char('%') || i == text.size() - 1) {
            key += c;
            ++i;
            continue;
        }
        const bool wide = text[i + 1] == QLatin1Char('U');
        const qsizetype first = wide ? i + 2 : i + 1;
        const qsizetype digits = wide ? 4 : 2;
        bool ok = false;
        const ushort code = first + digits <= text.size() ? text.mid(first, digits).toUShort(&ok, 16) : 0;
        if (!ok) {
            key += QLatin1Char('%');
            ++i;
            continue;
        }
        key += QChar(code);
        i = first + digits;
    }
    return key;
}

// One line of the text, understood.
struct Entry {
    IniLine line;
    QString section;   // what the keys under it start with: "Section/", or empty for [General]
    bool header;       // a "[Section]" line; else a "key=value" line
    QString key;       // "Section/key" of a key line
};

// What the keys of a group start with.
QString KeyPrefix(const QString& group) { return group.isEmpty() ? QString() : group + QLatin1Char('/'); }

QString SectionPrefix(std::string_view line) {
    const std::size_t close = line.find(']');
    const std::string_view name = Trimmed(line.substr(1, close == kNone ? kNone : close - 1));
    const QString latin = QString::fromLatin1(name);
    if (latin.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0) return {};
    // How QSettings writes a group of its own called General.
    if (latin.compare(QLatin1String("%general"), Qt::CaseInsensitive) == 0) return latin.mid(1) + QLatin1Char('/');
    // "[]" too is a group, of keys that start with a slash.
    return UnescapedKey(name) + QLatin1Char('/');
}

// The header and key lines, in order; comments and lines without '=' are
// not entries.
std::vector<Entry> Entries(std::string_view text) {
    std::vector<Entry> entries;
    QString section;
    std::size_t pos = TextStart(text);
    while (const std::optional<IniLine> line = NextLine(text, &pos)) {
        const std::string_view content = text.substr(line->begin, line->end - line->begin);
        if (content.front() == '[') {
            section = SectionPrefix(content);
            entries.push_back({*line, section, true, {}});
            continue;
        }
        if (line->equals == kNone) continue;
        const QString name = UnescapedKey(Trimmed(text.substr(line->begin, line->equals - line->begin)));
        entries.push_back({*line, section, false, section + name});
    }
    return entries;
}

// The group a key belongs to as QSettings looks it up: the part before its
// last slash.
QString GroupOf(const QString& key) {
    const qsizetype slash = key.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : key.left(slash);
}

bool Holds(const Entry& entry, const QString& key) {
    return !entry.header && entry.section == KeyPrefix(GroupOf(key)) && entry.key == key;
}

// 0 to 15 for a hex digit, else -1.
int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The value as QSettings reads a string or a list: elements split at commas
// outside quotes, blanks around an element outside quotes dropped, C-style
// escapes.
struct RawValue {
    bool isList = false;
    QString current;
    QStringList elements;
};

RawValue UnescapedValue(std::string_view raw) {
    RawValue value;
    QString& current = value.current;
    bool quoted = false;
    bool currentQuoted = false;
    qsizetype keep = 0;  // blanks before this position stay
    const auto chopBlanks = [&] {
        while (current.size() > keep && (current.back() == QLatin1Char(' ') || current.back() == QLatin1Char('\t'))) {
            current.chop(1);
        }
    };
    const auto skipBlanks = [&](std::size_t i) {
        while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t')) ++i;
        keep = current.size();
        return i;
    };
    // The character of an escape written in digits, however many follow.
    const auto digits = [&](std::size_t* i, int base) {
        char16_t code = 0;
        for (int digit = 0; *i < raw.size() && (digit = DigitValue(raw[*i])) >= 0 && digit < base; ++*i) {
            code = static_cast<char16_t>(code * base + digit);
        }
        current += QChar(code);
    };
    // One decoder for the whole value: only a byte-order mark at its very start is dropped.
    QStringDecoder fromUtf8(QStringDecoder::Utf8);
    bool chop = true;  // a backslash that ends the value keeps the blanks before it
    std::size_t i = skipBlanks(0);
    while (i < raw.size()) {
        const char c = raw[i];
        if (c == '\\') {
            if (++i >= raw.size() || (raw[i] == 'x' && i + 1 >= raw.size())) {
                chop = false;
                break;
            }
            const char e = raw[i++];
            constexpr std::string_view kCodes = "a\ab\bf\fn\nr\rt\tv\v\"\"?\?''\\\\";
            std::size_t code = 0;
            while (code < kCodes.size() && kCodes[code] != e) code += 2;
            if (code < kCodes.size()) {
                current += QLatin1Char(kCodes[code + 1]);
            } else if (e == 'x' && DigitValue(raw[i]) >= 0) {
                digits(&i, 16);
            } else if (e >= '0' && e <= '7') {
                --i;
                digits(&i, 8);
            } else if (IsLineBreak(e) && i < raw.size() && IsLineBreak(raw[i]) && raw[i] != e) {
                ++i;  // a line continued: the break is no part of the value
            }
            // anything else: the character is dropped
            keep = current.size();
        } else if (c == '"') {
            ++i;
            currentQuoted = true;
            quoted = !quoted;
            if (!quoted) i = skipBlanks(i);
        } else if (c == ',' && !quoted) {
            if (!currentQuoted) chopBlanks();
            value.isList = true;
            value.elements.append(current);
            current.clear();
            currentQuoted = false;
            i = skipBlanks(i + 1);
        } else {
            std::size_t j = i + 1;
            while (j < raw.size() && raw[j] != '\\' && raw[j] != '"' && raw[j] != ',') ++j;
            current += fromUtf8(QByteArrayView(raw.data() + i, static_cast<qsizetype>(j - i)));
            i = j;
        }
    }
    if (chop && !currentQuoted) chopBlanks();
    if (value.isList) value.elements.append(current);
    return value;
}

// A value QSettings marks with '@': an empty list, a plain string, or a
// string that starts with '@'.
std::optional<QString> WithoutAtForm(const QString& s) {
    if (s == QLatin1String("@Invalid()")) return std::nullopt;
    if (s.startsWith(QLatin1String("@String(")) && s.endsWith(QLatin1Char(')'))) return s.mid(8).chopped(1);
    if (s.startsWith(QLatin1String("@@"))) return s.mid(1);
    return s;
}

QStringList ParseValue(std::string_view raw) {
    const RawValue value = UnescapedValue(raw);
    if (!value.isList) {
        const std::optional<QString> single = WithoutAtForm(value.current);
        return single ? QStringList{*single} : QStringList();
    }
    QStringList elements;
    for (const QString& element : value.elements) elements.append(WithoutAtForm(element).value_or(QString()));
    return elements;
}

bool IsHexDigit(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

QString FormatElement(const QString& element) {
    QString out;
    bool quote = element != element.trimmed();
    bool afterHexEscape = false;  // a hex digit next would join the escape
    if (element.startsWith(QLatin1Char('@'))) out += QLatin1Char('@');
    for (const QChar c : element) {
        const bool hexEscape = c.unicode() < 0x20 || (afterHexEscape && IsHexDigit(c));
        afterHexEscape = false;
        switch (c.unicode()) {
            case '\\': out += QLatin1String("\\\\"); break;
            case '"': out += QLatin1String("\\\""); break;
            case '\n': out += QLatin1String("\\n"); break;
            case '\r': out += QLatin1String("\\r"); break;
            case '\t': out += QLatin1String("\\t"); break;
            case ',':
            case ';':
            case '=':
                quote = true;
                out += c;
                break;
            default:
                if (hexEscape) {
                    out += QStringLiteral("\\x%1").arg(c.unicode(), 0, 16);
                    afterHexEscape = true;
                } else {
                    out += c;
                }
        }
    }
    return quote ? QLatin1Char('"') + out + QLatin1Char('"') : out;
}

std::string FormatValue(const QStringList& value) {
    if (value.isEmpty()) return "@Invalid()";
    QStringList elements;
    for (const QString& element : value) elements.append(FormatElement(element));
    return elements.join(QLatin1String(", ")).toStdString();
}

// Where the physical line that holds `pos` starts, and where the next starts.
std::size_t LineStart(std::string_view text, std::size_t pos, std::size_t textStart) {
    while (pos > textStart && !IsLineBreak(text[pos - 1])) --pos;
    return pos;
}
std::size_t NextLineStart(std::string_view text, std::size_t pos) {
    while (pos < text.size() && !IsLineBreak(text[pos])) ++pos;
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
    return pos;
}

std::string LineEndOf(std::string_view text) {
    if (text.find("\r\n") != kNone) return "\r\n";
    if (text.find('\n') == kNone && text.find('\r') != kNone) return "\r";
    return "\n";
}

// The value of an existing line replaced; blanks around it and a comment
// after it stay.
std::string Replaced(std::string text, const Entry& entry, const QStringList& value) {
    std::size_t begin = entry.line.equals + 1;
    std::size_t end = entry.line.end;
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t') && text[end - 2] != '\\') --end;
    return text.replace(begin, end - begin, FormatValue(value));
}

// The last line, if there is one.
std::optional<IniLine> LastLine(std::string_view text, std::size_t textStart) {
    std::size_t pos = textStart;
    std::optional<IniLine> last;
    while (const std::optional<IniLine> line = NextLine(text, &pos)) last = line;
    return last;
}

// Whether a line added at the end would be read as part of the last line: a
// quote left open, or a backslash before the end, carries that line on.
bool LastLineRunsOn(std::string_view text, std::size_t textStart) {
    std::string probe(text);
    if (!probe.empty() && !IsLineBreak(probe.back())) probe += '\n';
    const std::optional<IniLine> last = LastLine(probe + 'x', textStart);
    return last && last->begin < text.size();
}

// The last line ended in a way QSettings reads the same: a quote closed
// where the text ends, an empty line after a continued one.
std::string WithLastLineEnded(std::string text, std::size_t textStart) {
    const std::string lineEnd = LineEndOf(text);
    for (int step = 0; step < 3 && LastLineRunsOn(text, textStart); ++step) {
        if (LastLine(text, textStart)->open && text.back() != '\\') {
            text += '"';
        }
        text += lineEnd;
    }
    return text;
}

// Every line of the key: QSettings would take an earlier one in its place.
std::string WithoutKey(std::string text, const QString& key) {
    const std::vector<Entry> entries = Entries(text);
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (!Holds(*entry, key)) continue;
        const std::size_t begin = LineStart(text, entry->line.begin, TextStart(text));
        text.erase(begin, NextLineStart(text, entry->line.end) - begin);
    }
    return text;
}

// A key not there yet, after the last line of its group, or in a new
// section at the end.
std::string WithNewKey(std::string text, const QString& key, const QStringList& value) {
    const std::size_t textStart = TextStart(text);
    if (LastLineRunsOn(text, textStart)) text = WithLastLineEnded(std::move(text), textStart);
    const std::vector<Entry> entries = Entries(text);
    const QString group = GroupOf(key);
    const std::string lineEnd = LineEndOf(text);
    const std::string keyLine = key.mid(group.isEmpty() ? 0 : group.size() + 1).toStdString() + '=' + FormatValue(value);
    std::optional<std::size_t> groupEnd;
    for (const Entry& entry : entries) {
        if (entry.section == KeyPrefix(group)) groupEnd = NextLineStart(text, entry.line.end);
    }
    if (!groupEnd && group.isEmpty() && entries.empty()) groupEnd = text.size();
    if (groupEnd) {
        // A group's last line may lack its line end.
        if (*groupEnd == text.size() && *groupEnd > textStart && !IsLineBreak(text.back())) {
            return text + lineEnd + keyLine + lineEnd;
        }
        return text.insert(*groupEnd, keyLine + lineEnd);
    }
    if (text.size() > textStart && !IsLineBreak(text.back())) text += lineEnd;
    if (text.size() > textStart) text += lineEnd;
    const QString header = group.isEmpty() ? QStringLiteral("General") : group;
    return text + '[' + header.toStdString() + ']' + lineEnd + keyLine + lineEnd;
}

std::string ApplyChange(std::string text, const IniChange& change) {
    if (!change.value) return WithoutKey(std::move(text), change.key);
    // The last line of the key is the one QSettings reads.
    const std::vector<Entry> entries = Entries(text);
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (Holds(*entry, change.key)) return Replaced(std::move(text), *entry, *change.value);
    }
    return WithNewKey(std::move(text), change.key, *change.value);
}

}  // namespace

std::optional<QStringList> IniValue(std::string_view text, const QString& key) {
    const std::vector<Entry> entries = Entries(text);
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (Holds(*entry, key)) {
            return ParseValue(text.substr(entry->line.equals + 1, entry->line.end - entry->line.equals - 1));
        }
    }
    return std::nullopt;
}

std::string WithIniChanges(std::string_view text, const std::vector<IniChange>& changes) {
    std::string changed(text);
    for (const IniChange& change : changes) changed = ApplyChange(std::move(changed), change);
    return changed;
}

}  // namespace prefs
