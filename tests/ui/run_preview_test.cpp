// The view of what Run will hand over, through the real window: it shows what
// Run then does, and opening it writes and starts nothing.
#include "run_waiting.h"
#include "launch/run_plan.h"
#include "platform/bytes.h"
#include "platform/text_encoding.h"
#include "support/scoped_env.h"
#include "support/scripted_services.h"
#include "support/test_files.h"
#include "ui/main_window.h"
#include "ui/run_plan_text.h"
#include "ui/run_preview_window.h"
#include "platform/controls.h"
#include "ui/window_parts.h"

#include <QAction>
#include <QLabel>
#include <QTabWidget>
#include <QWindow>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

using testing_support::FileBytes;
using testing_support::Part;
using testing_support::Services;
using testing_support::WriteFileBytes;

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

class RunPreview : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(Q("emu")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(Q("bin")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(Q("roms")));
        // A native stand-in, which automatic mode starts directly.
        WriteFileBytes(path("emu/fmsx-dos.exe"), "#!/bin/sh\n");
        form = std::make_unique<MainWindow>(path("Pelarune.dat"));
        form->preferenceStrings().emulatorPath = platform::ToBytes(path("emu/fmsx-dos.exe"));
        // A name whose bytes differ between the code pages, read as Shift_JIS.
        WriteFileBytes(path("roms/ゲーム.rom"), "ROM");
        launch::LaunchSettings settings = form->settings();
        settings.cartridge1 = path("roms/ゲーム.rom");
        settings.codePage = platform::CodePage::Cp932;
        form->showSettings(settings);
    }
    QString path(const char* name) const { return dir.filePath(Q(name)); }

    // Opens the view from the File menu and returns its text.
    QString preview() {
        Part<QAction>(*form, "runPreviewAction")->trigger();
        RunPreviewWindow& window = form->runPreviewWindow();
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(Part<QPlainTextEdit>(window, "planView")->isReadOnly());
        return Part<QPlainTextEdit>(window, "planView")->toPlainText();
    }
    // The response file's part of the view, back in the file's bytes and line ends.
    static std::string ResponseBytes(const QString& view) {
        const QString heading = Q(ui::kResponseTextHeading) + QLatin1Char('\n');
        const qsizetype at = view.indexOf(heading);
        EXPECT_GE(at, 0) << view.toStdString();
        QString text = view.mid(at + heading.size());
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        std::string bytes;
        QString unencodable;
        EXPECT_TRUE(platform::Encode(text, platform::CodePage::Cp932, &bytes, &unencodable));
        return bytes;
    }
    // A stand-in DOSBox, chosen through the Settings menu.
    void chooseDosBox() {
        WriteFileBytes(path("bin/dosbox"), "#!/bin/sh\n");
        QFile(path("bin/dosbox")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Services().fileAnswers.push_back(path("bin/dosbox"));
        Part<QAction>(*form, "dosboxLocationAction")->trigger();
    }

    void expectNothingWrittenOrStarted() {
        EXPECT_TRUE(Services().starts.empty());
        EXPECT_FALSE(QFile::exists(path("emu/Pelarune.tmp")));
        EXPECT_EQ(Services().beeps, 0);
        EXPECT_TRUE(Services().messages.empty());
    }

    QTemporaryDir dir;
    std::unique_ptr<MainWindow> form;
};

TEST_F(RunPreview, ADirectRunStartsAndWritesWhatTheViewShowed) {
    const QString view = preview();
    expectNothingWrittenOrStarted();

    ASSERT_TRUE(testing_support::RunAndWait(*form));
    ASSERT_EQ(Services().starts.size(), 1u);
    const auto& start = Services().starts[0];
    const QString expectedHead = Q("起動するプログラム:\n") + start.program + Q("\n\n引数（1行に1つ）:\n") +
                                 start.arguments.join(QLatin1Char('\n')) + Q("\n\n作業フォルダ:\n") +
                                 start.workingDirectory + Q("\n\n");
    EXPECT_TRUE(view.startsWith(expectedHead)) << view.toStdString();
    EXPECT_EQ(start.program, path("emu/fmsx-dos.exe"));
    const std::optional<std::string> written = FileBytes(path("emu/Pelarune.tmp"));
    ASSERT_TRUE(written.has_value());
    EXPECT_NE(written->find("\x83\x51\x81\x5B\x83\x80.rom"), std::string::npos) << "written in Shift_JIS";
    EXPECT_EQ(ResponseBytes(view), *written);
    // Bytes kept as stand-ins would survive the comparison; the name must read as written.
    EXPECT_TRUE(view.contains(path("roms/ゲーム.rom"))) << view.toStdString();
}

