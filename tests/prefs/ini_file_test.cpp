// Our INI text and QSettings' read each other's values alike, and a change
// touches only its own line.
#include "prefs/ini_file.h"
#include "support/scripted_services.h"  // QString in failure messages
#include "support/test_files.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>

namespace {

using prefs::IniChange;
using prefs::IniValue;
using prefs::WithIniChanges;

// Checks the INI text code against QSettings in both directions: text built by WithIniChanges must
// read back the same lists through QSettings, and text QSettings writes must read back the same
// lists through IniValue. Table-driven cases then pin the exact bytes WithIniChanges produces for
// replaced, added, removed and absent keys, and for hand-edited forms such as trailing comments,
// blanks around '=', duplicate keys, byte-order marks, bare CR ends and unfinished lines. A
// parameterised fixture writes each hand-edited text to a file of its own, so QSettings and
// IniValue can be compared key by key before and after a fixed set of changes.
QString Q(const char* text) { return QString::fromUtf8(text); }

// Each entry becomes one key's value list in the round trip. The rows cover characters INI syntax
// gives a meaning to (comma, semicolon, '=', backslash, quote, a leading '@', surrounding blanks),
// non-ASCII text, a single empty item, several items and an empty list, so escaping and quoting
// are exercised by both writers and both readers.
const QStringList kValues[] = {
    {Q("/usr/bin/dosbox")},
    {Q("/opt/DOS 箱/dosbox-x")},
    {Q("C:\\Games\\a, b; c=d.rom")},
    {Q(" leading and trailing ")},
    {Q("@at \"quoted\" \\back\\")},
    {Q("")},
    {Q("/img/1.rom"), Q("/img/2,3.rom"), Q("/ユーザー/x.dsk")},
    {QString(QChar(0x01)) + Q("Ab\tc")},  // a hex digit after an escaped control character
    {},
};

TEST(IniFile, QSettingsReadsWhatWeWriteAndWeReadWhatItWrites) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ours = dir.filePath(Q("ours.ini"));
    const QString theirs = dir.filePath(Q("theirs.ini"));
    std::vector<IniChange> changes;
    // Index i gives Group/Key0, Group/Key1 and so on, one key per kValues row, all in one group,
    // so the writer must put several lines under the same header.
    for (int i = 0; i < static_cast<int>(std::size(kValues)); ++i) {
        changes.push_back({Q("Group/Key%1").arg(i), kValues[i]});
    }
    // Starting from empty text, WithIniChanges has to create the [Group] header itself.
    testing_support::WriteFileBytes(ours, WithIniChanges("", changes));
    {
        // The scope ends before theirs.ini is read below, because QSettings writes its file when
        // it is destroyed.
        QSettings settings(theirs, QSettings::IniFormat);
        // Every change built above carries a value; none is a removal, so the dereference always
        // has a list.
        for (const IniChange& change : changes) settings.setValue(change.key, *change.value);
    }
    const QSettings reader(ours, QSettings::IniFormat);
    // The QSettings file is read as raw bytes, so IniValue has to parse QSettings' own quoting and
    // escaping.
    const std::string written = testing_support::FileBytes(theirs).value_or("");
    for (const IniChange& change : changes) {
        SCOPED_TRACE(change.key.toStdString());
        // toStringList lets a one-item value, which QSettings may return as a plain string,
        // compare as a list.
        EXPECT_EQ(reader.value(change.key).toStringList(), *change.value);
        // IniValue gives an optional list, so this check also fails when our reader does not find
        // the key at all.
        EXPECT_EQ(IniValue(written, change.key), *change.value);
    }
}

TEST(IniFile, AChangeTouchesOnlyItsOwnLine) {
    // The text opens with a comment, uses CR LF ends, has a line without '=' and a blank line
    // before [B]; every expected result keeps all of these byte for byte.
    const std::string text = "; kept comment\r\n[A]\r\nx=1\r\nOdd Line\r\n\r\n[B]\r\ny=2\r\n";
    const struct {
        const char* name;
        IniChange change;
        std::string result;
    } cases[] = {
        {"replaced", {Q("A/x"), QStringList{Q("3")}}, "; kept comment\r\n[A]\r\nx=3\r\nOdd Line\r\n\r\n[B]\r\ny=2\r\n"},
        {"added to its group", {Q("B/z"), QStringList{Q("4")}},
         "; kept comment\r\n[A]\r\nx=1\r\nOdd Line\r\n\r\n[B]\r\ny=2\r\nz=4\r\n"},
        {"new group", {Q("C/w"), QStringList{Q("5")}}, text + "\r\n[C]\r\nw=5\r\n"},
        {"removed", {Q("A/x"), std::nullopt}, "; kept comment\r\n[A]\r\nOdd Line\r\n\r\n[B]\r\ny=2\r\n"},
        {"removing what is not there", {Q("A/none"), std::nullopt}, text},
    };
    // Each case applies its single change to the same original text, so the cases never build on
    // one another.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected texts set the rules: a replacement stays on its own line; a new key goes
        // after the last line of its group; a new group is added at the end after a blank line,
        // using the file's CR LF ends; a removal drops the whole line; removing an absent key
        // returns the text unchanged.
        EXPECT_EQ(WithIniChanges(text, {c.change}), c.result);
    }
}

