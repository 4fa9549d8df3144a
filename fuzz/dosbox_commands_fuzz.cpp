// Arbitrary bytes as a folder path and an emulator's file name (split at the
// first LF), turned into DOSBox's -c commands: the one place user data
// becomes a command language. Whatever MountPathProblem and IsDosProgramName
// let through must give commands that say exactly that path and that name:
// each mount one quoted path with no quote or control character inside and
// every "%" doubled, the start command the name and the run's response copy alone.
#include "launch/run_plan.h"
#include "launch/staging.h"
#include "platform/bytes.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Fail(const char* what, const QString& command) {
    std::fprintf(stderr, "%s: %s\n", what, command.toUtf8().constData());
    std::abort();
}

// The folder a mount command names, with the batch file's "%%" undone;
// fails unless the command is exactly MOUNT, the drive, and one quoted path.
QString MountedFolder(const QString& command, char drive) {
    const QString start = QStringLiteral("MOUNT %1 \"").arg(QLatin1Char(drive));
    if (!command.startsWith(start) || !command.endsWith(QLatin1Char('"'))) Fail("not one mount", command);
    const QString quoted = command.mid(start.size(), command.size() - start.size() - 1);
    QString folder;
    for (qsizetype i = 0; i < quoted.size(); ++i) {
        const QChar c = quoted[i];
        if (c == QLatin1Char('"') || c.unicode() < 0x20) Fail("a quote or control character inside", command);
        if (c == QLatin1Char('%')) {
            if (i + 1 >= quoted.size() || quoted[i + 1] != QLatin1Char('%')) Fail("a lone %", command);
            ++i;
        }
        folder += c;
    }
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t split = bytes.find('\n');
    const QString folder = platform::FromBytes(bytes.substr(0, split));
    const QString name = split == std::string::npos ? QString() : platform::FromBytes(bytes.substr(split + 1));
    const QString emulatorLink = folder + QStringLiteral("/C");
    const QString mediaFolder = folder + QStringLiteral("/D");
    if (!launch::MountPathProblem(emulatorLink).isEmpty() || !launch::MountPathProblem(mediaFolder).isEmpty()) return 0;
    if (!launch::IsDosProgramName(name)) return 0;

    const QStringList commands = launch::DosBoxCommands(emulatorLink, mediaFolder, name);
    // Only the two mounts and the start command carry user data; the rest,
    // the mark on D: that shows the emulator was reached included, are fixed.
    const QStringList fixed{QStringLiteral("MOUNT -u C"), QStringLiteral("MOUNT -u D"), QStringLiteral("C:"),
                            QStringLiteral("ECHO fMSX>D:\\STARTED.TXT"), QStringLiteral("IF ERRORLEVEL 1 PAUSE"),
                            QStringLiteral("EXIT")};
    if (commands.size() != 9) Fail("not nine commands", commands.join(QLatin1Char('|')));
    const QStringList fixedSeen{commands[0], commands[1], commands[4], commands[5], commands[7], commands[8]};
    if (fixedSeen != fixed) Fail("a fixed command changed", commands.join(QLatin1Char('|')));
    if (MountedFolder(commands[2], launch::kEmulatorDrive) != emulatorLink) Fail("another C: folder", commands[2]);
    if (MountedFolder(commands[3], launch::kMediaDrive) != mediaFolder) Fail("another D: folder", commands[3]);
    const QString responseCopy = QStringLiteral(" @%1:\\%2").arg(QString(QLatin1Char(launch::kMediaDrive)),
                                                                  QLatin1String(launch::kResponseCopyName));
    if (commands[6] != name + responseCopy || name.contains(QLatin1Char(' '))) {
        Fail("the start command says more", commands[6]);
    }
    return 0;
}
