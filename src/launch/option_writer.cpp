#include "launch/option_writer.h"

#include "launch/option_keywords.h"
#include "platform/file_io.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string>

namespace launch {

namespace {

void AppendNumber(int value, std::string& line) {
    char digits[16];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
    line.append(digits, result.ptr);
}

// A text field between ASCII head and tail, with the CP932 bytes it was read from.
void WriteText(std::string_view head, const LaunchSettings& s, QString LaunchSettings::*field, std::string_view tail,
               platform::TextWriter& out) {
    out.writeLine(head, s.*field, tail, KeptCp932Bytes(s, field));
}

// One line of the file; a line whose setting is empty, or that belongs to
// another sound source, is left out.
void WriteLine(const OptionKeyword& row, const LaunchSettings& s, platform::TextWriter& out) {
    if (row.onlyWithSound >= 0 && s.soundSource != row.onlyWithSound) return;
    std::string line(row.keyword);
    switch (row.kind) {
        case OptionKind::Version:
            line += VersionText(s.version);
            break;
        case OptionKind::Choice:
        case OptionKind::Number:
            AppendNumber(s.*row.number, line);
            break;
        case OptionKind::Flag:
            line += s.*row.flag ? '1' : '0';
            break;
        case OptionKind::Mappers: {
            const LaunchSettings written = AsWritten(s);
            AppendNumber(written.mapper1, line);
            line += ',';
            AppendNumber(written.mapper2, line);
            break;
        }
        case OptionKind::OptionalText:
            if ((s.*row.text).isEmpty()) return;
            [[fallthrough]];
        case OptionKind::Text:
            WriteText(line, s, row.text, "\n", out);
            return;
        case OptionKind::Path:
        case OptionKind::Cartridge:
            if ((s.*row.text).isEmpty()) return;
            line += '"';
            WriteText(line, s, row.text, "\"\n", out);
            return;
    }
    line += '\n';
    out.write(line);
}

// The memo separates its lines by CR LF, and the stream turns each LF into
// CR LF: handed over as they are, they would end every line but the last
// with CR CR LF.
void WriteOtherOptions(const LaunchSettings& s, platform::TextWriter& out) {
    QString text = s.otherOptions;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // CR and LF are no part of a character in CP932 either.
    std::string kept(KeptCp932Bytes(s, &LaunchSettings::otherOptions));
    for (std::size_t at = 0; (at = kept.find("\r\n", at)) != std::string::npos;) kept.erase(at, 1);
    out.writeLine("\n", text, "\n", kept);
}

}  // namespace

LaunchSettings AsWritten(LaunchSettings settings) {
    for (int* mapper : {&settings.mapper1, &settings.mapper2}) *mapper = std::max(*mapper, 0);
    return settings;
}

void WriteOptions(const LaunchSettings& settings, platform::TextWriter& out) {
    for (const OptionKeyword& row : kOptionKeywords) WriteLine(row, settings, out);
    // The other options follow an empty line, the only one in the file.
    if (!settings.otherOptions.isEmpty()) WriteOtherOptions(settings, out);
}

platform::Result<std::string> OptionFileBytes(const LaunchSettings& settings, std::span<const HeadLine> head,
                                              platform::CodePage codePage) {
    platform::TextWriter out(codePage);
    for (const HeadLine& line : head) out.writeLine({}, line.text, "\n", line.cp932Bytes);
    WriteOptions(settings, out);
    if (out.unencodable().isEmpty()) return out.bytes();
    const QString reason = platform::NoFormReason(out.unencodable(), codePage);
    return platform::Failure{reason, reason};
}

platform::Status WriteOptionsFile(const LaunchSettings& settings, const QString& path, std::span<const HeadLine> head,
                                  platform::CodePage codePage, platform::WriteMode mode) {
    const platform::Result<std::string> bytes = OptionFileBytes(settings, head, codePage);
    if (!bytes) return platform::Failure{platform::CannotWriteMessage(path, bytes.failure().reason), bytes.failure().reason};
    return platform::WriteFile(path, *bytes, mode);
}

}  // namespace launch
