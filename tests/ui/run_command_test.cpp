// The Run command from the window: the button and F5 start the emulator with
// the settings the window shows, and the window shows what was written.
#include "platform/application.h"
#include "platform/bytes.h"
#include "platform/controls.h"
#include "platform/qt_services.h"
#include "support/scripted_services.h"
#include "support/test_files.h"
#include "ui/main_window.h"
#include "ui/window_parts.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::FileBytes;
using testing_support::Part;
using testing_support::Services;

// The real thing: a stand-in emulator records what it was given.
class RunEndToEnd : public testing::Test {
protected:
    // The folder name mixes non-ASCII text and a space, so this run only passes if the window
    // hands that path over intact.
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        folder_ = root_.path() + QString::fromUtf8("/エミュ フォルダ");
        ASSERT_TRUE(QDir().mkpath(folder_));
        emulator_ = folder_ + "/fmsx-dos.exe";
        QFile script(emulator_);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script writes the argument count and then each argument on its own line, the working
        // directory, and a copy of the file named by its first argument with a leading @ stripped
        // by ${1#@}. It writes .part files and renames them, cwd before args, so once args.txt
        // exists the other files are complete.
        script.write(
            "#!/bin/sh\n"
            "printf '%s\\n' \"$#\" \"$@\" > args.part\n"
            "pwd > cwd.part\n"
            "cp \"${1#@}\" response.copy\n"
            "mv cwd.part cwd.txt\n"
            "mv args.part args.txt\n");
        script.close();
        // Without owner execute permission the script cannot be started, and WaitForEmulator would
        // time out.
        QFile::setPermissions(emulator_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Saved so that TearDown can put the process's working directory back for later tests.
        previousDir_ = QDir::currentPath();
    }
    void TearDown() override { QDir::setCurrent(previousDir_); }

    // Polls for up to ten seconds, letting Qt handle events, until args.txt appears; the script
    // renames that file last.
    bool WaitForEmulator() {
        return QTest::qWaitFor([&] { return QFile::exists(folder_ + "/args.txt"); }, 10000);
    }
    // Without this, the second wait would find the first run's args.txt and return at once.
    void ForgetLastRun() {
        for (const char* name : {"/args.txt", "/cwd.txt", "/response.copy"}) QFile::remove(folder_ + name);
    }

    QTemporaryDir root_;
    QString folder_;
    QString emulator_;
    QString previousDir_;
};

TEST_F(RunEndToEnd, ButtonAndF5StartTheEmulatorWithTheCurrentSettings) {
    // Real services start a real process; the last line switches back to the scripted Services()
    // that other tests expect.
    platform::QtServices real;
    platform::Application::instance().setServices(&real);
    MainWindow form;
    form.preferenceStrings().emulatorPath = platform::ToBytes(emulator_);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    QTest::mouseClick(Part<platform::Button>(form, "runButton"), Qt::LeftButton);
    ASSERT_TRUE(WaitForEmulator());
    // One argument: the response file, given by a relative name after @.
    EXPECT_EQ(FileBytes(folder_ + "/args.txt"), "1\n@Pelarune.tmp\n");
    // The emulator must start in its own folder for the relative @Pelarune.tmp to resolve; the
    // comparison uses the canonical path.
    EXPECT_EQ(QString::fromLocal8Bit(FileBytes(folder_ + "/cwd.txt").value_or("<missing>")).trimmed(), QDir(folder_).canonicalPath());
    EXPECT_EQ(FileBytes(folder_ + "/response.copy"), FileBytes(folder_ + "/Pelarune.tmp"));
    // The default CPU speed shows up in the response file as a line ending in CRLF.
    EXPECT_NE(FileBytes(folder_ + "/response.copy").value_or("<missing>").find("-cpuspeed 100\r\n"), std::string::npos);

    ForgetLastRun();
    Part<platform::TrackBar>(form, "cpuSpeedSlider")->setValue(321);
    form.activateWindow();
    // F5 is sent while the multi-line memo has focus, so Run must still take the key there, and
    // the new response file must carry the slider's new value of 321.
    QTest::keyClick(Part<platform::Memo>(form, "otherOptionsMemo"), Qt::Key_F5);
    ASSERT_TRUE(WaitForEmulator());
    EXPECT_NE(FileBytes(folder_ + "/response.copy").value_or("<missing>").find("-cpuspeed 321\r\n"), std::string::npos);
    platform::Application::instance().setServices(&Services());
}

}  // namespace
