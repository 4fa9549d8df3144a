#!/usr/bin/env bash
# Checks built Debian packages: lintian on the .changes (errors fail) and
# hardening-check on the program.
#   scripts/deb-checks.sh FOLDER     the folder with pelarune_*.changes and the .deb
set -euo pipefail
out=$1
lintian --fail-on error --display-info "$out"/pelarune_*.changes
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$out"/pelarune_*_"$(dpkg --print-architecture)".deb "$unpacked"
# Two checks are left out as they cannot pass on Debian 12 whatever we do:
# control-flow protection, whose ELF note the linker drops because glibc's
# start files (crt1.o, crti.o, crtn.o) are built without it, though every
# object of ours has it; and fortified functions, as the program's only
# fortifiable calls are memcpy, memmove and memset with sizes unknown at
# compile time (hardening-check's documented false alarm).
hardening-check --nocfprotection --nofortify "$unpacked/usr/bin/pelarune"
