#!/usr/bin/env bash
# Builds the Debian package where a build daemon would: in a clean Debian 12
# chroot made by debootstrap (variant buildd) from the distribution's own
# packages, holding nothing but the declared Build-Depends, as an unprivileged
# user, with the test suite. lintian and hardening-check then look at the
# package built there; a second clean chroot installs it with apt and, as an
# ordinary user, runs `pelarune --version` and a headless `pelarune --run`
# through openMSX with a probe cartridge assembled in the first chroot.
#
# Needs root. The mirror, suites and components come from the machine's own
# apt configuration (/etc/apt/sources.list.d/debian.sources). Everything lands
# in build/chroot/ (the packages in build/chroot/out/). The finished base system
# and the downloaded packages are kept in $PELARUNE_CHROOT_CACHE (default
# /var/cache/pelarune-chroot) for the next run; without them it starts afresh.
#   scripts/chroot-build.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$root/build/chroot
cache=${PELARUNE_CHROOT_CACHE:-/var/cache/pelarune-chroot}
sources=/etc/apt/sources.list.d/debian.sources
suite=bookworm
arch=$(dpkg --print-architecture)
export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8

fail() { echo "chroot-build: $*" >&2; exit 1; }
step() { echo "== chroot-build: $* ($(date -u +%T))"; }
[ "$(id -u)" -eq 0 ] || fail "needs root (debootstrap, chroot, mount)"
[ -r "$sources" ] || fail "no $sources to take the mirror from"
# debootstrap, and lintian and hardening-check for the package.
bash "$root/scripts/install-deps.sh"

# The first URI and the components of the deb822 stanza that serves $suite.
mirror_of() {
  awk -v suite="$1" '
    function flush() {
      if (!found && (" " types " ") ~ / deb / && (" " suites " ") ~ (" " suite " ")) {
        split(uris, u, " "); print u[1]; gsub(/ +/, ",", components); print components; found = 1
      }
      types = uris = suites = components = ""
    }
    /^[ \t]*#/ { next }
    /^[ \t]*$/ { flush(); next }
    {
      key = tolower($1); value = $0; sub(/^[^:]*:[ \t]*/, "", value)
      if (key == "types:") types = value
      else if (key == "uris:") uris = value
      else if (key == "suites:") suites = value
      else if (key == "components:") components = value
    }
    END { flush() }' "$2"
}
{ read -r mirror && read -r components; } < <(mirror_of "$suite" "$sources") ||
  fail "$sources has no deb stanza for $suite"

