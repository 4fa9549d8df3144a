#include "launch/launch_settings.h"

#include "launch/option_keywords.h"

#include <algorithm>
#include <ostream>

namespace launch {

LaunchSettings WithVersionDefaults(LaunchSettings settings) {
    const bool msx1 = settings.version == MsxVersion::Msx1;
    settings.ram = msx1 ? 4 : 8;
    settings.vram = msx1 ? 2 : 8;
    return settings;
}

const std::string* KeptCp932Bytes(const LaunchSettings& settings, QString LaunchSettings::*field) {
    for (const LaunchSettings::Cp932Bytes& kept : settings.cp932Bytes) {
        if (kept.field != field) continue;
        return platform::Decode(kept.bytes, platform::CodePage::Cp932) == settings.*field ? &kept.bytes : nullptr;
    }
    return nullptr;
}

void KeepCp932Bytes(LaunchSettings& settings, QString LaunchSettings::*field, std::string_view bytes) {
    auto& kept = settings.cp932Bytes;
    const auto found = std::find_if(kept.begin(), kept.end(), [&](const auto& k) { return k.field == field; });
    if (platform::EncodesBack(bytes, platform::CodePage::Cp932)) {
        if (found != kept.end()) kept.erase(found);
    } else if (found != kept.end()) {
        found->bytes = bytes;  // in place, so that reading the same file twice gives equal values
    } else {
        kept.push_back({field, std::string(bytes)});
    }
}

bool VramAllowed(MsxVersion version, int vram) { return (vram == 2) == (version == MsxVersion::Msx1); }

void PrintTo(const LaunchSettings& s, std::ostream* os) {
    const auto text = [](const QString& value) { return '"' + value.toStdString() + '"'; };
    *os << "{version=" << VersionText(s.version) << " mappers=" << s.mapper1 << ',' << s.mapper2
        << " cpuSpeedMaximum=" << s.cpuSpeedMaximum << " maxSpeedText=" << text(s.maxSpeedText)
        << " codePage=" << (s.codePage == platform::CodePage::Cp932 ? "CP932" : "UTF-8");
    for (const OptionKeyword& row : kOptionKeywords) {
        const std::string_view name = row.keyword.empty() ? std::string_view("cartridge") : row.keyword;
        if (row.number) *os << ' ' << name << '=' << s.*row.number;
        if (row.flag) *os << ' ' << name << '=' << s.*row.flag;
        if (row.text) *os << ' ' << name << '=' << text(s.*row.text);
    }
    *os << " otherOptions=" << text(s.otherOptions) << " cp932Bytes=";
    for (const LaunchSettings::Cp932Bytes& kept : s.cp932Bytes) {
        for (const unsigned char b : kept.bytes) *os << "0123456789ABCDEF"[b >> 4] << "0123456789ABCDEF"[b & 15];
        *os << ';';
    }
    *os << '}';
}

}  // namespace launch
