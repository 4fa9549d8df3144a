// Where Pelarune.dat (and the INI file beside it) live: beside the program
// when its folder is writable, else in the user's configuration folder, made
// at the first write; reading follows the same choice. The probe runs as an
// ordinary user from a folder of this test's.
#include "program_runner.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

using testing_support::ProgramResult;
using testing_support::ProgramRunner;

QString Q(const char* text) { return QString::fromUtf8(text); }

constexpr char kEmulator[] = "/msx/fmsx-dos.exe";

struct Location {
    const char* name;
    bool programFolderWritable;
    bool besideTheProgram;
    bool installed = false;  // the install's data folder beside the program's
};

void PrintTo(const Location& location, std::ostream* os) { *os << location.name; }

class PreferencesLocation : public testing::TestWithParam<Location> {};

TEST_P(PreferencesLocation, WrittenAndReadBackInOnePlace) {
    const Location& location = GetParam();
    ProgramRunner runner(Q(PELARUNE_PROBE), location.programFolderWritable);
    ASSERT_TRUE(runner.ok());
    if (location.installed) {
        ASSERT_TRUE(ProgramRunner::makeFolder(runner.programFolder() + Q("/../share/pelarune")));
    }
    const QString beside = QDir(runner.programFolder()).filePath(Q("Pelarune.dat"));
    const QString userFolder = QDir(runner.configFolder()).filePath(Q("pelarune"));
    const QString inUserFolder = QDir(userFolder).filePath(Q("Pelarune.dat"));
    const QString expected = location.besideTheProgram ? beside : inUserFolder;
    const QString other = location.besideTheProgram ? inUserFolder : beside;

    // Nothing is made before the first write.
    const ProgramResult first = runner.run({});
    ASSERT_FALSE(first.crashedOrTimedOut) << first.err.toStdString();
    EXPECT_EQ(first.out, Q("file %1\nread \n").arg(expected));
    EXPECT_FALSE(QFile::exists(userFolder));

    const ProgramResult write = runner.run({Q(kEmulator)});
    ASSERT_FALSE(write.crashedOrTimedOut) << write.err.toStdString();
    EXPECT_EQ(write.out, Q("file %1\nread \nini written\nmessage 設定しました。\n").arg(expected));
    QFile written(expected);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << expected.toStdString();
    EXPECT_TRUE(written.readAll().startsWith(QByteArray(kEmulator) + "\r\n"));
    EXPECT_FALSE(QFile::exists(other));
    const QSettings ini(QFileInfo(expected).dir().filePath(Q("Pelarune.ini")), QSettings::IniFormat);
    EXPECT_EQ(ini.value(Q("probe")).toString(), Q("written"));

    const ProgramResult read = runner.run({});
    ASSERT_FALSE(read.crashedOrTimedOut) << read.err.toStdString();
    EXPECT_EQ(read.out, Q("file %1\nread %2\n").arg(expected, Q(kEmulator)));
}

INSTANTIATE_TEST_SUITE_P(ProgramFolder, PreferencesLocation,
                         testing::Values(Location{"Writable", true, true}, Location{"ReadOnly", false, false},
                                         // Writable as for root, yet an installed program's folder.
                                         Location{"InstalledAndWritable", true, false, true}),
                         [](const testing::TestParamInfo<Location>& param) { return std::string(param.param.name); });

// A copied folder the user cannot write (a CD) with the file beside the
// program: read from there until the user's folder has its own.
TEST(PreferencesLocation, AReadOnlyFolderWithTheFileIsReadAndWritesGoToTheUsersFolder) {
    ProgramRunner runner(Q(PELARUNE_PROBE), true);
    ASSERT_TRUE(runner.ok());
    const QString beside = QDir(runner.programFolder()).filePath(Q("Pelarune.dat"));
    ASSERT_TRUE(ProgramRunner::writeFile(beside, "/cd/fmsx-dos.exe\r\n\r\n\r\n\r\n\r\n500\r\n"));
    ASSERT_TRUE(QFile::setPermissions(runner.programFolder(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                                   QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    const QString inUserFolder = QDir(runner.configFolder()).filePath(Q("pelarune/Pelarune.dat"));

    const ProgramResult first = runner.run({});
    ASSERT_FALSE(first.crashedOrTimedOut) << first.err.toStdString();
    EXPECT_EQ(first.out, Q("file %1\nread /cd/fmsx-dos.exe\n").arg(inUserFolder));

    const ProgramResult write = runner.run({Q(kEmulator)});
    ASSERT_FALSE(write.crashedOrTimedOut) << write.err.toStdString();
    EXPECT_TRUE(write.out.endsWith(Q("ini written\nmessage 設定しました。\n"))) << write.out.toStdString();
    const ProgramResult read = runner.run({});
    EXPECT_EQ(read.out, Q("file %1\nread %2\n").arg(inUserFolder, Q(kEmulator)));
}

}  // namespace
