// Nothing lost, through the real window: writes that fail on a full disk keep
// the old file and say why; files are written back in the code page they
// were read in, byte for byte; one-line fields take a paste's first line.
#include "run_waiting.h"
#include "platform/bytes.h"
#include "platform/controls.h"
#include "prefs/recent_images.h"
#include "support/scoped_env.h"
#include "support/scripted_services.h"
#include "support/test_files.h"
#include "ui/main_window.h"
#include "ui/run_preview_window.h"
#include "ui/window_parts.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using testing_support::FileBytes;
using testing_support::FileSizeLimit;
using testing_support::OptionBytes;
using testing_support::Part;
using testing_support::Services;
using testing_support::WriteFileBytes;

// Test literals hold Japanese text and raw bytes, so every QString here is built explicitly from
// UTF-8.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// The option file of a window in its creation state, with `cartridge` as the
// only cartridge line and `memo` as the other options (both as raw bytes).
std::string OptionFile(const std::string& cartridge, const std::string& memo = {}) {
    // Every line ends in CR LF. The cartridge stands quoted on its own line right after -rom, so a
    // byte inside it reaches the parser untouched.
    std::string file =
        "-msx2\r\n-ifreq 60\r\n-cpuspeed 100\r\n-rom 0,0\r\n\"" + cartridge +
        "\"\r\n-fmpac 0\r\n-scc 1\r\n-sound 255\r\n-video 0\r\n-modeswitch 0\r\n-sync 1\r\n-sprite 0\r\n"
        "-uperiod 2\r\n-adjust 0\r\n-ram 8\r\n-vram 8\r\n-swapbuttons 0\r\n";
    // The memo follows an empty line. For example, memo "-joy 1" appends "\r\n-joy 1\r\n" after
    // "-swapbuttons 0\r\n".
    if (!memo.empty()) file += "\r\n" + memo + "\r\n";
    return file;
}

