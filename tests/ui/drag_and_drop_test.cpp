// Files dragged onto the real main window through Qt's drag-and-drop events,
// delivered as the platform would: to the nearest control that takes drops.
#include "file_drags.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "support/scripted_services.h"
#include "support/test_files.h"
#include "ui/main_window.h"
#include "ui/window_parts.h"

#include <QApplication>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

using testing_support::Drag;
using testing_support::DragFiles;
using testing_support::DragResult;
using testing_support::kFileManagerActions;
using testing_support::OptionBytes;
using testing_support::Part;
using testing_support::Services;
using testing_support::WriteFileBytes;

// Builds a QString from UTF-8, since many file names in these tests are Japanese.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// Each test gets its own empty temporary folder and a new main window that is shown before any
// drag is delivered to it.
class DragAndDrop : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The preferences file is named inside the fresh temporary folder, which holds no such
        // file when the window is built.
        form = std::make_unique<MainWindow>(path("Pelarune.dat"));
        form->show();
    }

    // Joins with '/' separators; file() turns the result into native separators, and the field
    // texts are compared in that native form.
    QString path(const QString& name) const { return dir.filePath(name); }

    // An existing file of that name in the test folder.
    QString file(const QString& name) const {
        // Opening for writing creates an empty file, so the drop sees a real file and not a
        // folder; EXPECT rather than ASSERT, because ASSERT cannot be used in a function that
        // returns a value.
        QFile out(path(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        return QDir::toNativeSeparators(path(name));
    }

    // A snapshot of all five media fields keyed by slot, so one comparison also shows a file
    // written into the wrong field.
    std::map<std::string, QString> media() const {
        return {{"cartridge1", Part<platform::Edit>(*form, "cartridge1Edit")->text()},
                {"cartridge2", Part<platform::Edit>(*form, "cartridge2Edit")->text()},
                {"driveA", Part<platform::Edit>(*form, "driveAEdit")->text()},
                {"driveB", Part<platform::Edit>(*form, "driveBEdit")->text()},
                {"tape", Part<platform::Edit>(*form, "tapeEdit")->text()}};
    }

    QTemporaryDir dir;
    std::unique_ptr<MainWindow> form;
};

TEST_F(DragAndDrop, AFileDroppedOnTheWindowGoesWhereItsKindSays) {
    // One drop: the fields filled beforehand and the one slot that must receive the file.
    struct Case {
        const char* name;
        std::map<std::string, const char*> filled;  // before the drop
        const char* slot;                           // that takes the file
    };
    // Extensions match in any letter case. A ROM goes to cartridge 1 while it is empty and
    // otherwise to cartridge 2, which is replaced when both are full (f.rom). Disks go to drive A
    // and then drive B in the same way (i.dsk replaces B). A tape replaces the tape field.
    const Case cases[] = {
        {"a.rom", {}, "cartridge1"},
        {"b.MX1", {}, "cartridge1"},
        {"c.Mx2", {}, "cartridge1"},
        {"d.rom", {{"cartridge1", "x.rom"}}, "cartridge2"},
        {"e.ROM", {{"cartridge2", "x.rom"}}, "cartridge1"},
        {"f.rom", {{"cartridge1", "x.rom"}, {"cartridge2", "y.rom"}}, "cartridge2"},
        {"g.dsk", {}, "driveA"},
        {"h.DSK", {{"driveA", "x.dsk"}}, "driveB"},
        {"i.dsk", {{"driveA", "x.dsk"}, {"driveB", "y.dsk"}}, "driveB"},
        {"j.cas", {{"tape", "x.cas"}}, "tape"},
        {"ゲーム 1.CAS", {}, "tape"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::map<std::string, QString> expected;
        // Every slot starts empty; the case's filled entries are then laid over it.
        for (const auto& [slot, text] : media()) expected[slot] = QString();
        for (const auto& [slot, text] : test.filled) expected[slot] = Q(text);
        // All five fields are reset on each pass, because the previous case's drop left its file
        // in one of them.
        Part<platform::Edit>(*form, "cartridge1Edit")->setText(expected["cartridge1"]);
        Part<platform::Edit>(*form, "cartridge2Edit")->setText(expected["cartridge2"]);
        Part<platform::Edit>(*form, "driveAEdit")->setText(expected["driveA"]);
        Part<platform::Edit>(*form, "driveBEdit")->setText(expected["driveB"]);
        Part<platform::Edit>(*form, "tapeEdit")->setText(expected["tape"]);
        const QString dropped = file(Q(test.name));
        // Only the chosen slot changes, and it holds the native-separator path returned by file().
        expected[test.slot] = dropped;

        // Over a button of the page, which takes no drops itself.
        const DragResult result = DragFiles(Part<platform::Button>(*form, "runButton"), {dropped});

        // Enter, move and drop must all be accepted, with copy as the chosen action.
        EXPECT_TRUE(result.enterTaken && result.moveTaken && result.dropTaken);
        EXPECT_EQ(result.action, Qt::CopyAction);
        EXPECT_EQ(media(), expected);
    }
    EXPECT_TRUE(Services().messages.empty());
    EXPECT_EQ(Services().beeps, 0);
}

// Routing in drop order: a.rom to cartridge 1, b.dsk to drive A, c.mx2 to cartridge 2 because slot
// 1 is now full, d.dsk to drive B, e.cas to the tape field. notes.txt and archive.zip are refused.
TEST_F(DragAndDrop, SeveralFilesGoInTurnAndUnknownKindsGetOneMessage) {
    const QStringList dropped = {file(Q("a.rom")), file(Q("notes.txt")), file(Q("b.dsk")), file(Q("c.mx2")),
                                 file(Q("d.dsk")), file(Q("e.cas")),      file(Q("archive.zip"))};
    // A folder named like a ROM shows that the kind is not judged by the name alone.
    ASSERT_TRUE(QDir(dir.path()).mkdir(Q("folder.rom")));
    const QString folder = QDir::toNativeSeparators(path(Q("folder.rom")));

    // Dropped on the other-options memo, which would take the names as text.
    const DragResult result =
        DragFiles(Part<platform::Memo>(*form, "otherOptionsMemo")->viewport(), dropped + QStringList{folder});

    EXPECT_TRUE(result.dropTaken);
    EXPECT_EQ(Part<platform::Edit>(*form, "cartridge1Edit")->text(), dropped[0]);
    EXPECT_EQ(Part<platform::Edit>(*form, "driveAEdit")->text(), dropped[2]);
    EXPECT_EQ(Part<platform::Edit>(*form, "cartridge2Edit")->text(), dropped[3]);
    EXPECT_EQ(Part<platform::Edit>(*form, "driveBEdit")->text(), dropped[4]);
    EXPECT_EQ(Part<platform::Edit>(*form, "tapeEdit")->text(), dropped[5]);
    // The memo does not take the dropped names as text.
    EXPECT_EQ(Part<platform::Memo>(*form, "otherOptionsMemo")->text(), QString());
    // The whole drop gives one beep and one message, not one for each refused entry.
    EXPECT_EQ(Services().beeps, 1);
    ASSERT_EQ(Services().messages.size(), 1u);
    // Refused files are listed first in drop order, then the folder, then the kinds that are
    // accepted.
    EXPECT_EQ(Services().messages[0],
              dropped[1] + u'\n' + dropped[6] + Q("\nは使えない種類のファイルです。\n") + folder +
                  Q("\nはフォルダです。フォルダは使えません。\n使えるのは *.rom *.mx1 *.mx2 *.dsk *.cas *.plr のファイルです。"));
}

// A single file dropped on a media field goes into that field whatever its kind.
TEST_F(DragAndDrop, OneFileOnAMediaFieldGoesIntoThatField) {
    // Whatever its name, as if typed; slot 1 being empty does not matter.
    const QString disk = file(Q("game.dsk"));
    EXPECT_TRUE(DragFiles(Part<platform::Edit>(*form, "cartridge2Edit"), {disk}).dropTaken);
    EXPECT_EQ(Part<platform::Edit>(*form, "cartridge2Edit")->text(), disk);
    EXPECT_EQ(Part<platform::Edit>(*form, "cartridge1Edit")->text(), QString());
    EXPECT_EQ(Part<platform::Edit>(*form, "driveAEdit")->text(), QString());

    // A filled field is replaced, not added to.
    const QString other = file(Q("other.bin"));
    EXPECT_TRUE(DragFiles(Part<platform::Edit>(*form, "cartridge2Edit"), {other}).dropTaken);
    EXPECT_EQ(Part<platform::Edit>(*form, "cartridge2Edit")->text(), other);

    // Several files on a field go where their kinds say.
    Part<platform::Edit>(*form, "driveAEdit")->setText(Q("kept.dsk"));
    // With two files, kinds decide again: x.rom goes to the empty cartridge 1, and y.dsk goes to
    // drive B because drive A already holds kept.dsk.
    const QStringList several = {file(Q("x.rom")), file(Q("y.dsk"))};
    EXPECT_TRUE(DragFiles(Part<platform::Edit>(*form, "driveAEdit"), several).dropTaken);
    EXPECT_EQ(Part<platform::Edit>(*form, "cartridge1Edit")->text(), several[0]);
    EXPECT_EQ(Part<platform::Edit>(*form, "driveAEdit")->text(), Q("kept.dsk"));
    EXPECT_EQ(Part<platform::Edit>(*form, "driveBEdit")->text(), several[1]);
    EXPECT_TRUE(Services().messages.empty());
}

TEST_F(DragAndDrop, ASettingsFileIsLoadedAsByTheLoadCommand) {
    // A second window whose preferences folder is absent supplies the settings, which OptionBytes
    // turns into bytes. They are written to a file with an upper-case .PLR extension.
    MainWindow source(path(Q("absent/Pelarune.dat")));
    Part<platform::Edit>(source, "cartridge1Edit")->setText(Q("/roms/ゲーム.rom"));
    Part<platform::RadioButton>(source, "msx1Radio")->setChecked(true);
    Part<platform::Memo>(source, "otherOptionsMemo")->setText(Q("-joy 1"));
    const std::string bytes = OptionBytes(source.settings());
    WriteFileBytes(path(Q("set.PLR")), bytes);
    // The stale tape must disappear after the load, so loading replaces every setting instead of
    // merging into them.
    Part<platform::Edit>(*form, "tapeEdit")->setText(Q("stale.cas"));

    // Dropped on a media field too, it is loaded rather than put in the field.
    for (QWidget* over : std::initializer_list<QWidget*>{Part<platform::Button>(*form, "runButton"),
                                                         Part<platform::Edit>(*form, "driveBEdit")}) {
        // MSX2+ is selected again before each drop, so the second pass cannot pass only because
        // the first load already set MSX1.
        Part<platform::RadioButton>(*form, "msx2PlusRadio")->setChecked(true);
        EXPECT_TRUE(DragFiles(over, {QDir::toNativeSeparators(path(Q("set.PLR")))}).dropTaken);
        // After the load, the window's settings match the source window's byte for byte.
        EXPECT_EQ(OptionBytes(form->settings()), bytes);
        EXPECT_EQ(Part<platform::Edit>(*form, "tapeEdit")->text(), QString());
    }
    EXPECT_TRUE(Services().messages.empty());

    // One that cannot be read changes nothing and says so.
    const QString missing = QDir::toNativeSeparators(path(Q("gone.plr")));
    // gone.plr is never created; the refused load must leave this field as it was.
    Part<platform::Edit>(*form, "driveAEdit")->setText(Q("kept.dsk"));
    EXPECT_TRUE(DragFiles(Part<platform::Button>(*form, "runButton"), {missing}).dropTaken);
    EXPECT_EQ(Part<platform::Edit>(*form, "driveAEdit")->text(), Q("kept.dsk"));
    EXPECT_EQ(Services().beeps, 1);
    ASSERT_EQ(Services().messages.size(), 1u);
    // Only the beginning is compared: the path, then the fixed Japanese text.
    EXPECT_TRUE(Services().messages[0].startsWith(missing + Q(" を読み込めませんでした。"))) << Services().messages[0].toStdString();
}

TEST_F(DragAndDrop, TheDragShowsWhetherTheDropWillBeTaken) {
    const QString rom = file(Q("a.rom"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(Q("roms")));
    // Only a folder is offered, with no file in it.
    QMimeData folderOnly;
    folderOnly.setUrls({QUrl::fromLocalFile(path(Q("roms")))});
    QMimeData webLink;
    webLink.setUrls({QUrl(Q("https://example.org/a.rom"))});

    struct Case {
        const char* name;
        QWidget* over;
        const QMimeData* data;
        Qt::DropActions actions;
    };
    QMimeData romFile;
    romFile.setUrls({QUrl::fromLocalFile(rom)});
    // Each of these is refused at enter, and nothing is dropped.
    const Case refused[] = {
        {"a folder only, on the window", Part<platform::Button>(*form, "runButton"), &folderOnly, kFileManagerActions},
        {"a folder only, on a media field", Part<platform::Edit>(*form, "cartridge1Edit"), &folderOnly,
         kFileManagerActions},
        {"a web address", Part<platform::Button>(*form, "runButton"), &webLink, kFileManagerActions},
        {"a move only, which would take the file away", Part<platform::Button>(*form, "runButton"), &romFile,
         Qt::MoveAction},
    };
    for (const Case& test : refused) {
        SCOPED_TRACE(test.name);
        // Drag offers exactly the actions given, unlike DragFiles.
        const DragResult result = Drag(test.over, *test.data, test.actions);
        EXPECT_FALSE(result.enterTaken);
        EXPECT_FALSE(result.dropTaken);
    }
    // No refused drag filled cartridge 1.
    EXPECT_EQ(Part<platform::Edit>(*form, "cartridge1Edit")->text(), QString());

    // A link is taken when copying is not offered; the file stays where it is.
    EXPECT_EQ(Drag(Part<platform::Button>(*form, "runButton"), romFile, Qt::LinkAction | Qt::MoveAction).action,
              Qt::LinkAction);
    // The linked ROM still fills cartridge 1, and the file itself stays in place.
    EXPECT_EQ(Part<platform::Edit>(*form, "cartridge1Edit")->text(), rom);
    EXPECT_TRUE(QFileInfo::exists(rom));
    EXPECT_TRUE(Services().messages.empty());
}

TEST_F(DragAndDrop, TextDraggedOntoAFieldIsStillText) {
    QMimeData text;
    text.setText(Q("120"));
    // The field is emptied first, so its text afterwards can only have come from the dropped text.
    Part<platform::Edit>(*form, "cpuSpeedEdit")->setText(QString());
    const DragResult result = Drag(Part<platform::Edit>(*form, "cpuSpeedEdit"), text);
    EXPECT_TRUE(result.dropTaken);
    EXPECT_EQ(Part<platform::Edit>(*form, "cpuSpeedEdit")->text(), Q("120"));

    // A file dragged onto the same field is no text for it.
    const QString rom = file(Q("a.rom"));
    // A file dropped on the numeric field is routed by its kind, so the CPU speed keeps 120 and
    // the ROM lands in cartridge 1.
    EXPECT_TRUE(DragFiles(Part<platform::Edit>(*form, "cpuSpeedEdit"), {rom}).dropTaken);
    EXPECT_EQ(Part<platform::Edit>(*form, "cpuSpeedEdit")->text(), Q("120"));
    EXPECT_EQ(Part<platform::Edit>(*form, "cartridge1Edit")->text(), rom);
}

}  // namespace