TEST_F(RunPreview, ARunThroughDosBoxStartsAndWritesWhatTheViewShowed) {
    const testing_support::ScopedEnv runtime("XDG_RUNTIME_DIR", QFile::encodeName(path("runtime")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(Q("runtime")));
    chooseDosBox();
    Part<QAction>(*form, "startThroughDosBoxAction")->trigger();
    WriteFileBytes(path("emu/fmsx-dos.exe"), "MZ an MS-DOS program");  // DOSBox refuses a native one

    const QString view = preview();
    expectNothingWrittenOrStarted();
    EXPECT_TRUE(QDir(path("runtime")).isEmpty()) << "no staging folder is made";
    EXPECT_TRUE(view.startsWith(Q("起動するプログラム:\n") + path("bin/dosbox") + Q("\n"))) << view.toStdString();
    EXPECT_TRUE(view.contains(Q("作業用フォルダ"))) << view.toStdString();
    // Each name on D: with the image it stands for.
    EXPECT_TRUE(view.contains(Q(ui::kDriveDHeading) + Q("\n・D:\\CART1.ROM → ") + path("roms/ゲーム.rom") + "\n"))
        << view.toStdString();

    ASSERT_TRUE(testing_support::RunAndWait(*form));
    ASSERT_EQ(Services().starts.size(), 1u);
    EXPECT_EQ(Services().starts[0].program, path("bin/dosbox"));
    EXPECT_TRUE(view.contains(Q("作業フォルダ:\n") + Services().starts[0].workingDirectory + Q("\n")));
    const std::optional<std::string> written = FileBytes(path("emu/Pelarune.tmp"));
    ASSERT_TRUE(written.has_value());
    EXPECT_NE(written->find("D:\\CART1.ROM"), std::string::npos) << "the DOS view of the media";
    EXPECT_EQ(ResponseBytes(view), *written);
}

// With no emulator set, the automatic start mode shows openMSX's command line
// when openMSX is there, and how to get an emulator when it is not; a start
// mode that needs fMSX says so (Run's own words, not those of saving).
TEST_F(RunPreview, WithNoEmulatorTheViewShowsOpenMsxOrWhyRunWouldRefuse) {
    const QString bin = path("path-bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    const testing_support::ScopedEnv searched("PATH", QFile::encodeName(bin));
    form->preferenceStrings().emulatorPath.clear();
    QString view = preview();
    EXPECT_TRUE(view.startsWith(Q("今は実行できません:\nMSXを動かすエミュレータがないので、実行できません。")))
        << view.toStdString();
    EXPECT_TRUE(view.contains(Q("sudo apt install openmsx cbios"))) << view.toStdString();

    WriteFileBytes(bin + "/openmsx", "#!/bin/sh\n");
    QFile::setPermissions(bin + "/openmsx", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    view = preview();
    EXPECT_TRUE(view.startsWith(Q("起動するプログラム:\n") + bin + "/openmsx\n")) << view.toStdString();

    Part<QAction>(*form, "startDirectAction")->trigger();
    view = preview();
    EXPECT_TRUE(view.startsWith(Q("今は実行できません:\nfMSXの位置が設定されていないので、実行できません。")))
        << view.toStdString();
    EXPECT_TRUE(view.contains(Q("「自動」か「openMSX」"))) << view.toStdString();
    EXPECT_FALSE(view.contains(Q("設定の保存"))) << "it is Run that cannot go on";
    EXPECT_FALSE(view.contains(Q(ui::kResponseTextHeading)));
    expectNothingWrittenOrStarted();
}

// A file DOSBox cannot run: the view and Run give the same reason, and
// nothing starts.
TEST_F(RunPreview, AWindowsProgramForDosBoxIsRefusedAlikeByTheViewAndByRun) {
    const testing_support::ScopedEnv runtime("XDG_RUNTIME_DIR", QFile::encodeName(path("runtime")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(Q("runtime")));
    chooseDosBox();
    std::string windowsProgram("MZ", 2);
    windowsProgram.resize(0x3C, '\0');
    windowsProgram += std::string("\x40\0\0\0PE\0\0", 8);
    WriteFileBytes(path("emu/fmsx-dos.exe"), windowsProgram);  // the automatic route takes it to DOSBox

    const QString reason = path("emu/fmsx-dos.exe") + Q(" はWindowsのプログラムで、MS-DOSのプログラムではない");
    const QString view = preview();
    EXPECT_TRUE(view.startsWith(Q("今は実行できません:\n") + reason)) << view.toStdString();
    EXPECT_FALSE(testing_support::RunAndWait(*form));
    ASSERT_EQ(Services().messages.size(), 1u);
    EXPECT_TRUE(Services().messages[0].startsWith(reason)) << Services().messages[0].toStdString();
    EXPECT_EQ(Services().beeps, 1);
    EXPECT_TRUE(Services().starts.empty());
    EXPECT_FALSE(QFile::exists(path("emu/Pelarune.tmp")));
    EXPECT_TRUE(QDir(path("runtime")).isEmpty()) << "no staging folder is made";
}

// Left open beside the window, the view keeps up with what Run would do now.
TEST_F(RunPreview, WhileOpenTheViewFollowsEveryChange) {
    preview();
    const auto* view = Part<QPlainTextEdit>(form->runPreviewWindow(), "planView");
    const auto shows = [view](const QString& part) {
        return QTest::qWaitFor([&] { return view->toPlainText().contains(part); }, 5000);
    };
    WriteFileBytes(path("roms/other.rom"), "ROM");
    Part<QLineEdit>(*form, "cartridge1Edit")->setText(path("roms/other.rom"));
    EXPECT_TRUE(shows("\"" + path("roms/other.rom") + "\"")) << view->toPlainText().toStdString();

    // A choice in the Settings menu: this native stand-in cannot run in DOSBox.
    Part<QAction>(*form, "startThroughDosBoxAction")->trigger();
    EXPECT_TRUE(shows(Q("今は実行できません:\n") + path("emu/fmsx-dos.exe") + Q(" はこのシステムのプログラムで")))
        << view->toPlainText().toStdString();
    Part<QAction>(*form, "startAutomaticAction")->trigger();

    // A refusal with a long path wraps instead of running off the right edge.
    const QString deep = path(QString(40, QLatin1Char('d')).repeated(6).toUtf8().constData()) + "/x.rom";
    Part<QLineEdit>(*form, "cartridge1Edit")->setText(deep);
    ASSERT_TRUE(shows(deep));
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);

    Part<QAction>(*form, "startDirectAction")->trigger();
    form->preferenceStrings().emulatorPath.clear();
    EXPECT_TRUE(shows(Q("fMSXの位置が設定されていないので"))) << view->toPlainText().toStdString();
    expectNothingWrittenOrStarted();
}

// A numeric field typed in after the view was opened, and not committed: the
// view shows it as Run takes it, and Run then writes what the view showed.
TEST_F(RunPreview, AFieldBeingEditedShowsAsRunTakesIt) {
    const struct {
        const char* field;
        const char* typed;
        const char* shown;  // in the view, as Run writes it; or why Run refuses
    } cases[] = {
        {"cpuSpeedEdit", "321", "-cpuspeed 321\n"},
        {"updatePeriodEdit", "0", "-uperiod 1\n"},
        {"updatePeriodEdit", "", "-uperiod 2\n"},
        {"maxSpeedEdit", "50", "-cpuspeed 50\n"},
        {"cpuSpeedEdit", "12x", "今は実行できません:\n'12x' は整数ではありません"},
    };
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        form->showSettings(launch::LaunchSettings());
        Part<platform::Edit>(*form, "maxSpeedEdit")->setText(Q("500"));
        Services() = {};
        QFile::remove(path("emu/Pelarune.tmp"));
        preview();
        auto* field = Part<platform::Edit>(*form, c.field);
        for (QWidget* page = field; page; page = page->parentWidget()) {
            if (auto* pages = qobject_cast<QTabWidget*>(page->parentWidget() ? page->parentWidget()->parentWidget() : nullptr))
                pages->setCurrentWidget(page);
        }
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, Q(c.typed));
        ASSERT_EQ(form->focusWidget(), field);
        const auto* view = Part<QPlainTextEdit>(form->runPreviewWindow(), "planView");
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->toPlainText().contains(Q(c.shown)); }, 5000))
            << view->toPlainText().toStdString();
        const QString shown = view->toPlainText();
        EXPECT_EQ(field->text(), Q(c.typed)) << "the view commits nothing";

        const bool refused = shown.startsWith(Q("今は実行できません"));
        testing_support::AndWaitForRun(*form, [&] { Part<QAction>(*form, "runAction")->trigger(); });
        EXPECT_EQ(Services().starts.size(), refused ? 0u : 1u);
        if (refused) {
            EXPECT_FALSE(QFile::exists(path("emu/Pelarune.tmp")));
            EXPECT_EQ(Services().errorBoxes.size(), 1u);
        } else {
            EXPECT_EQ(ResponseBytes(shown), FileBytes(path("emu/Pelarune.tmp")).value_or(""));
        }
        field->setText(Q("1"));
        form->runPreviewWindow().hide();
    }
}

