/*
 * Tests the cache behind DosBoxIdentityOf, which runs a DOSBox program with -version and
 * classifies its answer. The fixture points XDG_CACHE_HOME at a temporary folder and writes a
 * shell script in the program's place. The script appends a line to calls.txt each time it runs
 * and prints a chosen version line, so counting lines shows how often the program was asked. The
 * tests show which changes to the file cause a new question, that answers with no version are not
 * kept, and that a cache file of nonsense is passed over and replaced.
 */
#include "launch/dosbox_session.h"
#include "launch/program_answers.h"
#include "support/test_files.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using launch::DosBoxFlavour;
using testing_support::WriteFileBytes;

// A DOSBox stand-in that answers -version with `version` and notes each
// question in calls.txt beside it.
class DosBoxFlavourCache : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        savedCache = qgetenv("XDG_CACHE_HOME");
        // The answers file is placed under XDG_CACHE_HOME, so each test starts with no cached
        // answers; TearDown puts the saved value back.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath("cache")));
        program = dir.filePath("dosbox");
    }
    void TearDown() override { qputenv("XDG_CACHE_HOME", savedCache); }

    void writeProgram(const std::string& version) {
        WriteFileBytes(program, "#!/bin/sh\necho asked >> '" + dir.filePath("calls.txt").toStdString() +
                                    "'\necho '" + version + "'\n");
        // Owner read, write and execute are enough for the test process to run the script.
        QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    int calls() const {
        QFile file(dir.filePath("calls.txt"));
        // Gives 0 while calls.txt does not exist yet, that is, before the first question.
        return file.open(QIODevice::ReadOnly) ? static_cast<int>(file.readAll().count('\n')) : 0;
    }

    QTemporaryDir dir;
    QByteArray savedCache;
    QString program;
};

TEST_F(DosBoxFlavourCache, AProgramIsAskedOnceUntilItChanges) {
    writeProgram("DOSBox Staging, version 0.81.0");
    EXPECT_EQ(launch::DosBoxIdentityOf(program).flavour, DosBoxFlavour::Staging);
    EXPECT_EQ(launch::DosBoxIdentityOf(program).flavour, DosBoxFlavour::Staging);
    // The second lookup is answered from the cache, so the script ran once.
    EXPECT_EQ(calls(), 1);

    // The same size, only a newer time: asked again.
    const auto modified = std::filesystem::last_write_time(program.toStdString());
    // The size stays the same and only the modification time moves, by one nanosecond, so the
    // cache key must include the time at full resolution.
    std::filesystem::last_write_time(program.toStdString(), modified + std::chrono::nanoseconds(1));
    EXPECT_EQ(launch::DosBoxIdentityOf(program).flavour, DosBoxFlavour::Staging);
    EXPECT_EQ(calls(), 2);

    // Another build in its place.
    writeProgram("DOSBox-X version 2024.03.01 SDL2");
    // A new script with a different answer is asked once and then cached again.
    EXPECT_EQ(launch::DosBoxIdentityOf(program).flavour, DosBoxFlavour::X);
    EXPECT_EQ(launch::DosBoxIdentityOf(program).flavour, DosBoxFlavour::X);
    EXPECT_EQ(calls(), 3);

    // Through a link the program is the same file.
    ASSERT_TRUE(QFile::link(program, dir.filePath("dosbox link")));
    EXPECT_EQ(launch::DosBoxIdentityOf(dir.filePath("dosbox link")).flavour, DosBoxFlavour::X);
    // The lookup through a link reuses the cached answer of the file it points to, so the count
    // stays at 3.
    EXPECT_EQ(calls(), 3);
}

// An answer that names no version (an error in place of one) tells
// nothing to keep: the next Run asks again.
TEST_F(DosBoxFlavourCache, AnAnswerNamingNoVersionIsNotKept) {
    writeProgram("dosbox: error while loading shared libraries: libSDL2-2.0.so.0");
    // An answer with no version falls back to the Classic flavour with an empty version.
    EXPECT_EQ(launch::DosBoxIdentityOf(program).flavour, DosBoxFlavour::Classic);
    EXPECT_EQ(launch::DosBoxIdentityOf(program).version, "");
    // Two lookups ran the script twice, because the versionless answer was not stored.
    EXPECT_EQ(calls(), 2);
    writeProgram("DOSBox-X version 2024.03.01 SDL2");
    EXPECT_EQ(launch::DosBoxIdentityOf(program).version, "2024.03.01");
    EXPECT_EQ(launch::DosBoxIdentityOf(program).version, "2024.03.01");
    // Once a version is named it is kept: two more lookups, one more run.
    EXPECT_EQ(calls(), 3);
}

TEST_F(DosBoxFlavourCache, ACacheThatMakesNoSenseIsAskedPastAndMended) {
    const QString cache = launch::ProgramAnswersFile("dosbox-versions");
    const std::string garbage[] = {
        std::string("\0\xff\x01 binary\n", 11),
        "x\ty\tstaging\t" + program.toStdString() + "\n",  // size and time not numbers
        "10\t20\n",                                         // too few fields
    };
    for (const std::string& bytes : garbage) {
        SCOPED_TRACE(bytes);
        writeProgram("DOSBox version 0.74-3, copyright 2002-2019 DOSBox Team.");
        // create_directories returns false when the folder already exists, hence the check for the
        // folder as the alternative.
        ASSERT_TRUE(std::filesystem::create_directories(std::filesystem::path(cache.toStdString()).parent_path()) ||
                    QFile::exists(QFileInfo(cache).path()));
        WriteFileBytes(cache, bytes);
        const int before = calls();
        EXPECT_EQ(launch::DosBoxIdentityOf(program).flavour, DosBoxFlavour::Classic);
        EXPECT_EQ(launch::DosBoxIdentityOf(program).flavour, DosBoxFlavour::Classic);
        // Each kind of nonsense costs one run; the second lookup is answered from the cache again,
        // so the file was rewritten with a readable entry.
        EXPECT_EQ(calls(), before + 1);
    }
}

}  // namespace
