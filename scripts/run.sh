#!/usr/bin/env bash
# Builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/steps.sh

scripts/install-deps.sh
configure_preset default
cmake --build --preset default --target ninemen -j"$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display to open the game window on (DISPLAY is not set)." >&2
    echo "Run it from a graphical desktop, or under a virtual one: xvfb-run -a scripts/run.sh" >&2
    exit 1
fi
exec build/default/src/app/ninemen "$@"
