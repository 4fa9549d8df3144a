// Each file the program writes, reached through links laid out as users do
// (a linked folder with `..` in a link's text, chains, dangling links, loops):
// the write lands where the system resolves the link, and nowhere else.
#include "launch/option_writer.h"
#include "prefs/preferences_file.h"
#include "prefs/program_settings.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testing_support::FileBytes;
using testing_support::WriteFileBytes;

// Runs four file writers through symbolic-link layouts built under a temporary sv folder and
// checks where the bytes land. kTargets holds the writers: the option file, an INI setting, the
// whole preferences file and only its emulator line. kLayouts holds the link arrangements, and
// gtest runs every pairing. The fixture's at and linkText turn layout strings into paths and link
// texts. makeLayout builds folders, links, old files and decoys in that order. Each test then
// writes to the layout's path and checks the landing file, the links, the decoys and the folder
// for leftovers.
QString Q(const char* text) { return QString::fromUtf8(text); }

struct WriteTarget {
    const char* name;
    const char* fileName;
    // Writes to the path given and returns its Status; the tests read failure messages from it.
    std::function<platform::Status(const QString& path)> write;
    const char* marker;  // in what the write puts there
};

void PrintTo(const WriteTarget& t, std::ostream* os) { *os << t.name; }

// Each writer puts its marker into what it writes, so the landing file can be recognised by
// content.
const WriteTarget kTargets[] = {
    {"Plr", "x.plr",
     [](const QString& path) {
         launch::LaunchSettings settings;
         settings.otherOptions = Q("-marker");
         return launch::WriteOptionsFile(settings, path, {}, platform::CodePage::Utf8, platform::WriteMode::Replace);
     },
     "-marker"},
    {"Ini", "Pelarune.ini",
     [](const QString& path) {
         // The INI setting is reached through a preferences-file path beside the written one. The
         // landing check then requires the INI file to appear at the layout's resolved landing.
         const QString preferencesFile = QFileInfo(path).dir().filePath(Q("Pelarune.dat"));
         return prefs::ChangeProgramSettings(preferencesFile, {{Q("Marker/key"), QStringList{Q("marker")}}});
     },
     "marker"},
    {"Dat", "Pelarune.dat",
     [](const QString& path) {
         prefs::PreferenceStrings strings;
         strings.emulatorPath = "/marker/fmsx-dos.exe";
         // Only the emulator path carries the marker; 500 fills the maximum line.
         return prefs::WritePreferences(path, strings, launch::LaunchSettings(), 500);
     },
     "/marker/"},
    // Choosing the emulator rewrites the first line of what is there.
    {"DatEmulatorPath", "Pelarune.dat",
     [](const QString& path) {
         prefs::PreferenceStrings strings;
         strings.emulatorPath = "/marker/fmsx-dos.exe";
         // The written path is given as both arguments.
         return prefs::KeepEmulatorPath(path, path, strings);
     },
     "/marker/"},
};

// Placed at the landing beforehand, so writers that edit rather than replace find a file to edit.
const std::string kOld = "[Old]\r\nkept=1\r\n";
// Any change to this text, read back from a decoy, shows the writer resolved a link wrongly.
const std::string kDecoy = "[Decoy]\r\nuntouched=1\r\n";

// A layout under `sv`, with F standing for the file's name: the links and
// files to make, the path written, and where the text must then be.
struct Layout {
    const char* name;
    // Created with mkpath before any link, so links may point into them.
    std::vector<const char*> folders;
    std::vector<std::pair<const char*, const char*>> links;  // link, its text
    std::vector<const char*> oldFiles;                       // hold kOld
    std::vector<const char*> decoys;                         // where reading `..` as text would write
    // The path handed to the writer, often running through links.
    const char* written;
    const char* landing;  // nullptr: the write must fail
};

void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

// In LinkedFolderThenDotDot, dl points at real/sub, and real/sub/F holds ../F. The system resolves
// ".." from real/sub, giving real/F, while joining the text onto dl/ would reach sv/F, which holds
// a decoy. DanglingLink must create real/new/F. In Loop, F and G point at each other, so nothing
// resolves and the write must fail.
const Layout kLayouts[] = {
    {"LinkedFolderThenDotDot",
     {"real/sub"},
     {{"dl", "real/sub"}, {"real/sub/F", "../F"}},
     {"real/F"},
     {"F"},
     "dl/F",
     "real/F"},
    {"ChainOfLinks",
     {"w", "real/sub"},
     {{"w/F", "../c1"}, {"c1", "dl/c2"}, {"dl", "real/sub"}, {"real/sub/c2", "../F"}},
     {"real/F"},
     {"F"},
     "w/F",
     "real/F"},
    {"AbsoluteTextThroughALinkedFolder",
     {"w", "real/sub"},
     {{"dl", "real/sub"}, {"w/F", "@/dl/../F"}},
     {"real/F"},
     {"F"},
     "w/F",
     "real/F"},
    {"DanglingLink", {"real/sub", "real/new", "new"}, {{"dl", "real/sub"}, {"real/sub/F", "../new/F"}}, {}, {"new/F"}, "dl/F", "real/new/F"},
    {"Loop", {}, {{"F", "G"}, {"G", "F"}}, {}, {}, "F", nullptr},
};

