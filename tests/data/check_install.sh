#!/usr/bin/env bash
# Installs a build into a staging prefix and checks what a desktop reads from
# it: the program, its manual, the desktop entry, the settings file type, the
# icons, the AppStream metainfo and the man page.
#   check_install.sh BUILD_FOLDER
set -euo pipefail
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
fail() { echo "check_install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$stage/usr" >/dev/null
share=$stage/usr/share
app_id=org.example.pelarune.Pelarune
type=application/x-pelarune-settings

[ -x "$stage/usr/bin/pelarune" ] || fail "no program in bin/"
"$stage/usr/bin/pelarune" --version | grep -q '^pelarune ' || fail "the installed program does not run"
[ -s "$share/pelarune/Pelarune.html" ] || fail "no manual in share/pelarune/"

desktop=$share/applications/$app_id.desktop
desktop-file-validate "$desktop" || fail "desktop entry invalid"
grep -qx "MimeType=$type;" "$desktop" || fail "desktop entry lacks the settings type"
grep -qx 'Exec=pelarune %f' "$desktop" || fail "desktop entry does not pass the file"
grep -q '^Name\[ja\]=' "$desktop" && grep -q '^Comment\[ja\]=' "$desktop" || fail "no Japanese name or comment"

appstreamcli validate --no-net "$share/metainfo/$app_id.metainfo.xml" >/dev/null ||
  fail "metainfo invalid: $(appstreamcli validate --no-net "$share/metainfo/$app_id.metainfo.xml" 2>&1)"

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

grep -q '^\.TH PELARUNE 1' "$share/man/man1/pelarune.1" || fail "no man page"
echo "check_install: all good"
