#!/usr/bin/env bash
# Builds the option-reader fuzz target with clang and runs it on a copy of the
# seed corpus.  Usage: scripts/fuzz.sh [seconds]   (default 60)
# Exits non-zero when the target crashes; the crashing input is kept in
# build/fuzz/artifacts/.
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/fuzz"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DPELARUNE_FUZZ=ON -DPELARUNE_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target option_reader_fuzz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
cp "$root"/fuzz/corpus/* "$work/corpus/"
mkdir -p "$build/artifacts"

# Qt's glyph and font caches grow with new characters, which makes libFuzzer's
# leak check after each input run a full heap scan and slows the run twentyfold;
# the only leaks it finds are fontconfig's (fuzz/lsan.supp). Leaks are still
# checked once at exit, with that suppression.
status=0
LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp:print_suppressions=0" QT_QPA_PLATFORM=offscreen \
  "$build/fuzz/option_reader_fuzz" -max_total_time="$seconds" -print_final_stats=1 -detect_leaks=0 \
  -artifact_prefix="$build/artifacts/" "$work/corpus" >"$work/log" 2>&1 || status=$?

if [ "$status" -ne 0 ]; then
  tail -n 60 "$work/log"
  echo "fuzz: the target failed (exit $status); see $build/artifacts/" >&2
  exit "$status"
fi
grep -E '^Done [0-9]+ runs|^stat::' "$work/log"
