#!/usr/bin/env bash
# Checks the browser's build: builds it (scripts/web-build.sh), runs the rules, computer-player
# and match tests under node through CTest, and beside them serves the page with
# scripts/web-serve.sh and drives it in headless Chromium (tests/web/page_test.py): in a desktop
# window the menu, W and a click and the computer's reply, R and M, a match by the page's buttons
# alone, resized windows;
# on an emulated phone, from a plain server without the isolation headers (which the service
# worker then adds), the page within the screen in portrait and landscape with a large board,
# taps off a point's centre, an opening by taps, touch comfort, installability, and play after
# the host has stopped; and no error in the browser's console. A storm of random keys, clicks,
# taps, buttons, written turns and window sizes from a printed seed (tests/web/storm_test.py)
# must leave the page playing, its console clean. A game with a friend through ninemen-server,
# the friend's device a plain WebSocket client, and axe-core's checks of its panel
# (tests/web/friend_test.py). Play someone: the lobby's lists, a game offered and joined from the
# list, quick pairing and a wait cancelled, a refused name, the clocks beside the board and the
# last minute said, a finished game's page and its record's file, the games of this device, axe
# on the panel and the panel on a phone (tests/web/lobby_test.py). A game between people on an
# emulated phone by taps alone against a second page: the invitation closing itself, take-backs,
# a draw declined, resigning with its confirmation, a rematch and a claim, with only the buttons
# that apply (tests/web/touch_test.py). Then, in a virtual display, the same page in Firefox ESR,
# which meets Chromium's page in the lobby (tests/web/lobby_test.py) and also plays Chromium's
# page through the server (as the desktop game does, typed in its window),
# and in WebKitGTK (tests/web/engines_test.py): a match, its reply and the take-back, and a whole
# match written in the "Your turn" field, told turn by turn in the live region; and the page's
# words where it cannot run (no WebGL, a file of either build the host fails
# to give, a broken wasm), with a picture of each in build/web/cannot-run/. Where nothing isolates
# the page (a host name that is not secure, a host without the headers or the service worker,
# WebKitGTK without SharedArrayBuffer) the page's build without threads plays, with a friend
# too (tests/web/unisolated_test.py, tests/web/engines_test.py). The page in the browser's
# language or the one chosen from its list, kept over a reload; the test language qps showing no
# text outside the catalogue; each catalogue's plural forms; every button's text within it on a
# phone in every language (tests/web/language_test.py).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/steps.sh

scripts/web-build.sh --page
# The browsers and their drivers (Firefox speaks WebDriver BiDi itself, over a WebSocket; Mesa
# gives it WebGL in the virtual display), Selenium, Pillow to read the canvas's pixels, and npm
# for axe-core. A Node.js from outside Debian brings its own npm, and Debian's npm will not
# install beside it, so npm is asked for only where there is none.
browsers=(chromium chromium-driver python3-selenium python3-pil
    firefox-esr python3-websocket libgl1-mesa-dri webkit2gtk-driver xdotool)
command -v npm >/dev/null || browsers+=(npm)
scripts/install-deps.sh "${browsers[@]}"
export NODE_PATH=/usr/share/nodejs

step "unit tests under node, beside the page's tests"
# The tests that need a display have none under node. Like the sanitizer builds, this one checks
# the platform, not the values: its preset leaves out the three slowest games the whole-board
# search is held to the plain minimax on, which the default build plays in full. Each test
# program runs its cases in one node process (tests/CMakeLists.txt). The test programs are built
# and run at a lower priority beside the browsers, which mostly wait on the page; their output is
# shown, and their result counted, once the browsers are done. The build leaves the site as it
# is: the page is built already.
logs=$(mktemp -d)
nice -n 10 bash -c "cmake --build --preset web -j$(nproc) &&
    ctest --preset web -j$(nproc) -LE display" >"$logs/node-tests" 2>&1 &
node_tests=$!
servers=()
stop_servers() {
    local pid
    for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done
    if [ -n "$node_tests" ]; then kill "$node_tests" 2>/dev/null || true; fi
    rm -rf "$logs"
}
trap stop_servers EXIT
# Starts a server (a command that prints the address it serves) on any free port, and sets url.
serve() {
    local name=$1
    shift
    "$@" >"$logs/$name" 2>&1 &
    servers+=($!)
    url=
    for _ in $(seq 100); do
        url=$(grep -o 'http://127\.0\.0\.1:[0-9]*/' "$logs/$name" | head -n 1 || true)
        [ -n "$url" ] && return 0
        sleep 0.1
    done
    cat "$logs/$name" >&2
    echo "The $name server did not start" >&2
    exit 1
}

