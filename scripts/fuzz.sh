#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each on a copy of its seed
# corpus: the option-file reader (fuzz/corpus), DOSBox's command lines
# (fuzz/dosbox_corpus) and the text conversion between files and widgets
# (fuzz/text_corpus).
#   Usage: scripts/fuzz.sh [seconds per target]   (default 60)
# Exits non-zero when a target crashes; the crashing input is kept in
# build/fuzz/artifacts/.
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/fuzz"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DPELARUNE_FUZZ=ON -DPELARUNE_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target option_reader_fuzz dosbox_commands_fuzz text_encoding_fuzz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$build/artifacts"

run() {
  local target=$1 corpus=$2 status=0
  mkdir "$work/$target"
  cp "$root/fuzz/$corpus"/* "$work/$target/"
  "$build/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$target-" "$work/$target" >"$work/$target.log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$work/$target.log"
    echo "fuzz: $target failed (exit $status); see $build/artifacts/" >&2
    exit "$status"
  fi
  echo "$target:"
  grep -E '^Done [0-9]+ runs|^stat::' "$work/$target.log"
}

run option_reader_fuzz corpus
run dosbox_commands_fuzz dosbox_corpus
run text_encoding_fuzz text_corpus
