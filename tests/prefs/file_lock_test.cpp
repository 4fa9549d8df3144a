// Copies of the program at once: each one's change to our own files stays,
// they wait for one another, and a copy that never lets go is reported.
#include "prefs/file_lock.h"
#include "prefs/ini_file.h"
#include "prefs/program_settings.h"
#include "prefs/recent_images.h"
#include "support/scripted_services.h"  // QString in failure messages
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using prefs::ImageKind;

QString Q(const char* text) { return QString::fromUtf8(text); }

// Copies of the writer, each started and waiting; go() lets all of them write
// at the same moment.
class Copies {
public:
    void start(const QStringList& arguments) {
        auto& process = processes_.emplace_back(std::make_unique<QProcess>());
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(Q(PELARUNE_CONCURRENT_WRITER), arguments);
    }
    // Whether every copy is waiting for its go.
    bool ready() {
        for (const auto& process : processes_) {
            if (!process->waitForReadyRead(20000) || !process->readLine().startsWith("ready")) return false;
        }
        return true;
    }
    void go() {
        // QProcess writes only when asked to wait for it.
        for (const auto& process : processes_) process->write("go\n");
        for (const auto& process : processes_) process->waitForBytesWritten(20000);
    }
    // How many copies ended with their write done.
    int succeeded() {
        int count = 0;
        for (const auto& process : processes_) {
            if (process->waitForFinished(30000) && process->exitStatus() == QProcess::NormalExit &&
                process->exitCode() == 0) {
                ++count;
            }
        }
        return count;
    }
    QProcess& first() { return *processes_.front(); }

private:
    std::vector<std::unique_ptr<QProcess>> processes_;
};

QStringList Sorted(QStringList list) {
    list.sort();
    return list;
}

// Eight Runs at once, each with its own medium: every one is in the lists,
// and what the user wrote by hand stays. Run a few times, since a lost
// change shows in most rounds but not in all.
TEST(FileLock, EightRunsAtOnceKeepEveryImage) {
    const struct {
        const char* name;
        int cartridges;
        int disks;
    } cases[] = {{"eight cartridges", 8, 0}, {"four cartridges and four disks", 4, 4}};
    const std::string handWritten = "; mine\n[DosEnvironment]\nStartMode=direct\n";
    for (const auto& c : cases) {
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(testing::Message() << c.name << ", round " << round);
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QString preferences = dir.filePath(Q("Pelarune.dat"));
            testing_support::WriteFileBytes(prefs::ProgramSettingsPath(preferences), handWritten);
            Copies copies;
            QStringList cartridges, disks;
            for (int i = 0; i < c.cartridges + c.disks; ++i) {
                const bool disk = i >= c.cartridges;
                const QString image = Q("/media/%1 %2").arg(disk ? Q("disk") : Q("cartridge")).arg(i);
                (disk ? disks : cartridges).append(image);
                copies.start({Q("recent"), preferences, disk ? Q("disk") : Q("cartridge"), image});
            }
            ASSERT_TRUE(copies.ready());
            copies.go();
            EXPECT_EQ(copies.succeeded(), c.cartridges + c.disks);
            EXPECT_EQ(Sorted(prefs::RecentImages(preferences, ImageKind::Cartridge)), Sorted(cartridges));
            EXPECT_EQ(Sorted(prefs::RecentImages(preferences, ImageKind::Disk)), Sorted(disks));
            const std::string text = testing_support::FileBytes(prefs::ProgramSettingsPath(preferences)).value_or("");
            EXPECT_EQ(text.substr(0, handWritten.size()), handWritten);
            // The lock file goes with the last copy.
            EXPECT_FALSE(QFile::exists(prefs::FileLockPath(prefs::ProgramSettingsPath(preferences))));
        }
    }
}

// Changes one after another by copies at once: not one is lost.
TEST(FileLock, NoChangeIsLostBetweenCopies) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString preferences = dir.filePath(Q("Pelarune.dat"));
    constexpr int kCopies = 8, kTimes = 5;
    Copies copies;
    for (int i = 0; i < kCopies; ++i) copies.start({Q("count"), preferences, QString::number(kTimes)});
    ASSERT_TRUE(copies.ready());
    copies.go();
    EXPECT_EQ(copies.succeeded(), kCopies);
    const std::string text = testing_support::FileBytes(prefs::ProgramSettingsPath(preferences)).value_or("");
    EXPECT_EQ(prefs::IniValue(text, Q("Test/Count")), QStringList{QString::number(kCopies * kTimes)});
}

