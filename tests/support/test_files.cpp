#include "support/test_files.h"

#include "launch/option_writer.h"
#include "platform/text_stream.h"

#include <QFile>
#include <gtest/gtest.h>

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

std::string OptionBytes(const launch::LaunchControls& controls) {
    platform::TextWriter out;
    launch::WriteOptions(controls, out);
    return out.bytes();
}

}  // namespace testing_support