class FileSafety : public ::testing::Test {
protected:
    void SetUp() override {
        // Every later step writes into dir, so an unusable temporary folder stops the test here.
        ASSERT_TRUE(dir.isValid());
        // A preview through DOSBox asks it for its version: the answer is kept
        // here, not in the user's cache.
        cache.emplace("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(Q("cache"))));
        ASSERT_TRUE(QDir(dir.path()).mkdir(Q("emu")));
        // A native stand-in, which Run starts directly rather than in DOSBox.
        WriteFileBytes(path("emu/fmsx-dos.exe"), "#!/bin/sh\n");
    }
    // A window reading its preferences from the test folder.
    void open() {
        // Every test that calls open() writes Pelarune.dat only afterwards, if at all, so this
        // window reads no preferences file.
        form = std::make_unique<MainWindow>(path("Pelarune.dat"));
        form->preferenceStrings().emulatorPath = platform::ToBytes(path("emu/fmsx-dos.exe"));
    }
    QString path(const char* name) const { return dir.filePath(Q(name)); }
    // Dereferences form unchecked, so it is valid only once a window exists.
    MainWindow& c() const { return *form; }

    // Writes the bytes to in.plr and queues that path as the next file-dialog answer. The Load
    // click then reads exactly these bytes without a real dialog.
    void load(const std::string& bytes) {
        WriteFileBytes(path("in.plr"), bytes);
        Services().fileAnswers.push_back(path("in.plr"));
        Part<platform::Button>(*form, "loadButton")->click();
    }

    QTemporaryDir dir;
    // Optional so the override can be created in SetUp, after dir is checked, rather than when the
    // fixture is constructed.
    std::optional<testing_support::ScopedEnv> cache;
    // Replacing it destroys the previous window; some tests do this to start a window anew from
    // the same Pelarune.dat.
    std::unique_ptr<MainWindow> form;
};

// ---- a full disk ----

struct Writer {
    const char* name;
    const char* file;  // beside the test folder
    // Performs the write through the window. target is the full path of file inside the test
    // folder, and only Save uses it, as its dialog answer.
    std::function<void(MainWindow&, const QString& target)> invoke;
    bool programSettings = false;  // Pelarune.ini: the old file holds other settings, the new one more
    bool starts = false;           // the emulator starts all the same
};

// Lets gtest print a parameter by its name instead of its raw fields.
void PrintTo(const Writer& w, std::ostream* os) { *os << w.name; }

// Each entry is one way the window writes a file, paired with the file it writes. The Run cases
// discard AndWaitForRun's result, because the test judges the outcome by beeps, messages, starts
// and file contents.
const Writer kWriters[] = {
    {"Save", "old.plr",
     [](MainWindow& f, const QString& target) {
         // The answer must be queued before the click that opens the Save dialog.
         Services().fileAnswers.push_back(target);
         Part<platform::Button>(f, "saveButton")->click();
     }},
    {"MakeDefault", "Pelarune.dat",
     [](MainWindow& f, const QString&) { Part<QAction>(f, "makeDefaultAction")->trigger(); }},
    {"Run", "emu/Pelarune.tmp", [](MainWindow& f, const QString&) { static_cast<void>(testing_support::AndWaitForRun(f, [&] { Part<platform::Button>(f, "runButton")->click(); })); }},
    {"DosEnvironmentChange", "Pelarune.ini",
     [](MainWindow& f, const QString&) { Part<QAction>(f, "startDirectAction")->trigger(); }, true},
    {"RunWithANewImage", "Pelarune.ini",
     [](MainWindow& f, const QString&) {
         // A cartridge path not used before gives this Run something to add to Pelarune.ini. The
         // test expects the emulator to start even though that write fails.
         Part<platform::Edit>(f, "cartridge1Edit")->setText(Q("/roms/new.rom"));
         static_cast<void>(testing_support::AndWaitForRun(f, [&] { Part<platform::Button>(f, "runButton")->click(); }));
     },
     true, true},
};

// Every writer runs twice: with a small payload and with a large one (the bool).
class FullDisk : public FileSafety, public testing::WithParamInterface<std::tuple<Writer, bool>> {};

TEST_P(FullDisk, FailsWithTheSystemsReasonAndLeavesTheOldFile) {
    const auto& [writer, large] = GetParam();
    open();
    // Small files sit in Qt's write buffer until the end; large ones do not.
    const int size = large ? 40000 : 300;
    // Only writers whose output grows with the memo get the large memo. For Pelarune.ini writers
    // the size goes into the old file instead.
    if (large && !writer.programSettings)
        Part<platform::Memo>(c(), "otherOptionsMemo")->setText(QString(size, QLatin1Char('x')));
    const QString target = path(writer.file);
    // A settings file big enough that the response file of a Run fits under the limit.
    const std::string old = writer.programSettings
                                ? "[Other]\nKept=" + std::string(static_cast<std::size_t>(size), 'k') + "\n"
                                : "-msx1\r\n-ram 16\r\n";
    // The target exists before the write, so a failure must leave exactly these bytes.
    WriteFileBytes(target, old);
    // Snapshot taken before the write, to show that a failed make-default leaves romFolder alone.
    const prefs::PreferenceStrings before = form->preferenceStrings();
    {
        // The limit holds only inside this block. It allows just 8 bytes more than the old file.
        // For example, the small option file "-msx1\r\n-ram 16\r\n" is 16 bytes, so the limit is
        // 24. The small Pelarune.ini is 8+5+300+1 = 314 bytes, so its limit is 322, and the new
        // settings hold more than that.
        const FileSizeLimit fullAfter(old.size() + 8);
        writer.invoke(*form, target);
    }
    // One beep and one message. The message must name the target and carry the system's text for
    // EFBIG, which is the error writing past the size limit gives.
    EXPECT_EQ(Services().beeps, 1);
    ASSERT_EQ(Services().messages.size(), 1u);
    const QString& message = Services().messages[0];
    EXPECT_TRUE(message.contains(target)) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << message.toStdString();
    // Only RunWithANewImage starts the emulator; for every other writer the failed write means no
    // start.
    EXPECT_EQ(Services().starts.size(), writer.starts ? 1u : 0u);
    // A failed Run too leaves the previous Pelarune.tmp whole.
    EXPECT_EQ(FileBytes(target), old);
    // No temporary file is left, and make-default fills no folder.
    QStringList left = QDir(QFileInfo(target).path()).entryList(QDir::Files | QDir::Hidden);
    left.removeAll(Q("fmsx-dos.exe"));  // the stand-in emulator beside the response file
    // QDir::Files leaves out the emu and cache folders, so for targets in the test folder's root
    // only the target itself may remain.
    EXPECT_EQ(left.size(), 1) << left.join(' ').toStdString();
    EXPECT_EQ(form->preferenceStrings().romFolder, before.romFolder);
    // A Run that started selects the mapper it wrote, as every Run does.
    if (!writer.starts) {
        // -1 means no mapper is selected.
        EXPECT_EQ(Part<platform::ComboBox>(c(), "mapper1Combo")->currentIndex(), -1)
            << "a failed write changes nothing in the window";
    }
}

// Saving to a name that does not exist yet, under a 16-byte limit. The failed save must leave
// neither the new file nor any temporary file.
TEST_F(FileSafety, FullDiskCreatesNoNewSettingsFile) {
    open();
    {
        const FileSizeLimit fullAfter(16);
        Services().fileAnswers.push_back(path("new.plr"));
        Part<platform::Button>(*form, "saveButton")->click();
    }
    EXPECT_EQ(Services().beeps, 1);
    EXPECT_FALSE(QFile::exists(path("new.plr")));
    // Directories are excluded, so an empty list means no file at all, hidden ones included, in
    // the test folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// Test names are the writer's name plus Large or Small, for example SaveLarge or
// RunWithANewImageSmall.
INSTANTIATE_TEST_SUITE_P(Writers, FullDisk, testing::Combine(testing::ValuesIn(kWriters), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<Writer, bool>>& p) {
                             return std::string(std::get<0>(p.param).name) + (std::get<1>(p.param) ? "Large" : "Small");
                         });

// ---- code pages ----

struct Kept {
    const char* name;
    std::string cartridge;  // raw bytes
    // Raw bytes as well; OptionFile places them after an empty line.
    std::string memo;
};

void PrintTo(const Kept& k, std::ostream* os) { *os << k.name; }

// Each case's bytes go through OptionFile unchanged. The last case's two 40000-character values
// exceed the 32767 characters a QLineEdit keeps by default.
const Kept kKept[] = {
    {"Utf8", "/roms/\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0 1.rom", "-joy 1\r\n\xE3\x83\xA1\xE3\x83\xA2"},
    // "ゲーム" and "ソフト" in Shift_JIS; 0x5C is the second byte of "ソ".
    {"Cp932", "C:\\\x83\x51\x81\x5B\x83\x80\\\x83\x5C\x83\x74\x83\x67.rom", "\x83\x81\x83\x82"},
    // Shift_JIS with a code that is no character anywhere.
    {"InvalidBytes", "C:\\\x83\x51\x81\x5B\x85\x40\\a.rom", "\x80"},
    // NEC and IBM copies of characters that Windows writes as other codes,
    // and bytes only Windows maps: each kept as it is.
    {"Cp932NecAndIbmCodes", "C:\\\x83\x51\xEE\xEC\x87\x92\xFA\x4A\\\xFB\xFC.rom", "\x87\x90\xEE\xF9\xFA\x54\x80\xF0\x40"},
    {"ByteOrderMarkAtTheStart", "\xEF\xBB\xBF", ""},
    {"ByteOrderMarkInAValue", "\xEF\xBB\xBF/roms/a.rom", "\xEF\xBB\xBF-joy"},
    {"NoBreakSpaceAndSeparatorsInTheMemo", "a.rom",
     "a\xC2\xA0" "b\xE2\x80\xA8" "c\xE2\x80\xA9" "d\r\n\xEF\xB7\x90"},
    {"StandInLookalikes", "\xEE\xBE\x80.rom", "\xEE\xBF\xBF"},
    {"LongerThanQtsLineEditLimit", "/" + std::string(40000, 'r') + ".rom", std::string(40000, 'm')},
};

// One test per Kept case, named by the case's name.
class CodePages : public FileSafety, public testing::WithParamInterface<Kept> {};

TEST_P(CodePages, LoadedAndSavedUnchangedKeepsEveryByte) {
    open();
    // A mark at the very start is the file's, not the cartridge's.
    const bool marked = GetParam().cartridge == "\xEF\xBB\xBF";
    // When the case is only a mark, a fixed UTF-8 cartridge takes the cartridge line and the mark
    // goes in front of the whole file.
    const std::string body = OptionFile(marked ? "/roms/\xE3\x82\xB2.rom" : GetParam().cartridge, GetParam().memo);
    const std::string file = (marked ? "\xEF\xBB\xBF" : "") + body;
    load(file);
    // Loading must succeed silently; otherwise the byte comparisons below would test a file that
    // was never loaded.
    ASSERT_TRUE(Services().messages.empty());

    // Save and then Run, with nothing edited in between: both writes must reproduce what was read.
    Services().fileAnswers.push_back(path("out.plr"));
    Part<platform::Button>(*form, "saveButton")->click();
    static_cast<void>(testing_support::AndWaitForRun(*form, [&] { Part<platform::Button>(*form, "runButton")->click(); }));
    EXPECT_TRUE(Services().messages.empty()) << Services().messages[0].toStdString();
    // out.plr must equal the loaded file, mark included.
    EXPECT_EQ(FileBytes(path("out.plr")), file);
    // The response file follows the same rule, without a mark the emulator would misread.
    EXPECT_EQ(FileBytes(path("emu/Pelarune.tmp")), body);
}

INSTANTIATE_TEST_SUITE_P(Files, CodePages, testing::ValuesIn(kKept),
                         [](const testing::TestParamInfo<Kept>& p) { return std::string(p.param.name); });

// A CP932 code with a twin (NEC's or IBM's copy of the same character) in a
// loaded file: the field shows and copies the plain character, Run finds the
// file of that name, Pelarune.ini and Pelarune.dat hold the plain character,
// and Save writes the file's own bytes back.
struct Twin {
    const char* name;
    std::string code;  // in the loaded file
    // The character that the field, the clipboard, the preview and both preferences files must
    // show for code.
    const char* plain;
};

void PrintTo(const Twin& t, std::ostream* os) { *os << t.name; }

class Cp932Twins : public FileSafety, public testing::WithParamInterface<Twin> {};

TEST_P(Cp932Twins, TheFieldRunAndPreferencesHoldThePlainCharacterAndSaveKeepsTheCode) {
    const Twin& twin = GetParam();
    open();
    // The ROM really exists under the plain name. Any lookup by that name succeeds even though the
    // option file names it by the twin code.
    const QString plain = dir.path() + Q("/") + Q(twin.plain) + Q(".rom");
    WriteFileBytes(plain, "rom");
    // The cartridge path is the test folder's bytes, a slash, the twin's raw code and ".rom". The
    // memo repeats the code after -joy.
    const std::string file = OptionFile(platform::ToBytes(dir.path()) + "/" + twin.code + ".rom", "-joy " + twin.code);
    load(file);

    auto* field = Part<platform::Edit>(c(), "cartridge1Edit");
    EXPECT_EQ(field->text(), plain);
    EXPECT_EQ(Part<platform::Memo>(c(), "otherOptionsMemo")->text(), Q("-joy ") + Q(twin.plain));
    // Selecting and copying checks that the clipboard gets the plain character too, not only the
    // displayed text.
    field->selectAll();
    field->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), plain);

