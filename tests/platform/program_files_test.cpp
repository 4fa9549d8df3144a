// The manual and other data files: beside the executable first, else where
// the install put them.
#include "platform/program_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// <prefix>/bin/pelarune finds its data in <prefix>/share/pelarune.
TEST(ProgramFiles, InstalledDataFolderFollowsTheInstallLayout) {
#ifdef _WIN32
    // On Windows, the data folder is the executable's folder itself.
    EXPECT_EQ(platform::InstalledDataFolder(QStringLiteral("C:/Pelarune")), QStringLiteral("C:/Pelarune"));
#else
    // Elsewhere, the bin folder's parent gets a share folder named for the program. /usr/bin
    // therefore gives /usr/share/pelarune.
    EXPECT_EQ(platform::InstalledDataFolder(QStringLiteral("/usr/bin")), QStringLiteral("/usr/share/pelarune"));
    EXPECT_EQ(platform::InstalledDataFolder(QStringLiteral("/opt/x/bin")), QStringLiteral("/opt/x/share/pelarune"));
#endif
}

TEST(ProgramFiles, BesideTheExecutableFirstThenInstalledThenBeside) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString bin = dir.filePath(QStringLiteral("bin"));
    const QString data = platform::InstalledDataFolder(bin);
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QDir().mkpath(data));
    const QString beside = QDir(bin).filePath(QStringLiteral("Pelarune.html"));
    const QString installed = QDir(data).filePath(QStringLiteral("Pelarune.html"));
    // Creates an empty file and reports whether it could be opened for writing.
    const auto touch = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly);
    };

    // With neither file present, the path beside the executable is returned.
    EXPECT_EQ(platform::ProgramDataFile(bin, QStringLiteral("Pelarune.html")), beside);  // neither: name the copied place
    // On Windows both places are the same folder, so the installed-only step is skipped there.
    if (installed != beside) {
        ASSERT_TRUE(touch(installed));
        EXPECT_EQ(platform::ProgramDataFile(bin, QStringLiteral("Pelarune.html")), installed);
    }
    // Once both exist, the file beside the executable wins.
    ASSERT_TRUE(touch(beside));
    EXPECT_EQ(platform::ProgramDataFile(bin, QStringLiteral("Pelarune.html")), beside);
}

}  // namespace
