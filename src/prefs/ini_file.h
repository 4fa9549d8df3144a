#pragma once
// Our own INI text, in the form QSettings reads and writes (UTF-8, [Group],
// Key=value, a list as "a, b", quotes and backslash escapes), so files from
// either side read alike. A file edited by hand reads as QSettings reads it:
// a byte-order mark, comments after ';' (also after a section header), CR,
// LF or CR LF, %XX and %UXXXX in names, a group in several sections, and a
// key given twice, whose last value counts. Changing keys edits only their
// lines: every other line, comments and unknown keys included, stays byte
// for byte.
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace prefs {

// "Group/Key"; a key of no group is just "Key".
struct IniChange {
    QString key;
    std::optional<QStringList> value;  // nullopt removes the key
};

// The value stored under the key, as a list (a plain string is a list of
// one); nullopt when the key is not there. A key of a group is looked up in
// that group's sections, as QSettings does when asked for it.
std::optional<QStringList> IniValue(std::string_view text, const QString& key);

// The text with the changes made, in order: a key's last line takes the new
// value (its comment stays), a removed key loses all its lines, a new key
// goes after the last line of its group.
std::string WithIniChanges(std::string_view text, const std::vector<IniChange>& changes);

}  // namespace prefs
