#!/usr/bin/env bash
# Builds and runs every test: the optimised build, the AddressSanitizer and
# UndefinedBehaviorSanitizer build, and the ThreadSanitizer build of the threaded tests.
# The sanitizers look for faults of memory and threads, not of values: their builds leave out
# three of the six games the whole-board search is held to the plain minimax on (the slowest).
# The tests that need a display run in a virtual one of their own, the end-to-end tests (one
# at a time) in another beside them.
# Each sanitizer build compiles, at a lower priority, while the tests before it run: much of
# their time is spent waiting on a window, a pause or the network, which the compiler fills.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/steps.sh

scripts/install-deps.sh
jobs=$(nproc)

# A build still running when a test fails is stopped with the script (xvfb.sh runs $cleanup).
builder=
stop_builder() { if [ -n "$builder" ]; then kill -- "-$builder" 2>/dev/null || true; fi; }
cleanup=stop_builder
# Private virtual displays: one for the end-to-end tests, which run one at a time and mostly
# wait on the game's window, so that the other tests run beside them on the other.
source scripts/xvfb.sh
e2e_display=$DISPLAY
e2e_xvfb=$xvfb_pid
stop_e2e_display() { stop_builder; kill "$e2e_xvfb" 2>/dev/null || true; }
cleanup=stop_e2e_display
source scripts/xvfb.sh

# Configures and builds a preset.
build() {
    configure_preset "$1"
    cmake --build --preset "$1" -j"$jobs"
}

# Starts the build of preset $1 in the background, at a lower priority and in a process group
# of its own, its output in a log.
start_build() {
    mkdir -p build
    setsid nice -n 5 bash -c "set -euo pipefail; $(declare -f configure_preset build); jobs=$jobs; build $1" \
        >"build/$1-build.log" 2>&1 &
    builder=$!
}

# Runs the tests of preset $1: those labelled e2e on their display, their output in a log
# shown once they end, beside the others.
run_tests() {
    local log=build/$1-e2e-tests.log
    # The tests are listed from their executables when ctest first reads them; listing them
    # once here keeps the two runs below from writing those lists at the same time.
    ctest --preset "$1" -N >/dev/null
    DISPLAY=$e2e_display ctest --preset "$1" -L e2e >"$log" 2>&1 &
    local e2e=$!
    local status=0
    ctest --preset "$1" -j"$jobs" -LE e2e || status=$?
    wait "$e2e" || status=$?
    cat "$log"
    return "$status"
}

# Waits for the build started last; on failure shows its log and stops.
finish_build() {
    if ! wait "$builder"; then
        cat "build/$1-build.log" >&2
        echo "The $1 build failed" >&2
        exit 1
    fi
    builder=
    echo "The $1 build is done (its output: build/$1-build.log)"
}

step "default build"
build default
previous=default
for preset in asan tsan; do
    start_build "$preset"
    step "${previous} tests, the ${preset} build beside them"
    run_tests "$previous"
    finish_build "$preset"
    previous=$preset
done
step "${previous} tests"
ctest --preset "$previous" -j"$jobs"
step "done"
