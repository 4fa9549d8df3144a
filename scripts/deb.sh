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
# Two checks are left out as they cannot pass on Debian 12 whatever we do:
# control-flow protection, whose ELF note the linker drops because glibc's
# start files (crt1.o, crti.o, crtn.o) are built without it, though every
# object of ours has it; and fortified functions, as the program's only
# fortifiable calls are memcpy, memmove and memset with sizes unknown at
# compile time (hardening-check's documented false alarm).
hardening-check --nocfprotection --nofortify "$out/unpacked/usr/bin/pelarune"
