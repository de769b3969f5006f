# Sourced by the build and check scripts: step names a stage with the seconds since the script
# began; quietly runs a command of a third-party build with its output in $out/<name>.log, shown
# only if it fails. The sourcing script sets out before it calls quietly.
step() { echo "=== $1 (at ${SECONDS} s) ==="; }
quietly() {
    local log=$out/$1.log
    shift
    "$@" >"$log" 2>&1 || { cat "$log" >&2; echo "Failed: $*" >&2; exit 1; }
}
# Configures a CMake preset; a build folder that another generator made (the presets build with
# Ninja, older folders with make) is made anew, since CMake refuses to switch in place.
configure_preset() {
    local cache=build/$1/CMakeCache.txt
    if [ -f "$cache" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$cache"; then
        rm -rf "build/$1"
    fi
    cmake --preset "$1" >/dev/null
}
