/*
 * Test helpers that read and replace whole files, cap file size for a scope, and capture the bytes
 * the option writer produces.
 */
#include "support/test_files.h"

#include "launch/option_writer.h"
#include "platform/text_stream.h"

#include <QFile>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace testing_support {

std::optional<std::string> FileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll().toStdString();
}

void WriteFileBytes(const QString& path, const std::string& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
}

FileSizeLimit::FileSizeLimit(std::size_t bytes) {
    // SIGXFSZ is ignored first, so a write past the cap returns an error instead of ending the
    // test program.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    previous_ = limit.rlim_cur;
    // Only the soft limit changes; a value above the hard limit makes setrlimit fail, which the
    // EXPECT reports.
    limit.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // The soft limit and then the handler are restored, in reverse order of setting.
    limit.rlim_cur = previous_;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousHandler_);
}

std::string OptionBytes(const launch::LaunchSettings& settings) {
    platform::TextWriter out;
    launch::WriteOptions(settings, out);
    return out.bytes();
}

}  // namespace testing_support
