#!/usr/bin/env bash
# Builds the program in Release and starts it (needs a desktop session).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELARUNE_TESTS=OFF
cmake --build build/release --parallel "$(nproc)"
exec build/release/src/app/pelarune
