#include "launch/run.h"

#include "launch/option_writer.h"
#include "platform/bytes.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace launch {

bool Run(const std::string& emulatorPath, const LaunchControls& controls, platform::Services& services,
         QWidget* owner) {
    if (emulatorPath.empty()) {
        platform::BeepMessage(services, owner, QString::fromUtf8(kNoEmulatorMessage));
        return false;
    }

    const std::string folder = platform::FolderPart(emulatorPath);
    const QString responseFile = platform::FromBytes(folder + kResponseFileName);
    QString reason;
    if (!WriteOptionsFile(controls, responseFile, {}, platform::WriteMode::InPlace, &reason)) {
        platform::BeepMessage(services, owner, platform::CannotWriteMessage(responseFile, reason));
        return false;
    }

    // The argument names the response file relative to the emulator's folder.
    const QString workingDirectory = platform::FromBytes(folder);
    if (!workingDirectory.isEmpty()) services.setCurrentDirectory(workingDirectory, &reason);
    const QString program = platform::FromBytes(emulatorPath);
    if (!services.startDetached(program, {QStringLiteral("@") + QLatin1String(kResponseFileName)}, workingDirectory,
                                &reason)) {
        platform::BeepMessage(services, owner, QStringLiteral("%1 を起動できませんでした。\n%2").arg(program, reason));
        return false;
    }
    return true;
}

}  // namespace launch
