#!/usr/bin/env bash
# Builds the Debian package from a copy of the tree in build/deb/pelarune/ and
# checks it (scripts/deb-checks.sh). The packages land in build/deb/, since
# dpkg-buildpackage writes beside the tree it builds; each run starts that
# folder afresh. It builds on this machine, with what install-deps.sh put
# there; scripts/chroot-build.sh builds in a clean chroot as Debian does.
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

bash "$root/scripts/deb-checks.sh" "$out"
