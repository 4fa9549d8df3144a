#!/usr/bin/env bash
# Installs a build into a staging prefix and checks what a desktop reads from
# it: the program, its manual, the desktop entry, the settings file type, the
# icons, the AppStream metainfo and the man page; and that the program, these
# files and the Debian package name one version, one release date and one
# homepage.
#   check_install.sh BUILD_FOLDER
set -euo pipefail
build=$1
source=$(cd "$(dirname "$0")/../.." && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
fail() { echo "check_install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$stage/usr" >/dev/null
share=$stage/usr/share
app_id=org.example.pelarune.Pelarune
type=application/x-pelarune-settings

[ -x "$stage/usr/bin/pelarune" ] || fail "no program in bin/"
version_text=$("$stage/usr/bin/pelarune" --version) || fail "the installed program does not run"
version=$(sed -n '1s/^pelarune //p' <<<"$version_text")
homepage=$(sed -n 2p <<<"$version_text")
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ && $homepage == https://* ]] || fail "--version says: $version_text"
[ -s "$share/pelarune/Pelarune.html" ] || fail "no manual in share/pelarune/"

desktop=$share/applications/$app_id.desktop
desktop-file-validate "$desktop" || fail "desktop entry invalid"
grep -qx "MimeType=$type;" "$desktop" || fail "desktop entry lacks the settings type"
grep -qx 'Exec=pelarune %f' "$desktop" || fail "desktop entry does not pass the file"
grep -q '^Name\[ja\]=' "$desktop" && grep -q '^Comment\[ja\]=' "$desktop" || fail "no Japanese name or comment"

metainfo=$share/metainfo/$app_id.metainfo.xml
appstreamcli validate --no-net "$metainfo" >/dev/null || fail "metainfo invalid: $(appstreamcli validate --no-net "$metainfo" 2>&1)"
grep -q "<id>$app_id</id>" "$metainfo" && grep -q ">$app_id.desktop</launchable>" "$metainfo" ||
  fail "metainfo names another application id"
grep -q "<url type=\"homepage\">$homepage</url>" "$metainfo" || fail "metainfo names another homepage"
grep -Eq "<release version=\"$version\" date=\"20[0-9]{2}-[0-9]{2}-[0-9]{2}\"" "$metainfo" ||
  fail "metainfo has no dated release $version"
grep -qx "Homepage: $homepage" "$source/debian/control" || fail "debian/control names another homepage"
[ "$(sed -n '1s/^pelarune (\([^)]*\)).*/\1/p' "$source/debian/changelog")" = "$version" ] ||
  fail "debian/changelog's newest entry is not version $version"
# The day of the newest entry's trailer (" -- NAME <MAIL>  Wed, 16 Dec 2026 ..."), as written.
released=$(sed -n "s/.*<release version=\"$version\" date=\"\([0-9-]*\)\".*/\1/p" "$metainfo")
entry_day=$(sed -n '/^ -- /{s/^ -- .*>  [A-Za-z]*, *\([0-9]* [A-Za-z]* [0-9]*\) .*/\1/p;q}' "$source/debian/changelog")
[ -n "$entry_day" ] && [ "$(date -d "$entry_day" +%F)" = "$released" ] ||
  fail "debian/changelog's newest entry is dated ${entry_day:-?}, the release $released"

# The type as a desktop's MIME database sees it.
mkdir -p "$stage/mime/packages"
cp "$share/mime/packages/pelarune.xml" "$stage/mime/packages/"
errors=$(XDG_DATA_HOME=$stage update-mime-database "$stage/mime" 2>&1) || fail "update-mime-database failed: $errors"
[ -z "$errors" ] || fail "MIME file: $errors"
grep -q "^[0-9]*:$type:\*\.plr$" "$stage/mime/globs2" || fail "*.plr does not map to $type"
grep -q "^$type text/plain$" "$stage/mime/subclasses" || fail "$type is not a kind of text"

for size in 16 22 24 32 48 64 128 256; do
  icon=$share/icons/hicolor/${size}x${size}/apps/pelarune.png
  file "$icon" | grep -q "PNG image data, $size x $size," || fail "icon $icon: $(file "$icon")"
done
grep -q '<svg ' "$share/icons/hicolor/scalable/apps/pelarune.svg" || fail "no scalable icon"

man=$share/man/man1/pelarune.1
grep -q "^\.TH PELARUNE 1 \"20[0-9-]*\" \"Pelarune $version\"" "$man" || fail "no man page for $version"
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
grep -q "^\.I $prefix/share/pelarune/Pelarune.html" "$man" || fail "the man page does not follow the prefix $prefix"
echo "check_install: all good"
