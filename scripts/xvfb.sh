# Sourced by the scripts that need a display: starts a private Xvfb, exports DISPLAY, and stops
# the server when the script exits (after the script's own cleanup, if it names one).
# 1600 by 1200 leaves room for the end-to-end tests to enlarge the game's window.
# -noreset: by default the server resets when its last client leaves and drops any client that is
# still connecting at that moment, so a test starting as another ends failed to open the display.
# -displayfd: the server takes a free display itself and writes its number once it accepts
# clients, so that scripts running side by side never pick the same one.
xvfb_ready=$(mktemp)
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 3>"$xvfb_ready" >/dev/null 2>&1 &
xvfb_pid=$!
trap '${cleanup:-true}; kill "$xvfb_pid" 2>/dev/null || true' EXIT
for _ in $(seq 600); do
    [ -s "$xvfb_ready" ] && break
    sleep 0.1
done
display_number=$(head -n 1 "$xvfb_ready")
rm -f "$xvfb_ready"
if [ -z "$display_number" ] || [ ! -e "/tmp/.X11-unix/X${display_number}" ]; then
    echo "The virtual display did not start" >&2
    exit 1
fi
export DISPLAY=":${display_number}"
