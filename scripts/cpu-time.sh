#!/usr/bin/env bash
# Prints the processor time the game uses over a while on one screen, in a virtual display of
# its own: the match screen of two people at rest (key h), or the computer playing itself
# (key x); several keys in one word ("s x": sound off, then mode X) are typed in turn. The game
# is started, sent to the screen, given a second to settle, and then measured.
# Usage: scripts/cpu-time.sh [key] [seconds] [path/to/ninemen]   (h, 30 and the default preset)
set -euo pipefail
cd "$(dirname "$0")/.."
key=${1:-h}
seconds=${2:-30}
game=${3:-}

scripts/install-deps.sh xdotool
source scripts/game-window.sh
# The keyboard follows the pointer when there is no window manager.
xdotool mousemove --window "$window" 600 480 key $key  # one key or several: "s x"
sleep 1

# User and system time in clock ticks: fields 14 and 15 of /proc/PID/stat.
ticks() { awk '{ print $14 + $15 }' "/proc/$game_pid/stat"; }
before=$(ticks)
sleep "$seconds"
after=$(ticks)
echo "key $key: $(awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" \
    'BEGIN { printf "%.2f", t / hz }') s of processor time over $seconds s"
