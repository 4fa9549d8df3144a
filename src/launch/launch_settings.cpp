/*
 * Helpers on the LaunchSettings value: memory presets by version, the VRAM rule, the CP932 bytes
 * kept per text field, and a printer for tests. KeepCp932Bytes keeps the kept list sorted in
 * kTextFields order with at most one entry per field, so that settings read from the same bytes
 * compare equal; KeptCp932Bytes looks entries up in that list.
 */
#include "launch/launch_settings.h"

#include "launch/option_keywords.h"

#include <algorithm>
#include <iterator>
#include <ostream>

namespace launch {

LaunchSettings WithVersionDefaults(LaunchSettings settings) {
    const bool msx1 = settings.version == MsxVersion::Msx1;
    // Sizes are in 16KB units: MSX1 gets 64KB RAM and 32KB VRAM, MSX2 and MSX2+ get 128KB of each.
    settings.ram = msx1 ? 4 : 8;
    settings.vram = msx1 ? 2 : 8;
    return settings;
}

std::string_view KeptCp932Bytes(const LaunchSettings& settings, QString LaunchSettings::*field) {
    for (const LaunchSettings::Cp932Bytes& kept : settings.cp932Bytes) {
        if (kept.field == field) return kept.bytes;
    }
    // The view points into the kept entry, so it lasts only while that entry is unchanged.
    return {};
}

namespace {

using S = LaunchSettings;

// The text fields in one order: the kept bytes follow it, so that settings
// with the same bytes for the same fields are equal however they were read.
constexpr QString S::*kTextFields[] = {&S::cartridge1, &S::cartridge2,      &S::driveA,       &S::driveB,
                                       &S::tape,       &S::speakerChannels, &S::updatePeriod, &S::otherOptions};

std::ptrdiff_t Rank(QString S::*field) {
    // A field not in the table ranks 8, after every listed field.
    return std::find(std::begin(kTextFields), std::end(kTextFields), field) - std::begin(kTextFields);
}

}  // namespace

void KeepCp932Bytes(LaunchSettings& settings, QString LaunchSettings::*field, std::string_view bytes) {
    auto& kept = settings.cp932Bytes;
    // The first entry ranking at or after the field is either the field's own entry or where a new
    // one goes.
    const auto at = std::find_if(kept.begin(), kept.end(), [&](const auto& k) { return Rank(k.field) >= Rank(field); });
    const bool found = at != kept.end() && at->field == field;
    // Text that encodes back to these same bytes needs nothing kept, so any older entry for the
    // field is dropped.
    if (platform::EncodesBack(bytes, platform::CodePage::Cp932)) {
        if (found) kept.erase(at);
    } else if (found) {
        at->bytes = bytes;
    } else {
        kept.insert(at, {field, std::string(bytes)});
    }
}

// For example, MSX1 with 2 is allowed, and MSX2 with 2 is not.
bool VramAllowed(MsxVersion version, int vram) { return (vram == 2) == (version == MsxVersion::Msx1); }

void PrintTo(const LaunchSettings& s, std::ostream* os) {
    const auto text = [](const QString& value) { return '"' + value.toStdString() + '"'; };
    *os << "{version=" << VersionText(s.version) << " mappers=" << s.mapper1 << ',' << s.mapper2
        << " codePage=" << (s.codePage == platform::CodePage::Cp932 ? "CP932" : "UTF-8");
    for (const OptionKeyword& row : kOptionKeywords) {
        // The row whose keyword is empty is printed as "cartridge".
        const std::string_view name = row.keyword.empty() ? std::string_view("cartridge") : row.keyword;
        if (row.number) *os << ' ' << name << '=' << s.*row.number;
        if (row.flag) *os << ' ' << name << '=' << s.*row.flag;
        if (row.text) *os << ' ' << name << '=' << text(s.*row.text);
    }
    *os << " otherOptions=" << text(s.otherOptions) << " cp932Bytes=";
    for (const LaunchSettings::Cp932Bytes& kept : s.cp932Bytes) {
        // Each byte becomes two uppercase hex digits (0x82 gives "82"), and each entry ends with
        // ';'.
        for (const unsigned char b : kept.bytes) *os << "0123456789ABCDEF"[b >> 4] << "0123456789ABCDEF"[b & 15];
        *os << ';';
    }
    *os << '}';
}

}  // namespace launch
