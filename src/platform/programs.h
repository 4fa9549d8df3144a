#pragma once
// What the system can tell about programs and processes: whether it starts
// MS-DOS programs itself, whether a file is one of its own programs, and
// starting one (processes.h tells whether a process still runs).
#include "platform/process_starter.h"
#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace platform {

// Only 32-bit Windows still has a DOS subsystem; 64-bit Windows, Linux and
// macOS never start an MS-DOS program themselves.
bool SystemRunsDosPrograms();

// True when the file is a program of this system's own format (ELF or a "#!"
// script on Linux and the BSDs, Mach-O on macOS, a PE program on Windows).
// An MS-DOS program, a missing or unreadable file is not.
bool IsNativeProgram(const QString& path);

// True when the file looks like an MS-DOS program: an "MZ" executable that is
// no program of this system, or a name ending in .exe or .com that is none.
bool LooksLikeDosProgram(const QString& path);

// What a file to be run by DOS holds, as far as its first bytes tell.
enum class DosContent {
    Program,         // an MZ executable, or bytes that may be a .COM image
    Empty,
    Text,            // ASCII, or text in a multi-byte code with line breaks
    Archive,         // zip, LZH, gzip, 7-Zip, RAR
    WindowsProgram,  // PE: its DOS stub only says it needs Windows
    ElfProgram,      // Linux and the BSDs
};

// What the file holds, or why it cannot be read. DOS loads a file as an
// .EXE by its "MZ" alone and anything else as a .COM image, which is raw
// code: only files that are clearly something else are told apart.
Result<DosContent> DosContentOf(const QString& path);

// Starts a program detached as `start` says. Its process id, 0 when it
// cannot be told.
Result<qint64> StartDetachedProgram(const ProgramStart& start);

}  // namespace platform
