// The recent images of the real main window: what counts as used, the list in
// each media field's context menu, and the lists across a restart.
#include "run_waiting.h"
#include "file_drags.h"
#include "platform/application.h"
#include "platform/bytes.h"
#include "platform/controls.h"
#include "prefs/recent_images.h"
#include "support/scripted_services.h"
#include "ui/main_window.h"
#include "ui/window_parts.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using testing_support::Part;

using prefs::ImageKind;
using testing_support::Services;

// Drives a shown MainWindow to check the recent-image lists: browsing through queued file answers,
// dropping, and a run that started add paths for each image kind, newest first, read back with
// prefs::RecentImages on the preferences path. WithRecentMenu opens a field's context menu with a
// synthetic right-click; a zero-delay timer, firing while the menu is up, finds the active popup,
// hands its recent-images submenu to a callback and closes the menu so sendEvent returns.
// RecentItems turns that submenu into text-and-enabled pairs compared as MenuItem values. Each
// test gets a fresh temporary folder and window from the fixture.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// The defaulted equality lets EXPECT_EQ compare whole vectors, and PrintTo marks greyed entries in
// failure output.
struct MenuItem {
    QString text;
    bool enabled;
    bool operator==(const MenuItem&) const = default;
};
void PrintTo(const MenuItem& item, std::ostream* out) {
    *out << item.text.toStdString() << (item.enabled ? "" : " (greyed)");
}

// Opens the field's context menu as a right click does and hands its recent
// images submenu to `use` while the menu shows; the menu is closed after.
void WithRecentMenu(QLineEdit* field, const std::function<void(QMenu& recent)>& use) {
    // Stays false when the timer finds no popup or no matching submenu; checked after the event
    // returns.
    bool found = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* action : menu->actions()) {
            // Matched by its exact text, accelerator marker included; only a submenu entry counts.
            if (action->menu() && action->text() == Q("最近使ったイメージ(&I)")) {
                found = true;
                use(*action->menu());
                break;
            }
        }
        // Closing the menu ends its event loop, so sendEvent below can return.
        menu->close();
    });
    // The click point is the field's centre, given both in field and in screen coordinates.
    const QPoint at = field->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, field->mapToGlobal(at));
    QApplication::sendEvent(field, &event);
    EXPECT_TRUE(found) << "no recent images in the context menu";
}

// submenuEnabled is optional; when given it receives whether the submenu itself is enabled.
std::vector<MenuItem> RecentItems(QLineEdit* field, bool* submenuEnabled = nullptr) {
    std::vector<MenuItem> items;
    WithRecentMenu(field, [&](QMenu& recent) {
        if (submenuEnabled) *submenuEnabled = recent.isEnabled();
        for (const QAction* action : recent.actions()) items.push_back({action->text(), action->isEnabled()});
    });
    return items;
}

