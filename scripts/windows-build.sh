#!/usr/bin/env bash
# Cross-builds the game for 64-bit Windows on Debian with MinGW-w64, and packs
# build/windows/ninemen-<version>-windows-x86_64.zip: ninemen.exe (static: it needs no DLL beside
# Windows' own), README.txt and LICENSE.txt.
# freeglut is built from Debian's source of it and GoogleTest from Debian's googletest source,
# once each, into build/windows/deps; later runs reuse them. Nothing is kept outside build/.
# Usage: scripts/windows-build.sh   (as root it installs what is missing and adds a deb-src entry)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build/windows
deps=$out/deps
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=$(nproc)
step() { echo "=== $1 (at ${SECONDS} s) ==="; }
# Runs a command of a third-party build with its output in build/windows/<name>.log, shown only
# if it fails.
quietly() {
    local log=$out/$1.log
    shift
    "$@" >"$log" 2>&1 || { cat "$log" >&2; echo "Failed: $*" >&2; exit 1; }
}

step "packages"
# The posix-thread cross compilers, Wine to run the tests (scripts/windows-check.sh), dpkg-dev
# to unpack freeglut's source, and GoogleTest's source.
scripts/install-deps.sh g++-mingw-w64-x86-64-posix wine wine64 dpkg-dev googletest

# A deb-src entry for each archive that apt already takes binary packages from, in a file of
# our own, so that 'apt-get source' finds freeglut's source.
add_source_entries() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "apt has no deb-src entry to fetch freeglut's source from; add one (as root)." >&2
        exit 1
    fi
    local name=/etc/apt/sources.list.d/ninemen-deb-src
    shopt -s nullglob
    local deb822=(/etc/apt/sources.list.d/*.sources)
    local oneline=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list)
    shopt -u nullglob
    local file
    for file in "${deb822[@]}"; do
        [ "$file" = "$name.sources" ] && continue
        # Paragraphs whose Types include deb, with Types set to deb-src.
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /(^|\n)Types:([^\n]*[ \t])?deb([ \t]|\n|$)/ {
                 sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$file"
    done >"$name.sources.new"
    for file in "${oneline[@]}"; do
        if [ ! -f "$file" ] || [ "$file" = "$name.list" ]; then continue; fi
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$file"
    done >"$name.list.new"
    for file in "$name.sources" "$name.list"; do
        if [ -s "$file.new" ]; then mv "$file.new" "$file"; else rm -f "$file.new"; fi
    done
    apt-get update -qq
}

if [ ! -f "$deps/freeglut.stamp" ]; then
    step "freeglut: source"
    apt-get source --print-uris freeglut >/dev/null 2>&1 || add_source_entries
    rm -rf "$out/freeglut"
    mkdir -p "$out/freeglut" "$deps"
    (cd "$out/freeglut" && quietly freeglut-source apt-get source freeglut)
    source_dir=$(find "$out/freeglut" -mindepth 1 -maxdepth 1 -type d -name 'freeglut-*' | head -n 1)
    [ -n "$source_dir" ] || { echo "apt-get source freeglut gave no source folder" >&2; exit 1; }
    step "freeglut: static library"
    quietly freeglut-configure cmake -S "$source_dir" -B "$out/freeglut/build" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$deps" -DFREEGLUT_BUILD_SHARED_LIBS=OFF \
        -DFREEGLUT_BUILD_STATIC_LIBS=ON -DFREEGLUT_BUILD_DEMOS=OFF
    quietly freeglut-build cmake --build "$out/freeglut/build" -j"$jobs"
    quietly freeglut-install cmake --install "$out/freeglut/build"
    basename "$source_dir" >"$deps/freeglut.stamp"
fi

if [ ! -f "$deps/googletest.stamp" ]; then
    step "GoogleTest"
    quietly googletest-configure cmake -S /usr/src/googletest -B "$out/googletest" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$deps" -DBUILD_GMOCK=OFF
    quietly googletest-build cmake --build "$out/googletest" -j"$jobs"
    quietly googletest-install cmake --install "$out/googletest"
    touch "$deps/googletest.stamp"
fi

step "the game and its tests"
# Optimised as the presets build (-O2), whose warnings CI keeps at none.
cmake -S . -B "$out/game" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DNINEMEN_WERROR=ON -DNINEMEN_BUILD_BENCH=OFF \
    -DFreeGLUT_DIR="$deps/lib/cmake/FreeGLUT" -DGTest_DIR="$deps/lib/cmake/GTest" >/dev/null
cmake --build "$out/game" -j"$jobs"
rm -f "$out"/game/ninemen-*-windows-x86_64.zip  # also one of an earlier version
cmake --build "$out/game" --target windows_zip

shopt -s nullglob
zips=("$out"/game/ninemen-*-windows-x86_64.zip)
[ ${#zips[@]} -eq 1 ] || { echo "Expected one zip, found ${#zips[@]}" >&2; exit 1; }
rm -f "$out"/ninemen-*-windows-x86_64.zip
cp "${zips[0]}" "$out/"
zip=$out/$(basename "${zips[0]}")
step "done"
echo "Windows package: ${zip#"$root"/} ($(stat -c %s "$zip") bytes)"
