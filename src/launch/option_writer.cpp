#include "launch/option_writer.h"

#include "launch/option_keywords.h"
#include "platform/file_io.h"

#include <algorithm>
#include <optional>

namespace launch {

namespace {

QString Latin1(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

QString Number(int value) { return QString::number(value); }

QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

using Value = std::optional<QString>;  // nullopt: the line is left out

Value LineValue(const OptionKeyword& row, const LaunchSettings& s) {
    if (row.onlyWithSound >= 0 && s.soundSource != row.onlyWithSound) return std::nullopt;
    switch (row.kind) {
        case OptionKind::Version:
            return Latin1(VersionText(s.version));
        case OptionKind::Choice:
        case OptionKind::Number:
            return Number(s.*row.number);
        case OptionKind::Flag:
            return Number(s.*row.flag ? 1 : 0);
        case OptionKind::Text:
            return s.*row.text;
        case OptionKind::OptionalText:
            return (s.*row.text).isEmpty() ? Value() : s.*row.text;
        case OptionKind::Path:
        case OptionKind::Cartridge:
            return (s.*row.text).isEmpty() ? Value() : Quoted(s.*row.text);
        case OptionKind::Mappers: {
            const LaunchSettings written = AsWritten(s);
            return Number(written.mapper1) + QLatin1Char(',') + Number(written.mapper2);
        }
    }
    return std::nullopt;
}

}  // namespace

LaunchSettings AsWritten(LaunchSettings settings) {
    for (int* mapper : {&settings.mapper1, &settings.mapper2}) *mapper = std::max(*mapper, 0);
    return settings;
}

void WriteOptions(const LaunchSettings& settings, platform::TextWriter& out) {
    for (const OptionKeyword& row : kOptionKeywords) {
        if (const Value value = LineValue(row, settings)) {
            out.writeText(Latin1(row.keyword) + *value + QLatin1Char('\n'));
        }
    }
    // The other options follow an empty line, the only one in the file; the
    // memo's own CR LF line breaks reach the disk as CR CR LF.
    if (!settings.otherOptions.isEmpty()) out.writeText(QLatin1Char('\n') + settings.otherOptions + QLatin1Char('\n'));
}

platform::Result<std::string> OptionFileBytes(const LaunchSettings& settings, const QString& head,
                                              platform::CodePage codePage) {
    platform::TextWriter out(codePage);
    out.writeText(head);
    WriteOptions(settings, out);
    if (out.unencodable().isEmpty()) return out.bytes();
    const QString reason = platform::NoFormReason(out.unencodable(), codePage);
    return platform::Failure{reason, reason};
}

platform::Status WriteOptionsFile(const LaunchSettings& settings, const QString& path, const QString& head,
                                  platform::CodePage codePage, platform::WriteMode mode) {
    const platform::Result<std::string> bytes = OptionFileBytes(settings, head, codePage);
    if (!bytes) return platform::Failure{platform::CannotWriteMessage(path, bytes.failure().reason), bytes.failure().reason};
    return platform::WriteFile(path, *bytes, mode);
}

}  // namespace launch
