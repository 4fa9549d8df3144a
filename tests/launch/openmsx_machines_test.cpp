// The machines check with a stand-in openMSX: what it reads from openMSX's
// report, and when the kept answer holds.
#include "launch/openmsx_machines.h"
#include "support/openmsx_standin.h"
#include "support/scoped_env.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace {

using launch::OpenMsxConfig;
using launch::OpenMsxMachineCheck;
using testing_support::ScopedEnv;
using testing_support::WriteFileBytes;
using testing_support::WriteOpenMsxStandIn;

// Each test gets its own temporary folder, with XDG_CACHE_HOME and OPENMSX_USER_DATA pointed into
// it, so a kept answer or folder change from one test never reaches another.
class OpenMsxMachinesCheck : public testing::Test {
protected:
    void SetUp() override {
        // An ASSERT in SetUp stops the test before its body, so no test runs without these
        // folders.
        ASSERT_TRUE(dir.isValid());
        // The systemroms and machines folders exist from the start, so the changes table below can
        // write files into them directly.
        ASSERT_TRUE(QDir().mkpath(dir.filePath("data/systemroms")));
        ASSERT_TRUE(QDir().mkpath(dir.filePath("data/machines")));
        // WriteOpenMsxStandIn writes the program here; runsFile is the file it is also given,
        // whose lines runs() counts.
        program = dir.filePath("openmsx");
        runsFile = dir.filePath("runs.txt");
    }
    // Counts newline characters in runsFile; the tests read each line as one run of the program,
    // and a file that is missing reads as 0 runs.
    int runs() const {
        QFile file(runsFile);
        return file.open(QIODevice::ReadOnly) ? static_cast<int>(file.readAll().count('\n')) : 0;
    }
    // The check to its end: its outcome and answer.
    platform::Status check(launch::OpenMsxInventory* found = nullptr) {
        // A new check object is made on every call, so any answer kept from one call to the next
        // must live outside the object.
        OpenMsxMachineCheck machines;
        QSignalSpy finished(&machines, &OpenMsxMachineCheck::finished);
        machines.start(program);
        // finished is still empty right after start(), so start() does not emit it synchronously.
        EXPECT_TRUE(finished.isEmpty()) << "the answer comes from the event loop";
        // Waits up to 10 s in the event loop; on a timeout the EXPECT records the failure and a
        // default Status is returned below.
        EXPECT_TRUE(finished.wait(10000));
        if (found) *found = machines.inventory();
        // The Status is the first argument of the first finished emission.
        return finished.isEmpty() ? platform::Status() : finished.first().at(0).value<platform::Status>();
    }

    // dir is declared before cache and userData, so it exists when their initializers call
    // dir.filePath, and it is destroyed after they restore the environment.
    QTemporaryDir dir;
    ScopedEnv cache{"XDG_CACHE_HOME", QFile::encodeName(dir.filePath("cache"))};
    ScopedEnv userData{"OPENMSX_USER_DATA", QFile::encodeName(dir.filePath("data"))};
    QString program;
    QString runsFile;
};

TEST_F(OpenMsxMachinesCheck, ReadsWhatWorksAndWhyTheRestDoesNot) {
    WriteOpenMsxStandIn(program, testing_support::kStandInReport, runsFile);
    launch::OpenMsxInventory found;
    const platform::Status outcome = check(&found);
    ASSERT_TRUE(outcome.ok()) << outcome.failure();
    ASSERT_EQ(found.machines.size(), 2u);
    // The extra parentheses keep the braced initializer as one macro argument; without them, its
    // commas would split it.
    EXPECT_EQ(found.machines[0], (OpenMsxConfig{"C-BIOS_MSX2", "C-BIOS", "MSX2", "MSX2", ""}));
    EXPECT_FALSE(found.machines[1].works());
    // MissingRomOf reads the ROM's file name and sha1 out of the failing machine's failure text.
    const std::optional<launch::MissingRom> rom = launch::MissingRomOf(found.machines[1].failure);
    ASSERT_TRUE(rom);
    EXPECT_EQ(rom->file, "fs-a1gt_firmware.rom");
    EXPECT_EQ(rom->sha1, "e779c338eb91a7dea3ff75f3fde76b8af22c4a3a");
    ASSERT_EQ(found.extensions.size(), 2u);
    EXPECT_FALSE(found.extensions[0].works());
    EXPECT_TRUE(found.extensions[1].works());
}

