#!/usr/bin/env bash
# Takes the pictures in docs/ from the real game in a virtual display of its own: the main menu
# (docs/menu.png) and a two-player match in progress (docs/match.png).
# Usage: scripts/screenshots.sh [path/to/ninemen]   (by default it builds the default preset)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
# Beyond what building and testing need: xdotool to find the window and to type and click,
# ImageMagick to read the window's pixels and save them.
extra=(xdotool imagemagick)
missing=()
for p in "${extra[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
    else
        echo "Missing packages. Install them with:" >&2
        echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
fi

game=${1:-}
if [ -z "$game" ]; then
    cmake --preset default >/dev/null
    cmake --build --preset default --target ninemen -j"$(nproc)"
    game=build/default/src/app/ninemen
fi

display_number=$(( 90 + RANDOM % 100 ))
while [ -e "/tmp/.X${display_number}-lock" ]; do display_number=$((display_number + 1)); done
Xvfb ":${display_number}" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
game_pid=
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=":${display_number}"

# Retries a check every 0.1 s for up to a minute.
wait_until() {
    local what=$1
    shift
    for _ in $(seq 600); do
        "$@" && return 0
        sleep 0.1
    done
    echo "Gave up waiting for ${what}" >&2
    exit 1
}

wait_until "the virtual display" test -e "/tmp/.X11-unix/X${display_number}"
"$game" &
game_pid=$!

window=
find_window() { window=$(xdotool search --name '^Nine Men Morris$' 2>/dev/null | head -n 1); [ -n "$window" ]; }
wait_until "the game's window" find_window

picture=$(mktemp --suffix=.png)
# The colour (RRGGBB) of the window's pixel at x, y.
pixel() {
    import -window "$window" "$picture" 2>/dev/null &&
        convert "$picture" -format "%[hex:p{$1,$2}]" info: 2>/dev/null
}
shows() { [ "$(pixel "$1" "$2")" = "$3" ]; }

# The menu is drawn once the heading's first letter is.
has_black_text() {
    import -window "$window" "$picture" 2>/dev/null &&
        [ "$(convert "$picture" -crop 460x50+120+55 -format '%[fx:minima.r]' info:)" = 0 ]
}
wait_until "the menu" has_black_text
mkdir -p docs
import -window "$window" docs/menu.png
echo "Saved docs/menu.png"

# The keyboard follows the pointer when there is no window manager.
xdotool mousemove --window "$window" 600 480
xdotool key h
wait_until "the board" shows 250 250 F7E4D2

# Two people play: White closes the top row and takes Black's piece on the left, then both
# place again, so the rings mark the last piece played and the removed one.
declare -A spot=([0]="57 57" [1]="250 57" [2]="442 57" [4]="250 121" [7]="250 185"
                 [9]="57 250" [10]="121 250" [11]="185 250")
WHITE=FFFFFF BLACK=000000 EMPTY=9B9B9B
for step in "0 $WHITE" "9 $BLACK" "1 $WHITE" "10 $BLACK" "2 $WHITE" "9 $EMPTY" "11 $BLACK" \
            "4 $WHITE" "7 $BLACK"; do
    read -r point colour <<<"$step"
    read -r x y <<<"${spot[$point]}"
    xdotool mousemove --window "$window" "$x" "$y" click 1
    wait_until "point ${point} to show ${colour}" shows "$x" "$y" "$colour"
done
import -window "$window" docs/match.png
echo "Saved docs/match.png"
rm -f "$picture"
