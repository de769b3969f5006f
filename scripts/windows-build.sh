#!/usr/bin/env bash
# Cross-builds the game for 64-bit Windows on Debian with MinGW-w64, and packs
# build/windows/ninemen-<version>-windows-x86_64.zip: ninemen.exe (static: it needs no DLL beside
# Windows' own), README.txt (the player's guide, packaging/guide), LICENSE.txt, and the text's
# font DejaVuSans.ttf with its licence (Debian's fonts-dejavu-core).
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
source scripts/steps.sh

step "packages"
# The posix-thread cross compilers, Wine to run the tests (scripts/windows-check.sh), dpkg-dev
# to unpack freeglut's source, and GoogleTest's source.
scripts/install-deps.sh g++-mingw-w64-x86-64-posix wine wine64 dpkg-dev googletest fonts-dejavu-core

if [ ! -f "$deps/freeglut.stamp" ]; then
    step "freeglut: source"
    source_dir=$(scripts/freeglut-source.sh "$out/freeglut")
    mkdir -p "$deps"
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
# Optimised as the presets build (-O2), whose warnings CI keeps at none. Like the sanitizer
# builds, this one checks the platform, not the values, which the default build checks in full:
# its tests leave out the three slowest games the whole-board search is held to the plain
# minimax on.
cmake -S . -B "$out/game" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DNINEMEN_TEST_EXCLUDE="WholeBoard/PlayedGames.*/Game2:WholeBoard/PlayedGames.*/Game4:WholeBoard/PlayedGames.*/Game6" \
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
