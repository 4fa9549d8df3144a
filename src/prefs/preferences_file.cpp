#include "prefs/preferences_file.h"

#include "launch/option_reader.h"
#include "launch/option_writer.h"
#include "launch/run_plan.h"
#include "platform/bytes.h"
#include "platform/convert.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/program_files.h"
#include "platform/text_stream.h"
#include "prefs/file_lock.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <iterator>
#include <vector>

namespace prefs {

namespace {

struct HeadString {
    std::string PreferenceStrings::*value;
    const char* name;  // as the refusal names it
};

// The file's head lines, in their order.
constexpr HeadString kHeadStrings[] = {
    {&PreferenceStrings::emulatorPath, "fMSXの位置"},
    {&PreferenceStrings::romFolder, "ROMイメージのフォルダ"},
    {&PreferenceStrings::diskFolder, "Diskイメージのフォルダ"},
    {&PreferenceStrings::tapeFolder, "Casイメージのフォルダ"},
    {&PreferenceStrings::settingsFolder, "設定ファイルのフォルダ"},
};

static_assert(std::size(kHeadStrings) == std::tuple_size_v<decltype(PreferenceStrings::cp932Bytes)>);

std::vector<std::string*> HeadStrings(PreferenceStrings& strings) {
    std::vector<std::string*> values;
    for (const HeadString& head : kHeadStrings) values.push_back(&(strings.*head.value));
    return values;
}

// Each string is one line of the file: one holding a line break would shift
// every later line.
QString LineBreakRefusal(const PreferenceStrings& strings) {
    for (const HeadString& head : kHeadStrings) {
        const std::string& value = strings.*head.value;
        if (value.find_first_of("\r\n") == std::string::npos) continue;
        return QStringLiteral("%1に改行が含まれているため、設定を保存できません。\n%2")
            .arg(QString::fromUtf8(head.name), platform::FromBytes(value));
    }
    return {};
}

// With its separator at the end.
QString ProgramFolder(const QString& executablePath) {
    return platform::FromBytes(platform::FolderPart(platform::ToBytes(executablePath)));
}

QString BesideTheProgram(const QString& programFolder) {
    return programFolder + QString::fromLatin1(kPreferencesFileName);
}

QString InUsersFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QString::fromLatin1(kPreferencesFileName));
}

}  // namespace

QString PreferencesFilePath(const QString& executablePath) {
    const QString folder = ProgramFolder(executablePath);
    if (!platform::IsInstalledProgramFolder(folder) && QFileInfo(folder).isWritable()) return BesideTheProgram(folder);
    return InUsersFolder();
}

QString PreferencesSourcePath(const QString& executablePath) {
    const QString written = PreferencesFilePath(executablePath);
    const QString folder = ProgramFolder(executablePath);
    if (written == BesideTheProgram(folder) || !platform::IsAbsent(written)) return written;
    if (!platform::IsInstalledProgramFolder(folder) && !platform::IsAbsent(BesideTheProgram(folder))) {
        return BesideTheProgram(folder);
    }
    return written;
}

platform::Result<bool> ReadPreferences(const QString& path, PreferenceStrings& strings,
                                       launch::LaunchSettings& settings, int& cpuSpeedMaximum) {
    const platform::Result<std::string> bytes = platform::ReadFile(path);
    if (!bytes) {
        // The first start has no file; that is no failure.
        if (platform::FindsNoFile(path)) return false;
        return bytes.failure();
    }

    platform::TextReader in(*bytes);
    strings.codePage = in.codePage();
    // A file cut short leaves the missing strings empty. The strings hold the
    // system's bytes whatever the file's code page.
    const std::vector<std::string*> values = HeadStrings(strings);
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::string line;
        const bool read = in.readLine(line);
        *values[i] = read ? platform::ToBytes(in.decode(line)) : std::string();
        const bool twin = in.codePage() == platform::CodePage::Cp932 && !platform::EncodesBack(line, in.codePage());
        strings.cp932Bytes[i] = twin ? line : std::string();
    }
    std::string maximum;
    if (in.readLine(maximum)) {
        const int value = platform::LeadingInt(maximum);
        if (value >= launch::kCpuSpeedMinimum) {
            cpuSpeedMaximum = value;
            settings.cpuSpeed = std::min(settings.cpuSpeed, value);
        }
    }
    settings = launch::ReadOptions(in, settings, cpuSpeedMaximum);
    return true;
}