// The view is a window of its own, never kept above the main window, and
// opens beside it where the screen has room.
TEST_F(RunPreview, ItOpensBesideTheWindowAsAWindowOfItsOwn) {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    preview();
    RunPreviewWindow& window = form->runPreviewWindow();
    EXPECT_EQ(window.parentWidget(), nullptr);
    EXPECT_EQ(window.windowHandle()->transientParent(), nullptr);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window.windowType(), Qt::Window);

    const QRect room(0, 0, 1920, 1040);
    const QSize size(560, 420);
    const struct {
        const char* name;
        QRect main;
        QPoint expected;
    } places[] = {
        {"room on the right", {100, 50, 708, 476}, {816, 50}},
        {"room on the left only", {1000, 50, 708, 476}, {432, 50}},
        {"no room beside: as far right as the screen lets it", {400, 50, 1200, 476}, {1360, 50}},
        {"low on the screen: raised to show whole", {100, 900, 708, 476}, {816, 620}},
    };
    for (const auto& p : places) {
        EXPECT_EQ(PlaceBeside(p.main, size, room), p.expected) << p.name;
    }
}

// The note above the view says what Run does with it: openMSX gets no
// response file.
TEST_F(RunPreview, TheNoteSaysWhetherAResponseFileIsWritten) {
    preview();
    const auto* note = Part<QLabel>(form->runPreviewWindow(), "noteLabel");
    EXPECT_TRUE(note->text().contains(Q("応答ファイルをこの内容で書きます"))) << note->text().toStdString();
    const QString openmsx = path("bin/openmsx");
    WriteFileBytes(openmsx, "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(openmsx, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    Services().fileAnswers = {openmsx};
    Part<QAction>(*form, "openmsxLocationAction")->trigger();
    Part<QAction>(*form, "startOpenMsxAction")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return note->text().contains(Q("コマンドライン")); }, 5000))
        << note->text().toStdString();
    EXPECT_FALSE(note->text().contains(Q("応答ファイルをこの内容で書きます")));
}

