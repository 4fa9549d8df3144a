#!/usr/bin/env bash
# Builds the Debian package from a copy of the tree in build/deb/pelarune/ and
# checks it: lintian (errors fail), hardening-check on the program. The
# packages land in build/deb/, since dpkg-buildpackage writes beside the tree
# it builds; each run starts that folder afresh.
#   scripts/deb.sh                          builds and runs the test suite
#   DEB_BUILD_OPTIONS=nocheck scripts/deb.sh   builds without the suite
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build/deb
bash "$root/scripts/install-deps.sh"

rm -rf "$out"
mkdir -p "$out/pelarune"
# The source as it stands, without build folders or git's data.
tar -C "$root" --exclude=./.git --exclude='./build*' --exclude=./out --exclude='./obj-*' -cf - . |
  tar -C "$out/pelarune" -xf -
(cd "$out/pelarune" && dpkg-buildpackage -us -uc -b -j"$(nproc)")

lintian --fail-on error --display-info "$out"/pelarune_*.changes
mkdir "$out/unpacked"
dpkg-deb -x "$out"/pelarune_*_"$(dpkg --print-architecture)".deb "$out/unpacked"
hardening-check "$out/unpacked/usr/bin/pelarune"
