#include "launch/option_reader.h"

#include "launch/option_keywords.h"
#include "platform/convert.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace launch {

namespace {

// A text field read from `value`. In a CP932 file the bytes are kept beside
// the text when it alone would be written otherwise (a code with a twin).
// Quotes are removed from the text, not from the bytes, so a stray byte
// before a quote cannot join it into another character; in a CP932 file no
// quote is part of a character, so its bytes lose them alike.
void ReadText(const platform::TextReader& in, std::string_view value, bool quoted, LaunchSettings& s,
              QString LaunchSettings::*field) {
    QString text = in.decode(value);
    if (quoted) text.remove(QLatin1Char('"'));
    s.*field = text;
    std::string bytes;  // none kept from other code pages
    if (in.codePage() == platform::CodePage::Cp932) {
        bytes = value;
        if (quoted) std::erase(bytes, '"');
    }
    KeepCp932Bytes(s, field, bytes);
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

void Apply(const OptionKeyword& row, std::string_view value, const platform::TextReader& in, int cpuSpeedMaximum,
           LaunchSettings& s) {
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
            const int maximum = std::max(row.minimum, row.maximum ? row.maximum : cpuSpeedMaximum);
            s.*row.number = std::clamp(number, row.minimum, maximum);
            break;
        }
        case OptionKind::Flag:
            s.*row.flag = number == 1;
            break;
        case OptionKind::Text:
        case OptionKind::OptionalText:
            ReadText(in, value, false, s, row.text);
            break;
        case OptionKind::Path:
        case OptionKind::Cartridge:
            ReadText(in, value, true, s, row.text);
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

// The memo's lines joined by CR LF, as the memo holds them.
void ReadOtherOptions(platform::TextReader& in, LaunchSettings& s) {
    std::string bytes;
    std::string line;
    for (bool first = true; in.readLine(line); first = false) {
        if (!first) bytes += "\r\n";
        bytes += line;
    }
    // CR and LF are no part of a character in either code page.
    ReadText(in, bytes, false, s, &LaunchSettings::otherOptions);
}

}  // namespace

LaunchSettings ReadOptions(platform::TextReader& in, const LaunchSettings& before, int cpuSpeedMaximum) {
    LaunchSettings s = before;
    s.codePage = in.codePage();
    for (QString LaunchSettings::*field : {&LaunchSettings::otherOptions, &LaunchSettings::cartridge1,
                                           &LaunchSettings::cartridge2, &LaunchSettings::driveA,
                                           &LaunchSettings::driveB, &LaunchSettings::tape}) {
        (s.*field).clear();
        KeepCp932Bytes(s, field, {});
    }
    bool cartridgeTaken = false;

    std::string line;
    while (in.readLine(line)) {
        if (line.empty()) {
            ReadOtherOptions(in, s);
            break;
        }
        std::string_view value;
        if (const OptionKeyword* row = FindKeyword(line, &value)) {
            Apply(*row, value, in, cpuSpeedMaximum, s);
        } else {
            // Anything else is a cartridge: the first fills slot 1, later ones slot 2.
            ReadText(in, line, true, s, cartridgeTaken ? &LaunchSettings::cartridge2 : &LaunchSettings::cartridge1);
            cartridgeTaken = true;
        }
    }
    return s;
}

LaunchSettings ReadOptions(std::string_view bytes, const LaunchSettings& before, int cpuSpeedMaximum) {
    platform::TextReader in(bytes);
    return ReadOptions(in, before, cpuSpeedMaximum);
}

}  // namespace launch
