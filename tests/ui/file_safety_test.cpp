// Nothing lost, through the real window: writes that fail on a full disk keep
// the old file and say why; files are written back in the code page they
// were read in, byte for byte; one-line fields take a paste's first line.
#include "platform/bytes.h"
#include "support/scripted_services.h"
#include "support/test_files.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

using testing_support::FileBytes;
using testing_support::FileSizeLimit;
using testing_support::OptionBytes;
using testing_support::Services;
using testing_support::WriteFileBytes;

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// The option file of a window in its creation state, with `cartridge` as the
// only cartridge line and `memo` as the other options (both as raw bytes).
std::string OptionFile(const std::string& cartridge, const std::string& memo = {}) {
    std::string file =
        "-msx2\r\n-ifreq 60\r\n-cpuspeed 100\r\n-rom 0,0\r\n\"" + cartridge +
        "\"\r\n-fmpac 0\r\n-scc 1\r\n-sound 255\r\n-video 0\r\n-modeswitch 0\r\n-sync 1\r\n-sprite 0\r\n"
        "-uperiod 2\r\n-adjust 0\r\n-ram 8\r\n-vram 8\r\n-swapbuttons 0\r\n";
    if (!memo.empty()) file += "\r\n" + memo + "\r\n";
    return file;
}

class FileSafety : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir(Q("emu")));
        // A native stand-in, which Run starts directly rather than in DOSBox.
        WriteFileBytes(path("emu/fmsx-dos.exe"), "#!/bin/sh\n");
    }
    // A window reading its preferences from the test folder.
    void open() {
        form = std::make_unique<MainWindow>(path("Pelarune.dat"));
        form->preferenceStrings().emulatorPath = platform::ToBytes(path("emu/fmsx-dos.exe"));
    }
    QString path(const char* name) const { return dir.filePath(Q(name)); }
    MainWindow& c() const { return *form; }

    void load(const std::string& bytes) {
        WriteFileBytes(path("in.plr"), bytes);
        Services().fileAnswers.push_back(path("in.plr"));
        form->loadButton->click();
    }

    QTemporaryDir dir;
    std::unique_ptr<MainWindow> form;
};

// ---- a full disk ----

struct Writer {
    const char* name;
    const char* file;  // beside the test folder
    std::function<void(MainWindow&, const QString& target)> invoke;
};

void PrintTo(const Writer& w, std::ostream* os) { *os << w.name; }

const Writer kWriters[] = {
    {"Save", "old.plr",
     [](MainWindow& f, const QString& target) {
         Services().fileAnswers.push_back(target);
         f.saveButton->click();
     }},
    {"MakeDefault", "Pelarune.dat", [](MainWindow& f, const QString&) { f.makeDefaultAction->trigger(); }},
    {"Run", "emu/Pelarune.tmp", [](MainWindow& f, const QString&) { f.runButton->click(); }},
};

class FullDisk : public FileSafety, public testing::WithParamInterface<std::tuple<Writer, bool>> {};

TEST_P(FullDisk, FailsWithTheSystemsReasonAndLeavesTheOldFile) {
    const auto& [writer, large] = GetParam();
    open();
    // Small files sit in Qt's write buffer until the end; large ones do not.
    if (large) c().otherOptionsMemo->setText(QString(40000, QLatin1Char('x')));
    const QString target = path(writer.file);
    const std::string old = "-msx1\r\n-ram 16\r\n";
    WriteFileBytes(target, old);
    const prefs::PreferenceStrings before = form->preferenceStrings();
    {
        const FileSizeLimit fullAfter(old.size() + 8);
        writer.invoke(*form, target);
    }
    EXPECT_EQ(Services().beeps, 1);
    ASSERT_EQ(Services().messages.size(), 1u);
    const QString& message = Services().messages[0];
    EXPECT_TRUE(message.contains(target)) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << message.toStdString();
    EXPECT_TRUE(Services().starts.empty());
    // A failed Run too leaves the previous Pelarune.tmp whole.
    EXPECT_EQ(FileBytes(target), old);
    // No temporary file is left, and make-default fills no folder.
    QStringList left = QDir(QFileInfo(target).path()).entryList(QDir::Files | QDir::Hidden);
    left.removeAll(Q("fmsx-dos.exe"));  // the stand-in emulator beside the response file
    EXPECT_EQ(left.size(), 1) << left.join(' ').toStdString();
    EXPECT_EQ(form->preferenceStrings().romFolder, before.romFolder);
    EXPECT_EQ(c().mapper1Combo->itemIndex(), -1) << "a failed write changes nothing in the window";
}

