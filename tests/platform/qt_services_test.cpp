/*
 * Drives the Qt-backed services through real dialogs and processes. Each dialog test creates an
 * OnModal before the call that opens a modal window; its timer inspects the window, then accepts,
 * rejects or clicks it so the blocking call can return. The checks cover how the filter string
 * becomes Qt name filters, what the file, folder and message dialogs are set up with and hand
 * back, the current folder, and starting a program or the help file. Every failure must carry a
 * reason and name the path concerned. Tests that need a shell or a desktop opener are built only
 * where those exist.
 */
#include "platform/application.h"
#include "platform/bytes.h"
#include "platform/qt_services.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTest>
#include <QTimer>
#include "support/scoped_env.h"
#include "support/scripted_services.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace platform {
namespace {

// Description and pattern alternate, separated by "|". Patterns joined by ";" become a
// space-separated list in parentheses. A description that already ends in parentheses naming the
// same single pattern is kept as it is. "ROM(*.rom;*.mx1)" still gets " (*.rom *.mx1)" added,
// because its own list uses ";". An empty filter gives an empty list.
TEST(QtNameFilters, DescriptionAndPatternBecomeQtsForm) {
    const struct {
        const char* filter;
        QStringList qt;
    } cases[] = {
        {"ROMイメージ|*.rom", {"ROMイメージ (*.rom)"}},
        {"Pelaruneデータ(*.plr)|*.plr", {"Pelaruneデータ(*.plr)"}},
        {"ディスク (*.dsk)|*.dsk", {"ディスク (*.dsk)"}},
        {"ROM|*.rom;*.mx1", {"ROM (*.rom *.mx1)"}},
        {"ROM(*.rom;*.mx1)|*.rom;*.mx1", {"ROM(*.rom;*.mx1) (*.rom *.mx1)"}},
        {"実行ファイル|*.exe|すべて|*.*", {"実行ファイル (*.exe)", "すべて (*.*)"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        // Each resulting entry is also fed back to a QFileDialog. The dialog must recognise at
        // least one name filter in it, whatever characters the description holds.
        const QStringList filters = QtServices::QtNameFilters(QString::fromUtf8(c.filter));
        EXPECT_EQ(filters, c.qt);
        // Whatever the description, Qt must find the patterns in it.
        for (const QString& f : filters) EXPECT_FALSE(QFileDialog(nullptr, {}, {}, f).nameFilters().isEmpty());
    }
}

// Runs `act` on the next modal window once it is shown; `act` should close it.
// A modal window still open after the deadline is closed as a failure, so a
// broken test fails instead of hanging.
class OnModal {
public:
    // Polls every 20 ms from the event loop, which the modal window's own loop keeps running. It
    // acts on the first modal window it finds and then only watches the deadline.
    explicit OnModal(std::function<void(QWidget*)> act) : act_(std::move(act)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // seen_ makes `act` run once, even if the window takes several ticks to close.
            if (modal && !seen_) {
                seen_ = true;
                act_(modal);
            } else if (clock_.elapsed() > 10000) {
                // After 10 s, a dialog that is still modal is rejected and recorded as a failure,
                // so the blocking call returns. When no dialog is modal, the timer simply stops.
                if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                    ADD_FAILURE() << "modal window left open: " << dialog->metaObject()->className();
                    dialog->reject();
                } else {
                    timer_.stop();
                }
            }
        });
        // The clock starts with the object, so the 10 s count from before the window opens.
        clock_.start();
        timer_.start(20);
    }
    bool seen() const { return seen_; }

private:
    std::function<void(QWidget*)> act_;
    QTimer timer_;
    QElapsedTimer clock_;
    // Tells the test afterwards whether a modal window ever appeared for it to act on.
    bool seen_ = false;
};

// Confirms a file dialog with a path as the user would type it.
void TypeAndAccept(QFileDialog* box, const QString& path) {
    // The name field is found by its object name. If it is absent, ASSERT_NE returns from this
    // helper only, leaving the dialog open for OnModal to reject at its deadline.
    auto* name = box->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(path);
    static_cast<QDialog*>(box)->accept();  // QFileDialog::accept is protected
}