// The make-default command writes Pelarune.dat only once the copy holding
// its lock is done.
TEST(FileLock, MakingTheDefaultWaitsForTheCopyHoldingTheLock) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString preferences = dir.filePath(Q("Pelarune.dat"));
    QLockFile held(prefs::FileLockPath(preferences));
    ASSERT_TRUE(held.tryLock(0));

    Copies copies;
    copies.start({Q("default"), preferences, Q("/emu/fmsx-dos.exe")});
    ASSERT_TRUE(copies.ready());
    copies.go();
    // Time enough for the write, were it not waiting.
    EXPECT_FALSE(copies.first().waitForFinished(500));
    EXPECT_FALSE(QFile::exists(preferences));

    held.unlock();
    EXPECT_EQ(copies.succeeded(), 1);
    const std::string written = testing_support::FileBytes(preferences).value_or("");
    EXPECT_EQ(written.rfind("/emu/fmsx-dos.exe", 0), 0u) << written;
}

// A copy that holds the lock and never lets go: after the wait, nothing is
// changed and the user is told why.
TEST(FileLock, GivesUpAfterItsWaitWithTheReason) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(Q("Pelarune.ini"));
    QLockFile held(prefs::FileLockPath(file));
    ASSERT_TRUE(held.tryLock(0));

    bool edited = false;
    const platform::Status status = prefs::UnderFileLock(
        file, [&] { edited = true; return platform::Status(); }, std::chrono::milliseconds(300));
    EXPECT_FALSE(edited);
    ASSERT_FALSE(status.ok());
    EXPECT_TRUE(status.failure().message.startsWith(file)) << status.failure().message.toStdString();
    EXPECT_TRUE(status.failure().reason.contains(Q("ほかのPelaruneがこのファイルを書き換えている最中"))) << status;

    held.unlock();
    EXPECT_TRUE(prefs::UnderFileLock(file, [&] { edited = true; return platform::Status(); }).ok());
    EXPECT_TRUE(edited);
}

// Copies that reach one file through different links share one lock: the
// one beside the file the links resolve to.
TEST(FileLock, LinksToOneFileShareItsLock) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir root(dir.path());
    ASSERT_TRUE(root.mkpath(Q("store")) && root.mkpath(Q("config/pelarune")) && root.mkpath(Q("portable")));
    testing_support::WriteFileBytes(root.filePath(Q("store/Pelarune.ini")), "");
    ASSERT_TRUE(QFile::link(Q("../../store/Pelarune.ini"), root.filePath(Q("config/pelarune/Pelarune.ini"))));
    ASSERT_TRUE(QFile::link(root.filePath(Q("store/Pelarune.ini")), root.filePath(Q("portable/Pelarune.ini"))));
    // A folder reached through a link, with the file not made yet.
    ASSERT_TRUE(QFile::link(Q("store"), root.filePath(Q("linked"))));

    const QString real = QDir(root.canonicalPath()).filePath(Q("store/Pelarune.ini.lock"));
    EXPECT_EQ(prefs::FileLockPath(root.filePath(Q("config/pelarune/Pelarune.ini"))), real);
    EXPECT_EQ(prefs::FileLockPath(root.filePath(Q("portable/Pelarune.ini"))), real);
    EXPECT_EQ(prefs::FileLockPath(root.filePath(Q("linked/Pelarune.dat"))),
              QDir(root.canonicalPath()).filePath(Q("store/Pelarune.dat.lock")));
    // A dangling link: the lock goes where the write creates the file.
    ASSERT_TRUE(QFile::link(Q("../store/Pelarune.new"), root.filePath(Q("portable/Pelarune.new"))));
    EXPECT_EQ(prefs::FileLockPath(root.filePath(Q("portable/Pelarune.new"))),
              QDir(root.canonicalPath()).filePath(Q("store/Pelarune.new.lock")));
}

}  // namespace