    // Through DOSBox the medium is looked up on disk before anything starts.
    WriteFileBytes(path("emu/fmsx-dos.exe"), "MZ an MS-DOS program");
    Part<QAction>(c(), "startThroughDosBoxAction")->trigger();
    Part<QAction>(c(), "runPreviewAction")->trigger();
    const QString preview = Part<QPlainTextEdit>(form->runPreviewWindow(), "planView")->toPlainText();
    // The preview must not report the medium as missing ("見つかりません"), and it must name the plain
    // path.
    EXPECT_FALSE(preview.contains(Q("見つかりません"))) << preview.toStdString();
    EXPECT_TRUE(preview.contains(plain)) << preview.toStdString();
    // Closed before the direct start below.
    form->runPreviewWindow().close();

    // A direct start: the emulator reads the file's own bytes.
    Part<QAction>(c(), "startDirectAction")->trigger();
    static_cast<void>(testing_support::AndWaitForRun(c(), [&] { Part<platform::Button>(c(), "runButton")->click(); }));
    EXPECT_EQ(Services().starts.size(), 1u);
    // The response file carries the loaded file's bytes unchanged, twin code included.
    EXPECT_EQ(FileBytes(path("emu/Pelarune.tmp")), file);
    // The recent-image list in Pelarune.dat records the plain path, not the twin.
    EXPECT_EQ(prefs::RecentImages(path("Pelarune.dat"), prefs::ImageKind::Cartridge), QStringList{plain});
    Part<QAction>(c(), "makeDefaultAction")->trigger();
    for (const char* name : {"Pelarune.ini", "Pelarune.dat"}) {
        const std::string bytes = FileBytes(path(name)).value_or("");
        EXPECT_NE(bytes.find(platform::ToBytes(plain)), std::string::npos) << name << ": " << bytes;
        // No UTF-8 variation selector may follow the plain character in either file.
        EXPECT_EQ(bytes.find("\xEF\xB8"), std::string::npos) << name << " holds a variation selector";
    }

