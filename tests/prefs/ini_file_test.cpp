// Our INI text and QSettings' read each other's values alike, and a change
// touches only its own line.
#include "prefs/ini_file.h"
#include "support/test_files.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using prefs::IniChange;
using prefs::IniValue;
using prefs::WithIniChanges;

QString Q(const char* text) { return QString::fromUtf8(text); }

const QStringList kValues[] = {
    {Q("/usr/bin/dosbox")},
    {Q("/opt/DOS 箱/dosbox-x")},
    {Q("C:\\Games\\a, b; c=d.rom")},
    {Q(" leading and trailing ")},
    {Q("@at \"quoted\" \\back\\")},
    {Q("")},
    {Q("/img/1.rom"), Q("/img/2,3.rom"), Q("/ユーザー/x.dsk")},
    {},
};

TEST(IniFile, QSettingsReadsWhatWeWriteAndWeReadWhatItWrites) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ours = dir.filePath(Q("ours.ini"));
    const QString theirs = dir.filePath(Q("theirs.ini"));
    std::vector<IniChange> changes;
    for (int i = 0; i < static_cast<int>(std::size(kValues)); ++i) {
        changes.push_back({Q("Group/Key%1").arg(i), kValues[i]});
    }
    testing_support::WriteFileBytes(ours, WithIniChanges("", changes));
    {
        QSettings settings(theirs, QSettings::IniFormat);
        for (const IniChange& change : changes) settings.setValue(change.key, *change.value);
    }
    const QSettings reader(ours, QSettings::IniFormat);
    const std::string written = testing_support::FileBytes(theirs).value_or("");
    for (const IniChange& change : changes) {
        SCOPED_TRACE(change.key.toStdString());
        EXPECT_EQ(reader.value(change.key).toStringList(), *change.value);
        EXPECT_EQ(IniValue(written, change.key), *change.value);
    }
}

TEST(IniFile, AChangeTouchesOnlyItsOwnLine) {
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WithIniChanges(text, {c.change}), c.result);
    }
}

}  // namespace