step "the page in headless Chromium"
serve isolating scripts/web-serve.sh 0
isolating=$url
# A host that cannot send the headers: the service worker must add them.
serve plain /usr/bin/python3 -u -m http.server 0 --bind 127.0.0.1 --directory build/web/site
plain=$url
echo "Page served at $isolating, and at $plain without the isolation headers"
(cd tests/web && /usr/bin/python3 page_test.py "$isolating" "$plain")

step "a storm of random input on the page"
# A new seed each run, printed with the command that replays it.
(cd tests/web && /usr/bin/python3 storm_test.py "$isolating")

# axe-core from npm, into the build folder: injected into the page by the friend and access tests.
axe=build/web/node/node_modules/axe-core/axe.min.js
[ -f "$axe" ] || npm install --silent --no-audit --no-fund --prefix build/web/node axe-core
export NINEMEN_AXE_SCRIPT=$PWD/$axe

step "a game with a friend on the page, through ninemen-server"
# The game server and the desktop game of the optimised build (scripts/test.sh builds them first
# in CI).
server=build/default/src/server/ninemen-server
if [ ! -x "$server" ] || [ ! -x build/default/src/app/ninemen ]; then
    cmake --preset default >/dev/null
    cmake --build --preset default -j"$(nproc)" --target ninemen-server ninemen
fi
(cd tests/web && /usr/bin/python3 friend_test.py "../../$server" ../../build/web/site "$plain")
step "play someone: the lobby, quick pairing, the clocks, a finished game's page and its file"
(cd tests/web && /usr/bin/python3 lobby_test.py "../../$server" ../../build/web/site)
step "a game between people on a phone by taps alone, against a second page"
# From a host name that is not a secure context, so that the page runs its build without threads.
(cd tests/web && /usr/bin/python3 touch_test.py "../../$server" ../../build/web/site phone.test)

step "the page without isolation: a host name that is not secure, and a game with a friend"
(cd tests/web && /usr/bin/python3 unisolated_test.py "$plain" "../../$server" ../../build/web/site)

step "the page by the keyboard alone: Tab, the focus ring, Enter and Space, a match by Tab"
(cd tests/web && /usr/bin/python3 keyboard_test.py "$isolating")

step "the page for a screen reader and the keyboard, with axe-core"
(cd tests/web && /usr/bin/python3 access_test.py "$isolating" "../../$axe")

step "the page in the player's language: the browser's, the list's, qps, on a phone"
# The test language beside the others, in a copy of the site: never in the site itself, which
# the package's stage copies at the same time in CI.
cp -r build/web/site "$logs/language-site"
cp build/web/game/page/test-locale/page-qps.json "$logs/language-site/locale/"
serve language scripts/web-serve.sh 0 "$logs/language-site"
(cd tests/web && /usr/bin/python3 language_test.py "$url" ../../po/page "../../$axe")

# Firefox has WebGL only with a display, and WebKitGTK's browser needs one.
cleanup=stop_servers
source scripts/xvfb.sh  # exports DISPLAY; its exit trap runs stop_servers first
engines() {
    (cd tests/web && /usr/bin/python3 engines_test.py "$isolating" ../../build/web/site \
        ../../build/web/cannot-run "$@")
}
step "the page in Firefox ESR"
engines PlayTest.test_firefox SpokenMatchTest.test_firefox
(cd tests/web && /usr/bin/python3 friend_test.py "../../$server" ../../build/web/site - \
    TwoBrowsersTest DesktopTest)
(cd tests/web && /usr/bin/python3 lobby_test.py "../../$server" ../../build/web/site \
    LobbyTwoBrowsersTest)
(cd tests/web && /usr/bin/python3 keyboard_test.py "$isolating" ForeignEnginesTest.test_firefox)
step "the page in WebKitGTK"
engines PlayTest.test_webkitgtk_with_shared_array_buffer \
    SpokenMatchTest.test_webkitgtk_with_shared_array_buffer \
    PlayTest.test_webkitgtk_without_shared_array_buffer_plays_without_threads
(cd tests/web && /usr/bin/python3 keyboard_test.py "$isolating" ForeignEnginesTest.test_webkitgtk)
step "the page's words where it cannot run, and its build without threads where nothing isolates it"
engines CannotRunTest PlayTest.test_chromium_where_nothing_isolates_the_page_plays_without_threads
step "the unit tests under node"
status=0
wait "$node_tests" || status=$?
node_tests=
cat "$logs/node-tests"
[ "$status" -eq 0 ] || { echo "The unit tests under node or their build failed" >&2; exit 1; }
step "done"