    Services().fileAnswers.push_back(path("out.plr"));
    Part<platform::Button>(c(), "saveButton")->click();
    EXPECT_EQ(FileBytes(path("out.plr")), file);
    // The whole test shows only the one message make-default gave; Save and both Runs add none.
    EXPECT_EQ(Services().messages, std::vector<QString>{Q("設定しました。")});

    // The next start reads the plain character from Pelarune.dat, in UTF-8.
    form = std::make_unique<MainWindow>(path("Pelarune.dat"));
    static_cast<void>(testing_support::AndWaitForRun(c(), [&] { Part<platform::Button>(c(), "runButton")->click(); }));
    const std::string response = FileBytes(path("emu/Pelarune.tmp")).value_or("");
    // The cartridge reaches the response file quoted, by its plain name.
    EXPECT_NE(response.find("\"" + platform::ToBytes(plain) + "\""), std::string::npos) << response;
    EXPECT_EQ(response.find("\xEF\xB8"), std::string::npos) << "a variation selector";
}

// Four twin codes, each with the plain character its field must show.
INSTANTIATE_TEST_SUITE_P(Codes, Cp932Twins,
                         testing::Values(Twin{"NecSelectedIbmKanji", "\xED\x40", "纊"},
                                         Twin{"NecSelectedIbmSymbol", "\xEE\xF9", "￢"},
                                         Twin{"IbmRomanNumeral", "\xFA\x4A", "Ⅰ"},
                                         Twin{"NecRow13Symbol", "\x87\x90", "≒"}),
                         [](const testing::TestParamInfo<Twin>& p) { return std::string(p.param.name); });