# Mounts and processes inside the chroots, undone on every way out.
mounts=()
mount_in() {  # mount_in CHROOT TARGET mount-arguments...
  local target=$1$2
  shift 2
  mkdir -p "$target"
  mount "$@" "$target"
  mounts+=("$target")
}
stop_processes_in() {
  local dir pid
  dir=$(realpath "$1")
  for pid in /proc/[0-9]*; do
    [ "$(readlink "$pid/root" 2>/dev/null)" = "$dir" ] && kill -KILL "${pid#/proc/}" 2>/dev/null
  done
  return 0
}
cleanup() {
  local i dir
  for dir in "$work/build-root" "$work/install-root"; do
    [ -d "$dir" ] && stop_processes_in "$dir"
  done
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    umount "${mounts[i]}" || umount -l "${mounts[i]}" || echo "chroot-build: could not unmount ${mounts[i]}" >&2
  done
  mounts=()
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Removes a chroot, refusing while anything is still mounted inside it.
remove_chroot() {
  [ -e "$1" ] || return 0
  # awk reads every line (grep -q would end the pipe early, and pipefail
  # would then take a match for none) and compares text, not a pattern.
  if findmnt -rno TARGET | awk -v p="$(realpath "$1")/" 'index($0, p) == 1 { found = 1 } END { exit !found }'; then
    fail "something is still mounted in $1"
  fi
  rm -rf --one-file-system "$1"
}

# The base system: debootstrap once, then kept as a tar file, since installing
# its packages takes minutes and unpacking the result seconds.
key=$(printf '%s\n' "$suite" "$arch" "$mirror" "$components" | sha256sum | cut -c1-12)
base=$cache/$suite-buildd-$arch-$key.tar
mkdir -p "$cache/archives/partial"
if [ ! -s "$base" ]; then
  step "debootstrap $suite from the host's mirror"
  remove_chroot "$work/base"
  mkdir -p "$work"
  debootstrap --variant=buildd --arch="$arch" --components="$components" \
    --cache-dir="$cache/archives" "$suite" "$work/base" "$mirror"
  # Written aside and renamed, so that a run in another clone never unpacks half of it.
  tar -C "$work/base" --numeric-owner -cf "$base.$$" .
  mv "$base.$$" "$base"
  remove_chroot "$work/base"
fi

# A clean chroot from the base, with the host's sources (the same mirror and
# suites) and the packages it downloads kept in the cache.
new_chroot() {
  local dir=$1 valid proxy
  remove_chroot "$dir"
  mkdir -p "$dir"
  tar -C "$dir" --numeric-owner -xf "$base"
  rm -f "$dir/etc/apt/sources.list"
  install -m 644 "$sources" "$dir/etc/apt/sources.list.d/debian.sources"
  # One value each (a dump would run a subtree's values together).
  valid='' proxy=''
  eval "$(apt-config shell valid Acquire::Check-Valid-Until proxy Acquire::http::Proxy)"
  {
    [ "$valid" = false ] && echo 'Acquire::Check-Valid-Until "false";'
    [ -n "$proxy" ] && echo "Acquire::http::Proxy \"$proxy\";"
    echo 'APT::Install-Recommends "false";'
    echo 'Acquire::Languages "none";'
  } > "$dir/etc/apt/apt.conf.d/90chroot-build"
  # A throwaway system: dpkg need not wait for the disk.
  echo force-unsafe-io > "$dir/etc/dpkg/dpkg.cfg.d/90chroot-build"
  mount_in "$dir" /proc -t proc proc
  mount_in "$dir" /dev/pts --bind /dev/pts
  mount_in "$dir" /dev/shm -t tmpfs tmpfs
  mount_in "$dir" /var/cache/apt/archives --bind "$cache/archives"
  chroot "$dir" apt-get update -qq
}
in_chroot() { local dir=$1; shift; chroot "$dir" "$@"; }
# A command as USER in the chroot, with the environment a build daemon gives.
as_user() {
  local dir=$1 user=$2 home=$3
  shift 3
  chroot "$dir" runuser -u "$user" -- env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$home" LC_ALL=C.UTF-8 "$@"
}

started=$SECONDS
build_root=$work/build-root
step "building chroot"
new_chroot "$build_root"
source_dir=/build/pelarune
mkdir -p "$build_root$source_dir"
tar -C "$root" --exclude=./.git --exclude='./build*' --exclude=./out --exclude='./obj-*' -cf - . |
  tar -C "$build_root$source_dir" -xf -
in_chroot "$build_root" useradd --system --home-dir /nonexistent --no-create-home builder
in_chroot "$build_root" chown -R builder: /build

step "installing the declared Build-Depends"
in_chroot "$build_root" apt-get build-dep -y -qq "$source_dir"

step "dpkg-buildpackage with the test suite, as an unprivileged user"
jobs=$(nproc)
as_user "$build_root" builder /nonexistent DEB_BUILD_OPTIONS="parallel=$jobs" \
  sh -c "cd $source_dir && dpkg-buildpackage -us -uc -b"

out=$work/out
rm -rf "$out"
mkdir -p "$out"
cp "$build_root"/build/*.deb "$build_root"/build/*.changes "$build_root"/build/*.buildinfo "$out/"
probe=$(find "$build_root$source_dir" -path '*/tests/launch/msx_probe.rom' | head -n 1)
[ -s "$probe" ] || fail "the build left no probe cartridge"
cp "$probe" "$root/tests/launch/msx_probe.tcl" "$out/"
cleanup
remove_chroot "$build_root"
step "build done in $((SECONDS - started)) s"

bash "$root/scripts/deb-checks.sh" "$out"

step "installing the package in a second clean chroot"
install_root=$work/install-root
new_chroot "$install_root"
deb=$(cd "$out" && ls pelarune_*_"$arch".deb)
install -m 644 "$out/$deb" "$install_root/tmp/$deb"
# openMSX is recommended, not required: named here, as a user who runs it has it.
in_chroot "$install_root" apt-get install -y -qq "/tmp/$deb" openmsx
in_chroot "$install_root" useradd --create-home --shell /bin/sh player
home=/home/player
install -o "$(stat -c %u "$install_root$home")" -m 644 "$out/msx_probe.rom" "$out/msx_probe.tcl" "$install_root$home/"

step "pelarune --version as an ordinary user"
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
said=$(as_user "$install_root" player "$home" pelarune --version)
echo "$said"
[ "$(head -n 1 <<<"$said")" = "pelarune $version" ] || fail "--version does not say $version"

step "pelarune --run through openMSX, headless, as an ordinary user"
# The probe cartridge on an MSX2 at 60 Hz; its script writes what the machine
# reports and ends openMSX. Unsynchronised, C-BIOS's logo passes quickly. No
# display and no sound device, as on a server: openMSX has to do without, and
# is told to draw nowhere (without that, Run refuses to start it headless).
printf -- '-msx2\r\n-ifreq 60\r\n-rom 0,0\r\n"%s"\r\n-sync 0\r\n\r\n-script "%s"\r\n' \
  "$home/msx_probe.rom" "$home/msx_probe.tcl" > "$install_root$home/probe.plr"
chmod 644 "$install_root$home/probe.plr"
as_user "$install_root" player "$home" \
  PELARUNE_PROBE_RESULT="$home/result.txt" PELARUNE_PROBE_PID="$home/openmsx.pid" SDL_VIDEODRIVER=dummy \
  pelarune --run "$home/probe.plr" --via openmsx || fail "pelarune --run failed with exit code $?"
for _ in $(seq 120); do
  grep -q . "$install_root$home/result.txt" 2>/dev/null && break
  sleep 1
done
report=$(cat "$install_root$home/result.txt" 2>/dev/null || true)
echo "the probe reports: ${report:-nothing}"
[ "$report" = "version=1 idbyte=0x00 machine=C-BIOS_MSX2_JP" ] || fail "openMSX did not run the probe cartridge"
cleanup
remove_chroot "$install_root"
step "all good in $((SECONDS - started)) s; the packages are in $out"
