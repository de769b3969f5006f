# Sourced by the build and check scripts: step names a stage with the seconds since the script
# began; quietly runs a command of a third-party build with its output in $out/<name>.log, shown
# only if it fails. The sourcing script sets out before it calls quietly.
step() { echo "=== $1 (at ${SECONDS} s) ==="; }
quietly() {
    local log=$out/$1.log
    shift
    "$@" >"$log" 2>&1 || { cat "$log" >&2; echo "Failed: $*" >&2; exit 1; }
}