class RecentImagesMenu : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Each test starts with a new window on a file that does not exist yet.
        form = std::make_unique<MainWindow>(preferences());
        form->show();
    }

    QString preferences() const { return dir.filePath(Q("Pelarune.dat")); }
    // Expected paths use native separators, so stored entries are expected in native form.
    QString path(const char* name) const { return QDir::toNativeSeparators(dir.filePath(Q(name))); }
    // Creates an empty file, closed when out goes out of scope, and returns its native path.
    QString file(const char* name) const {
        QFile out(path(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        return path(name);
    }
    QStringList recent(ImageKind kind) const { return prefs::RecentImages(preferences(), kind); }

    QTemporaryDir dir;
    std::unique_ptr<MainWindow> form;
};

TEST_F(RecentImagesMenu, BrowsingAndDroppingCountAsUse) {
    // std::nullopt answers the third click as a cancelled dialog.
    Services().fileAnswers = {file("a.rom"), file("b.rom"), std::nullopt, file("a.dsk"), file("b.dsk"), file("t.cas")};
    Part<platform::Button>(*form, "browseCartridge1Button")->click();
    Part<platform::Button>(*form, "browseCartridge2Button")->click();
    Part<platform::Button>(*form, "browseCartridge2Button")->click();  // cancelled: nothing used
    Part<platform::Button>(*form, "browseDriveAButton")->click();
    Part<platform::Button>(*form, "browseDriveBButton")->click();
    Part<platform::Button>(*form, "browseTapeButton")->click();
    // Newest first: the second cartridge chosen comes before the first.
    EXPECT_EQ(recent(ImageKind::Cartridge), (QStringList{path("b.rom"), path("a.rom")}));
    EXPECT_EQ(recent(ImageKind::Disk), (QStringList{path("b.dsk"), path("a.dsk")}));
    EXPECT_EQ(recent(ImageKind::Tape), QStringList{path("t.cas")});

    // A drop on a field counts for that field's kind, whatever the name.
    EXPECT_TRUE(testing_support::DragFiles(Part<platform::Edit>(*form, "driveAEdit"), {path("a.rom"), file("c.dsk")})
                    .dropTaken);
    // Only c.dsk joins the disk list; a.rom moves to the front of the cartridge list, appearing
    // there once.
    EXPECT_EQ(recent(ImageKind::Cartridge), (QStringList{path("a.rom"), path("b.rom")}));
    EXPECT_EQ(recent(ImageKind::Disk), (QStringList{path("c.dsk"), path("b.dsk"), path("a.dsk")}));

    // Typing a path is no use yet, nor is loading or clearing.
    Part<platform::Edit>(*form, "tapeEdit")->setText(path("typed.cas"));
    Part<platform::Button>(*form, "clearTapeButton")->click();
    EXPECT_EQ(recent(ImageKind::Tape), QStringList{path("t.cas")});
}

TEST_F(RecentImagesMenu, TheMediaOfARunThatStartedCountAsUse) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(Q("emu")));
    form->preferenceStrings().emulatorPath = platform::ToBytes(dir.filePath(Q("emu/fmsx-dos.exe")));
    // Sets the direct start mode used by the runs below.
    Part<QAction>(*form, "startDirectAction")->trigger();  // the scripted services stand in for the emulator
    Part<platform::Edit>(*form, "cartridge1Edit")->setText(Q("/roms/one.rom"));
    Part<platform::Edit>(*form, "cartridge2Edit")->setText(Q("/roms/two.rom"));
    Part<platform::Edit>(*form, "driveBEdit")->setText(Q("typed.dsk"));

    // The start is attempted, as the count of one start shows, but a start that fails records
    // nothing.
    Services().failStart = true;
    static_cast<void>(testing_support::AndWaitForRun(*form, [&] { Part<platform::Button>(*form, "runButton")->click(); }));
    ASSERT_EQ(Services().starts.size(), 1u);
    EXPECT_TRUE(recent(ImageKind::Cartridge).isEmpty());

    Services().failStart = false;
    static_cast<void>(testing_support::AndWaitForRun(*form, [&] { Part<platform::Button>(*form, "runButton")->click(); }));
    ASSERT_EQ(Services().starts.size(), 2u);
    // Both cartridges from one run are added, slot 1's first; the relative disk path is kept as
    // typed, and the empty tape field adds nothing.
    EXPECT_EQ(recent(ImageKind::Cartridge), (QStringList{Q("/roms/one.rom"), Q("/roms/two.rom")}));
    EXPECT_EQ(recent(ImageKind::Disk), QStringList{Q("typed.dsk")});
    EXPECT_TRUE(recent(ImageKind::Tape).isEmpty());

    // A Run refused for want of the emulator's location uses nothing.
    form->preferenceStrings().emulatorPath.clear();
    Part<platform::Edit>(*form, "tapeEdit")->setText(Q("/t.cas"));
    static_cast<void>(testing_support::AndWaitForRun(*form, [&] { Part<platform::Button>(*form, "runButton")->click(); }));
    EXPECT_TRUE(recent(ImageKind::Tape).isEmpty());
}