TEST(QtServices, OpenDialogIsSetUpFromTheComponentAndReturnsTheChosenPath) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString existing = dir.filePath(QStringLiteral("game.rom"));
    // An empty file is enough, because fileMustExist only needs the chosen name to exist.
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    FileDialog dialog;
    dialog.kind = FileDialog::Kind::Open;
    dialog.title = QStringLiteral("ROMを開く");
    dialog.filter = QStringLiteral("ROMイメージ|*.rom");
    dialog.defaultExt = QStringLiteral("rom");
    dialog.initialDir = dir.path();
    dialog.fileMustExist = true;

    QtServices services;
    OnModal onModal([&](QWidget* modal) {
        auto* box = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), dialog.title);
        EXPECT_EQ(box->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(box->fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(box->nameFilters(), QStringList{QStringLiteral("ROMイメージ (*.rom)")});
        EXPECT_EQ(box->defaultSuffix(), "rom");
        // Folders are compared canonically, since the dialog may report the same folder spelled
        // differently, for example through a link.
        EXPECT_EQ(QDir(box->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
        TypeAndAccept(box, existing);
    });
    // execute blocks until the dialog closes and returns true when it is accepted.
    EXPECT_TRUE(services.execute(dialog, nullptr));
    EXPECT_TRUE(onModal.seen());
    // The chosen name is stored back into dialog.fileName as an absolute path with the system's
    // native separators.
    EXPECT_EQ(QFileInfo(dialog.fileName).canonicalFilePath(), QFileInfo(existing).canonicalFilePath());
    EXPECT_EQ(dialog.fileName, QDir::toNativeSeparators(dialog.fileName));
    EXPECT_TRUE(QFileInfo(dialog.fileName).isAbsolute());
}

TEST(QtServices, SaveDialogCancelKeepsTheNameAndHonoursTheOverwritePrompt) {
    // Runs both settings. The dialog must turn off overwrite confirmation exactly when
    // overwritePrompt is false.
    for (const bool prompt : {false, true}) {
        FileDialog dialog;
        dialog.kind = FileDialog::Kind::Save;
        dialog.title = QStringLiteral("保存");
        dialog.filter = QStringLiteral("Pelaruneデータ(*.plr)|*.plr");
        dialog.fileName = QStringLiteral("/tmp/old.plr");
        dialog.overwritePrompt = prompt;

        QtServices services;
        OnModal onModal([&](QWidget* modal) {
            auto* box = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->acceptMode(), QFileDialog::AcceptSave);
            EXPECT_EQ(box->testOption(QFileDialog::DontConfirmOverwrite), !prompt);
            EXPECT_EQ(box->nameFilters(), QStringList{QStringLiteral("Pelaruneデータ(*.plr)")});
            // Cancelling makes execute return false and leaves the preset file name unchanged.
            box->reject();
        });
        EXPECT_FALSE(services.execute(dialog, nullptr));
        EXPECT_TRUE(onModal.seen());
        EXPECT_EQ(dialog.fileName, "/tmp/old.plr");
    }
}

TEST(QtServices, FolderPickerReturnsTheChosenFolderOrNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QtServices services;
    {
        OnModal onModal([&](QWidget* modal) {
            auto* box = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), "ROMフォルダ");
            TypeAndAccept(box, dir.path());
        });
        // The chosen folder comes back with native separators.
        const QString chosen = services.browseForFolder(nullptr, QStringLiteral("ROMフォルダ"));
        EXPECT_TRUE(onModal.seen());
        EXPECT_EQ(QDir(chosen).canonicalPath(), QDir(dir.path()).canonicalPath());
        EXPECT_EQ(chosen, QDir::toNativeSeparators(chosen));
    }
    {
        OnModal onModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
        // A cancelled picker gives an empty string.
        EXPECT_TRUE(services.browseForFolder(nullptr, QStringLiteral("ROMフォルダ")).isEmpty());
        EXPECT_TRUE(onModal.seen());
    }
}

TEST(QtServices, MessageAndErrorBoxCarryTheTitleIconAndOneOkAndShowPlainText) {
    // Typed text can look like markup; the box shows it as it stands.
    const QString text = QStringLiteral("'<b>1 &lt; <hr>' は整数ではありません。");
    const struct {
        const char* name;
        std::function<void(QtServices&)> show;
        QMessageBox::Icon icon;
    } cases[] = {
        {"message", [&](QtServices& s) { s.message(nullptr, text); }, QMessageBox::NoIcon},
        {"error box", [&](QtServices& s) { s.errorBox(text); }, QMessageBox::Critical},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QtServices services;
        OnModal onModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), "Pelarune");
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), text);
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            EXPECT_EQ(box->icon(), c.icon);
            // Exactly one button, and it is Ok.
            EXPECT_EQ(box->buttons().size(), 1);
            EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
            box->button(QMessageBox::Ok)->click();
        });
        c.show(services);
        EXPECT_TRUE(onModal.seen());
    }
}