// The kept answer holds until openMSX or a folder it reads ROMs and machines
// from changes; an unfinished check is never kept.
TEST_F(OpenMsxMachinesCheck, TheKeptAnswerHoldsUntilOpenMsxOrItsFoldersChange) {
    WriteOpenMsxStandIn(program, testing_support::kStandInReport, runsFile);
    launch::OpenMsxInventory first;
    launch::OpenMsxInventory again;
    // Two checks in a row and only one run: the second answer comes from what the first one kept,
    // and the two inventories are equal.
    ASSERT_TRUE(check(&first).ok());
    ASSERT_TRUE(check(&again).ok());
    EXPECT_EQ(runs(), 1);
    EXPECT_EQ(again, first);

    // Each change must make exactly the next check run the program again.
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"a ROM added", [&] { WriteFileBytes(dir.filePath("data/systemroms/fs-a1gt_firmware.rom"), "rom"); }},
        {"the ROM rewritten", [&] { WriteFileBytes(dir.filePath("data/systemroms/fs-a1gt_firmware.rom"), "ROM2"); }},
        {"a machine added", [&] { WriteFileBytes(dir.filePath("data/machines/Mine.xml"), "<msxconfig/>"); }},
        // ROMs kept elsewhere and linked in, beside a loop of links.
        {"a linked ROM folder",
         [&] {
             // QFile::link makes a symbolic link on Unix; the loop link points systemroms at
             // itself, so a walk that follows links without a guard would never end, and the check
             // must still finish within the wait.
             ASSERT_TRUE(QDir().mkpath(dir.filePath("elsewhere")));
             WriteFileBytes(dir.filePath("elsewhere/a.rom"), "a");
             ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), dir.filePath("data/systemroms/linked")));
             ASSERT_TRUE(QFile::link(dir.filePath("data/systemroms"), dir.filePath("data/systemroms/loop")));
         }},
        {"a ROM added in the linked folder", [&] { WriteFileBytes(dir.filePath("elsewhere/x.rom"), "x"); }},
        {"the kept answer cut short",
         [&] {
             // Cuts the kept file just before its last "extension"; if there is none, rfind gives
             // npos and substr keeps the whole file, and a missing file gives an empty one.
             const QString file = launch::OpenMsxInventoryFile();
             const std::string whole = testing_support::FileBytes(file).value_or("");
             WriteFileBytes(file, whole.substr(0, whole.rfind("extension")));
         }},
        {"openMSX touched",
         [&] {
             // Moves the modification time 1 s later and leaves the bytes alone, so only the time
             // shows that openMSX changed.
             const auto path = program.toStdString();
             std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(1));
         }},
        {"another openMSX",
         [&] { WriteOpenMsxStandIn(program, std::string("info: 19\n") + testing_support::kStandInReport, runsFile); }},
    };
    // Starts at the single run made above.
    int expected = 1;
    for (const auto& change : changes) {
        change.change();
        // Of the two checks, the first runs the program and the second reuses the new kept answer,
        // so the count goes up by one per change.
        ASSERT_TRUE(check().ok()) << change.what;
        ASSERT_TRUE(check().ok()) << change.what;
        EXPECT_EQ(runs(), ++expected) << change.what;
    }

    // Ended half-way: a failure, and the next start checks again.
    const std::string report = testing_support::kStandInReport;
    // The report ends before the "pelarune\textension" line, so the run is cut off partway
    // through.
    WriteOpenMsxStandIn(program, report.substr(0, report.find("pelarune\textension")), runsFile, 1);
    const platform::Status broken = check();
    ASSERT_FALSE(broken.ok());
    EXPECT_TRUE(broken.failure().message.startsWith(QString::fromUtf8("openMSXのマシンと拡張を確かめられませんでした。")));
    // The failed answer was not kept: both checks ran the program, which is why the count grows by
    // two.
    EXPECT_FALSE(check().ok());
    EXPECT_EQ(runs(), expected + 2);
}

TEST_F(OpenMsxMachinesCheck, AProgramThatCannotStartFails) {
    // Plain text with the execute bit set: the system cannot execute it, so the check fails
    // instead of waiting.
    WriteFileBytes(program, "not a program");
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(check().ok());
}

TEST(OpenMsxMissingRom, IsReadFromOpenMsxsReasonOnly) {
    const auto rom = launch::MissingRomOf(
        "Error in \"Sony_HB-F1XD\" machine: Couldn't find ROM file for \"MSX BIOS with BASIC ROM\" "
        "hb-f1xd_basic-bios2.rom (sha1: 4ce41fcc1a603411ec4e99556409c442078f0ecf).");
    ASSERT_TRUE(rom);
    EXPECT_EQ(rom->file, "hb-f1xd_basic-bios2.rom");
    EXPECT_EQ(rom->sha1, "4ce41fcc1a603411ec4e99556409c442078f0ecf");
    // An error without the missing ROM wording gives no MissingRom.
    EXPECT_FALSE(launch::MissingRomOf("Error in \"X\" machine: Conflicting slot"));
}

}  // namespace
