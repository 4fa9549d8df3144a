#include "launch/launch_settings.h"

#include "launch/option_keywords.h"

#include <ostream>

namespace launch {

LaunchSettings WithVersionDefaults(LaunchSettings settings) {
    const bool msx1 = settings.version == MsxVersion::Msx1;
    settings.ram = msx1 ? 4 : 8;
    settings.vram = msx1 ? 2 : 8;
    return settings;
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
    *os << " otherOptions=" << text(s.otherOptions) << '}';
}

}  // namespace launch
