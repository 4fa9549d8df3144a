#include "launch/option_reader.h"

#include "launch/option_keywords.h"
#include "platform/convert.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace launch {

namespace {

// Quotes are removed from the text, not from the bytes, so a stray byte
// before a quote cannot join it into another character.
QString WithoutQuotes(const platform::TextReader& in, std::string_view value) {
    QString text = in.decode(value);
    text.remove(QLatin1Char('"'));
    return text;
}

// "2+" before "2"; anything else after "-msx" is no version line.
bool ReadVersion(std::string_view value, MsxVersion* version) {
    for (const MsxVersion v : {MsxVersion::Msx2Plus, MsxVersion::Msx2, MsxVersion::Msx1}) {
        if (value.starts_with(VersionText(v))) {
            *version = v;
            return true;
        }
    }
    return false;
}

// The mapper digit at a fixed place of the value; a value too short to hold
// it, or a digit outside the types, is no type.
int MapperDigit(std::string_view value, std::size_t place) {
    const int digit = place < value.size() ? value[place] - '0' : kNoMapper;
    return digit >= 0 && digit < kMapperTypeCount ? digit : kNoMapper;
}

void Apply(const OptionKeyword& row, std::string_view value, const platform::TextReader& in, LaunchSettings& s) {
    const int number = platform::LeadingInt(value);
    switch (row.kind) {
        case OptionKind::Version: {
            MsxVersion version = s.version;
            ReadVersion(value, &version);
            if (version == s.version) break;
            s.version = version;
            s = WithVersionDefaults(s);
            break;
        }
        case OptionKind::Choice: {
            const bool known = std::find(row.values.begin(), row.values.end(), number) != row.values.end();
            s.*row.number = known ? number : row.fallback;
            break;
        }
        case OptionKind::Number: {
            // A bar refuses a maximum below its minimum.
            const int maximum = std::max(row.minimum, row.maximum ? row.maximum : s.cpuSpeedMaximum);
            s.*row.number = std::clamp(number, row.minimum, maximum);
            break;
        }
        case OptionKind::Flag:
            s.*row.flag = number == 1;
            break;
        case OptionKind::Text:
        case OptionKind::OptionalText:
            s.*row.text = in.decode(value);
            break;
        case OptionKind::Path:
        case OptionKind::Cartridge:
            s.*row.text = WithoutQuotes(in, value);
            break;
        case OptionKind::Mappers:
            s.mapper1 = MapperDigit(value, 0);
            s.mapper2 = MapperDigit(value, 2);
            break;
    }
}

// The keywords by the letter after their dash, so that a line is compared
// with a few of them only.
using KeywordIndex = std::array<std::vector<const OptionKeyword*>, 128>;

const KeywordIndex& KeywordsByLetter() {
    static const KeywordIndex index = [] {
        KeywordIndex byLetter;
        for (const OptionKeyword& row : kOptionKeywords) {
            if (row.keyword.size() > 1) byLetter[static_cast<unsigned char>(row.keyword[1]) & 0x7F].push_back(&row);
        }
        return byLetter;
    }();
    return index;
}

// A keyword counts only at the start of the line, after blanks or tabs, so a
// path that merely contains one ("games-msx1") stays a path.
const OptionKeyword* FindKeyword(std::string_view line, std::string_view* value) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) return nullptr;
    const std::string_view rest = line.substr(start);
    const auto letter = static_cast<unsigned char>(rest.size() > 1 ? rest[1] : 0);
    if (rest[0] != '-' || letter >= 0x80) return nullptr;  // every keyword starts with a dash and a letter
    for (const OptionKeyword* row : KeywordsByLetter()[letter]) {
        if (!rest.starts_with(row->keyword)) continue;
        *value = rest.substr(row->keyword.size());
        MsxVersion version;
        if (row->kind == OptionKind::Version && !ReadVersion(*value, &version)) continue;
        return row;
    }
    return nullptr;
}

QString ReadOtherOptions(platform::TextReader& in) {
    QStringList lines;
    std::string line;
    while (in.readLine(line)) lines << in.decode(line);
    return lines.join(QStringLiteral("\r\n"));
}

}  // namespace

LaunchSettings ReadOptions(platform::TextReader& in, const LaunchSettings& before) {
    LaunchSettings s = before;
    s.codePage = in.codePage();
    s.otherOptions.clear();
    for (QString* field : {&s.cartridge1, &s.cartridge2, &s.driveA, &s.driveB, &s.tape}) field->clear();
    bool cartridgeTaken = false;

    std::string line;
    while (in.readLine(line)) {
        if (line.empty()) {
            s.otherOptions = ReadOtherOptions(in);
            break;
        }
        std::string_view value;
        if (const OptionKeyword* row = FindKeyword(line, &value)) {
            Apply(*row, value, in, s);
        } else {
            // Anything else is a cartridge: the first fills slot 1, later ones slot 2.
            (cartridgeTaken ? s.cartridge2 : s.cartridge1) = WithoutQuotes(in, line);
            cartridgeTaken = true;
        }
    }
    return s;
}

LaunchSettings ReadOptions(std::string_view bytes, const LaunchSettings& before) {
    platform::TextReader in(bytes);
    return ReadOptions(in, before);
}

}  // namespace launch