// After Shift_JIS bytes are loaded, the file keeps that code page. Text typed later is written in
// it on save, as the expected -diska bytes show.
TEST_F(FileSafety, TextAddedToShiftJisSettingsIsWrittenInShiftJis) {
    open();
    load(OptionFile("C:\\\x83\x51\x81\x5B\x83\x80.rom"));
    Part<platform::Edit>(c(), "driveAEdit")->setText(Q("C:\\ソフト.dsk"));
    Services().fileAnswers.push_back(path("out.plr"));
    Part<platform::Button>(*form, "saveButton")->click();
    EXPECT_TRUE(Services().messages.empty());
    EXPECT_NE(FileBytes(path("out.plr")).value_or("").find("-diska \"C:\\\x83\x5C\x83\x74\x83\x67.dsk\"\r\n"),
              std::string::npos);
}

TEST_F(FileSafety, ACharacterWithoutAFormInTheFilesCodePageIsRefusedWithAMessage) {
    open();
    load(OptionFile("C:\\\x83\x51\x81\x5B\x83\x80.rom"));
    WriteFileBytes(path("out.plr"), "old");
    // Neither the Hangul syllable nor the emoji has a Shift_JIS form.
    Part<platform::Edit>(c(), "driveAEdit")->setText(Q("C:\\게임😀.dsk"));

    Services().fileAnswers.push_back(path("out.plr"));
    Part<platform::Button>(*form, "saveButton")->click();
    // Run is tried too, so both writers must refuse the same field.
    static_cast<void>(testing_support::AndWaitForRun(*form, [&] { Part<platform::Button>(*form, "runButton")->click(); }));

    // One beep and one message each for Save and Run. Each message names 게, the first character
    // without a form, and the code page.
    EXPECT_EQ(Services().beeps, 2);
    ASSERT_EQ(Services().messages.size(), 2u);
    for (const QString& message : Services().messages) {
        EXPECT_TRUE(message.contains(Q("「게」")) && message.contains(Q("Shift_JIS"))) << message.toStdString();
    }
    // Refusal happens before writing: out.plr keeps its old bytes, no response file appears, and
    // nothing starts.
    EXPECT_EQ(FileBytes(path("out.plr")), "old");
    EXPECT_FALSE(QFile::exists(path("emu/Pelarune.tmp")));
    EXPECT_TRUE(Services().starts.empty());
}

struct Preferences {
    const char* name;
    std::string head;  // five paths and the maximum, CR LF line ends
};

void PrintTo(const Preferences& p, std::ostream* os) { *os << p.name; }

class PreferencesCodePages : public FileSafety, public testing::WithParamInterface<Preferences> {};

