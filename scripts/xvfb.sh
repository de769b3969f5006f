# Sourced by the scripts that need a display: starts a private Xvfb, exports DISPLAY, and stops
# the server when the script exits (after the script's own cleanup, if it names one).
# 1600 by 1200 leaves room for the end-to-end tests to enlarge the game's window.
# -noreset: by default the server resets when its last client leaves and drops any client that is
# still connecting at that moment, so a test starting as another ends failed to open the display.
display_number=$(( 90 + RANDOM % 100 ))
while [ -e "/tmp/.X${display_number}-lock" ]; do display_number=$((display_number + 1)); done
Xvfb ":${display_number}" -screen 0 1600x1200x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
trap '${cleanup:-true}; kill "$xvfb_pid" 2>/dev/null || true' EXIT
export DISPLAY=":${display_number}"
for _ in $(seq 600); do
    [ -e "/tmp/.X11-unix/X${display_number}" ] && break
    sleep 0.1
done
if [ ! -e "/tmp/.X11-unix/X${display_number}" ]; then
    echo "The virtual display :${display_number} did not start" >&2
    exit 1
fi
