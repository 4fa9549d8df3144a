#include "prefs/ini_file.h"

namespace prefs {

namespace {

struct Line {
    std::size_t begin;  // of its text
    std::size_t end;    // of its text, before CR LF or LF
    std::size_t next;   // of the next line
};

std::vector<Line> Lines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t lf = text.find('\n', begin);
        const std::size_t next = lf == std::string_view::npos ? text.size() : lf + 1;
        std::size_t end = lf == std::string_view::npos ? text.size() : lf;
        if (end > begin && text[end - 1] == '\r') --end;
        lines.push_back({begin, end, next});
        begin = next;
    }
    return lines;
}

std::string_view Trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// The group a "[Group]" line opens; keys before any such line, and those of
// [General], have no group.
std::optional<QString> SectionName(std::string_view line) {
    line = Trimmed(line);
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
    const QString name = QString::fromUtf8(line.substr(1, line.size() - 2));
    return name == QLatin1String("General") ? QString() : name;
}

struct KeyLine {
    QString key;
    std::string_view value;
};

std::optional<KeyLine> ParseKeyLine(std::string_view line) {
    line = Trimmed(line);
    if (line.empty() || line.front() == ';' || line.front() == '#' || line.front() == '[') return std::nullopt;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return KeyLine{QString::fromUtf8(Trimmed(line.substr(0, equals))), Trimmed(line.substr(equals + 1))};
}

QString FullKey(const QString& group, const QString& name) {
    return group.isEmpty() ? name : group + QLatin1Char('/') + name;
}

int HexDigit(QChar c) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f')) return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F')) return c.unicode() - 'A' + 10;
    return -1;
}

// After a backslash at s[*i - 1]: the character it stands for; *i moves past it.
QChar Unescaped(const QString& s, qsizetype* i) {
    const QChar c = s[(*i)++];
    switch (c.unicode()) {
        case 'a': return QChar(0x07);
        case 'b': return QChar(0x08);
        case 'f': return QChar(0x0C);
        case 'n': return QChar(0x0A);
        case 'r': return QChar(0x0D);
        case 't': return QChar(0x09);
        case 'v': return QChar(0x0B);
        case 'x': {
            char16_t code = 0;
            while (*i < s.size() && HexDigit(s[*i]) >= 0) code = static_cast<char16_t>(code * 16 + HexDigit(s[(*i)++]));
            return QChar(code);
        }
        default: return c;  // \\, \", \', \? and anything else: the character itself
    }
}

QString WithoutAtEscape(const QString& element) {
    return element.startsWith(QLatin1String("@@")) ? element.mid(1) : element;
}

// Elements split at commas outside quotes; blanks around an element that
// no quote holds are dropped; a semicolon outside quotes starts a comment.
QStringList ParseValue(std::string_view raw) {
    const QString s = QString::fromUtf8(raw);
    if (s == QLatin1String("@Invalid()")) return {};
    QStringList elements;
    QString current;
    qsizetype kept = 0;  // length of `current` up to its last character that is no unquoted blank
    bool quoted = false;
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s[i++];
        if (c == QLatin1Char('\\') && i < s.size()) {
            current += Unescaped(s, &i);
            kept = current.size();
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
            kept = current.size();
        } else if (!quoted && c == QLatin1Char(',')) {
            elements.append(WithoutAtEscape(current.left(kept)));
            current.clear();
            kept = 0;
        } else if (!quoted && c == QLatin1Char(';')) {
            break;
        } else if (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            if (!current.isEmpty()) current += c;
        } else {
            current += c;
            kept = current.size();
        }
    }
    elements.append(WithoutAtEscape(current.left(kept)));
    return elements;
}

QString FormatElement(const QString& element) {
    QString out;
    bool quote = element != element.trimmed();
    if (element.startsWith(QLatin1Char('@'))) out += QLatin1Char('@');
    for (const QChar c : element) {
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
                if (c.unicode() < 0x20) {
                    out += QStringLiteral("\\x%1").arg(c.unicode(), 0, 16);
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

std::string ApplyChange(std::string text, const IniChange& change) {
    const qsizetype slash = change.key.lastIndexOf(QLatin1Char('/'));
    const QString group = slash < 0 ? QString() : change.key.left(slash);
    const QString name = change.key.mid(slash + 1);
    const std::string lineEnd = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    const std::string keyLine = name.toStdString() + '=' + (change.value ? FormatValue(*change.value) : "");

    QString current;
    std::optional<std::size_t> groupEnd;  // where a new key of the group goes
    for (const Line& line : Lines(text)) {
        const std::string_view content = std::string_view(text).substr(line.begin, line.end - line.begin);
        if (const std::optional<QString> section = SectionName(content)) {
            current = *section;
            if (current == group) groupEnd = line.next;
            continue;
        }
        if (current != group) continue;
        const std::optional<KeyLine> key = ParseKeyLine(content);
        if (!key) continue;
        groupEnd = line.next;
        if (key->key != name) continue;
        if (change.value) return text.replace(line.begin, line.end - line.begin, keyLine);
        return text.erase(line.begin, line.next - line.begin);
    }
    if (!change.value) return text;
    if (!groupEnd && group.isEmpty() && text.empty()) groupEnd = 0;
    if (groupEnd) {
        // A group's last line may lack its line end.
        std::string inserted = keyLine + lineEnd;
        if (*groupEnd == text.size() && !text.empty() && text.back() != '\n') inserted = lineEnd + keyLine;
        return text.insert(*groupEnd, inserted);
    }
    if (!text.empty() && text.back() != '\n') text += lineEnd;
    if (!text.empty()) text += lineEnd;
    const QString header = group.isEmpty() ? QStringLiteral("General") : group;
    return text + '[' + header.toStdString() + ']' + lineEnd + keyLine + lineEnd;
}

}  // namespace

std::optional<QStringList> IniValue(std::string_view text, const QString& key) {
    QString current;
    for (const Line& line : Lines(text)) {
        const std::string_view content = text.substr(line.begin, line.end - line.begin);
        if (const std::optional<QString> section = SectionName(content)) {
            current = *section;
            continue;
        }
        const std::optional<KeyLine> parsed = ParseKeyLine(content);
        if (parsed && FullKey(current, parsed->key) == key) return ParseValue(parsed->value);
    }
    return std::nullopt;
}

std::string WithIniChanges(std::string_view text, const std::vector<IniChange>& changes) {
    std::string changed(text);
    for (const IniChange& change : changes) changed = ApplyChange(std::move(changed), change);
    return changed;
}

}  // namespace prefs