TEST(QtServices, AQuestionOffersYesAndNoWithNoAsTheDefault) {
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes);
        QtServices services;
        OnModal onModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), "Pelarune");
            EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
            // No is the default button, so pressing Enter without choosing answers no.
            EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        // The answer is true only when Yes was clicked.
        EXPECT_EQ(services.ask(nullptr, QStringLiteral("<b>続けますか？</b>")), yes);
        EXPECT_TRUE(onModal.seen());
    }
}

// A path is one long word to the box: it wraps within the screen, and what
// is shown, selected or copied is the text itself, nothing added.
TEST(QtServices, AMessageWithAVeryLongPathWrapsAndCopiesAsItIs) {
    // 30 x's repeated four times give 120, then a slash and 150 y's. The path is 295 characters
    // long with no spaces, so the box has nowhere to wrap it except inside the path.
    const QString path = QStringLiteral("/home/user/") + QString(30, QLatin1Char('x')).repeated(4) + "/" +
                         QString(150, QLatin1Char('y')) + QStringLiteral("/fmsx-dos.exe");
    const QString text = QStringLiteral("パスが長すぎます。\n") + path;
    QtServices services;
    OnModal onModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        // Wrapping keeps the whole box within the screen's usable width.
        EXPECT_LE(box->width(), box->screen()->availableGeometry().width());
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), text);
        // The text is also expected in a text edit named messageText, which is what the user sees
        // and selects from.
        auto* shown = box->findChild<QTextEdit*>(QStringLiteral("messageText"));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->toPlainText(), text);
        EXPECT_TRUE(shown->isVisible());
        // Wrapped: more lines than the text's two, and every one in view.
        EXPECT_GT(shown->height(), 3 * shown->fontMetrics().lineSpacing());
        EXPECT_GE(shown->height(), static_cast<int>(shown->document()->size().height()));
        // The text edit ends inside the box.
        EXPECT_LE(shown->geometry().right(), box->width());
        // Ctrl+C copies the whole text, or the part selected: the path
        // alone, over its wrapped lines.
        QGuiApplication::clipboard()->clear();
        // With nothing selected, Ctrl+C copies the whole text.
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
        QTextCursor pathSelected = shown->textCursor();
        // The cursor is placed just after the newline and extended to the end, selecting the path
        // alone.
        pathSelected.setPosition(static_cast<int>(text.indexOf(QLatin1Char('\n'))) + 1);
        pathSelected.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        shown->setTextCursor(pathSelected);
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        // Soft wraps add no characters, so the copied path matches the original.
        EXPECT_EQ(QGuiApplication::clipboard()->text(), path);
        box->button(QMessageBox::Ok)->click();
    });
    services.message(nullptr, text);
    EXPECT_TRUE(onModal.seen());
}

// A short message still leaves a title bar room for the title beside its
// icon and buttons.
TEST(QtServices, AShortMessagesBoxHasRoomForItsTitle) {
    QtServices services;
    OnModal onModal([&](QWidget* modal) {
        const QFontMetrics metrics(modal->font());
        // The margin of eight font heights leaves room for the icon and the title bar's buttons
        // beside the title.
        EXPECT_GE(modal->width(), metrics.horizontalAdvance(modal->windowTitle()) + 8 * metrics.height());
        qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Ok)->click();
    });
    services.message(nullptr, QStringLiteral("設定しました。"));
    EXPECT_TRUE(onModal.seen());
}

TEST(QtServices, CurrentDirectory) {
    // Saved so the process's folder can be restored for the tests that follow.
    const QString saved = QDir::currentPath();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QtServices services;
    EXPECT_TRUE(services.setCurrentDirectory(dir.path()).ok());
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(dir.path()).canonicalPath());

    const QString missing = dir.filePath(QStringLiteral("missing"));
    // A failed change names the missing folder, gives a reason, and leaves the current folder
    // where it was.
    const Status failed = services.setCurrentDirectory(missing);
    ASSERT_FALSE(failed.ok());
    EXPECT_FALSE(failed.failure().reason.isEmpty());
    EXPECT_TRUE(failed.failure().message.contains(missing));
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(dir.path()).canonicalPath());
    QDir::setCurrent(saved);
}

