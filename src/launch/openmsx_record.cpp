#include "launch/openmsx_record.h"

#include "launch/run_log.h"
#include "platform/file_io.h"

#include <QFileInfo>

#include <string>

namespace launch {

namespace {

// The id and start on the first line, the socket on the second.
constexpr char kIdentitySeparator = ' ';

}  // namespace

QString OpenMsxRecordFile() { return RunLogFolder() + QStringLiteral("/openmsx.running"); }

platform::Status RecordOpenMsx(const OpenMsxProcess& process) {
    const QString folder = RunLogFolder();
    if (const platform::Status made = platform::MakeFolderPath(folder); !made && !QFileInfo(folder).isDir()) {
        return made;
    }
    const std::string text = platform::ProcessIdentityText(process.identity, kIdentitySeparator) + '\n' +
                             process.socket.toStdString() + '\n';
    return platform::WriteFile(OpenMsxRecordFile(), text, platform::WriteMode::Replace);
}

std::optional<OpenMsxProcess> RecordedOpenMsx() {
    const platform::Result<std::string> text = platform::ReadFile(OpenMsxRecordFile());
    if (!text) return std::nullopt;
    const QStringList lines = QString::fromStdString(*text).split(QLatin1Char('\n'));
    if (lines.size() < 2 || lines[1].isEmpty()) return std::nullopt;
    const std::optional<platform::ProcessIdentity> identity =
        platform::ParseProcessIdentity(lines[0].toStdString(), kIdentitySeparator);
    // A record without the start cannot tell its process from a later one with the id.
    if (!identity || !identity->start || !platform::ProcessIsRunning(*identity)) return std::nullopt;
    return OpenMsxProcess{*identity, lines[1]};
}

}  // namespace launch