// What a hand-edited line holds besides its value stays where it is.
TEST(IniFile, HandEditedLinesKeepTheirForm) {
    const struct {
        const char* name;
        std::string text;
        IniChange change;
        std::string result;
    } cases[] = {
        {"after a header with a comment", "[RecentImages] ; note\n[B]\n", {Q("RecentImages/Disks"), QStringList{Q("/a.dsk")}},
         "[RecentImages] ; note\nDisks=/a.dsk\n[B]\n"},
        {"blanks and a comment around a value", "[A]\nx = 1 ; why\n", {Q("A/x"), QStringList{Q("2")}}, "[A]\nx = 2 ; why\n"},
        {"the last of a key given twice", "[A]\nx=1\nx=2\n", {Q("A/x"), QStringList{Q("3")}}, "[A]\nx=1\nx=3\n"},
        {"a key given twice removed", "[A]\nx=1\ny=0\nx=2\n", {Q("A/x"), std::nullopt}, "[A]\ny=0\n"},
        {"a byte-order mark stays in front", "\xEF\xBB\xBF; c\n", {Q("A/x"), QStringList{Q("1")}},
         "\xEF\xBB\xBF; c\n\n[A]\nx=1\n"},
        {"CR line ends", "[A]\rx=1\r", {Q("A/y"), QStringList{Q("2")}}, "[A]\rx=1\ry=2\r"},
        {"a value over two lines", "[A]\nx=a\\\nb\n[B]\n", {Q("A/y"), QStringList{Q("2")}}, "[A]\nx=a\\\nb\ny=2\n[B]\n"},
        // Neither may take in the line added after it.
        {"a backslash at the very end", "[A]\nx=a\\", {Q("A/y"), QStringList{Q("2")}}, "[A]\nx=a\\\n\ny=2\n"},
        {"a quote open at the end", "[A]\nx=\"a", {Q("A/y"), QStringList{Q("2")}}, "[A]\nx=\"a\"\ny=2\n"},
    };
    // In order, the expected texts require: a key for an empty group goes right after its header,
    // even one followed by a comment; only the value is replaced, keeping the blanks and comment
    // around it; with a key given twice only the last is replaced, yet a removal drops both; a
    // byte-order mark stays first.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The line ends added follow the file's own, bare CR included. A new key goes after a
        // continued value's last line. A text ending in a backslash gets a line end and an empty
        // line that the continuation then takes in. An open quote is closed, so the added key
        // stays a line of its own.
        EXPECT_EQ(WithIniChanges(c.text, {c.change}), c.result);
    }
}

// Files edited by hand, each row read by QSettings itself and by us. The
// keys are the program's own, and what each row adds.
struct HandEdited {
    const char* name;
    std::string text;
    std::vector<const char*> keys = {};  // looked up besides the program's own
};

