/*
 * Checks what a Run does, both with an emulator started directly and through DOSBox, against
 * scripted platform services that record starts, questions, messages and current directories
 * instead of showing them. A direct Run writes Pelarune.tmp beside the emulator and starts it
 * there. A DOSBox Run builds a staging folder under the runtime directory: links for C: and D:, a
 * generated configuration, a pid record and a media record. RemoveUnusedStagingFolders later
 * removes those folders and moves what the emulator made beside the media or into the kept folder.
 * Services() is one shared object, so each looping test resets it and calls TearDown then SetUp
 * per case. Later tests cover RunSession timing, two Runs at once, and the question asked when a
 * running DOSBox still holds an image.
 */
#include "launch/companion_files.h"
#include "launch/run.h"
#include "support/run_to_outcome.h"
#include "launch/staging.h"
#include "platform/bytes.h"
#include "platform/processes.h"
#include "support/scoped_env.h"
#include "support/scripted_services.h"
#include "support/test_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QFile>
#include <QFileDevice>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <latch>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using testing_support::FileBytes;
using testing_support::AskTheUser;
using testing_support::Services;
using testing_support::WriteFileBytes;

// A direct start mode whose two other members are left empty; tests that must not go through
// DOSBox pass this instead of the fixture's environment.
const launch::DosEnvironment kDirect{launch::StartMode::Direct, {}, {}};

// What the user is told of a Run that started nothing. Only the window or the
// command line shows it: Run itself neither beeps nor shows a message.
QString Said(const launch::RunOutcome& outcome) {
    // Calling Said also asserts that Run itself stayed silent, so every test that reads a message
    // checks that as a side effect.
    EXPECT_EQ(Services().beeps, 0);
    EXPECT_TRUE(Services().messages.empty());
    // A started outcome gives an empty string rather than reading status.failure(), so callers can
    // use contains() or startsWith() on any outcome.
    return outcome.started() ? QString() : outcome.status.failure().message;
}