TEST_F(FileSafety, FullDiskCreatesNoNewSettingsFile) {
    open();
    {
        const FileSizeLimit fullAfter(16);
        Services().fileAnswers.push_back(path("new.plr"));
        form->saveButton->click();
    }
    EXPECT_EQ(Services().beeps, 1);
    EXPECT_FALSE(QFile::exists(path("new.plr")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Writers, FullDisk, testing::Combine(testing::ValuesIn(kWriters), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<Writer, bool>>& p) {
                             return std::string(std::get<0>(p.param).name) + (std::get<1>(p.param) ? "Large" : "Small");
                         });

// ---- code pages ----

struct Kept {
    const char* name;
    std::string cartridge;  // raw bytes
    std::string memo;
};

void PrintTo(const Kept& k, std::ostream* os) { *os << k.name; }

const Kept kKept[] = {
    {"Utf8", "/roms/\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0 1.rom", "-joy 1\r\r\n\xE3\x83\xA1\xE3\x83\xA2"},
    // "ゲーム" and "ソフト" in Shift_JIS; 0x5C is the second byte of "ソ".
    {"Cp932", "C:\\\x83\x51\x81\x5B\x83\x80\\\x83\x5C\x83\x74\x83\x67.rom", "\x83\x81\x83\x82"},
    // Shift_JIS with one byte that is no character anywhere.
    {"InvalidBytes", "C:\\\x83\x51\x81\x5B\xFF\\a.rom", "\x80"},
    // A NEC duplicate that CP932 writes as another code: kept as it is.
    {"Cp932DuplicateCode", "\x87\x90.rom", ""},
    {"ByteOrderMarkInAValue", "\xEF\xBB\xBF/roms/a.rom", "\xEF\xBB\xBF-joy"},
    {"NoBreakSpaceAndSeparatorsInTheMemo", "a.rom",
     "a\xC2\xA0" "b\xE2\x80\xA8" "c\xE2\x80\xA9" "d\r\r\n\xEF\xB7\x90"},
    {"StandInLookalikes", "\xEE\xBE\x80.rom", "\xEE\xBF\xBF"},
    {"LongerThanQtsLineEditLimit", "/" + std::string(40000, 'r') + ".rom", std::string(40000, 'm')},
};

class CodePages : public FileSafety, public testing::WithParamInterface<Kept> {};

TEST_P(CodePages, LoadedAndSavedUnchangedKeepsEveryByte) {
    open();
    const std::string file = OptionFile(GetParam().cartridge, GetParam().memo);
    load(file);
    ASSERT_TRUE(Services().messages.empty());

    Services().fileAnswers.push_back(path("out.plr"));
    form->saveButton->click();
    form->runButton->click();
    EXPECT_TRUE(Services().messages.empty()) << Services().messages[0].toStdString();
    EXPECT_EQ(FileBytes(path("out.plr")), file);
    // The response file follows the same rule.
    EXPECT_EQ(FileBytes(path("emu/Pelarune.tmp")), file);
}

INSTANTIATE_TEST_SUITE_P(Files, CodePages, testing::ValuesIn(kKept),
                         [](const testing::TestParamInfo<Kept>& p) { return std::string(p.param.name); });

TEST_F(FileSafety, TextAddedToShiftJisSettingsIsWrittenInShiftJis) {
    open();
    load(OptionFile("C:\\\x83\x51\x81\x5B\x83\x80.rom"));
    c().driveAEdit->setText(Q("C:\\ソフト.dsk"));
    Services().fileAnswers.push_back(path("out.plr"));
    form->saveButton->click();
    EXPECT_TRUE(Services().messages.empty());
    EXPECT_NE(FileBytes(path("out.plr")).value_or("").find("-diska \"C:\\\x83\x5C\x83\x74\x83\x67.dsk\"\r\n"),
              std::string::npos);
}

TEST_F(FileSafety, ACharacterWithoutAFormInTheFilesCodePageIsRefusedWithAMessage) {
    open();
    load(OptionFile("C:\\\x83\x51\x81\x5B\x83\x80.rom"));
    WriteFileBytes(path("out.plr"), "old");
    c().driveAEdit->setText(Q("C:\\게임😀.dsk"));

    Services().fileAnswers.push_back(path("out.plr"));
    form->saveButton->click();
    form->runButton->click();

    EXPECT_EQ(Services().beeps, 2);
    ASSERT_EQ(Services().messages.size(), 2u);
    for (const QString& message : Services().messages) {
        EXPECT_TRUE(message.contains(Q("「게」")) && message.contains(Q("Shift_JIS"))) << message.toStdString();
    }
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
    const std::string file = GetParam().head + OptionFile("\x83\x51.rom");
    WriteFileBytes(path("Pelarune.dat"), file);
    form = std::make_unique<MainWindow>(path("Pelarune.dat"));
    form->makeDefaultAction->trigger();
    ASSERT_EQ(Services().messages.size(), 1u);
    EXPECT_EQ(Services().messages[0], Q("設定しました。"));
    EXPECT_EQ(FileBytes(path("Pelarune.dat")), file);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PreferencesCodePages,
    testing::Values(Preferences{"Cp932", "C:\\\x83\x5C\x83\x74\x83\x67\\fmsx-dos.exe\r\nC:\\\x83\x51\x81\x5B\x83\x80\\\r\n"
                                         "C:\\D\\\r\nC:\\C\\\r\nC:\\S\\\r\n300\r\n"},
                    Preferences{"InvalidBytes", "/emu\xFF/fmsx-dos.exe\r\n/roms\x83\r\n/d\r\n/c\r\n/s\r\n300\r\n"}),
    [](const testing::TestParamInfo<Preferences>& p) { return std::string(p.param.name); });

TEST_F(FileSafety, APathTheSystemCannotNameIsReportedNotReplaced) {
    // The emulator's folder has a byte that is no UTF-8.
    WriteFileBytes(path("Pelarune.dat"), "/tmp/emu\xFF/fmsx-dos.exe\r\n/r\r\n/d\r\n/c\r\n/s\r\n500\r\n");
    form = std::make_unique<MainWindow>(path("Pelarune.dat"));
    form->runButton->click();
    EXPECT_EQ(Services().beeps, 1);
    ASSERT_EQ(Services().messages.size(), 1u);
    EXPECT_TRUE(Services().messages[0].contains(Q("システムの文字コードで表せない"))) << Services().messages[0].toStdString();
    EXPECT_TRUE(Services().starts.empty());
}

TEST_F(FileSafety, AFolderNameWithALineBreakIsRefusedAndThePreferencesFileStays) {
    open();
    const std::string old = "/old/fmsx-dos.exe\r\n\r\n\r\n\r\n\r\n500\r\n";
    WriteFileBytes(path("Pelarune.dat"), old);
    Services().folderAnswers.push_back(path("two\nlines"));
    form->romFolderAction->trigger();

    form->makeDefaultAction->trigger();

    EXPECT_EQ(Services().beeps, 1);
    ASSERT_EQ(Services().messages.size(), 1u);
    EXPECT_TRUE(Services().messages[0].startsWith(Q("ROMイメージのフォルダに改行が含まれているため")))
        << Services().messages[0].toStdString();
    EXPECT_EQ(FileBytes(path("Pelarune.dat")), old);
}

// ---- one-line fields ----

TEST_F(FileSafety, APasteIntoAOneLineFieldKeepsItsFirstLine) {
    open();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const struct {
        platform::Edit* field;
        const char* pasted;
        const char* kept;
    } cases[] = {
        {c().driveAEdit, "/tmp/x y/game.dsk\r\n", "/tmp/x y/game.dsk"},
        {c().cartridge1Edit, "a\n\nb", "a"},
        {c().tapeEdit, "\nt.cas", ""},
    };
    for (const auto& paste : cases) {
        SCOPED_TRACE(paste.pasted);
        paste.field->setFocus();
        QApplication::clipboard()->setText(Q(paste.pasted));
        QTest::keyClick(paste.field, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(paste.field->text(), Q(paste.kept));
    }
    form->runButton->click();
    const std::string response = FileBytes(path("emu/Pelarune.tmp")).value_or("");
    EXPECT_NE(response.find("-diska \"/tmp/x y/game.dsk\"\r\n"), std::string::npos) << response;
    EXPECT_EQ(response.find("\r\n\r\n"), std::string::npos) << "no empty line, so no option turns into other options";
}

}  // namespace