// Every row feeds both parameterised tests below. A row that puts a key where the program's list
// does not look lists that key too, so it is compared as well: at top level or under [General], in
// a lower-case or unnamed section, with blanks or escapes in its name, or after a '#'.
const HandEdited kHandEdited[] = {
    {"byte-order mark", "\xEF\xBB\xBF[DosEnvironment]\nStartMode=direct\n"},
    {"comment after a section header", "[RecentImages] ; note\nCartridges=/a.rom, /b.rom\n"},
    {"blanks around =", "[DosEnvironment]\nStartMode = direct\nDosBoxProgram\t=\t/usr/bin/dosbox  \n"},
    {"comment lines", "; semicolon\n# hash\n[DosEnvironment]\n; StartMode=dosbox\n#StartMode=openmsx\nStartMode=direct\n",
     {"#StartMode", "DosEnvironment/#StartMode"}},
    {"CR LF", "; c\r\n[DosEnvironment]\r\nStartMode=direct\r\nDosBoxConfig=/a.conf\r\n\r\n[RecentImages]\r\nDisks=/a.dsk\r\n"},
    {"CR alone", "[DosEnvironment]\rStartMode=direct\rDosBoxConfig=/a.conf\r"},
    {"keys with blanks", "[DosEnvironment]\nStart Mode=direct\n  StartMode  =dosbox\n", {"DosEnvironment/Start Mode"}},
    {"quoted values",
     "[DosEnvironment]\nDosBoxProgram=\" /opt/DOS Box/dosbox \"\nDosBoxConfig=\"a, b\"\nOpenMsxMachine=\"x\" y\n"
     "[RecentImages]\nCartridges=\"/x,y.rom\" , \"/z.rom\"\nDisks=\"/open quote\n"},
    {"semicolons in values", "[DosEnvironment]\nDosBoxProgram=/opt/a;b\nDosBoxConfig=\"/opt/c;d\"\nStartMode=direct;x\n"},
    {"empty lines", "\n\n[DosEnvironment]\n\n\nStartMode=direct\n\n"},
    {"a section twice",
     "[RecentImages]\nCartridges=/old.rom\nDisks=/a.dsk\n[DosEnvironment]\nStartMode=direct\n[RecentImages]\nCartridges=/new.rom\n"},
    {"a key twice", "[DosEnvironment]\nStartMode=direct\nStartMode=dosbox\n"},
    {"a key before any section", "Key=root\n[DosEnvironment]\nStartMode=direct\n[General]\nOther=g\n", {"Key", "Other"}},
    {"[general] in lower case", "[general]\nKey=g\n[DosEnvironment]\nStartMode=direct\n", {"Key", "general/Key"}},
    {"escaped keys", "[Dos%45nvironment]\nStart%4Dode=direct\nOpenMsxMachine=%U30AD\n[RecentImages]\n%U30AD%U30FC=v\n",
     {"RecentImages/\u30AD\u30FC"}},
    {"no line end at the end", "[DosEnvironment]\nStartMode=direct"},
    {"case of names", "[dosenvironment]\nStartMode=direct\n[RecentImages]\ncartridges=/a.rom\n[DOSENVIRONMENT]\nStartMode=dosbox\n",
     {"dosenvironment/StartMode", "RecentImages/cartridges"}},
    {"escapes in values",
     "[DosEnvironment]\nDosBoxProgram=C:\\\\DOS\\\\dosbox.exe\nDosBoxConfig=\\x41\\101\\q\\t  end \\\nOpenMsxMachine=@@at\n"
     "OpenMsxProgram=\\x\n[RecentImages]\nTapes=@Invalid()\nDisks=a\\,b, @@c\n"},
    {"a line continued", "[DosEnvironment]\nDosBoxProgram=/opt/\\\nbox\nStartMode=direct\n"},
    {"lines without =", "[DosEnvironment]\njunk line\nStartMode=direct\n"},
    {"unclosed section header", "[DosEnvironment\nStartMode=direct\n[RecentImages]x\nTapes=/t.cas\n"},
    {"UTF-8", "[RecentImages]\nCartridges=/ゲーム/a.rom, /ユーザー/b.rom\n"},
    {"empty values", "[RecentImages]\nCartridges=\nDisks=, /a.dsk,\nTapes=\"\"\n"},
    {"a quote left open at the end", "[RecentImages]\nDisks=\"/open\n[DosEnvironment]\nStartMode=direct"},
    {"a backslash at the very end", "[RecentImages]\nDisks=/a\\"},
    {"a line continued at the end", "[RecentImages]\r\nDisks=/a\\\r\n"},
    {"a section without a name", "[]\nStartMode=direct\n[DosEnvironment]\n", {"StartMode", "/StartMode"}},
    {"a byte-order mark inside a value", "[DosEnvironment]\nOpenMsxMachine=a, \xEF\xBB\xBF b\n"},
};

// Every row is checked under all eight keys, including the ones its text never sets, so the two
// readers must also agree on which keys are absent.
const char* const kProgramKeys[] = {
    "DosEnvironment/StartMode",     "DosEnvironment/DosBoxProgram", "DosEnvironment/DosBoxConfig",
    "DosEnvironment/OpenMsxProgram", "DosEnvironment/OpenMsxMachine", "RecentImages/Cartridges",
    "RecentImages/Disks",           "RecentImages/Tapes",
};