class LinkedWrites : public testing::TestWithParam<std::tuple<Layout, WriteTarget>> {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // sv/<relative>, with F as the target's file name and a leading @ as sv.
    QString at(const char* relative) const {
        QString path = Q(relative);
        // Every capital 'F' is replaced, so layout strings must not hold that letter for anything
        // but the file name.
        path.replace(QLatin1Char('F'), Q(std::get<1>(GetParam()).fileName));
        // '@' marks an absolute path: "@/dl/../F" becomes <sv>/dl/../<name>, with no slash added
        // because the text already has one.
        if (path.startsWith(QLatin1Char('@'))) return sv() + path.mid(1);
        return sv() + QLatin1Char('/') + path;
    }
    QString linkText(const char* text) const {
        const QString path = at(text);
        // Relative text loses the "<sv>/" prefix again: "../F" gives "../x.plr", which the system
        // resolves from the link's own folder. '@' text stays absolute.
        return Q(text).startsWith(QLatin1Char('@')) ? path : path.mid(sv().size() + 1);
    }
    QString sv() const { return dir_.filePath(Q("sv")); }

    // Links are made after folders because a link's target may be a folder. Files come last, so
    // old files and decoys sit at the paths the layout names.
    void makeLayout() {
        const Layout& layout = std::get<0>(GetParam());
        ASSERT_TRUE(QDir().mkpath(sv()));
        for (const char* folder : layout.folders) ASSERT_TRUE(QDir().mkpath(at(folder)));
        for (const auto& [link, text] : layout.links) {
            // symlink takes the link's text first and the link's own path second; encodeName gives
            // the file system's byte form of each.
            ASSERT_EQ(::symlink(QFile::encodeName(linkText(text)).constData(), QFile::encodeName(at(link)).constData()),
                      0)
                << link;
        }
        for (const char* file : layout.oldFiles) WriteFileBytes(at(file), kOld);
        for (const char* decoy : layout.decoys) WriteFileBytes(at(decoy), kDecoy);
    }

    void expectLinksAndDecoysKept() {
        const Layout& layout = std::get<0>(GetParam());
        for (const auto& [link, text] : layout.links) {
            // symLinkTarget is empty for anything that is not a link, so a writer that put a plain
            // file where a link was fails here.
            EXPECT_EQ(QFile::symLinkTarget(at(link)).isEmpty(), false) << link << " is no longer a link";
            EXPECT_EQ(QFileInfo(at(link)).isSymLink(), true) << link;
        }
        // A decoy that changed or vanished means the write followed the link text instead of the
        // system's resolution.
        for (const char* decoy : layout.decoys) EXPECT_EQ(FileBytes(at(decoy)), kDecoy) << decoy << " was written";
    }

    QTemporaryDir dir_;
};

TEST_P(LinkedWrites, TheWriteLandsWhereTheSystemResolvesTheLink) {
    const auto& [layout, target] = GetParam();
    makeLayout();
    const platform::Status written = target.write(at(layout.written));
    if (layout.landing) {
        ASSERT_TRUE(written.ok()) << written.failure().message.toStdString();
        // A missing landing file yields text without the marker, so the next check fails and
        // prints what was found.
        const std::string landed = FileBytes(at(layout.landing)).value_or("(none)");
        EXPECT_NE(landed.find(target.marker), std::string::npos) << landed;
        // The landing must be a regular file, not a link left in the place of one.
        EXPECT_TRUE(QFileInfo(at(layout.landing)).isFile() && !QFileInfo(at(layout.landing)).isSymLink());
    } else {
        ASSERT_FALSE(written.ok());
        // For the loop there is no resolved path, so the message must name the path as it was
        // given.
        EXPECT_TRUE(written.failure().message.contains(at(layout.written))) << written.failure().message.toStdString();
    }
    expectLinksAndDecoysKept();
    // Nothing of ours left behind beside the file.
    if (layout.landing) {
        // Hidden and system entries are listed too, so a leftover with this prefix is caught
        // whatever its attributes.
        const QStringList beside = QDir(QFileInfo(at(layout.landing)).path())
                                       .entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& name : beside) EXPECT_FALSE(name.contains(Q("pelarune-"))) << name.toStdString();
    }
}

// Root writes into any folder: only an ordinary user sees this.
TEST_P(LinkedWrites, AReadOnlyRealFolderIsNamedInTheMessage) {
    const auto& [layout, target] = GetParam();
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    // Loop has no landing and so no real folder to make read-only.
    if (!layout.landing) GTEST_SKIP() << "no real folder";
    makeLayout();
    const QString realFolder = QFileInfo(at(layout.landing)).path();
    // 0555 keeps the resolved folder readable and searchable but not writable, while the folders
    // the links sit in stay writable; only the resolved folder blocks the write.
    ASSERT_EQ(::chmod(QFile::encodeName(realFolder).constData(), 0555), 0);
    const platform::Status written = target.write(at(layout.written));
    ::chmod(QFile::encodeName(realFolder).constData(), 0755);
    ASSERT_FALSE(written.ok());
    // The trailing blank requires the folder to appear followed by more words, not only as the
    // start of a longer path such as the file's own.
    EXPECT_TRUE(written.failure().message.contains(realFolder + Q(" "))) << written.failure().message.toStdString();
    expectLinksAndDecoysKept();
}

INSTANTIATE_TEST_SUITE_P(Layouts, LinkedWrites, testing::Combine(testing::ValuesIn(kLayouts), testing::ValuesIn(kTargets)),
                         [](const testing::TestParamInfo<std::tuple<Layout, WriteTarget>>& p) {
                             // Names join layout and target, for example Loop_Plr.
                             return std::string(std::get<0>(p.param).name) + "_" + std::get<1>(p.param).name;
                         });

}  // namespace
