// "Pelarune.dat" read and written as values, without a window.
#include "launch/option_writer.h"
#include "platform/bytes.h"
#include "prefs/preferences_file.h"
#include "launch/run_plan.h"
#include "support/test_files.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace {

using launch::LaunchSettings;
using testing_support::FileBytes;
using testing_support::OptionBytes;
using testing_support::WriteFileBytes;

// Exercises ReadPreferences and WritePreferences directly on a temporary file, with no form
// involved. The fixture only gives each test a fresh folder and the file's path. Each test fills
// PreferenceStrings and LaunchSettings, then writes or reads and compares values or raw bytes. The
// layout pinned here is five text lines, the CPU maximum as a sixth, then the option text, all
// with CR LF ends.
class PreferencesValues : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path() const { return dir.filePath(QStringLiteral("Pelarune.dat")); }

    QTemporaryDir dir;
};

TEST_F(PreferencesValues, NoFileChangesNothing) {
    prefs::PreferenceStrings strings;
    strings.romFolder = "/kept";
    LaunchSettings settings;
    settings.cpuSpeed = 321;
    const LaunchSettings before = settings;
    int maximum = 321;
    // A missing file reads as success with false, and every output passed in must come back
    // untouched.
    const platform::Result<bool> read = prefs::ReadPreferences(path(), strings, settings, maximum);
    ASSERT_TRUE(read.ok()) << "no file is no failure: " << read.failure();
    EXPECT_FALSE(*read);
    EXPECT_EQ(strings.romFolder, "/kept");
    EXPECT_EQ(settings, before);
    EXPECT_EQ(maximum, 321);
}

TEST_F(PreferencesValues, WrittenThenReadGivesTheSameStringsAndSettings) {
    prefs::PreferenceStrings strings;
    strings.emulatorPath = "/emu/fmsx-dos.exe";
    strings.romFolder = "/roms";
    LaunchSettings settings;
    settings.cpuSpeed = 700;
    settings.tape = QStringLiteral("/テープ/t.cas");
    settings.otherOptions = QStringLiteral("-joy 1");
    const platform::Status written = prefs::WritePreferences(path(), strings, settings, 800);
    ASSERT_TRUE(written.ok()) << written;
    // The file shows /emu/, the emulator path cut after its last slash, for each of the three
    // empty folders, and diskFolder is also filled in place.
    EXPECT_EQ(strings.diskFolder, "/emu/") << "an empty folder is written as the emulator's";
    EXPECT_EQ(FileBytes(path()), "/emu/fmsx-dos.exe\r\n/roms\r\n/emu/\r\n/emu/\r\n/emu/\r\n800\r\n" + OptionBytes(settings));

    prefs::PreferenceStrings readStrings;
    LaunchSettings read;
    // The maximum starts at the default, so reading 800 back proves the sixth line was used.
    int maximum = launch::kDefaultCpuSpeedMaximum;
    ASSERT_TRUE(prefs::ReadPreferences(path(), readStrings, read, maximum).value());
    EXPECT_EQ(maximum, 800);
    EXPECT_EQ(readStrings.emulatorPath, strings.emulatorPath);
    EXPECT_EQ(readStrings.diskFolder, strings.diskFolder);
    // AsWritten gives what the option text keeps of the settings, and the read reports UTF-8 as
    // the code page.
    LaunchSettings expected = launch::AsWritten(settings);
    expected.codePage = platform::CodePage::Utf8;
    EXPECT_EQ(read, expected);
}

// The sixth line is the CPU speed's maximum: a bar refuses one below its
// minimum, and a lower one pulls the speed down with it.
TEST_F(PreferencesValues, TheMaximumLineSetsTheBarsMaximum) {
    // 800 keeps the speed at 100; 50 pulls it down to 50; 0 and a line that is no number give 0
    // and 0; -5 is ignored, leaving the default maximum of 500 and speed 100.
    const struct {
        const char* line;
        int maximum;
        int speed;
    } cases[] = {{"800", 800, 100}, {"50", 50, 50}, {"0", 0, 0}, {"-5", 500, 100}, {"abc", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Five one-letter head lines put c.line sixth, and no options follow.
        WriteFileBytes(path(), std::string("e\r\nr\r\nd\r\nt\r\ns\r\n") + c.line + "\r\n");
        prefs::PreferenceStrings strings;
        LaunchSettings settings;
        int maximum = launch::kDefaultCpuSpeedMaximum;
        ASSERT_TRUE(prefs::ReadPreferences(path(), strings, settings, maximum).value());
        EXPECT_EQ(maximum, c.maximum);
        EXPECT_EQ(settings.cpuSpeed, c.speed);
    }
}

TEST_F(PreferencesValues, WithoutEmulatorNothingIsWritten) {
    prefs::PreferenceStrings strings;
    const platform::Status written = prefs::WritePreferences(path(), strings, LaunchSettings(), 500);
    ASSERT_FALSE(written.ok());
    // The write is refused before any file is opened, so the path stays absent.
    EXPECT_EQ(written.failure().message, QString::fromUtf8(launch::kNoEmulatorMessage));
    EXPECT_FALSE(FileBytes(path()).has_value());
}

}  // namespace
