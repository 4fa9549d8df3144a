#include "platform/programs.h"

#include "platform/file_io.h"
#include "platform/text_encoding.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#ifdef _WIN32
#include <windows.h>
#endif

namespace platform {

namespace {

// The first bytes of the file; empty when it cannot be read.
QByteArray Head(const QString& path, qint64 size) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.read(size);
}

bool IsMz(const QByteArray& head) { return head.startsWith("MZ") || head.startsWith("ZM"); }

// A PE program: an MZ stub whose header offset (at 0x3C) points at "PE\0\0".
bool IsPe(const QString& path, const QByteArray& head) {
    if (!head.startsWith("MZ") || head.size() < 0x40) return false;
    const auto b = [&](int i) { return static_cast<quint32>(static_cast<unsigned char>(head[i])); };
    const quint32 offset = b(0x3C) | b(0x3D) << 8 | b(0x3E) << 16 | b(0x3F) << 24;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset)) return false;
    return file.read(4) == QByteArray("PE\0\0", 4);
}

// How much of a file tells what it holds: a text file shows itself long
// before, and no DOS program starts with this much text.
constexpr qint64 kContentHeadBytes = 4096;

// Archives a program is often handed out in, by their first bytes (LZH names
// its method from the third byte on).
struct Signature {
    int offset;
    const char* bytes;
    int size;
};
constexpr Signature kArchiveSignatures[] = {
    {0, "PK\x03\x04", 4}, {0, "PK\x05\x06", 4}, {0, "PK\x07\x08", 4},  // zip
    {2, "-lh", 3},          {2, "-lz", 3},                                 // LZH
    {0, "\x1F\x8B", 2},                                                  // gzip
    {0, "7z\xBC\xAF\x27\x1C", 6},                                      // 7-Zip
    {0, "Rar!\x1A\x07", 6},                                              // RAR
};

bool IsArchive(const QByteArray& head) {
    for (const Signature& signature : kArchiveSignatures) {
        if (head.mid(signature.offset, signature.size) == QByteArray(signature.bytes, signature.size)) return true;
    }
    return false;
}

// Text in any of the encodings a user's file may be in: no control bytes but
// the layout ones, the end-of-file mark and escape. Machine code always has
// some, from its zeros and small numbers on; a .COM of a few bytes may do
// without, so bytes above ASCII only count as text with a line break.
bool IsText(const QByteArray& head) {
    bool plainAscii = true;
    for (const char c : head) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            plainAscii = false;
        } else if ((byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\v' && byte != '\f' && byte != '\r' &&
                    byte != 0x1A && byte != 0x1B) ||
                   byte == 0x7F) {
            return false;
        }
    }
    return plainAscii || head.contains('\n');
}

}  // namespace

bool SystemRunsDosPrograms() {
#if defined(_WIN32) && !defined(_WIN64)
    BOOL wow64 = FALSE;
    // A 32-bit program on 64-bit Windows runs under WOW64, which has no DOS subsystem.
    if (IsWow64Process(GetCurrentProcess(), &wow64) && wow64) return false;
    return true;
#else
    return false;
#endif
}

bool IsNativeProgram(const QString& path) {
    const QByteArray head = Head(path, 64);
    if (head.isEmpty()) return false;
#if defined(_WIN32)
    return IsPe(path, head);
#else
    if (head.startsWith("#!")) return true;
#if defined(__APPLE__)
    static const char* const kMachO[] = {"\xFE\xED\xFA\xCE", "\xFE\xED\xFA\xCF", "\xCE\xFA\xED\xFE",
                                         "\xCF\xFA\xED\xFE", "\xCA\xFE\xBA\xBE"};
    for (const char* magic : kMachO) {
        if (head.startsWith(QByteArray(magic, 4))) return true;
    }
    return false;
#else
    return head.startsWith("\x7F" "ELF");
#endif
#endif
}

bool LooksLikeDosProgram(const QString& path) {
    if (IsNativeProgram(path)) return false;
    const QString suffix = QFileInfo(path).suffix().toLower();
    return IsMz(Head(path, 2)) || suffix == QLatin1String("exe") || suffix == QLatin1String("com");
}

Result<DosContent> DosContentOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Failure{CannotReadMessage(path, file.errorString()), file.errorString()};
    }
    const QByteArray head = file.read(kContentHeadBytes);
    if (head.isEmpty()) return DosContent::Empty;
    // DOS goes by the first two bytes alone: an MZ header is loaded as an
    // .EXE whatever the name, anything else as a .COM image.
    if (IsMz(head)) return IsPe(path, head) ? DosContent::WindowsProgram : DosContent::Program;
    if (head.startsWith("\x7F" "ELF")) return DosContent::ElfProgram;
    if (IsArchive(head)) return DosContent::Archive;
    if (IsText(head)) return DosContent::Text;
    return DosContent::Program;
}

Result<qint64> StartDetachedProgram(const ProgramStart& start) {
    const auto cannotStart = [&](const QString& reason) {
        return Failure{QStringLiteral("%1 を起動できませんでした。\n%2").arg(start.program, reason), reason};
    };
    // Qt would look for another name than the one the bytes stand for.
    if (HoldsRawBytes(start.program)) return cannotStart(RawBytesReason());
    QProcess process;
    process.setProgram(start.program);
    process.setArguments(start.arguments);
    process.setWorkingDirectory(start.workingDirectory);
    // Opened by the child itself: it keeps writing there after we exit, and
    // holds none of our channels (a caller reading our output is not kept
    // waiting for it).
    const QString output = start.outputFile.isEmpty() ? QProcess::nullDevice() : start.outputFile;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(output, QIODevice::Append);
    process.setStandardErrorFile(output, QIODevice::Append);
    qint64 started = 0;
    if (process.startDetached(&started)) return started > 0 ? started : qint64{0};
    return cannotStart(process.errorString());
}

}  // namespace platform
