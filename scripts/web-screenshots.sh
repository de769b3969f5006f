#!/usr/bin/env bash
# Takes the pictures of the page in docs/ from the built page (scripts/web-build.sh) in headless
# Chromium: a two-player match in progress in a desktop browser's window (docs/web-desktop.png)
# and on a phone, upright and on its side (docs/web-phone-portrait.png and
# docs/web-phone-landscape.png, at half the phone's device pixels).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh chromium chromium-driver python3-selenium python3-pil

log=$(mktemp)
server_pid=
trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; rm -f "$log"' EXIT
scripts/web-serve.sh 0 >"$log" 2>&1 &
server_pid=$!
url=
for _ in $(seq 100); do
    url=$(grep -o 'http://127\.0\.0\.1:[0-9]*/' "$log" || true)
    [ -n "$url" ] && break
    sleep 0.1
done
[ -n "$url" ] || { cat "$log" >&2; exit 1; }

mkdir -p docs
PYTHONPATH=tests/web /usr/bin/python3 - "$url" <<'PYTHON'
import sys
from PIL import Image
from browser import BLACK, BOARD_BG, EMPTY, PHONE, WHITE, Page, point_layout

url = sys.argv[1]
# White closes the top row and takes Black's piece on the left; both place again, so that the
# rings mark the last piece played and the removed one.
TURNS = [(0, WHITE), (9, BLACK), (1, WHITE), (10, BLACK), (2, WHITE), (9, EMPTY), (11, BLACK),
         (4, WHITE), (7, BLACK)]

for name, size, phone in (("web-desktop", (1280, 800), False),
                          ("web-phone-portrait", PHONE, True),
                          ("web-phone-landscape", PHONE[::-1], True)):
    page = Page(url, *size, phone=phone)
    play = page.tap_point if phone else page.click_point
    (page.tap_button if phone else page.click_button)("H")
    page.wait_until("the board", lambda: page.shows(250, 250, BOARD_BG))
    for point, colour in TURNS:
        play(point)
        page.wait_until(f"point {point}", lambda: page.shows(*point_layout(point), colour))
    path = f"docs/{name}.png"
    page.save(path)
    if phone:  # three device pixels to one are more than a picture in the README needs
        with Image.open(path) as image:
            image = image.convert("RGB").resize((image.width // 2, image.height // 2),
                                                Image.LANCZOS)
        image.save(path, optimize=True)
    print(f"Saved {path}")
    page.close()
PYTHON
