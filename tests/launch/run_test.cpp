#include "launch/run.h"
#include "platform/application.h"
#include "platform/bytes.h"
#include "platform/qt_services.h"
#include "support/scripted_services.h"
#include "support/test_files.h"
#include "ui/main_window.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testing_support::FileBytes;
using testing_support::Services;

const char kNoEmulator[] = "fMSXの位置を設定しないと、\n設定の保存が出来ません。";

TEST(Run, WithoutEmulatorBeepsAndStartsNothing) {
    MainWindow form;
    const QString before = QDir::currentPath();
    launch::Run("", form.controls(), Services(), &form);
    EXPECT_EQ(Services().beeps, 1);
    ASSERT_EQ(Services().messages.size(), 1u);
    EXPECT_EQ(Services().messages[0], QString::fromUtf8(kNoEmulator));
    EXPECT_TRUE(Services().starts.empty());
    EXPECT_TRUE(Services().currentDirectories.empty());
    EXPECT_FALSE(QFile::exists(before + "/Pelarune.tmp"));
}

TEST(Run, WritesResponseFileThenStartsEmulatorInItsFolder) {
    QTemporaryDir dir;
    MainWindow form;
    form.cpuSpeedSlider->setPosition(150);
    const std::string emulator = platform::ToBytes(dir.path() + "/fmsx-dos.exe");
    launch::Run(emulator, form.controls(), Services(), &form);

    const std::string file = FileBytes(dir.path() + "/Pelarune.tmp").value_or("<missing>");
    EXPECT_EQ(file.rfind("-msx2\r\n-ifreq 60\r\n-cpuspeed 150\r\n", 0), 0u) << file;
    ASSERT_EQ(Services().starts.size(), 1u);
    EXPECT_EQ(Services().starts[0].program, dir.path() + "/fmsx-dos.exe");
    EXPECT_EQ(Services().starts[0].arguments, QStringList{"@Pelarune.tmp"});
    EXPECT_EQ(Services().starts[0].workingDirectory, dir.path() + "/");
    ASSERT_EQ(Services().currentDirectories.size(), 1u);
    EXPECT_EQ(Services().currentDirectories[0], dir.path() + "/");
    EXPECT_EQ(Services().beeps, 0);
    EXPECT_TRUE(Services().messages.empty());
    EXPECT_EQ(form.mapper1Combo->currentText(), QStringLiteral("0:Konami 8KB"));
}

TEST(Run, UnwritableFolderIsReportedAndStartsNothing) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/ro";
    ASSERT_TRUE(QDir().mkdir(folder));
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool writable = QFile(folder + "/probe").open(QIODevice::WriteOnly);  // root ignores permissions
    if (writable) {
        QFile::remove(folder + "/probe");
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // A folder that does not exist fails the same way for root too.
    }
    const QString target = writable ? dir.path() + "/missing" : folder;
    MainWindow form;
    launch::Run(platform::ToBytes(target + "/fmsx-dos.exe"), form.controls(), Services(), &form);
    EXPECT_EQ(Services().beeps, 1);
    ASSERT_EQ(Services().messages.size(), 1u);
    EXPECT_TRUE(Services().messages[0].contains(target + "/Pelarune.tmp")) << Services().messages[0].toStdString();
    EXPECT_TRUE(Services().starts.empty());
    EXPECT_EQ(form.mapper1Combo->itemIndex(), -1) << "a failed write changes nothing in the window";
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(Run, FailedStartIsReported) {
    QTemporaryDir dir;
    MainWindow form;
    Services().failStart = true;
    launch::Run(platform::ToBytes(dir.path() + "/fmsx-dos.exe"), form.controls(), Services(), &form);
    EXPECT_EQ(Services().beeps, 1);
    ASSERT_EQ(Services().messages.size(), 1u);
    EXPECT_TRUE(Services().messages[0].contains(dir.path() + "/fmsx-dos.exe"));
}

// The real thing: a stand-in emulator records what it was given.
class RunEndToEnd : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        folder_ = root_.path() + QString::fromUtf8("/エミュ フォルダ");
        ASSERT_TRUE(QDir().mkpath(folder_));
        emulator_ = folder_ + "/fmsx-dos.exe";
        QFile script(emulator_);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(
            "#!/bin/sh\n"
            "printf '%s\\n' \"$#\" \"$@\" > args.part\n"
            "pwd > cwd.part\n"
            "cp \"${1#@}\" response.copy\n"
            "mv cwd.part cwd.txt\n"
            "mv args.part args.txt\n");
        script.close();
        QFile::setPermissions(emulator_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        previousDir_ = QDir::currentPath();
    }
    void TearDown() override { QDir::setCurrent(previousDir_); }

    bool WaitForEmulator() {
        return QTest::qWaitFor([&] { return QFile::exists(folder_ + "/args.txt"); }, 10000);
    }
    void ForgetLastRun() {
        for (const char* name : {"/args.txt", "/cwd.txt", "/response.copy"}) QFile::remove(folder_ + name);
    }

    QTemporaryDir root_;
    QString folder_;
    QString emulator_;
    QString previousDir_;
};

TEST_F(RunEndToEnd, ButtonAndF5StartTheEmulatorWithTheCurrentSettings) {
    platform::QtServices real;
    platform::Application::instance().setServices(&real);
    MainWindow form;
    form.preferenceStrings().emulatorPath = platform::ToBytes(emulator_);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    QTest::mouseClick(form.runButton, Qt::LeftButton);
    ASSERT_TRUE(WaitForEmulator());
    EXPECT_EQ(FileBytes(folder_ + "/args.txt"), "1\n@Pelarune.tmp\n");
    EXPECT_EQ(QString::fromLocal8Bit(FileBytes(folder_ + "/cwd.txt").value_or("<missing>")).trimmed(), QDir(folder_).canonicalPath());
    EXPECT_EQ(FileBytes(folder_ + "/response.copy"), FileBytes(folder_ + "/Pelarune.tmp"));
    EXPECT_NE(FileBytes(folder_ + "/response.copy").value_or("<missing>").find("-cpuspeed 100\r\n"), std::string::npos);

    ForgetLastRun();
    form.cpuSpeedSlider->setPosition(321);
    form.activateWindow();
    QTest::keyClick(form.otherOptionsMemo, Qt::Key_F5);
    ASSERT_TRUE(WaitForEmulator());
    EXPECT_NE(FileBytes(folder_ + "/response.copy").value_or("<missing>").find("-cpuspeed 321\r\n"), std::string::npos);
    platform::Application::instance().setServices(&Services());
}

}  // namespace
