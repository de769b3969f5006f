#!/usr/bin/env bash
# Builds and runs every test: the optimised build, the AddressSanitizer and
# UndefinedBehaviorSanitizer build, and the ThreadSanitizer build of the threaded tests.
# The tests that need a display run in a virtual one of their own.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs=$(nproc)

# A private virtual display for the drawing and end-to-end tests.
display_number=$(( 90 + RANDOM % 100 ))
while [ -e "/tmp/.X${display_number}-lock" ]; do display_number=$((display_number + 1)); done
Xvfb ":${display_number}" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
export DISPLAY=":${display_number}"
for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X${display_number}" ] && break
    sleep 0.1
done

for preset in default asan tsan; do
    echo "=== ${preset} build ==="
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j"$jobs"
    ctest --preset "$preset" -j"$jobs"
done