// Program keys come first, then the row's own extras.
std::vector<QString> KeysOf(const HandEdited& row) {
    std::vector<QString> keys;
    for (const char* key : kProgramKeys) keys.push_back(Q(key));
    for (const char* key : row.keys) keys.push_back(Q(key));
    return keys;
}

// What QSettings reads under the key, as a list; nullopt when it has none.
std::optional<QStringList> QSettingsValue(const QSettings& settings, const QString& key) {
    // contains is checked first because value() on a missing key gives an empty list after
    // toStringList, which could not be told apart from a key set to an empty list.
    if (!settings.contains(key)) return std::nullopt;
    return settings.value(key).toStringList();
}

// gtest calls this to show a failing row by its name instead of dumping the struct's bytes.
void PrintTo(const HandEdited& row, std::ostream* out) { *out << row.name; }

// The file counter belongs to each fixture instance, and the temporary folder goes away with the
// fixture, so every test gets fresh paths.
class HandEditedFile : public testing::TestWithParam<HandEdited> {
protected:
    // Each text in a file of its own: QSettings keeps what it read of a file.
    QString file(const std::string& text) {
        // The running count gives 0.ini, 1.ini and so on, each only once within this test's
        // folder.
        const QString path = dir_.filePath(Q("%1.ini").arg(files_++));
        testing_support::WriteFileBytes(path, text);
        return path;
    }

    QTemporaryDir dir_;
    int files_ = 0;
};

TEST_P(HandEditedFile, ReadsAsQSettingsReadsIt) {
    const HandEdited& row = GetParam();
    const QSettings settings(file(row.text), QSettings::IniFormat);
    for (const QString& key : KeysOf(row)) {
        SCOPED_TRACE(key.toStdString());
        // IniValue reads the same bytes that were written to the file, byte-order mark included,
        // so any difference comes from parsing alone.
        EXPECT_EQ(IniValue(row.text, key), QSettingsValue(settings, key));
    }
}

// Our changes as QSettings then reads them, and every other key as it read
// it before.
TEST_P(HandEditedFile, ChangesKeepWhatTheyDoNotTouch) {
    const HandEdited& row = GetParam();
    // One replacement, one list whose items hold a comma and a semicolon that must be quoted or
    // escaped, and one removal. DosBoxConfig is removed even in rows that never set it, which must
    // leave such texts readable as before.
    const std::vector<IniChange> changes = {
        {Q("DosEnvironment/StartMode"), QStringList{Q("dosbox")}},
        {Q("RecentImages/Cartridges"), QStringList{Q("/new.rom"), Q("/a, b;c.rom")}},
        {Q("DosEnvironment/DosBoxConfig"), std::nullopt},
    };
    // This reader records what QSettings made of every untouched key in the original text.
    const QSettings before(file(row.text), QSettings::IniFormat);
    const std::string changedText = WithIniChanges(row.text, changes);
    // The changed text goes to a second file, since QSettings keeps what it read of a file.
    const QSettings after(file(changedText), QSettings::IniFormat);
    // On any failure below, the whole changed text is printed.
    SCOPED_TRACE(changedText);
    for (const QString& key : KeysOf(row)) {
        SCOPED_TRACE(key.toStdString());
        const auto change = std::find_if(changes.begin(), changes.end(), [&](const IniChange& c) { return c.key == key; });
        // A changed key must read as its new value, or as nullopt for the removed one. Any other
        // key must read exactly as QSettings read it before, so the edit may not disturb
        // duplicates, comments or escapes elsewhere.
        const std::optional<QStringList> expected = change == changes.end() ? QSettingsValue(before, key) : change->value;
        EXPECT_EQ(QSettingsValue(after, key), expected);
        // Our own reader must agree with QSettings on the changed text as well.
        EXPECT_EQ(IniValue(changedText, key), expected);
    }
    // A byte-order mark stays in front.
    EXPECT_EQ(changedText.rfind("\xEF\xBB\xBF", 0) == 0, row.text.rfind("\xEF\xBB\xBF", 0) == 0);
}

// The test name maps every character that is not a letter or digit to '_', since gtest test names
// allow only those and underscores; "CR LF" becomes CR_LF.
INSTANTIATE_TEST_SUITE_P(Rows, HandEditedFile, testing::ValuesIn(kHandEdited), [](const auto& param) {
    std::string name;
    // The cast to unsigned char keeps isalnum defined for bytes above 127.
    for (const char c : std::string(param.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

}  // namespace