TEST_F(RecentImagesMenu, EachFieldOffersItsKindNewestFirstWithMissingFilesGreyed) {
    // Starts true so the check shows the empty list's submenu is disabled.
    bool enabled = true;
    EXPECT_TRUE(RecentItems(Part<platform::Edit>(*form, "tapeEdit"), &enabled).empty());
    EXPECT_FALSE(enabled);

    // Eleven cartridges are remembered; odd numbers exist on disk, even ones do not.
    for (int i = 1; i <= 11; ++i) {
        const QString name = QStringLiteral("game&%1.rom").arg(i);
        // Every other file is gone from the disk.
        const QString used = i % 2 ? file(name.toUtf8().constData()) : path(name.toUtf8().constData());
        ASSERT_TRUE(prefs::RememberRecentImages(preferences(), {{ImageKind::Cartridge, used}}).ok());
    }
    ASSERT_TRUE(prefs::RememberRecentImages(preferences(), {{ImageKind::Disk, file("d.dsk")}}).ok());

    std::vector<MenuItem> expected;
    // Only ten stay, so game&1 drops out. Entries from 11 down to 2 are numbered &1 to &9, then
    // 1&0 for the tenth; each & in a name is doubled so it shows literally. For example, i = 11
    // gives "&1 " plus the game&&11.rom path, enabled, and i = 2 gives "1&0 " plus its path,
    // greyed.
    for (int i = 11; i >= 2; --i) {
        const QString number = i > 2 ? QStringLiteral("&%1").arg(12 - i) : Q("1&0");
        expected.push_back({number + u' ' + path(QStringLiteral("game&&%1.rom").arg(i).toUtf8().constData()),
                            i % 2 == 1});
    }
    // Both cartridge fields offer the same list, and the drive B field offers the disk list.
    EXPECT_EQ(RecentItems(Part<platform::Edit>(*form, "cartridge1Edit"), &enabled), expected);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(RecentItems(Part<platform::Edit>(*form, "cartridge2Edit")), expected);
    EXPECT_EQ(RecentItems(Part<platform::Edit>(*form, "driveBEdit")),
              (std::vector<MenuItem>{{Q("&1 ") + path("d.dsk"), true}}));
}

TEST_F(RecentImagesMenu, ChoosingOneFillsThatFieldAndMovesItToTheFront) {
    // a.rom is remembered before b.rom, so the list shows b.rom first and a.rom at index 1.
    ASSERT_TRUE(prefs::RememberRecentImages(preferences(),
                                {{ImageKind::Cartridge, file("a.rom")}, {ImageKind::Cartridge, file("b.rom")}}).ok());
    Part<platform::Edit>(*form, "cartridge2Edit")->setText(Q("old.rom"));

    // Slot 1 being empty does not matter: the field chosen from takes it.
    WithRecentMenu(Part<platform::Edit>(*form, "cartridge2Edit"),
                   [](QMenu& recent) { recent.actions().at(1)->trigger(); });

    // Only the field the menu was opened on changes, and a.rom moves to the front of the list.
    EXPECT_EQ(Part<platform::Edit>(*form, "cartridge2Edit")->text(), path("a.rom"));
    EXPECT_EQ(Part<platform::Edit>(*form, "cartridge1Edit")->text(), QString());
    EXPECT_EQ(recent(ImageKind::Cartridge), (QStringList{path("a.rom"), path("b.rom")}));
}

TEST_F(RecentImagesMenu, TheListsOutliveTheWindow) {
    Services().fileAnswers = {file("a.rom"), file("a.dsk")};
    Part<platform::Button>(*form, "browseCartridge1Button")->click();
    Part<platform::Button>(*form, "browseDriveBButton")->click();
    // Destroys the first window before a new one reads the lists.
    form.reset();

    // The restarted window offers the lists in the other fields of each kind as well.
    MainWindow restarted(preferences());
    EXPECT_EQ(RecentItems(Part<platform::Edit>(restarted, "cartridge2Edit")),
              (std::vector<MenuItem>{{Q("&1 ") + path("a.rom"), true}}));
    EXPECT_EQ(RecentItems(Part<platform::Edit>(restarted, "driveAEdit")),
              (std::vector<MenuItem>{{Q("&1 ") + path("a.dsk"), true}}));
    // The preferences file itself is not written for them.
    EXPECT_FALSE(QFileInfo::exists(preferences()));
}

}  // namespace
