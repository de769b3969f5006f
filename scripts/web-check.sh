#!/usr/bin/env bash
# Checks the browser's build: builds it (scripts/web-build.sh), runs the rules, computer-player
# and match tests under node through CTest, then serves the page with scripts/web-serve.sh and
# drives it in headless Chromium (tests/web/page_test.py): the menu, W and a click and the
# computer's reply, R and M, a match by the page's buttons alone, resized windows, and no error
# in the browser's console.
set -euo pipefail
cd "$(dirname "$0")/.."
step() { echo "=== $1 (at ${SECONDS} s) ==="; }

scripts/web-build.sh
# The browser and its driver, Selenium, and Pillow to read the canvas's pixels.
scripts/install-deps.sh chromium chromium-driver python3-selenium python3-pil
export NODE_PATH=/usr/share/nodejs

step "unit tests under node"
# The tests that need a display have none under node.
ctest --preset web -j"$(nproc)" -LE display

step "the page in headless Chromium"
log=$(mktemp)
server_pid=
stop_server() {
    if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; fi
    rm -f "$log"
}
trap stop_server EXIT
# Port 0: any free port; the server names the one it took.
scripts/web-serve.sh 0 >"$log" 2>&1 &
server_pid=$!
url=
for _ in $(seq 100); do
    url=$(grep -o 'http://127\.0\.0\.1:[0-9]*/' "$log" || true)
    [ -n "$url" ] && break
    sleep 0.1
done
[ -n "$url" ] || { cat "$log" >&2; echo "scripts/web-serve.sh did not start" >&2; exit 1; }
echo "Page served at $url"
(cd tests/web && /usr/bin/python3 page_test.py "$url")
step "done"
