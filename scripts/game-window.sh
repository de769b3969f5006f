# Sourced by the scripts that drive the real game in a virtual display of its own (the pictures
# in docs/, its processor time): builds the default preset's game unless `game` names one,
# starts a private Xvfb and the game in it, and sets `window` to the game's window once it shows.
# The game is stopped when the script exits. Defines wait_until, which retries a check every
# 0.1 s for up to a minute. Needs xdotool.
if [ -z "${game:-}" ]; then
    cmake --preset default >/dev/null
    cmake --build --preset default --target ninemen -j"$(nproc)"
    game=build/default/src/app/ninemen
fi

game_pid=
cleanup='stop_game'
stop_game() { [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true; }
source scripts/xvfb.sh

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

"$game" &
game_pid=$!
window=
find_window() { window=$(xdotool search --name '^Nine Men Morris$' 2>/dev/null | head -n 1); [ -n "$window" ]; }
wait_until "the game's window" find_window