// A start mode that needs fMSX refuses without its location, and says
// whether openMSX is there to run instead; the words are the caller's.
TEST(Run, WithoutEmulatorIsRefusedAndStartsNothing) {
    // PATH is replaced by an empty temporary folder, so only what this test puts there can be
    // found as openmsx.
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const testing_support::ScopedEnv path("PATH", QFile::encodeName(bin.path()));
    const QString before = QDir::currentPath();
    // The false pass must come first: the true pass writes openmsx into the same bin folder, and
    // it stays there.
    for (const bool openmsxInstalled : {false, true}) {
        SCOPED_TRACE(openmsxInstalled);
        // Services() outlives the pass, so its counters are cleared before each one.
        Services().messages.clear();
        Services().beeps = 0;
        if (openmsxInstalled) {
            WriteFileBytes(bin.path() + "/openmsx", "#!/bin/sh\n");
            // Owner read and execute only, enough for a PATH search to count it as a program.
            QFile::setPermissions(bin.path() + "/openmsx", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        // The empty emulator path is what makes the Run refuse with NoEmulator before anything is
        // written.
        const launch::RunOutcome outcome = testing_support::RunToOutcome("", {}, kDirect, Services(), AskTheUser);
        EXPECT_FALSE(outcome.started());
        EXPECT_FALSE(outcome.responseWritten);
        EXPECT_EQ(outcome.problem, launch::RunProblem::NoEmulator);
        EXPECT_EQ(outcome.openMsxFound, openmsxInstalled);
        EXPECT_TRUE(Services().starts.empty());
        EXPECT_TRUE(Services().currentDirectories.empty());
        // The response file must not appear in the current directory either, so a refused Run
        // writes nothing anywhere.
        EXPECT_FALSE(QFile::exists(before + "/Pelarune.tmp"));
    }
}

// The emulator file is never created; with scripted services nothing is really started, so only
// the folder it names matters.
TEST(Run, WritesResponseFileThenStartsEmulatorInItsFolder) {
    QTemporaryDir dir;
    launch::LaunchSettings settings;
    settings.cpuSpeed = 150;
    const std::string emulator = platform::ToBytes(dir.path() + "/fmsx-dos.exe");
    const launch::RunOutcome outcome = testing_support::RunToOutcome(emulator, settings, kDirect, Services(), AskTheUser);
    EXPECT_TRUE(outcome.started());

    const std::string file = FileBytes(dir.path() + "/Pelarune.tmp").value_or("<missing>");
    // rfind with position 0 is a starts-with test: the file opens with -msx2 and -ifreq 60, then
    // the -cpuspeed 150 taken from settings, each line ending in CRLF.
    EXPECT_EQ(file.rfind("-msx2\r\n-ifreq 60\r\n-cpuspeed 150\r\n", 0), 0u) << file;
    ASSERT_EQ(Services().starts.size(), 1u);
    EXPECT_EQ(Services().starts[0].program, dir.path() + "/fmsx-dos.exe");
    // The response file is passed by a relative name, which only works because the working
    // directory below is the emulator's own folder.
    EXPECT_EQ(Services().starts[0].arguments, QStringList{"@Pelarune.tmp"});
    // For a direct start the working directory carries a trailing slash.
    EXPECT_EQ(Services().starts[0].workingDirectory, dir.path() + "/");
    ASSERT_EQ(Services().currentDirectories.size(), 1u);
    EXPECT_EQ(Services().currentDirectories[0], dir.path() + "/");
    EXPECT_EQ(Services().beeps, 0);
    EXPECT_TRUE(Services().messages.empty());
    // responseWritten is what the window uses to treat the mapper values as written.
    EXPECT_TRUE(outcome.responseWritten) << "the mappers are now the type they were written as";
}

TEST(Run, UnwritableFolderIsReportedAndStartsNothing) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/ro";
    ASSERT_TRUE(QDir().mkdir(folder));
    // Owner read and execute only: the folder can be listed but not written.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Root bypasses permission bits, so whether the folder really refuses writes is probed rather
    // than assumed.
    const bool writable = QFile(folder + "/probe").open(QIODevice::WriteOnly);  // root ignores permissions
    if (writable) {
        QFile::remove(folder + "/probe");
        // When the probe succeeded the mode is put back and a folder that does not exist is used
        // instead, which fails the write for root as well.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // A folder that does not exist fails the same way for root too.
    }
    const QString target = writable ? dir.path() + "/missing" : folder;
    const launch::RunOutcome outcome =
        testing_support::RunToOutcome(platform::ToBytes(target + "/fmsx-dos.exe"), {}, kDirect, Services(), AskTheUser);
    ASSERT_FALSE(outcome.started());
    // The failure message must name the full path of the response file it could not write.
    EXPECT_TRUE(Said(outcome).contains(target + "/Pelarune.tmp")) << Said(outcome).toStdString();
    EXPECT_TRUE(Services().starts.empty());
    EXPECT_FALSE(outcome.responseWritten) << "a failed write changes nothing in the window";
    // Write permission is restored so QTemporaryDir can remove the tree on destruction.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(Run, FailedStartIsReported) {
    QTemporaryDir dir;
    // failStart makes the scripted start fail after the response file is already written, which is
    // why responseWritten stays true below.
    Services().failStart = true;
    const launch::RunOutcome outcome =
        testing_support::RunToOutcome(platform::ToBytes(dir.path() + "/fmsx-dos.exe"), {}, kDirect, Services(), AskTheUser);
    ASSERT_FALSE(outcome.started());
    EXPECT_TRUE(outcome.responseWritten);
    EXPECT_TRUE(Said(outcome).contains(dir.path() + "/fmsx-dos.exe"));
}

// Run through DOSBox with the desktop scripted: what is made, written and
// started, and what stays behind.
class RunThroughDosBox : public testing::Test {
public:
    void SetUp() override {
        // emplace destroys any previous temporary directory and makes a new one, so the looping
        // tests that call TearDown then SetUp get a fresh tree each time.
        temp.emplace();
        ASSERT_TRUE(temp->isValid());
        top = temp->path();
        // Non-ASCII names with spaces make every path go through quoting and byte-encoding in the
        // DOSBox arguments and the links.
        emulatorFolder = top + QString::fromUtf8("/エミュ フォルダ");
        ASSERT_TRUE(QDir().mkpath(emulatorFolder));
        ASSERT_TRUE(QDir().mkpath(top + "/bin"));
        emulator = emulatorFolder + "/fmsx-dos.exe";
        // The emulator file starts with the bytes MZ; the direct-start test at the end relies on
        // the system refusing such a file.
        WriteFileBytes(emulator, "MZ an MS-DOS program");
        disk = top + QString::fromUtf8("/ディスク 1.dsk");
        WriteFileBytes(disk, "disk image");
        cartridge = top + QString::fromUtf8("/カートリッジ.rom");
        WriteFileBytes(cartridge, "cartridge");
        dos.dosboxProgram = top + "/bin/dosbox";
        WriteFileBytes(dos.dosboxProgram, "#!/bin/sh\n");
        // The staging root lives under XDG_RUNTIME_DIR, which points here, so stagingRoot() is
        // runtime + /pelarune.
        runtime = top + "/runtime";
        ASSERT_TRUE(QDir().mkpath(runtime));
        runtimeEnv.emplace("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        // XDG_DATA_HOME decides where keptFolder() ends up: data/pelarune/kept under the test's
        // tree.
        dataEnv.emplace("XDG_DATA_HOME", QFile::encodeName(top + "/data"));
        // DOSBox's answers to -version are kept here, not in the user's cache.
        cacheEnv.emplace("XDG_CACHE_HOME", QFile::encodeName(top + "/cache"));
        // A Run can change the process's current directory, so the one in force before the test is
        // saved for TearDown.
        previousDir = QDir::currentPath();
        settings = {};
        // Drive A and cartridge slot 1 are the two media, which is why the media record holds two
        // entries.
        settings.driveA = disk;
        settings.cartridge1 = cartridge;
    }
    void TearDown() override {
        // Each ScopedEnv puts its variable back when reset, undoing SetUp's values and any qputenv
        // a case made on the same variable.
        cacheEnv.reset();
        dataEnv.reset();
        runtimeEnv.reset();
        QDir::setCurrent(previousDir);
    }

    bool run() {
        // The outcome is stored in the fixture so Said(outcome) can read the message after run()
        // returns only the started flag.
        outcome = testing_support::RunToOutcome(platform::ToBytes(emulator), settings, dos, Services(), AskTheUser);
        return outcome.started();
    }
    QString stagingRoot() const { return runtime + "/pelarune"; }
    QString keptFolder() const { return top + "/data/pelarune/kept"; }
    QStringList runFolders() const {
        // Hidden is included so a staging folder with a dot name is counted too.
        return QDir(stagingRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    // The id of a process that has ended and been reaped.
    static qint64 EndedPid() {
        // Starts /bin/true and waits for it; waitForFinished reaps the child, so the returned id
        // names a process that has ended.
        QProcess process;
        process.start(QStringLiteral("/bin/true"), {});
        const qint64 pid = process.processId();
        process.waitForFinished();
        return pid;
    }

    // Why the plan for the settings now says Pelarune.tmp cannot be updated
    // (the Run preview shows it); empty when it can.
    QString responseFileProblem() const {
        // Plans the Run the way the preview does, against the test's staging root, without writing
        // or starting anything.
        const launch::PlannedRun plan =
            launch::MakeRunPlan(platform::ToBytes(emulator), settings, dos, {false, stagingRoot(), "preview"});
        // When planning itself fails, its failure message is returned instead, so the result is
        // non-empty in both kinds of trouble.
        return plan ? plan->responseFileProblem : plan.failure().message;
    }
    // Pelarune.tmp beside the emulator cannot be written: the preview says
    // so, a Run through DOSBox goes on with its own copy on D:, a direct Run
    // still fails.
    void expectRunsWithoutPelaruneTmpBesideTheEmulator() {
        // The preview must report a problem before the Run is tried.
        EXPECT_FALSE(responseFileProblem().isEmpty());
        // A fresh Services() so starts counts only what happens in this helper.
        Services() = testing_support::ScriptedServices();
        // With an ended pid, the folder made here holds no disk, so the direct Run below is not
        // asked about a running DOSBox.
        Services().startedPid = EndedPid();  // its disk is free for the direct Run below
        ASSERT_TRUE(run()) << Said(outcome).toStdString();
        EXPECT_EQ(Services().starts.size(), 1u);
        EXPECT_TRUE(outcome.responseWritten) << "the emulator got the settings";
        ASSERT_EQ(runFolders().size(), 1);
        // The run's own copy on D: carries the settings even though the one beside the emulator
        // could not be written.
        const std::string copy = FileBytes(stagingRoot() + "/" + runFolders()[0] + "/D/PELARUNE.TMP").value_or("");
        EXPECT_NE(copy.find("-diska \"D:\\DISKA.DSK\""), std::string::npos) << copy;

        // The direct Run has no D: copy to fall back on, so it must fail with the write error.
        const launch::RunOutcome direct = testing_support::RunToOutcome(platform::ToBytes(emulator), settings, kDirect, Services(), AskTheUser);
        EXPECT_FALSE(direct.started());
        EXPECT_TRUE(Said(direct).contains(QString::fromUtf8("Pelarune.tmp に書き込めませんでした")))
            << Said(direct).toStdString();
        // Still one start: the refused direct Run added none.
        EXPECT_EQ(Services().starts.size(), 1u);
    }

    // Held in an optional so SetUp can replace the whole temporary tree.
    std::optional<QTemporaryDir> temp;  // made anew by each SetUp
    QString top;
    QString emulatorFolder, emulator, disk, cartridge, runtime, previousDir;
    // Optional so each ScopedEnv can be reset in TearDown and made again in SetUp.
    std::optional<testing_support::ScopedEnv> runtimeEnv, dataEnv, cacheEnv;
    launch::DosEnvironment dos;
    launch::LaunchSettings settings;
    launch::RunOutcome outcome;
};

TEST_F(RunThroughDosBox, MakesTheStagingFolderWritesTheResponseFileAndStartsDosBox) {
    // Files beside the cartridge under its name: only those DOS can name go along.
    WriteFileBytes(top + QString::fromUtf8("/カートリッジ.sav"), "battery RAM");
    // A four-letter extension has no DOS name, so this file is not staged.
    WriteFileBytes(top + QString::fromUtf8("/カートリッジ.state"), "too long an extension");
    // A different base name is not the cartridge's companion.
    WriteFileBytes(top + QString::fromUtf8("/カートリッジ (2).sav"), "another name");
    // The test's own pid stands as DOSBox, so the recorded process counts as running and nothing
    // sweeps the folder during the test.
    Services().startedPid = QCoreApplication::applicationPid();  // runs as long as the test
    ASSERT_TRUE(run());
    EXPECT_EQ(Services().beeps, 0);
    EXPECT_TRUE(Services().messages.empty());

    const QStringList folders = runFolders();
    ASSERT_EQ(folders.size(), 1);
    const QString staging = stagingRoot() + "/" + folders[0];
    ASSERT_EQ(Services().starts.size(), 1u);
    EXPECT_EQ(Services().starts[0].program, dos.dosboxProgram);
    // DOSBox reads the user's configuration without its autoexec, then the generated one; unmounts
    // C and D first, mounts the staging links, and runs the emulator with the D: copy of the
    // response file, pausing on an error level of 1 or more.
    EXPECT_EQ(Services().starts[0].arguments,
              QStringList({"-userconf", "-noautoexec", "-conf", staging + "/dosbox.conf", "-c", "MOUNT -u C", "-c", "MOUNT -u D",
                           "-c", "MOUNT C \"" + staging + "/C\"", "-c", "MOUNT D \"" + staging + "/D\"", "-c", "C:",
                           "-c", "ECHO fMSX>D:\\STARTED.TXT", "-c", "fmsx-dos.exe @D:\\PELARUNE.TMP", "-c", "IF ERRORLEVEL 1 PAUSE", "-c", "EXIT"}));
    // Unlike the direct start, this working directory has no trailing slash.
    EXPECT_EQ(Services().starts[0].workingDirectory, emulatorFolder);
    EXPECT_EQ(Services().currentDirectories, std::vector<QString>{emulatorFolder});

    // C: is a symbolic link to the emulator's folder, not a copy.
    EXPECT_TRUE(QFileInfo(staging + "/C").isSymLink());
    EXPECT_EQ(QFileInfo(staging + "/C").symLinkTarget(), emulatorFolder);
    EXPECT_EQ(QFileInfo(staging + "/D/DISKA.DSK").symLinkTarget(), disk);
    EXPECT_EQ(QFileInfo(staging + "/D/CART1.ROM").symLinkTarget(), cartridge);
    EXPECT_EQ(QFileInfo(staging + "/D/CART1.SAV").symLinkTarget(), top + QString::fromUtf8("/カートリッジ.sav"));
    // D: holds exactly the staged media and companion under DOS names plus the run's two own
    // files; the .state file and the one with another base name are absent.
    EXPECT_EQ(QDir(staging + "/D").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
              QStringList({"CART1.ROM", "CART1.SAV", "DISKA.DSK", "PELARUNE.TMP", "STARTED.TXT"}));
    EXPECT_EQ(FileBytes(staging + "/dosbox.conf"), launch::GeneratedDosBoxConfig(settings, launch::DosBoxFlavour::Classic, {}));
    // The pid record is the pid, a space and the process start time, so a later reused pid cannot
    // pass for the same process.
    EXPECT_EQ(FileBytes(staging + "/dosbox.pid"), std::to_string(QCoreApplication::applicationPid()) + " " +
                                                       std::to_string(platform::CurrentProcess().start.value()) + "\n")
        << "the process by its id and its start";
    // Two media (disk A and cartridge 1) and one companion, the .sav file.
    const launch::MediaRecord record = launch::ParseMediaRecord(FileBytes(staging + "/media.txt").value_or(""));
    EXPECT_EQ(record.media.size(), 2u);
    ASSERT_EQ(record.companions.size(), 1u);
    EXPECT_EQ(record.companions[0].dosName, "CART1.SAV");
    // 0x0077 masks the group and other bits of Qt's permission flags; all must be clear.
    EXPECT_EQ(QFileInfo(stagingRoot()).permissions() & 0x0077, 0) << "the root is the user's alone";

    const std::string response = FileBytes(emulatorFolder + "/Pelarune.tmp").value_or("<missing>");
    // The two response files must be byte for byte the same.
    EXPECT_EQ(FileBytes(staging + "/D/PELARUNE.TMP"), response) << "the run's own copy";
    // Inside the response file, media are named by their D: paths, quoted.
    EXPECT_NE(response.find("\r\n-diska \"D:\\DISKA.DSK\"\r\n"), std::string::npos) << response;
    EXPECT_NE(response.find("\r\n\"D:\\CART1.ROM\"\r\n"), std::string::npos) << response;
    EXPECT_TRUE(outcome.responseWritten) << "the mapper boxes show what was written";

    // What is written through a link lands in the user's file.
    WriteFileBytes(staging + "/D/DISKA.DSK", "written inside DOSBox");
    EXPECT_EQ(FileBytes(disk), "written inside DOSBox");
    EXPECT_TRUE(QFileInfo(staging + "/C/fmsx-dos.exe").isFile());
}

TEST_F(RunThroughDosBox, TheNextRunAndTheProgramsEndRemoveTheFoldersOfEndedRuns) {
    Services().startedPid = QCoreApplication::applicationPid();
    ASSERT_TRUE(run());
    const QStringList first = runFolders();
    ASSERT_EQ(first.size(), 1);
    // Overwrites the pid record with an ended process, so the next Run's sweep sees the first run
    // as finished.
    WriteFileBytes(stagingRoot() + "/" + first[0] + "/dosbox.pid", std::to_string(EndedPid()) + "\n");

    ASSERT_TRUE(run());
    const QStringList second = runFolders();
    ASSERT_EQ(second.size(), 1);
    // The second Run swept the first folder before making its own, which has a new name.
    EXPECT_NE(second[0], first[0]) << "the first run's DOSBox has ended, so its folder went";

    // A DOSBox that ends at once leaves its folder to the next sweep.
    Services().startedPid = EndedPid();
    // The second run's DOSBox still counts as running and holds the same disk, so the third Run
    // asks; the queued answer lets it go on.
    Services().questionAnswers = {true};  // the second run's DOSBox still has the disk
    ASSERT_TRUE(run());
    EXPECT_EQ(runFolders().size(), 2);

    // At the program's end: the last runs' DOSBox have ended too. Removing a
    // folder removes its links, never what they point at.
    WriteFileBytes(stagingRoot() + "/" + second[0] + "/dosbox.pid", std::to_string(EndedPid()) + "\n");
    // Without arguments the sweep finds its roots from the environment set in SetUp.
    launch::RemoveUnusedStagingFolders();
    EXPECT_TRUE(runFolders().isEmpty());
    EXPECT_EQ(FileBytes(disk), "disk image");
    EXPECT_EQ(FileBytes(cartridge), "cartridge");
    EXPECT_EQ(FileBytes(emulator), "MZ an MS-DOS program");
    // Pelarune.tmp beside the emulator is not the run's, so the sweep leaves it.
    EXPECT_TRUE(QFileInfo::exists(emulatorFolder + "/Pelarune.tmp"));
}

TEST_F(RunThroughDosBox, TheSweepKeepsRunningRunsAndFreshFoldersWithoutARecord) {
    const QString sweepRoot = stagingRoot();
    // Makes a run-named folder with an empty D; a pid record is written only when a pid is given.
    const auto make = [&](const char* name, std::optional<qint64> pid) {
        const QString folder = sweepRoot + "/" + name;
        EXPECT_TRUE(QDir().mkpath(folder + "/D"));
        if (pid) WriteFileBytes(folder + "/dosbox.pid", std::to_string(*pid) + "\n");
        return folder;
    };
    ASSERT_TRUE(QDir().mkpath(sweepRoot));
    // A running pid keeps its folder.
    make("1-1-running", QCoreApplication::applicationPid());
    // An ended pid lets the folder go.
    make("1-2-ended", EndedPid());
    make("1-3-beingrecorded", std::nullopt);
    // An empty pid file, as when the record is still being written, keeps the folder.
    WriteFileBytes(sweepRoot + "/1-3-beingrecorded/dosbox.pid", "");
    // No pid record at all, but the folder is new, so it is kept.
    make("1-4-settingup", std::nullopt);
    for (const char* name : {"1-5-abandoned", "1-6-abandonedgarbled"}) {
        const QString old = make(name, std::nullopt);
        if (QString::fromUtf8(name).endsWith("garbled")) WriteFileBytes(old + "/dosbox.pid", "not a number");
        // Backdating the folder by 25 hours makes a folder without a readable record count as
        // abandoned, so both of these are removed.
        std::filesystem::last_write_time(QFile::encodeName(old).toStdString(),
                                         std::filesystem::file_time_type::clock::now() - std::chrono::hours(25));
    }

    launch::RemoveUnusedStagingFolders(sweepRoot);
    QStringList left = runFolders();
    left.sort();
    EXPECT_EQ(left, QStringList({"1-1-running", "1-3-beingrecorded", "1-4-settingup"}));
}

// The sweep removes only what a run made, and nothing through a link.
TEST_F(RunThroughDosBox, TheSweepTouchesOnlyWhatARunMade) {
    // A folder outside the staging root that stands for the user's own files.
    const auto elsewhere = [this] { return top + QString::fromUtf8("/ユーザーのフォルダ"); };
    struct Case {
        const char* what;
        std::function<void(RunThroughDosBox&, const QString& folder)> arrange;
        bool folderGoes;
        // An empty string means the Run after the sweep must start; otherwise the refusal must
        // contain these words.
        const char* runRefusal;  // what a Run says then ("": it runs)
    };
    const std::vector<Case> cases = {
        {"an ended run's folder", [](RunThroughDosBox&, const QString&) {}, true, ""},
        {"the root is a link to a folder of the user's",
         [&](RunThroughDosBox& t, const QString&) {
             // The real root is moved aside and a symbolic link put in its place, so the sweep
             // must not follow it and a Run must refuse it.
             ASSERT_TRUE(QDir().rename(t.stagingRoot(), elsewhere()));
             ASSERT_TRUE(QFile::link(elsewhere(), t.stagingRoot()));
         },
         false, "シンボリックリンク"},
        {"a folder not named like a run's",
         [](RunThroughDosBox& t, const QString& folder) {
             ASSERT_TRUE(QDir().rename(folder, t.stagingRoot() + "/photos"));
             // Backdated 48 hours so age alone would let it go; the name not matching a run's
             // keeps it.
             std::filesystem::last_write_time(QFile::encodeName(t.stagingRoot() + "/photos").toStdString(),
                                              std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
         },
         false, ""},
        {"a run folder that also holds a file of the user's",
         [](RunThroughDosBox&, const QString& folder) { WriteFileBytes(folder + "/notes.txt", "mine"); }, false, ""},
        {"D is a link to a folder of the user's",
         [&](RunThroughDosBox&, const QString& folder) {
             ASSERT_TRUE(QDir().mkpath(elsewhere()));
             WriteFileBytes(elsewhere() + "/CART1.SAV", "mine");
             ASSERT_TRUE(QDir(folder + "/D").removeRecursively());
             // D: becomes a link to the user's folder, so removing D's contents would delete the
             // user's CART1.SAV.
             ASSERT_TRUE(QFile::link(elsewhere(), folder + "/D"));
         },
         false, ""},
        {"a read-only D with a link to a read-only image",
         [](RunThroughDosBox& t, const QString& folder) {
             ASSERT_TRUE(QFile::setPermissions(t.cartridge, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                                QFileDevice::ReadOther));
             // A read-only D: still goes; the sweep must not change the cartridge's mode while
             // removing the link to it.
             ASSERT_TRUE(QFile::setPermissions(folder + "/D", QFileDevice::ReadOwner | QFileDevice::ExeOwner));
         },
         true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Services() = testing_support::ScriptedServices();
        // TearDown and SetUp give each case a new tree and environment; the arrange steps change
        // the file system too much to share.
        TearDown();
        SetUp();
        // An ended pid makes the new folder eligible for the sweep in every case.
        Services().startedPid = EndedPid();
        ASSERT_TRUE(run());
        ASSERT_EQ(runFolders().size(), 1);
        const QString folder = stagingRoot() + "/" + runFolders()[0];
        const QString name = runFolders()[0];
        c.arrange(*this, folder);
        const auto entries = [](const QString& path) {
            std::vector<std::string> all;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(QFile::encodeName(path).toStdString())) {
                all.push_back(entry.path().string());
            }
            std::sort(all.begin(), all.end());
            return all;
        };
        // When the root is a link, the listing is taken through the real folder so the comparison
        // does not depend on following the link.
        const QString look = QFileInfo(stagingRoot()).isSymLink() ? elsewhere() : stagingRoot();
        const auto before = entries(look);

        launch::RemoveUnusedStagingFolders(stagingRoot(), keptFolder());
        if (c.folderGoes) {
            EXPECT_FALSE(QFileInfo::exists(folder));
        } else {
            EXPECT_EQ(entries(look), before) << "nothing is removed";
        }
        EXPECT_EQ(FileBytes(cartridge), "cartridge");
        EXPECT_EQ(FileBytes(disk), "disk image");
        // value_or("mine") lets cases that never made the user's file pass this check.
        EXPECT_EQ(FileBytes(elsewhere() + "/CART1.SAV").value_or("mine"), "mine");
        if (QString::fromUtf8(c.what).contains("read-only")) {
            EXPECT_EQ(QFileInfo(cartridge).permissions() & QFileDevice::WriteOwner, 0)
                << "the image behind the link keeps its mode";
        }
        // None of these cases has a file the emulator made, so the kept folder must not even be
        // created.
        EXPECT_FALSE(QFileInfo::exists(keptFolder())) << "nothing of a run was left over to keep";

        Services() = testing_support::ScriptedServices();
        Services().startedPid = EndedPid();
        const bool ran = run();
        // runRefusal is empty exactly when a Run is expected to start.
        EXPECT_EQ(ran, *c.runRefusal == 0);
        if (!ran) {
            EXPECT_TRUE(Said(outcome).contains(stagingRoot())) << Said(outcome).toStdString();
            EXPECT_TRUE(Said(outcome).contains(QString::fromUtf8(c.runRefusal)));
            // The refused Run must leave the moved-aside run folder in place.
            EXPECT_TRUE(QFileInfo::exists(elsewhere() + "/" + name)) << "a refused Run sweeps nothing";
        }
        // The cartridge is made writable again so the temporary tree can be removed.
        QFile::setPermissions(cartridge, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

#ifndef _WIN32
TEST_F(RunThroughDosBox, AnotherUsersRootIsRefusedAndNotSwept) {
    // Only root can chown a folder to another user.
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give the folder to another user";
    Services().startedPid = EndedPid();
    ASSERT_TRUE(run());
    const QStringList before = runFolders();
    // Gives the staging root to uid and gid 65534, a user other than the test's.
    ASSERT_EQ(::chown(QFile::encodeName(stagingRoot()).constData(), 65534, 65534), 0);

    launch::RemoveUnusedStagingFolders(stagingRoot(), keptFolder());
    // The sweep leaves a root owned by someone else untouched.
    EXPECT_EQ(runFolders(), before);
    Services() = testing_support::ScriptedServices();
    EXPECT_FALSE(run());
    // The Run refuses and names the root whose owner differs.
    EXPECT_TRUE(Said(outcome).contains(stagingRoot() + QString::fromUtf8(" はほかのユーザーのもの")))
        << Said(outcome).toStdString();
    EXPECT_EQ(runFolders(), before);
}
#endif

// What the emulator makes on D: goes beside the medium whose name it carries,
// never over a file there; what has no medium goes to the kept folder. A new
// file under a companion's name is that companion's new version.
TEST_F(RunThroughDosBox, FilesTheEmulatorMadeGoBesideTheirMediaAndNothingIsLost) {
    // The user's existing state file is staged as a link to CART1.STA.
    WriteFileBytes(top + QString::fromUtf8("/カートリッジ.sta"), "the user's state");
    Services().startedPid = EndedPid();
    ASSERT_TRUE(run());
    ASSERT_EQ(runFolders().size(), 1);
    const QString name = runFolders()[0];
    const QString d = stagingRoot() + "/" + name + "/D";
    EXPECT_TRUE(QFileInfo(d + "/CART1.STA").isSymLink());
    // As an emulator that writes a new file in place of the old one.
    ASSERT_TRUE(QFile::remove(d + "/CART1.STA"));
    WriteFileBytes(d + "/CART1.STA", "a newer state");
    WriteFileBytes(d + "/CART1.SAV", "battery RAM");
    // A lower-case name still matches disk A, and the file goes beside the disk image under the
    // disk's base name.
    WriteFileBytes(d + "/diska.sav", "a disk's note");
    // No tape in this run, so nothing to put it beside: it goes to the kept folder.
    WriteFileBytes(d + "/TAPE.SAV", "no tape in this run");
    WriteFileBytes(d + "/SCREEN.BMP", "a picture");

    launch::RemoveUnusedStagingFolders(stagingRoot(), keptFolder());
    EXPECT_TRUE(runFolders().isEmpty());
    // The newer state takes the companion's name beside the cartridge; the old one moves into this
    // run's kept folder, not to a numbered copy.
    EXPECT_EQ(FileBytes(top + QString::fromUtf8("/カートリッジ.sta")), "a newer state");
    EXPECT_EQ(FileBytes(keptFolder() + "/" + name + QString::fromUtf8("/カートリッジ.sta")), "the user's state");
    EXPECT_FALSE(QFileInfo::exists(top + QString::fromUtf8("/カートリッジ (2).sta")));
    EXPECT_EQ(FileBytes(top + QString::fromUtf8("/カートリッジ.sav")), "battery RAM");
    EXPECT_EQ(FileBytes(top + QString::fromUtf8("/ディスク 1.sav")), "a disk's note");
    EXPECT_EQ(FileBytes(keptFolder() + "/" + name + "/TAPE.SAV"), "no tape in this run");
    EXPECT_EQ(FileBytes(keptFolder() + "/" + name + "/SCREEN.BMP"), "a picture");
    // The cartridge itself is unchanged.
    EXPECT_EQ(FileBytes(cartridge), "cartridge");

    // The next run takes the newest of the cartridge's files along.
    Services() = testing_support::ScriptedServices();
    // The next run's DOSBox counts as running, so its folder stays to be inspected.
    Services().startedPid = QCoreApplication::applicationPid();
    ASSERT_TRUE(run());
    const QString next = stagingRoot() + "/" + runFolders()[0] + "/D";
    EXPECT_EQ(FileBytes(next + "/CART1.SAV"), "battery RAM");
    EXPECT_EQ(FileBytes(next + "/DISKA.SAV"), "a disk's note");
    // The staged .sta is the newer one the emulator wrote last time.
    EXPECT_EQ(FileBytes(next + "/CART1.STA"), "a newer state") << "the emulator's last save";
}

// A direct Run after a run through DOSBox that has ended clears that run's
// folder before planning too, so the emulator finds its save beside the
// cartridge; only with no folder left is a direct Run planned at once.
TEST_F(RunThroughDosBox, ADirectRunAfterAnEndedRunPlacesItsFilesFirst) {
    // An ended DOSBox, so its folder is ready to be swept.
    Services().startedPid = EndedPid();
    ASSERT_TRUE(run());
    ASSERT_EQ(runFolders().size(), 1);
    // Battery RAM the emulator wrote on D: during that run.
    WriteFileBytes(stagingRoot() + "/" + runFolders()[0] + "/D/CART1.SAV", "battery RAM");

    Services() = testing_support::ScriptedServices();
    // The fixture's environment is switched to direct for the next run().
    dos = kDirect;
    ASSERT_TRUE(run()) << Said(outcome).toStdString();
    // The direct Run swept the ended run's folder before planning, leaving none.
    EXPECT_TRUE(runFolders().isEmpty());
    // The save reached the cartridge's folder in time for the directly started emulator to find
    // it.
    EXPECT_EQ(FileBytes(top + QString::fromUtf8("/カートリッジ.sav")), "battery RAM");
    ASSERT_EQ(Services().starts.size(), 1u);
    EXPECT_EQ(Services().starts[0].program, emulator);
}

#ifndef _WIN32
// Each way an emulator writes on D:, with where every file ends up: nothing
// of the user's or the emulator's is lost or stays in the runtime folder
// (but where nothing else takes it, and then the user hears where it is),
// and the kept folder is told once.
QString u(const char* text) { return QString::fromUtf8(text); }

// Runs each case in a fresh tree, lets the emulator step write on D:, sweeps, and checks every
// regular file's bytes survive somewhere and none end up duplicated.
TEST_F(RunThroughDosBox, EachWayTheEmulatorWritesOnDEndsWithEveryFileSomewhereLasting) {
    struct Case {
        const char* what;
        // Runs before the Run, to place files beside the media.
        std::function<void(RunThroughDosBox&)> before;  // beside the media, before the run
        // Runs after the Run, with the path of its D: folder.
        std::function<void(RunThroughDosBox&, const QString& d)> emulator;  // on D:, as the emulator does
        // Where each file ends up, "kept/" for this run's kept folder, "D/"
        // for the run's D:; all else is beside the media.
        std::vector<std::pair<QString, std::string>> after;
        // Paths that must not exist after the sweep, in the same notation as after.
        std::vector<QString> gone;  // names that must not be there
    };
    const std::vector<Case> cases = {
        {"a new file under a medium's name",
         [](RunThroughDosBox&) {},
         [](RunThroughDosBox&, const QString& d) { WriteFileBytes(d + "/CART1.SAV", "new RAM"); },
         {{u("カートリッジ.sav"), "new RAM"}},
         {"kept"}},
        {"a new file of no medium",
         [](RunThroughDosBox&) {},
         [](RunThroughDosBox&, const QString& d) { WriteFileBytes(d + "/SCREEN.BMP", "a picture"); },
         {{"kept/SCREEN.BMP", "a picture"}},
         {}},
        {"a new folder with files and a folder inside",
         [](RunThroughDosBox&) {},
         [](RunThroughDosBox&, const QString& d) {
             // A new folder tree on D: moves as a whole into the kept folder, keeping its layout.
             ASSERT_TRUE(QDir().mkpath(d + "/SAVES/OLD"));
             WriteFileBytes(d + "/SAVES/SLOT1.DAT", "slot one");
             WriteFileBytes(d + "/SAVES/OLD/SLOT0.DAT", "slot zero");
         },
         {{"kept/SAVES/SLOT1.DAT", "slot one"}, {"kept/SAVES/OLD/SLOT0.DAT", "slot zero"}},
         {}},
        {"a companion deleted and written anew",
         [](RunThroughDosBox& t) { WriteFileBytes(t.top + u("/カートリッジ.sav"), "old RAM"); },
         [](RunThroughDosBox&, const QString& d) {
             // Deleting and rewriting makes a new file on D:, so the old companion must be kept
             // aside rather than overwritten.
             ASSERT_TRUE(QFile::remove(d + "/CART1.SAV"));
             WriteFileBytes(d + "/CART1.SAV", "new RAM");
         },
         {{u("カートリッジ.sav"), "new RAM"}, {u("kept/カートリッジ.sav"), "old RAM"}},
         {u("カートリッジ (2).sav")}},
        {"a companion written anew with the bytes it had",
         [](RunThroughDosBox& t) { WriteFileBytes(t.top + u("/カートリッジ.sav"), "RAM"); },
         [](RunThroughDosBox&, const QString& d) {
             // Same bytes as before: nothing differs, so no kept copy is made.
             ASSERT_TRUE(QFile::remove(d + "/CART1.SAV"));
             WriteFileBytes(d + "/CART1.SAV", "RAM");
         },
         {{u("カートリッジ.sav"), "RAM"}},
         {"kept"}},
        {"a temporary file renamed over a companion",
         [](RunThroughDosBox& t) { WriteFileBytes(t.top + u("/カートリッジ.sav"), "old RAM"); },
         [](RunThroughDosBox&, const QString& d) {
             // A rename over the link replaces it with a new file, as in the delete-and-write
             // case, and the temporary name leaves no trace.
             WriteFileBytes(d + "/CART1.TMP", "new RAM");
             ASSERT_EQ(std::rename(QFile::encodeName(d + "/CART1.TMP").constData(),
                                   QFile::encodeName(d + "/CART1.SAV").constData()),
                       0);
         },
         {{u("カートリッジ.sav"), "new RAM"}, {u("kept/カートリッジ.sav"), "old RAM"}},
         {u("カートリッジ (2).sav"), u("カートリッジ.tmp")}},
        {"a companion written in place through its link",
         [](RunThroughDosBox& t) { WriteFileBytes(t.top + u("/カートリッジ.sav"), "old RAM"); },
         [](RunThroughDosBox&, const QString& d) { WriteFileBytes(d + "/CART1.SAV", "new RAM"); },
         {{u("カートリッジ.sav"), "new RAM"}},
         {"kept"}},
        {"a companion that is a second name on D: (a hard link)",
         [](RunThroughDosBox& t) { WriteFileBytes(t.top + u("/カートリッジ.sav"), "RAM"); },
         [](RunThroughDosBox& t, const QString& d) {
             // The D: name becomes a hard link to the user's file, so it is the companion itself
             // and nothing is kept.
             ASSERT_TRUE(QFile::remove(d + "/CART1.SAV"));
             ASSERT_EQ(::link(QFile::encodeName(t.top + u("/カートリッジ.sav")).constData(),
                              QFile::encodeName(d + "/CART1.SAV").constData()),
                       0);
         },
         {{u("カートリッジ.sav"), "RAM"}},
         {"kept"}},
        {"a link beside the medium is no companion",
         [](RunThroughDosBox& t) {
             WriteFileBytes(t.top + "/victim.txt", "the user's letter");
             // A symbolic link beside the cartridge is not staged as a companion, so the user's
             // file behind it cannot be written through D:.
             ASSERT_TRUE(QFile::link(t.top + "/victim.txt", t.top + u("/カートリッジ.vic")));
         },
         [](RunThroughDosBox&, const QString& d) {
             ASSERT_FALSE(QFileInfo::exists(d + "/CART1.VIC")) << "not on D:";
             // The emulator's file of that name then goes beside the media under a numbered name,
             // leaving the linked file alone.
             WriteFileBytes(d + "/CART1.VIC", "the emulator's");
         },
         {{"victim.txt", "the user's letter"}, {u("カートリッジ (2).vic"), "the emulator's"}},
         {}},
        {"a medium with no base name has no companions",
         [](RunThroughDosBox& t) {
             // A cartridge named only by its extension has no base name, so no file beside it is
             // its companion.
             t.settings.cartridge1 = t.top + "/.rom";
             WriteFileBytes(t.settings.cartridge1, "cartridge");
             WriteFileBytes(t.top + "/.sav", "a dotfile");
         },
         [](RunThroughDosBox&, const QString& d) {
             ASSERT_FALSE(QFileInfo::exists(d + "/CART1.SAV")) << "not on D:";
             // Its state file cannot be placed under a base name, so it goes to the kept folder
             // rather than becoming .sta beside the media.
             WriteFileBytes(d + "/CART1.STA", "a state");
         },
         {{".sav", "a dotfile"}, {"kept/CART1.STA", "a state"}},
         {".sta"}},
        {"the kept folder takes nothing",
         [](RunThroughDosBox& t) {
             ASSERT_TRUE(QDir().mkpath(t.top + "/data/pelarune"));
             // A file where the kept folder should be means nothing can be kept, so the emulator's
             // files stay on D: and the run folder stays.
             WriteFileBytes(t.keptFolder(), "a file in the way");
         },
         [](RunThroughDosBox&, const QString& d) {
             WriteFileBytes(d + "/SCREEN.BMP", "a picture");
             ASSERT_TRUE(QDir().mkpath(d + "/SAVES"));
             WriteFileBytes(d + "/SAVES/SLOT1.DAT", "slot one");
         },
         {{"D/SCREEN.BMP", "a picture"}, {"D/SAVES/SLOT1.DAT", "slot one"}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Services() = testing_support::ScriptedServices();
        TearDown();
        SetUp();
        c.before(*this);
        // An ended pid so the sweep below takes this run's folder.
        Services().startedPid = EndedPid();
        ASSERT_TRUE(run());
        ASSERT_EQ(runFolders().size(), 1);
        const QString name = runFolders()[0];
        const QString d = stagingRoot() + "/" + name + "/D";
        c.emulator(*this, d);
        // The bytes of every file but the run's own, each file once however
        // many names it has, to find each one again after the sweep.
        const auto contents = [&] {
            // Keyed by device and inode, so a file reached by several names, as with the hard
            // link, counts once.
            std::map<std::pair<dev_t, ino_t>, std::string> files;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(QFile::encodeName(top).toStdString())) {
                const QString path = QFile::decodeName(entry.path().c_str());
                // The staging folder outside D:, the run's own response and started files, and the
                // kept folder's .untold entries are left out, leaving only the user's and the
                // emulator's files.
                const bool runsOwn = (path.startsWith(stagingRoot() + "/") && !path.startsWith(d + "/")) ||
                                     path == d + "/PELARUNE.TMP" || path == d + "/STARTED.TXT" ||
                                     path.startsWith(keptFolder() + "/.untold");
                struct stat info {};
                // lstat does not follow links, so only regular files are read and the links on D:
                // are not counted twice.
                if (runsOwn || ::lstat(entry.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
                files[{info.st_dev, info.st_ino}] = FileBytes(path).value_or("<unreadable>");
            }
            std::multiset<std::string> all;
            for (const auto& file : files) all.insert(file.second);
            return all;
        };
        const std::multiset<std::string> before = contents();

        // As at the program's start or end, or by the helper that waits for DOSBox.
        const QStringList stranded = launch::RemoveUnusedStagingFolders(stagingRoot(), keptFolder());
        const auto where = [&](const QString& path) {
            // "kept" maps to this run's folder under the kept folder; mid(4) keeps the rest, so
            // "kept/SCREEN.BMP" becomes keptFolder()/name/SCREEN.BMP.
            if (path.startsWith("kept")) return keptFolder() + "/" + name + path.mid(4);
            // mid(1) keeps the slash, so "D/SCREEN.BMP" becomes d + "/SCREEN.BMP".
            if (path.startsWith("D/")) return d + path.mid(1);
            return top + "/" + path;
        };
        for (const auto& [path, bytes] : c.after) EXPECT_EQ(FileBytes(where(path)), bytes) << path.toStdString();
        for (const QString& path : c.gone) EXPECT_FALSE(QFileInfo::exists(where(path))) << path.toStdString();
        const std::multiset<std::string> now = contents();
        // As sets, the contents before and after are equal: every file's bytes still exist
        // somewhere.
        EXPECT_EQ(std::set<std::string>(now.begin(), now.end()), std::set<std::string>(before.begin(), before.end()))
            << "no file's bytes lost";
        // As multisets, the count cannot grow, so no file was copied instead of moved.
        EXPECT_LE(now.size(), before.size()) << "none doubled";
        const bool anyStranded = std::any_of(c.after.begin(), c.after.end(), [](const auto& file) {
            return file.first.startsWith("D/");
        });
        // Only a case with files left on D: may leave a run folder behind.
        EXPECT_EQ(runFolders().isEmpty(), !anyStranded) << "nothing else stays in the runtime folder";
        // The sweep reports exactly that one D: folder, or nothing.
        EXPECT_EQ(stranded, anyStranded ? QStringList{d} : QStringList{});
        EXPECT_EQ(FileBytes(cartridge).value_or("cartridge"), "cartridge");

        // The next Run that starts says where the kept files are, once; what
        // stays in the runtime folder it says each time.
        const bool anyKept = std::any_of(c.after.begin(), c.after.end(), [&](const auto& file) {
            return file.first.startsWith("kept");
        });
        // Two Runs in turn: the kept folder is told only on the first, a stranded folder on both.
        for (int runNumber = 1; runNumber <= 2; ++runNumber) {
            Services().startedPid = QCoreApplication::applicationPid();
            // From the second pass on the previous Run's DOSBox still counts as running with the
            // same disk, so a yes is queued each time.
            Services().questionAnswers = {true};
            ASSERT_TRUE(run());
            EXPECT_EQ(outcome.notice.contains(keptFolder() + "/" + name), anyKept && runNumber == 1)
                << outcome.notice.toStdString();
            EXPECT_EQ(outcome.notice.contains(d), anyStranded) << outcome.notice.toStdString();
        }
    }
}
#endif

TEST_F(RunThroughDosBox, EachFailureSaysWhyLeavesNothingAndStartsNothing) {
    struct Case {
        const char* what;
        std::function<void(RunThroughDosBox&)> arrange;
        QString said;
        bool responseWritten;
    };
    const std::vector<Case> cases = {
        {"a medium is missing", [](RunThroughDosBox& t) { QFile::remove(t.disk); },
         QString::fromUtf8("ディスクドライブAのイメージファイルが見つかりません。"), false},
        {"the staging folder cannot be made",
         [](RunThroughDosBox& t) { WriteFileBytes(t.stagingRoot(), "a file where the folder belongs"); },
         QString::fromUtf8("DOSBoxに渡す作業用のフォルダを作れませんでした。"), false},
        {"a folder above the staging folder cannot be made",
         [](RunThroughDosBox& t) {
             // No runtime folder: the cache folder, below a link to nowhere.
             qputenv("XDG_RUNTIME_DIR", QFile::encodeName(t.top + "/no runtime"));
             qputenv("XDG_CACHE_HOME", QFile::encodeName(t.top + "/dangling/cache"));
             QFile::link(t.top + "/nowhere", t.top + "/dangling");
         },
         QString::fromUtf8("/dangling は、ないものを指すリンクです。"), false},
        {"DOSBox cannot be started", [](RunThroughDosBox&) { Services().failStart = true; },
         QString::fromUtf8("DOSBoxを起動できませんでした。\n"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Services() = testing_support::ScriptedServices();
        TearDown();
        SetUp();
        c.arrange(*this);
        EXPECT_FALSE(run());
        ASSERT_FALSE(outcome.started());
        EXPECT_TRUE(Said(outcome).contains(c.said)) << Said(outcome).toStdString();
        EXPECT_FALSE(Said(outcome).contains("No such file")) << "the real reason, in Japanese";
        // When the start itself was made to fail, the scripted service may still have recorded the
        // attempt.
        if (!Services().failStart) {
            EXPECT_TRUE(Services().starts.empty());
        }
        // Every failure, even after the folder was made, leaves no run folder behind.
        EXPECT_TRUE(runFolders().isEmpty());
        // Only the failed DOSBox start comes after the response file was written.
        EXPECT_EQ(QFileInfo(emulatorFolder + "/Pelarune.tmp").isFile(), c.responseWritten);
        EXPECT_EQ(outcome.responseWritten, c.responseWritten);
    }
}

TEST_F(RunThroughDosBox, APelaruneTmpThatIsAFolderIsSaidInThePreviewAndTheRunGoesOn) {
    EXPECT_EQ(responseFileProblem(), QString()) << "a file that can be written is no matter";
    // A folder named Pelarune.tmp blocks writing the file of that name.
    ASSERT_TRUE(QDir().mkpath(emulatorFolder + "/Pelarune.tmp"));
    EXPECT_EQ(responseFileProblem(), QString::fromUtf8("その名前でファイルでないものがあります"));
    expectRunsWithoutPelaruneTmpBesideTheEmulator();
}

// Root writes into any folder but not onto a read-only mount.
TEST_F(RunThroughDosBox, AReadOnlyEmulatorFolderIsSaidInThePreviewAndTheRunGoesOn) {
    const auto allWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    std::function<void()> undo;
    // Root ignores mode bits, so for root the folder is made read-only by remounting a bind mount
    // of it read-only.
    if (::geteuid() == 0) {
        if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("--bind"), emulatorFolder, emulatorFolder}) != 0) {
            GTEST_SKIP() << "mount --bind is not allowed here";
        }
        undo = [this] { QProcess::execute(QStringLiteral("umount"), {emulatorFolder}); };
        if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,bind,ro"),
                                                         emulatorFolder}) != 0) {
            // The bind mount is undone by hand here because the guard below does not exist yet.
            undo();
            GTEST_SKIP() << "a bind mount cannot be made read-only here";
        }
    } else {
        // Without root, removing the owner's write bit is enough.
        ASSERT_TRUE(QFile::setPermissions(emulatorFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        undo = [this, allWrite] { QFile::setPermissions(emulatorFolder, allWrite); };
    }
    // A unique_ptr with a custom deleter runs undo when the test leaves, whether it passes, fails
    // an assertion or returns early.
    const std::unique_ptr<std::function<void()>, void (*)(std::function<void()>*)> restore(
        &undo, [](std::function<void()>* action) { (*action)(); });
    EXPECT_EQ(responseFileProblem(), QString::fromUtf8("フォルダに書き込めません"));
    expectRunsWithoutPelaruneTmpBesideTheEmulator();
}

// Each DOSBox started for real, recording what it was given: the user's
// own configuration is read first (its [autoexec] left out), in the way
// that DOSBox takes.
TEST_F(RunThroughDosBox, EachFlavourOfDosBoxIsAskedForTheUsersConfigurationInItsOwnWay) {
    const struct {
        const char* version;
        QStringList options;  // the arguments before the generated configuration
    } cases[] = {
        {"DOSBox version 0.74-3, copyright 2002-2019 DOSBox Team.", {"-userconf", "-noautoexec", "-conf"}},
        {"DOSBox-X version 2024.03.01 SDL2", {"-userconf", "-noautoexec", "-conf"}},
        {"DOSBox Staging, version 0.81.0", {"--noautoexec", "--nolocalconf", "--conf"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        Services() = testing_support::ScriptedServices();
        TearDown();
        SetUp();
        // realStarts makes the service run the script, so it is asked for its version and really
        // started.
        Services().realStarts = true;
        const QString recorded = top + "/arguments.txt";
        // The script prints the case's version for -version; otherwise it records its arguments to
        // a .new file and renames it, so the poll below never reads a half-written file.
        WriteFileBytes(dos.dosboxProgram, "#!/bin/sh\nif [ \"$1\" = -version ]; then echo '" + std::string(c.version) +
                                              "'; exit 0; fi\n" + testing_support::kMarksTheEmulatorReached + "printf '%s\\n' \"$@\" > '" + platform::ToBytes(recorded) +
                                              ".new' && mv '" + platform::ToBytes(recorded) + ".new' '" +
                                              platform::ToBytes(recorded) + "'\n");
        QFile::setPermissions(dos.dosboxProgram, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ASSERT_TRUE(run());
        // Waits up to ten seconds for the script to have run.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(recorded); }, 10000));
        const QStringList arguments = QString::fromStdString(*FileBytes(recorded)).split('\n');
        const QString staging = stagingRoot() + "/" + runFolders().value(0);
        // The first arguments differ by flavour; after them come the generated configuration and
        // the start of the unmount commands.
        EXPECT_EQ(arguments.mid(0, c.options.size() + 4),
                  c.options + QStringList({staging + "/dosbox.conf", "-c", "MOUNT -u C", "-c"}));
    }
}

// A window closed while its Run still asks DOSBox its version does not wait
// for the answer: the session goes at once, and the plan made after it
// starts nothing.
TEST_F(RunThroughDosBox, ASessionThatGoesWhileDosBoxIsAskedWaitsForNothing) {
    const QString asked = top + "/asked.pid";
    // The script writes its pid and sleeps two seconds before answering, leaving time to end the
    // session while it is asked.
    WriteFileBytes(dos.dosboxProgram, "#!/bin/sh\nif [ \"$1\" = -version ]; then echo $$ > '" + platform::ToBytes(asked) +
                                          "'; sleep 2; echo 'DOSBox version 0.74-3'; exit 0; fi\n");
    QFile::setPermissions(dos.dosboxProgram, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    auto session = std::make_unique<launch::RunSession>(Services());
    bool told = false;
    QObject::connect(session.get(), &launch::RunSession::finished, [&] { told = true; });
    session->start({platform::ToBytes(emulator), settings, dos, true}, AskTheUser);
    // Waits until the pid line is complete, so the version query is known to be running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return FileBytes(asked).value_or("").find('\n') != std::string::npos; }, 10000));
    const qint64 dosbox = QByteArray::fromStdString(*FileBytes(asked)).trimmed().toLongLong();
    session.reset();
    // The probe is still running after reset(), so the session's destruction did not wait for it.
    EXPECT_TRUE(platform::ProcessIsRunning(dosbox)) << "the session waited for DOSBox's answer";
    // Lets the pool's threads finish and posted events run, so a late plan or finished signal
    // would be seen here.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(told);
    EXPECT_TRUE(Services().starts.empty());
}

// A session started again takes only its new plan: the first start's plan,
// posted meanwhile, is dropped.
TEST_F(RunThroughDosBox, ASessionStartedAgainTakesOnlyItsNewPlan) {
    WriteFileBytes(dos.dosboxProgram, "#!/bin/sh\n[ \"$1\" = -version ] && echo 'DOSBox version 0.74-3'\nexit 0\n");
    QFile::setPermissions(dos.dosboxProgram, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    launch::RunSession session(Services());
    session.start({platform::ToBytes(emulator), settings, dos, true}, AskTheUser);
    // The first plan's work is done and its result already posted, but not yet delivered.
    QThreadPool::globalInstance()->waitForDone();  // its plan is on its way
    launch::DosEnvironment direct = dos;
    direct.startMode = launch::StartMode::Direct;
    // An empty emulator with a direct start is refused at once, without going to the thread pool.
    session.start({std::string(), settings, direct, true}, AskTheUser);
    ASSERT_FALSE(session.busy()) << "refused at once: no emulator";
    ASSERT_EQ(session.outcome().problem, launch::RunProblem::NoEmulator);
    // Delivers the first start's posted plan; the outcome must still be the second start's.
    QCoreApplication::processEvents();
    EXPECT_EQ(session.outcome().problem, launch::RunProblem::NoEmulator);
    EXPECT_TRUE(Services().starts.empty());
    EXPECT_TRUE(runFolders().isEmpty());
}

// Two emulators writing one image would corrupt it.
TEST_F(RunThroughDosBox, ASecondRunWithAnImageARunningDosBoxHasOpenAsksFirst) {
    struct Case {
        const char* what;
        // Each case's image is relative to the test folder; nullptr leaves drive A empty.
        const char* driveA;  // in the test's folder; the first run's disk is "ディスク 1.dsk"
        std::optional<bool> answer;  // nullopt: not asked
    };
    const Case cases[] = {
        {"the same disk, the user goes on", "ディスク 1.dsk", true},
        {"the same disk, the user stops", "ディスク 1.dsk", false},
        {"the same disk through a link", "disk link.dsk", false},
        {"the same disk by a hard link", "hard link.dsk", true},
        {"another disk", "other.dsk", std::nullopt},
        {"no disk", nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Services() = testing_support::ScriptedServices();
        TearDown();
        SetUp();
        // The other disk, a symbolic link and a hard link to the first disk are made fresh in
        // every case.
        WriteFileBytes(top + "/other.dsk", "other disk");
        QFile::link(disk, top + "/disk link.dsk");
        std::filesystem::create_hard_link(platform::ToBytes(disk), platform::ToBytes(top + "/hard link.dsk"));
        // The first Run's DOSBox counts as running and holds the first disk.
        Services().startedPid = QCoreApplication::applicationPid();  // the first DOSBox runs on
        ASSERT_TRUE(run());
        settings.driveA = c.driveA ? top + "/" + QString::fromUtf8(c.driveA) : QString();
        if (c.answer) Services().questionAnswers.push_back(*c.answer);
        // With no question the second Run starts; otherwise it starts only if the user said yes.
        EXPECT_EQ(run(), c.answer.value_or(true));
        EXPECT_EQ(Services().starts.size(), c.answer.value_or(true) ? 2u : 1u);
        // A Run the user stopped leaves no staging folder.
        EXPECT_EQ(runFolders().size(), c.answer.value_or(true) ? 2 : 1) << "a run the user stopped leaves no folder";
        EXPECT_EQ(Services().beeps, 0);
        ASSERT_EQ(Services().questions.size(), c.answer ? 1u : 0u);
        if (c.answer) {
            // The question names the image as the second Run gave it, whatever path that was.
            EXPECT_TRUE(Services().questions[0].contains(QString::fromUtf8("使ったままです。\n") + settings.driveA + "\n"))
                << Services().questions[0].toStdString();
            EXPECT_TRUE(Services().questions[0].endsWith(QString::fromUtf8("それでも実行しますか？")));
        }
    }
}

// A bind mount shows the same files under another path; only root may make one.
TEST_F(RunThroughDosBox, TheSameDiskThroughABindMountAsksFirst) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can bind-mount a folder";
    const QString view = top + "/view";
    ASSERT_TRUE(QDir().mkdir(view));
    // The bind mount shows the test's tree again under view, so the same disk has a second path.
    if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("--bind"), top, view}) != 0) {
        GTEST_SKIP() << "mount --bind is not allowed here";
    }
    // The deleter unmounts the view however the test leaves.
    const std::unique_ptr<const QString, void (*)(const QString*)> unmount(
        &view, [](const QString* folder) { QProcess::execute(QStringLiteral("umount"), {*folder}); });
    Services().startedPid = QCoreApplication::applicationPid();
    ASSERT_TRUE(run());
    settings.driveA = view + "/" + QFileInfo(disk).fileName();
    ASSERT_TRUE(QFileInfo(settings.driveA).isFile());
    // No answer is queued, so the question is taken as No.
    EXPECT_FALSE(run()) << "not answered: No";
    ASSERT_EQ(Services().questions.size(), 1u);
    EXPECT_TRUE(Services().questions[0].contains(settings.driveA)) << Services().questions[0].toStdString();
    EXPECT_EQ(Services().starts.size(), 1u);
}

// Services for Runs on several threads at once: each DOSBox runs as long as
// the test, and nothing is shown.
class ConcurrentServices : public platform::Services {
public:
    // Atomic because both Runs start from their own threads.
    std::atomic<int> starts{0};

    bool execute(platform::FileDialog&, QWidget*) override { return false; }
    QString browseForFolder(QWidget*, const QString&) override { return {}; }
    void message(QWidget*, const QString&) override {}
    // This class's ask is not used here: the Runs get their own confirm function.
    bool ask(QWidget*, const QString&) override { return false; }
    void errorBox(const QString&) override {}
    void beep() override {}
    platform::Status setCurrentDirectory(const QString&) override { return {}; }
    platform::Result<qint64> startDetached(const platform::ProgramStart&) override {
        ++starts;
        // Returns the test's own pid, so each DOSBox counts as running for as long as the test
        // runs.
        return QCoreApplication::applicationPid();
    }
    void openHelp(const QString&, const std::function<void(const platform::Status&)>& done) override { done({}); }
};

// Two Runs started at the same moment with one disk: the later one sees the
// earlier, whose DOSBox is not even started yet, and asks.
TEST_F(RunThroughDosBox, OfTwoRunsAtOnceWithOneDiskExactlyOneAsks) {
    // Several rounds, since the order in which the two threads reach the shared disk differs from
    // round to round.
    constexpr int kRounds = 8;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        TearDown();
        SetUp();
        // Each with an emulator of its own: only the disk is shared.
        const QString otherEmulator = top + "/other/fmsx-dos.exe";
        ASSERT_TRUE(QDir().mkpath(top + "/other"));
        WriteFileBytes(otherEmulator, "MZ an MS-DOS program");
        ConcurrentServices services;
        std::atomic<int> questions{0};
        const auto confirm = [&](const QString&) {
            ++questions;
            return true;
        };
        // The latch holds both threads until both have arrived, so the two Runs start together.
        std::latch ready(2);
        std::vector<launch::RunOutcome> outcomes(2);
        const auto runWith = [&](const QString& program, launch::RunOutcome& result) {
            // Each thread waits here first; both then run with the same disk but different
            // emulators.
            ready.arrive_and_wait();
            result = testing_support::RunToOutcome(platform::ToBytes(program), settings, dos, services, confirm);
        };
        std::thread first(runWith, emulator, std::ref(outcomes[0]));
        std::thread second(runWith, otherEmulator, std::ref(outcomes[1]));
        first.join();
        second.join();
        // Exactly one Run saw the other and asked; the answer is yes, so both start.
        EXPECT_EQ(questions, 1);
        EXPECT_EQ(services.starts, 2);
        for (const launch::RunOutcome& result : outcomes) EXPECT_TRUE(result.started()) << Said(result).toStdString();
    }
}

// A folder not yet recorded holds its media while the program that makes it
// runs, not after that program has gone.
TEST_F(RunThroughDosBox, AnUnrecordedFolderHoldsItsImagesOnlyWhileItsMakerRuns) {
    const struct {
        const char* what;
        qint64 maker;
        bool asked;
    } cases[] = {
        {"being set up by a program that runs", QCoreApplication::applicationPid(), true},
        {"left by a program that has ended", EndedPid(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Services() = testing_support::ScriptedServices();
        TearDown();
        SetUp();
        // The folder's name starts with the maker's pid, and it has a media record but no pid
        // record.
        const QString folder = stagingRoot() + QStringLiteral("/%1-1-abc").arg(c.maker);
        ASSERT_TRUE(QDir().mkpath(folder + "/D"));
        // The record lists the disk as DISKA, so a Run with that disk sees it as held.
        WriteFileBytes(folder + "/media.txt", launch::MediaRecordBytes({.media = {{"DISKA", disk}}, .companions = {}}));
        // A yes is queued in both cases; only the case whose maker is running may use it.
        Services().questionAnswers.push_back(true);
        EXPECT_TRUE(run());
        EXPECT_EQ(Services().questions.size(), c.asked ? 1u : 0u);
    }
}

TEST_F(RunThroughDosBox, ALinkThatCannotBeMadeStartsNothingAndLeavesNoFolder) {
    // Made the way a Run plans, so a link can be added before executing it.
    launch::PlannedRun plan =
        launch::MakeRunPlan(platform::ToBytes(emulator), settings, dos, {false, stagingRoot(), "run"});
    ASSERT_TRUE(plan.ok()) << plan.failure();
    // A link whose parent folder does not exist cannot be made.
    plan->links.push_back({plan->stagingFolder + "/D/no such folder/TAPE.CAS", disk});
    const launch::RunOutcome failed = testing_support::ExecuteToOutcome(*plan, Services());
    ASSERT_FALSE(failed.started());
    EXPECT_FALSE(failed.responseWritten);
    // The message starts with its first line, then the link's path, an arrow and its target.
    EXPECT_TRUE(Said(failed).startsWith(QString::fromUtf8("DOSBoxに渡すリンクを作れませんでした。\n") +
                                                  plan->stagingFolder + "/D/no such folder/TAPE.CAS → " + disk))
        << Said(failed).toStdString();
    EXPECT_TRUE(Services().starts.empty());
    // The half-made staging folder is removed again.
    EXPECT_FALSE(QFileInfo::exists(plan->stagingFolder));
    // The response file is written only after the links, so none appears here.
    EXPECT_FALSE(QFileInfo::exists(emulatorFolder + "/Pelarune.tmp"));
    EXPECT_EQ(FileBytes(disk), "disk image");
}

// Directly, the system's refusal is explained in words and points to the
// DOS environment setting.
TEST(RunDirectly, TheSystemRefusingAnMsDosProgramIsExplained) {
    QTemporaryDir dir;
    const QString emulator = dir.path() + "/fmsx-dos.exe";
    WriteFileBytes(emulator, "MZ an MS-DOS program");
    // Made executable, so the start really reaches the system, which refuses an MS-DOS program.
    QFile::setPermissions(emulator, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    Services().realStarts = true;
    const QString before = QDir::currentPath();
    const launch::RunOutcome refused = testing_support::RunToOutcome(platform::ToBytes(emulator), {}, kDirect, Services(), AskTheUser);
    // A real start may change the current directory, so it is put back before checking.
    QDir::setCurrent(before);
    ASSERT_FALSE(refused.started());
    const QString said = Said(refused);
    // The message opens with the program's path and says it could not be started.
    EXPECT_TRUE(said.startsWith(emulator + QString::fromUtf8(" を起動できませんでした。\n"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QString::fromUtf8("MS-DOSのプログラムです"))) << said.toStdString();
    // It also points to the start-mode setting.
    EXPECT_TRUE(said.contains(QString::fromUtf8("「起動方法」を「自動」か「DOSBox経由」"))) << said.toStdString();

    Services() = testing_support::ScriptedServices();
    Services().realStarts = true;
    // With the file gone the system's refusal is different, and the message must say the file was
    // not found.
    QFile::remove(emulator);
    const launch::RunOutcome missing = testing_support::RunToOutcome(platform::ToBytes(emulator), {}, kDirect, Services(), AskTheUser);
    QDir::setCurrent(before);
    ASSERT_FALSE(missing.started());
    EXPECT_TRUE(Said(missing).contains(QString::fromUtf8("ファイルが見つかりません。")));
}

}  // namespace
