// Writes a file as the program does, for the crash-point test to kill it
// part way: write_file_helper <file> <file holding the new text>, or with
// --unsynced first, as the response file is written before each run.
// With --read <file> it reads the file instead, as the next start would.
#include "platform/file_io.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    platform::WriteMode mode = platform::WriteMode::Replace;
    if (argc == 4 && std::string(argv[1]) == "--unsynced") {
        mode = platform::WriteMode::ReplaceUnsynced;
        --argc;
        ++argv;
    }
    if (argc != 3) return 2;
    if (std::string(argv[1]) == "--read") {
        const platform::Result<std::string> read = platform::ReadFile(QString::fromLocal8Bit(argv[2]));
        if (!read) std::fprintf(stderr, "%s\n", read.failure().message.toLocal8Bit().constData());
        return read ? 0 : 1;
    }
    std::ifstream in(argv[2], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return 2;
    // Marks where the write starts in a trace: the system calls before it
    // belong to loading the program.
    static_cast<void>(::getppid());
    const platform::Status written = platform::WriteFile(QString::fromLocal8Bit(argv[1]), text, mode);
    if (!written) std::fprintf(stderr, "%s\n", written.failure().message.toLocal8Bit().constData());
    return written ? 0 : 1;
}
