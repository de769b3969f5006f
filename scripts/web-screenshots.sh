#!/usr/bin/env bash
# Takes the pictures of the page in docs/ from the built page (scripts/web-build.sh) in headless
# Chromium: a two-player match in progress in a desktop browser's window (docs/web-desktop.png)
# and in a phone's narrow, tall one (docs/web-narrow.png).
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
from browser import BLACK, EMPTY, WHITE, Page, point_layout

url = sys.argv[1]
# White closes the top row and takes Black's piece on the left; both place again, so that the
# rings mark the last piece played and the removed one.
TURNS = [(0, WHITE), (9, BLACK), (1, WHITE), (10, BLACK), (2, WHITE), (9, EMPTY), (11, BLACK),
         (4, WHITE), (7, BLACK)]

for name, width, height in (("web-desktop", 1280, 800), ("web-narrow", 390, 844)):
    page = Page(url, width, height)
    page.wait_until("the menu", lambda: page.dark_pixels((120, 60, 580, 105)) > 500)
    page.tap_button("H")
    for point, colour in TURNS:
        page.click_point(point)
        page.wait_until(f"point {point}", lambda: page.shows(*point_layout(point), colour))
    page.save(f"docs/{name}.png")
    print(f"Saved docs/{name}.png")
    page.close()
PYTHON
