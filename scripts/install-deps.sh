#!/usr/bin/env bash
# Installs what building, testing, running and packaging need on Debian 12,
# if missing. openMSX with C-BIOS lets Run start a real MSX with no other
# emulator or system ROMs. The desktop tools check the installed desktop
# files; debhelper, lintian and devscripts (hardening-check) build and check
# the Debian package, debootstrap the clean chroot it is built in for CI.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev
  fonts-ipafont-gothic
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev
  desktop-file-utils appstream shared-mime-info
  dpkg-dev file debhelper lintian devscripts debootstrap
  dosbox nasm strace
  openmsx cbios pasmo
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