TEST_P(PreferencesCodePages, MakeDefaultWritesBackTheFileAsItWasRead) {
    // Pelarune.dat as read: six preference lines, then an option file whose cartridge is a
    // two-byte code.
    const std::string file = GetParam().head + OptionFile("\x83\x51.rom");
    WriteFileBytes(path("Pelarune.dat"), file);
    form = std::make_unique<MainWindow>(path("Pelarune.dat"));
    Part<QAction>(*form, "makeDefaultAction")->trigger();
    ASSERT_EQ(Services().messages.size(), 1u);
    EXPECT_EQ(Services().messages[0], Q("設定しました。"));
    // Nothing was edited, so make-default must write the very bytes it read, with the message in
    // place of any complaint.
    EXPECT_EQ(FileBytes(path("Pelarune.dat")), file);
    // The paths themselves hold the plain characters.
    EXPECT_EQ(form->preferenceStrings().emulatorPath.find("\xEF\xB8"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PreferencesCodePages,
    testing::Values(Preferences{"Cp932", "C:\\\x83\x5C\x83\x74\x83\x67\\fmsx-dos.exe\r\nC:\\\x83\x51\x81\x5B\x83\x80\\\r\n"
                                         "C:\\D\\\r\nC:\\C\\\r\nC:\\S\\\r\n300\r\n"},
                    Preferences{"InvalidBytes", "/emu\xFF/fmsx-dos.exe\r\n/roms\x83\r\n/d\r\n/c\r\n/s\r\n300\r\n"},
                    // Codes with a twin (纊, Ⅰ).
                    Preferences{"Cp932Twins", "C:\\\xED\x40\\fmsx-dos.exe\r\nC:\\\xFA\x4A\\\r\n"
                                              "C:\\\xED\x40\\\r\nC:\\C\\\r\nC:\\S\\\r\n300\r\n"}),
    [](const testing::TestParamInfo<Preferences>& p) { return std::string(p.param.name); });

TEST_F(FileSafety, APathTheSystemCannotNameIsReportedNotReplaced) {
    // The emulator's folder has a byte that is no UTF-8.
    WriteFileBytes(path("Pelarune.dat"), "/tmp/emu\x81/fmsx-dos.exe\r\n/r\r\n/d\r\n/c\r\n/s\r\n500\r\n");
    // A window built directly from the prepared file, without open(), so the emulator path stays
    // the one with the bad byte.
    form = std::make_unique<MainWindow>(path("Pelarune.dat"));
    static_cast<void>(testing_support::AndWaitForRun(*form, [&] { Part<platform::Button>(*form, "runButton")->click(); }));
    EXPECT_EQ(Services().beeps, 1);
    ASSERT_EQ(Services().messages.size(), 1u);
    EXPECT_TRUE(Services().messages[0].contains(Q("システムの文字コードで表せない"))) << Services().messages[0].toStdString();
    // The run is refused before anything starts, with one beep and one message saying the path
    // cannot be expressed in the system's character encoding.
    EXPECT_TRUE(Services().starts.empty());
}

TEST_F(FileSafety, AFolderNameWithALineBreakIsRefusedAndThePreferencesFileStays) {
    open();
    const std::string old = "/old/fmsx-dos.exe\r\n\r\n\r\n\r\n\r\n500\r\n";
    WriteFileBytes(path("Pelarune.dat"), old);
    // A folder name holding a newline, which a line-per-value Pelarune.dat cannot hold.
    Services().folderAnswers.push_back(path("two\nlines"));
    // Choosing the folder is not the refusal counted below; make-default is, so the single beep
    // comes from it.
    Part<QAction>(*form, "romFolderAction")->trigger();

    Part<QAction>(*form, "makeDefaultAction")->trigger();

    EXPECT_EQ(Services().beeps, 1);
    ASSERT_EQ(Services().messages.size(), 1u);
    EXPECT_TRUE(Services().messages[0].startsWith(Q("ROMイメージのフォルダに改行が含まれているため")))
        << Services().messages[0].toStdString();
    // The preferences file keeps its old bytes.
    EXPECT_EQ(FileBytes(path("Pelarune.dat")), old);
}

// ---- odd files ----

bool RunningAsRoot() { return geteuid() == 0; }

// What can stand at a file's name besides a regular file.
struct OddFile {
    const char* name;
    bool needsRoot;  // making a device node
    bool writable;   // a case for saving too (never to the machine's own devices)
    // Creates the odd file at the path and returns false on failure, so the test stops before
    // testing a file that is not there.
    std::function<bool(const QString& at)> make;
};

void PrintTo(const OddFile& o, std::ostream* os) { *os << o.name; }

const OddFile kOddFiles[] = {
    {"Fifo", false, true, [](const QString& at) { return mkfifo(QFile::encodeName(at).constData(), 0644) == 0; }},
    {"LinkToDevZero", false, false, [](const QString& at) { return QFile::link(Q("/dev/zero"), at); }},
    {"LinkToADeviceNode", true, true,
     [](const QString& at) {
         const QString node = at + Q(".node");  // /dev/null's numbers, in the test's folder
         return mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0 &&
                QFile::link(node, at);
     }},
    {"Folder", false, true, [](const QString& at) { return QDir().mkdir(at); }},
    {"LargerThan16MiB", false, false,
     [](const QString& at) {
         QFile file(at);
         // Grows the file to 16 * 1024 * 1024 + 1 = 16777217 bytes, one byte past 16 MiB.
         return file.open(QIODevice::WriteOnly) && file.resize(16 * 1024 * 1024 + 1);
     }},
};

// Shared fixture for the odd-file cases. The device-node case is skipped unless the test runs as
// root.
class OddFiles : public FileSafety, public testing::WithParamInterface<OddFile> {
protected:
    void SetUp() override {
        FileSafety::SetUp();
        // A skip inside SetUp keeps the test body from running.
        if (GetParam().needsRoot && !RunningAsRoot()) GTEST_SKIP() << "making a device node needs root";
    }
    // Checks one beep and exactly one message, and that the message names the given file.
    void expectOneMessageNaming(const QString& file) {
        EXPECT_EQ(Services().beeps, 1);
        ASSERT_EQ(Services().messages.size(), 1u);
        EXPECT_TRUE(Services().messages[0].contains(file)) << Services().messages[0].toStdString();
    }
};

// Load, the command line and a drop all read through the window's loading.
TEST_P(OddFiles, LoadingOneIsRefusedWithAMessageAndChangesNothing) {
    open();
    // A known field value, to show that the refused load changed nothing.
    Part<platform::Edit>(c(), "cartridge1Edit")->setText(Q("/roms/kept.rom"));
    const QString x = path("x.plr");
    ASSERT_TRUE(GetParam().make(x));
    Services().fileAnswers.push_back(x);
    Part<platform::Button>(*form, "loadButton")->click();
    expectOneMessageNaming(x);
    EXPECT_EQ(Part<platform::Edit>(c(), "cartridge1Edit")->text(), Q("/roms/kept.rom"));
}

// The window still opens from an odd preferences file. It names that file once and keeps no
// emulator path.
TEST_P(OddFiles, OneAsThePreferencesFileIsNamedAndTheWindowOpens) {
    ASSERT_TRUE(GetParam().make(path("Pelarune.dat")));
    form = std::make_unique<MainWindow>(path("Pelarune.dat"));
    expectOneMessageNaming(path("Pelarune.dat"));
    EXPECT_TRUE(form->preferenceStrings().emulatorPath.empty());
}

// The kinds that make sense as a place to save to.
class OddTargets : public OddFiles {};

// Keeps only the kinds marked writable, in their listed order.
std::vector<OddFile> WritableOddFiles() {
    std::vector<OddFile> kinds;
    for (const OddFile& kind : kOddFiles) {
        if (kind.writable) kinds.push_back(kind);
    }
    return kinds;
}

TEST_P(OddTargets, SavingToOneIsRefusedAndLeavesItAsItWas) {
    open();
    const QString x = path("x.plr");
    ASSERT_TRUE(GetParam().make(x));
    // Captures the link and folder state before saving, so it can be compared afterwards.
    const QFileInfo before(x);
    Services().fileAnswers.push_back(x);
    Part<platform::Button>(*form, "saveButton")->click();
    expectOneMessageNaming(x);
    const QFileInfo after(x);
    EXPECT_EQ(after.isSymLink(), before.isSymLink());
    EXPECT_EQ(after.isDir(), before.isDir());
    // Whatever stood at the name must not have been replaced by a regular file.
    EXPECT_FALSE(after.isFile()) << "replaced by a regular file";
}

INSTANTIATE_TEST_SUITE_P(Kinds, OddFiles, testing::ValuesIn(kOddFiles),
                         [](const testing::TestParamInfo<OddFile>& p) { return std::string(p.param.name); });
INSTANTIATE_TEST_SUITE_P(Kinds, OddTargets, testing::ValuesIn(WritableOddFiles()),
                         [](const testing::TestParamInfo<OddFile>& p) { return std::string(p.param.name); });

// Records a failure when stat fails and then returns the zeroed struct.
struct stat Stat(const QString& path) {
    struct stat info {};
    EXPECT_EQ(stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info;
}

// Saves through a symbolic link to a file that also has a second hard link. The write must land in
// that very file, keeping its inode, mode, owner and group.
TEST_F(FileSafety, SavingKeepsLinksModeOwnerAndGroup) {
    open();
    ASSERT_TRUE(QDir(dir.path()).mkdir(Q("real")));
    const QString real = path("real/target.plr");
    WriteFileBytes(real, "old");
    ASSERT_TRUE(QFile::link(real, path("link.plr")));
    ASSERT_EQ(link(QFile::encodeName(real).constData(), QFile::encodeName(path("second name.plr")).constData()), 0);
    // A mode the user would not get by default; as root, another owner too.
    ASSERT_EQ(chmod(QFile::encodeName(real).constData(), RunningAsRoot() ? 0444 : 0640), 0);
    if (RunningAsRoot()) {
        // Ids that differ from those of the user running the test; only root may set them.
        ASSERT_EQ(chown(QFile::encodeName(real).constData(), 4321, 5432), 0);
    }
    const struct stat before = Stat(real);

    Services().fileAnswers.push_back(path("link.plr"));
    Part<platform::Button>(*form, "saveButton")->click();

    EXPECT_TRUE(Services().messages.empty()) << Services().messages[0].toStdString();
    EXPECT_TRUE(QFileInfo(path("link.plr")).isSymLink());
    // The bytes the window's current settings serialize to, which is what every name must now
    // read.
    const std::string saved = OptionBytes(c().settings());
    EXPECT_EQ(FileBytes(real), saved);
    EXPECT_EQ(FileBytes(path("second name.plr")), saved) << "a hard link parted from the file";
    const struct stat after = Stat(real);
    // The same inode means the file was written in place, not replaced.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
}

// A file with a single name is replaced through a new file, so its inode changes. Its mode, owner
// and group must still carry over.
TEST_F(FileSafety, SavingAReplacedFileKeepsItsMode) {
    open();
    WriteFileBytes(path("out.plr"), "old");
    ASSERT_EQ(chmod(QFile::encodeName(path("out.plr")).constData(), RunningAsRoot() ? 0444 : 0604), 0);
    if (RunningAsRoot()) {
        ASSERT_EQ(chown(QFile::encodeName(path("out.plr")).constData(), 4321, 5432), 0);
    }
    const struct stat before = Stat(path("out.plr"));
    Services().fileAnswers.push_back(path("out.plr"));
    Part<platform::Button>(*form, "saveButton")->click();
    EXPECT_TRUE(Services().messages.empty()) << Services().messages[0].toStdString();
    EXPECT_EQ(FileBytes(path("out.plr")), OptionBytes(c().settings()));
    const struct stat after = Stat(path("out.plr"));
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced through a new file";
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
}

TEST_F(FileSafety, AFullDiskLeavesAFileWithTwoNamesAsItWas) {
    open();
    // A 4000-character memo makes the new content far larger than the 16 + 8 = 24-byte limit.
    Part<platform::Memo>(c(), "otherOptionsMemo")->setText(QString(4000, QLatin1Char('x')));
    const std::string old = "-msx1\r\n-ram 16\r\n";
    WriteFileBytes(path("a.plr"), old);
    ASSERT_EQ(link(QFile::encodeName(path("a.plr")).constData(), QFile::encodeName(path("b.plr")).constData()), 0);
    {
        const FileSizeLimit fullAfter(old.size() + 8);
        Services().fileAnswers.push_back(path("a.plr"));
        Part<platform::Button>(*form, "saveButton")->click();
    }
    EXPECT_EQ(Services().beeps, 1);
    EXPECT_EQ(FileBytes(path("a.plr")), old);
    EXPECT_EQ(FileBytes(path("b.plr")), old);
    // Both names still point to one file with the old content.
    EXPECT_EQ(Stat(path("a.plr")).st_ino, Stat(path("b.plr")).st_ino);
}

// ---- one-line fields ----

TEST_F(FileSafety, APasteIntoAOneLineFieldKeepsItsFirstLine) {
    open();
    // The window must be shown and active for the Ctrl+V key event to reach the focused field.
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Each case pairs pasted text with what the field keeps: the text before the first line break,
    // with other control characters removed. For example, "b\x1A\x01\t.dsk" keeps "b.dsk", and
    // "\nt.cas" keeps nothing.
    const struct {
        platform::Edit* field;
        const char* pasted;
        const char* kept;
    } cases[] = {
        {Part<platform::Edit>(c(), "driveAEdit"), "/tmp/x y/game.dsk\r\n", "/tmp/x y/game.dsk"},
        {Part<platform::Edit>(c(), "cartridge1Edit"), "a\n\nb", "a"},
        {Part<platform::Edit>(c(), "tapeEdit"), "\nt.cas", ""},
        {Part<platform::Edit>(c(), "driveBEdit"), "b\x1A\x01\t.dsk", "b.dsk"},
    };
    for (const auto& paste : cases) {
        SCOPED_TRACE(paste.pasted);
        paste.field->setFocus();
        QApplication::clipboard()->setText(Q(paste.pasted));
        // A real key press goes through the field's own paste handling, unlike setText.
        QTest::keyClick(paste.field, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(paste.field->text(), Q(paste.kept));
    }
    // The Run shows that the kept values, including an empty tape, reach the response file as
    // well-formed lines.
    static_cast<void>(testing_support::AndWaitForRun(*form, [&] { Part<platform::Button>(*form, "runButton")->click(); }));
    const std::string response = FileBytes(path("emu/Pelarune.tmp")).value_or("");
    EXPECT_NE(response.find("-diska \"/tmp/x y/game.dsk\"\r\n"), std::string::npos) << response;
    EXPECT_EQ(response.find("\r\n\r\n"), std::string::npos) << "no empty line, so no option turns into other options";
}

// In the memo a paste keeps CR LF and tabs and removes the other control characters.
TEST_F(FileSafety, APasteIntoTheMemoKeepsLineBreaksAndTabsAndDropsOtherControls) {
    open();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    Part<platform::Memo>(c(), "otherOptionsMemo")->setFocus();
    QApplication::clipboard()->setText(Q("-joy 1\x1A\r\n\t-sound\x01 2"));
    QTest::keyClick(Part<platform::Memo>(c(), "otherOptionsMemo"), Qt::Key_V, Qt::ControlModifier);
    // 0x1A and 0x01 are removed; the line break and the tab stay.
    EXPECT_EQ(Part<platform::Memo>(c(), "otherOptionsMemo")->text(), Q("-joy 1\r\n\t-sound 2"));
}

// A value set by code skips paste filtering, so the save itself must refuse the character. It
// names U+001A and leaves out.plr untouched.
TEST_F(FileSafety, AFileNeverGetsACtrlZFromUs) {
    open();
    WriteFileBytes(path("out.plr"), "old");
    // Set by code, as a dropped file name could be.
    Part<platform::Edit>(c(), "cartridge1Edit")->setText(Q("/roms/a\x1A.rom"));
    Services().fileAnswers.push_back(path("out.plr"));
    Part<platform::Button>(*form, "saveButton")->click();
    ASSERT_EQ(Services().messages.size(), 1u);
    EXPECT_TRUE(Services().messages[0].contains(Q("U+001A"))) << Services().messages[0].toStdString();
    EXPECT_EQ(FileBytes(path("out.plr")), "old");
}

}  // namespace
