#!/usr/bin/env bash
# Builds and runs every test: the optimised build, the AddressSanitizer and
# UndefinedBehaviorSanitizer build, and the ThreadSanitizer build of the threaded tests.
# The sanitizers look for faults of memory and threads, not of values: their builds leave out
# three of the six games the whole-board search is held to the plain minimax on (the slowest).
# The tests that need a display run in a virtual one of their own.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs=$(nproc)

# A private virtual display for the drawing and end-to-end tests.
source scripts/xvfb.sh

for preset in default asan tsan; do
    echo "=== ${preset} build (at ${SECONDS} s) ==="
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j"$jobs"
    echo "=== ${preset} tests (at ${SECONDS} s) ==="
    ctest --preset "$preset" -j"$jobs"
done
echo "=== done (at ${SECONDS} s) ==="