namespace {

// The file's bytes, the source's when there is none yet, empty when neither
// is there.
platform::Result<std::string> BytesToEdit(const QString& path, const QString& source) {
    for (const QString& file : {path, source}) {
        if (platform::FindsNoFile(file)) continue;
        return platform::ReadFile(file);
    }
    return std::string();
}

// The path as the file's first line, in the file's own code page.
platform::Result<std::string> WithEmulatorPath(const std::string& bytes, const std::string& emulatorPath) {
    const platform::CodePage codePage =
        bytes.empty() ? platform::SystemCodePage() : platform::TextReader(bytes).codePage();
    platform::TextWriter out(codePage);
    out.writeLine({}, platform::FromBytes(emulatorPath), "\n");
    if (!out.unencodable().isEmpty()) {
        const QString reason = platform::NoFormReason(out.unencodable(), codePage);
        return platform::Failure{reason, reason};
    }
    const std::size_t lineEnd = bytes.find('\n');
    return out.bytes() + (lineEnd == std::string::npos ? std::string() : bytes.substr(lineEnd + 1));
}

}  // namespace

platform::Status KeepEmulatorPath(const QString& path, const QString& source, PreferenceStrings& strings) {
    if (const QString refusal = LineBreakRefusal(strings); !refusal.isEmpty()) return platform::Failure{refusal, {}};
    strings.cp932Bytes[0].clear();
    if (const platform::Status made = platform::MakeFolderPath(QFileInfo(path).absolutePath()); !made) {
        return platform::Failure{platform::CannotWriteMessage(path, made.failure().reason), made.failure().reason};
    }
    // Read inside the lock: a copy making its settings the default meanwhile
    // keeps its defaults, and this path goes over them.
    return UnderFileLock(path, [&]() -> platform::Status {
        const platform::Result<std::string> before = BytesToEdit(path, source);
        if (!before) return before.failure();
        const platform::Result<std::string> after = WithEmulatorPath(*before, strings.emulatorPath);
        if (!after) {
            return platform::Failure{platform::CannotWriteMessage(path, after.failure().reason), after.failure().reason};
        }
        return platform::WriteFile(path, *after, platform::WriteMode::Replace);
    });
}

platform::Status RefuseWithoutEmulator(const PreferenceStrings& strings) {
    if (strings.emulatorPath.empty()) return platform::Failure{QString::fromUtf8(launch::kNoEmulatorMessage), {}};
    return {};
}

platform::Status WritePreferences(const QString& path, PreferenceStrings& strings,
                                  const launch::LaunchSettings& settings, int cpuSpeedMaximum) {
    if (const platform::Status refused = RefuseWithoutEmulator(strings); !refused) return refused;
    if (const QString refusal = LineBreakRefusal(strings); !refusal.isEmpty()) return platform::Failure{refusal, {}};

    // Empty folders are written as the emulator's folder; the strings take
    // that value only once the file is really written.
    PreferenceStrings filled = strings;
    const std::string emulatorFolder = platform::FolderPart(strings.emulatorPath);
    std::vector<launch::HeadLine> head;
    const std::vector<std::string*> values = HeadStrings(filled);
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0 && values[i]->empty()) *values[i] = emulatorFolder;
        head.push_back({platform::FromBytes(*values[i]), strings.cp932Bytes[i]});
    }
    head.push_back({QString::number(cpuSpeedMaximum), {}});

    // The user's configuration folder does not exist before the first write.
    if (const platform::Status made = platform::MakeFolderPath(QFileInfo(path).absolutePath()); !made) {
        return platform::Failure{platform::CannotWriteMessage(path, made.failure().reason), made.failure().reason};
    }
    // Another copy making its settings the default at the same moment writes
    // before or after this one, never into it.
    const platform::Status written = UnderFileLock(path, [&] {
        return launch::WriteOptionsFile(settings, path, head, strings.codePage, platform::WriteMode::Replace);
    });
    if (written) strings = filled;
    return written;
}

}  // namespace prefs
