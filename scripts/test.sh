#!/usr/bin/env bash
# Builds and runs the whole test suite; exits non-zero on any failure.
#   scripts/test.sh              normal build, warnings as errors
#   scripts/test.sh --sanitize   the same under AddressSanitizer and UBSan
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

build=build/test
# The benchmarks are built with the suite so that they keep compiling.
flags=(-DPELARUNE_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELARUNE_BENCH=ON)
if [ "${1:-}" = "--sanitize" ]; then
  build=build/sanitize
  flags=(-DPELARUNE_WERROR=ON -DPELARUNE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
cmake -S . -B "$build" -G Ninja "${flags[@]}"
cmake --build "$build" --parallel "$(nproc)"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