#ifndef _WIN32
TEST(QtServices, StartsAProgramDetachedWithItsArgumentsInItsFolderAndTellsItsId) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString record = dir.filePath(QStringLiteral("record.txt"));
    // Its process id, the working folder and every argument, one a line.
    const QStringList arguments{QStringLiteral("-c"), QStringLiteral("{ echo $$; pwd; printf '%s\\n' \"$@\"; } > \"$0.tmp\" && mv \"$0.tmp\" \"$0\""),
                                record, QStringLiteral("@Pelarune.tmp"), QStringLiteral("two words")};
    QtServices services;
    // The fields are program, arguments, working folder and one more left empty. The returned id
    // must be the shell's own id.
    const Result<qint64> started = services.startDetached({QStringLiteral("/bin/sh"), arguments, dir.path(), {}});
    ASSERT_TRUE(started.ok()) << started.failure();
    const qint64 pid = *started;

    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(record) && clock.elapsed() < 10000) QTest::qWait(20);
    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Four lines: the id, the folder, and both arguments. "two words" arrives as one argument, not
    // split at its space.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QString::number(pid));
    EXPECT_EQ(QDir(lines[1]).canonicalPath(), QDir(dir.path()).canonicalPath());
    EXPECT_EQ(lines[2], "@Pelarune.tmp");
    EXPECT_EQ(lines[3], "two words");
}
#endif

TEST(QtServices, FailuresComeWithAReason) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QtServices services;
    const QString program = dir.filePath(QStringLiteral("fmsx-dos.exe"));
    const QString help = dir.filePath(QStringLiteral("Pelarune.html"));
    // Neither the program nor the help file exists.
    const Result<qint64> started = services.startDetached({program, {QStringLiteral("@Pelarune.tmp")}, dir.path(), {}});
    Status opened;
    // For a missing file, the callback runs before openHelp returns.
    services.openHelp(help, [&](const Status& status) { opened = status; });
    ASSERT_FALSE(opened.ok()) << "a missing file is told at once";
    const std::pair<Failure, QString> failures[] = {{started.failure(), program}, {opened.failure(), help}};
    for (const auto& [failure, named] : failures) {
        EXPECT_FALSE(failure.reason.isEmpty());
        EXPECT_TRUE(failure.message.contains(named)) << failure;
        // The message contains both the path and the reason.
        EXPECT_TRUE(failure.message.contains(failure.reason)) << failure;
    }
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
// The desktop's opener finding no viewer is a failure the user is told of;
// the stand-in opener takes its exit status from the environment.
TEST(QtServices, HelpOpenedByTheDesktopsOpenerReportsItsFailure) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString manual = dir.filePath(QStringLiteral("Pelarune.html"));
    QFile(manual).open(QIODevice::WriteOnly);
    // An opener script placed first on PATH. It writes its first argument to a file named "opened"
    // beside itself and exits with the status held in OPENER_STATUS.
    QFile opener(dir.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/opened\"\nexit $OPENER_STATUS\n");
    opener.close();
    opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const testing_support::ScopedEnv path("PATH", QFile::encodeName(dir.path()) + ":" + qgetenv("PATH"));
    const testing_support::ScopedEnv openerStatus("OPENER_STATUS");

    QtServices services;
    for (const char* status : {"0", "3"}) {
        SCOPED_TRACE(status);
        qputenv("OPENER_STATUS", status);
        std::optional<Status> told;
        services.openHelp(manual, [&](const Status& outcome) { told = outcome; });
        // Here the outcome arrives later through the event loop, so qWaitFor keeps processing
        // events for up to 10 s until the callback has run.
        ASSERT_TRUE(QTest::qWaitFor([&] { return told.has_value(); }, 10000)) << "the outcome comes by the event loop";
        const Status help = *told;
        // Exit status 0 counts as success. Status 3 is a failure whose message names the manual.
        EXPECT_EQ(help.ok(), status == std::string("0")) << help;
        if (!help) {
            EXPECT_TRUE(help.failure().message.contains(manual)) << help;
        }
        QFile opened(dir.filePath(QStringLiteral("opened")));
        ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
        // Rewritten on each round, this shows the opener was given the manual's path.
        EXPECT_EQ(QString::fromLocal8Bit(opened.readAll()), manual);
    }
}
#endif

TEST(QtServices, AProgramTheSystemCannotNameIsNotStartedUnderAnotherName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The byte 0xFF is no UTF-8; the name Qt would make of its stand-in exists.
    const QString program = FromBytes(ToBytes(dir.path()) + "/fmsx\xFF.exe");
    QFile wrong(program);
    ASSERT_TRUE(wrong.open(QIODevice::WriteOnly));
    wrong.write("#!/bin/sh\ntouch started\n");
    wrong.close();
    wrong.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QtServices services;
    const Result<qint64> started = services.startDetached({program, {}, dir.path(), {}});
    ASSERT_FALSE(started.ok());
    // startDetached must refuse with the reason RawBytesReason gives, rather than start the file
    // under the name Qt made.
    EXPECT_EQ(started.failure().reason, RawBytesReason());
}

}  // namespace
}  // namespace platform