TEST_F(RunPreview, OpenedAgainItComesToTheFront) {
    form->show();
    preview();
    RunPreviewWindow& window = form->runPreviewWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&*form));
    Part<QAction>(*form, "runPreviewAction")->trigger();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(window.isVisible());
}

// Chosen in the Settings menu, openMSX gets the settings as its command line:
// the view shows it, and Run starts openMSX with exactly those arguments.
TEST_F(RunPreview, InOpenMsxTheViewShowsTheCommandLineRunThenUses) {
    const QString openmsx = path("bin/openmsx");
    WriteFileBytes(openmsx, "#!/bin/sh\nexit 0\n");  // accepts every command line it is asked to check
    QFile::setPermissions(openmsx, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    Services().fileAnswers = {openmsx};
    Part<QAction>(*form, "openmsxLocationAction")->trigger();
    Part<QAction>(*form, "startOpenMsxAction")->trigger();
    const QString view = preview();
    EXPECT_TRUE(view.contains(Q("コマンドライン:\n") + openmsx +
                              " -command 'set save_settings_on_exit off' -machine C-BIOS_MSX2_JP -carta '" +
                              path("roms/ゲーム.rom") + "' -ext scc"))
        << view.toStdString();
    EXPECT_TRUE(view.contains(Q(ui::kNotAppliedHeading)));
    EXPECT_FALSE(view.contains(Q(ui::kResponseTextHeading)));
    expectNothingWrittenOrStarted();

    ASSERT_TRUE(testing_support::RunAndWait(*form));
    ASSERT_EQ(Services().starts.size(), 1u);
    EXPECT_EQ(Services().starts[0].program, openmsx);
    EXPECT_TRUE(view.contains(Services().starts[0].arguments.join(QLatin1Char('\n'))));
    EXPECT_FALSE(QFile::exists(path("emu/Pelarune.tmp")));
}

}  // namespace
