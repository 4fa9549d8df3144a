// The recent image lists: their order, limit and repeats, and how they are
// kept in our own settings file.
#include "prefs/program_settings.h"
#include "prefs/recent_images.h"

#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using prefs::ImageKind;

// Builds "/img/<i>.rom" for each i from first to last inclusive; Numbered(1, 10) gives ten
// entries, which fills a list exactly to its limit.
QStringList Numbered(int first, int last) {
    QStringList list;
    for (int i = first; i <= last; ++i) list.append(QStringLiteral("/img/%1.rom").arg(i));
    return list;
}

// Each case gives WithRecentImage a list and one used path, and states the whole result, so the
// order is checked as well as the content.
TEST(RecentImages, NewestFirstWithoutRepeatsAndAtMostTen) {
    struct Case {
        const char* name;
        QStringList before;
        QString used;
        QStringList after;
    };
    const QString a = QStringLiteral("/img/a.rom"), b = QStringLiteral("/img/b.rom"), c = QStringLiteral("/img/c.rom");
    // In the limit case, ten entries plus c would make eleven, so /img/10.rom at the end drops out
    // and c leads. In the repeat-at-ten case, the used path is already present, so it only moves
    // to the front. Comparison is case-sensitive, so /img/A.rom sits beside /img/a.rom.
    const Case cases[] = {
        {"first", {}, a, {a}},
        {"new goes in front", {a, b}, c, {c, a, b}},
        {"a repeat moves to the front", {a, b, c}, c, {c, a, b}},
        {"the front stays", {a, b}, a, {a, b}},
        {"the oldest drops out at eleven", Numbered(1, 10), c, QStringList{c} + Numbered(1, 9)},
        {"a repeat at ten drops nothing", Numbered(1, 10), QStringLiteral("/img/10.rom"),
         QStringList{QStringLiteral("/img/10.rom")} + Numbered(1, 9)},
        {"an empty path is no use", {a}, QString(), {a}},
        {"paths differing in case are two", {a}, QStringLiteral("/img/A.rom"), {QStringLiteral("/img/A.rom"), a}},
    };
    // The case name goes into the failure message so a failing row can be told apart.
    for (const Case& test : cases) {
        EXPECT_EQ(prefs::WithRecentImage(test.before, test.used), test.after) << test.name;
    }
}

// Two calls remember two cartridges and two disks, and each kind keeps its own list, newest first.
// The empty tape path leaves the tape list empty.
TEST(RecentImages, KeptPerKindInTheProgramSettingsFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString preferences = dir.filePath(QStringLiteral("Pelarune.dat"));
    // With no file yet, reading gives an empty list rather than failing.
    EXPECT_TRUE(prefs::RecentImages(preferences, ImageKind::Cartridge).isEmpty());

    // Names that a list format could split or mangle.
    const QString odd = QStringLiteral("/ゲーム/a, b \"c\" =;d\\e.rom");
    const QString plain = QStringLiteral("C:\\MSX\\GAME 1.ROM");
    // odd holds commas, quotes, an equals sign, a semicolon and a backslash; plain holds a drive
    // letter and a space. Both must come back unchanged.
    ASSERT_TRUE(prefs::RememberRecentImages(preferences, {{ImageKind::Cartridge, odd}}).ok());
    ASSERT_TRUE(prefs::RememberRecentImages(preferences, {{ImageKind::Disk, QStringLiteral("/d/a.dsk")},
                                              {ImageKind::Cartridge, plain},
                                              {ImageKind::Tape, QString()},
                                              {ImageKind::Disk, QStringLiteral("/d/b.dsk")}}).ok());

    // plain was remembered after odd, so it leads.
    EXPECT_EQ(prefs::RecentImages(preferences, ImageKind::Cartridge), (QStringList{plain, odd}));
    EXPECT_EQ(prefs::RecentImages(preferences, ImageKind::Disk),
              (QStringList{QStringLiteral("/d/b.dsk"), QStringLiteral("/d/a.dsk")}));
    EXPECT_TRUE(prefs::RecentImages(preferences, ImageKind::Tape).isEmpty());
    // Only our own file is written; the preferences file keeps its format.
    EXPECT_TRUE(QFileInfo::exists(prefs::ProgramSettingsPath(preferences)));
    EXPECT_FALSE(QFileInfo::exists(preferences));
}

// A list written straight into the settings file, with an empty entry, a repeat and twelve paths,
// must read back as at most ten distinct non-empty paths in stored order.
TEST(RecentImages, AHandEditedListIsTidiedOnReading) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString preferences = dir.filePath(QStringLiteral("Pelarune.dat"));
    // After the two inserts the list is 1, 2, "", 3, 1, 4 … 12. Dropping the empty entry and the
    // later 1 leaves 1 … 12, and the limit keeps 1 … 10.
    QStringList stored = Numbered(1, 12);
    stored.insert(2, QString());
    stored.insert(4, QStringLiteral("/img/1.rom"));
    // As an earlier version of the program wrote it.
    QSettings(prefs::ProgramSettingsPath(preferences), QSettings::IniFormat)
        .setValue(QStringLiteral("RecentImages/Cartridges"), stored);

    EXPECT_EQ(prefs::RecentImages(preferences, ImageKind::Cartridge), Numbered(1, 10));
    // The new path is added to the tidied list, so it leads and 10 drops out.
    ASSERT_TRUE(prefs::RememberRecentImages(preferences, {{ImageKind::Cartridge, QStringLiteral("/img/new.rom")}}).ok());
    EXPECT_EQ(prefs::RecentImages(preferences, ImageKind::Cartridge),
              QStringList{QStringLiteral("/img/new.rom")} + Numbered(1, 9));
}

}  // namespace
