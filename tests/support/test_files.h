#pragma once
// File and option helpers shared by the test programs.
#include "launch/launch_settings.h"

#include <QString>
#include <optional>
#include <string>

namespace testing_support {

// The file's bytes, or nullopt when it cannot be read.
std::optional<std::string> FileBytes(const QString& path);

// Replaces the file's contents with `bytes`; a failure to open or write fails
// the calling test.
void WriteFileBytes(const QString& path, const std::string& bytes);

// While it lives, writing a file past `bytes` fails with EFBIG as on a full
// disk (RLIMIT_FSIZE, its signal ignored), without needing root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::size_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long long previous_;
    void (*previousHandler_)(int);
};

// What launch::WriteOptions writes for the settings, in the system's code page.
std::string OptionBytes(const launch::LaunchSettings& settings);

}  // namespace testing_support
