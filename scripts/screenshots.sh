#!/usr/bin/env bash
# Takes the pictures in docs/ from the real game in a virtual display of its own: the main menu
# (docs/menu.png), a two-player match in progress (docs/match.png) and with White's hint shown
# (docs/match-hint.png), and the same match in a window taller than wide, with the side panel
# below the board (docs/match-tall.png).
# Usage: scripts/screenshots.sh [path/to/ninemen]   (by default it builds the default preset)
set -euo pipefail
cd "$(dirname "$0")/.."

# Beyond what building and testing need: xdotool to find the window and to type and click,
# ImageMagick to read the window's pixels and save them.
scripts/install-deps.sh xdotool imagemagick

game=${1:-}
source scripts/game-window.sh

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
# place again, so the marks show the last piece played and the cross of the removed one.
declare -A spot=([0]="57 57" [1]="250 57" [2]="442 57" [4]="250 121" [7]="250 185"
                 [9]="57 250" [10]="121 250" [11]="185 250")
WHITE=FFFFFF BLACK=000000 EMPTY=6E6054
for step in "0 $WHITE" "9 $BLACK" "1 $WHITE" "10 $BLACK" "2 $WHITE" "9 $EMPTY" "11 $BLACK" \
            "4 $WHITE" "7 $BLACK"; do
    read -r point colour <<<"$step"
    read -r x y <<<"${spot[$point]}"
    xdotool mousemove --window "$window" "$x" "$y" click 1
    wait_until "point ${point} to show ${colour}" shows "$x" "$y" "$colour"
done
sleep 0.5  # the last placement's motion over, and its ring shown
import -window "$window" docs/match.png
echo "Saved docs/match.png"

# White asks for a hint: its mark on the board and its line in the panel, in the hint's violet.
has_hint() {
    import -window "$window" "$picture" 2>/dev/null &&
        # grep -c reads the whole picture: grep -q would leave convert writing to a closed pipe,
        # which pipefail counts as a failure.
        [ "$(convert "$picture" -crop 180x16+515+414 txt:- | grep -ci '#8800FF')" -gt 0 ]
}
xdotool key h
wait_until "the hint's line" has_hint
import -window "$window" docs/match-hint.png
echo "Saved docs/match-hint.png"

# The same match in a tall window: the board across its width, at the top of the layout.
xdotool windowsize "$window" 500 900
has_size() { [ "$(xdotool getwindowgeometry "$window" | grep -o '[0-9]*x[0-9]*')" = 500x900 ]; }
wait_until "the tall window" has_size
wait_until "the board in the tall window" shows 250 350 F7E4D2
import -window "$window" docs/match-tall.png
echo "Saved docs/match-tall.png"
rm -f "$picture"
