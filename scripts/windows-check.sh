#!/usr/bin/env bash
# Checks the Windows build under Wine, in a virtual display of its own: builds it
# (scripts/windows-build.sh), checks that ninemen.exe carries its icon and version and needs no
# DLL beside Windows' own, runs the cross-built unit tests through CTest under Wine, then drives
# ninemen.exe with the Linux end-to-end harness (tests/e2e) as it drives the Linux game: the menu,
# the modes, a resized window, and closing it, which must end the program with status 0; and a
# game with a friend on another device, played through ninemen-server.
# Wine keeps its prefix in build/windows/wine.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)
source scripts/steps.sh

scripts/windows-build.sh
scripts/install-deps.sh icoutils
game=$root/build/windows/game

step "the zip, and ninemen.exe's resources and DLLs"
shopt -s nullglob
zips=("$root"/build/windows/ninemen-*-windows-x86_64.zip)
shopt -u nullglob
[ ${#zips[@]} -eq 1 ] || { echo "Expected one zip, found ${#zips[@]}" >&2; exit 1; }
version=$(basename "${zips[0]}" -windows-x86_64.zip)
version=${version#ninemen-}
# What a Windows user gets: the zip's contents, alone in a folder.
unpacked=$root/build/windows/unpacked
rm -rf "$unpacked"
mkdir -p "$unpacked"
(cd "$unpacked" && cmake -E tar xf "${zips[0]}")
exe=$unpacked/ninemen-$version-windows-x86_64/ninemen.exe
catalogues=()
for code in $(grep -v '^#' "$root/po/LINGUAS"); do
    catalogues+=("locale/$code/LC_MESSAGES/ninemen.mo")
done
for file in ninemen.exe README.txt LICENSE.txt DejaVuSans.ttf DejaVuSans-LICENSE.txt \
            "${catalogues[@]}"; do
    [ -f "${exe%/*}/$file" ] || { echo "The zip lacks $file" >&2; exit 1; }
done
# The README is the player's guide for Windows, not the developers' README.
grep -q "double-click ninemen.exe" "${exe%/*}/README.txt" && ! grep -q cmake "${exe%/*}/README.txt" ||
    { echo "The zip's README.txt is not the player's guide for Windows" >&2; exit 1; }
# The icon the .exe carries is the committed one, picture for picture.
icons=$root/build/windows/icons
rm -rf "$icons"
mkdir -p "$icons"
wrestool --extract --type=group_icon --output="$icons/exe.ico" "$exe"
icotool --extract --output="$icons" "$icons/exe.ico"
mkdir "$icons/committed"
icotool --extract --output="$icons/committed" packaging/windows/ninemen.ico
for picture in "$icons"/committed/*.png; do
    cmp -s "$picture" "$icons/exe_${picture##*/ninemen_}" ||
        { echo "ninemen.exe lacks the icon picture ${picture##*/}" >&2; exit 1; }
done
echo "Icon: $(find "$icons/committed" -name '*.png' | wc -l) sizes"
rm -rf "$icons"
# The version resource names the project's version, which the zip's name carries too.
strings=$(wrestool --extract --type=version --raw "$exe" | strings --encoding=l)
[ "$(grep -A1 -x ProductVersion <<<"$strings" | tail -n 1)" = "$version" ] ||
    { echo "ninemen.exe has no version resource of $version" >&2; exit 1; }
echo "Version resource: $version"
# Only Windows' own DLLs: the C++ runtime, winpthreads and freeglut are linked in.
allowed='^(ADVAPI32|GDI32|KERNEL32|msvcrt|MSWSOCK|OPENGL32|USER32|WINMM|WS2_32)\.dll$'
for program in "$exe" "$game"/tests/*/*.exe; do
    x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\tDLL Name: //p' | while read -r dll; do
        grep -Eqi "$allowed" <<<"$dll" || { echo "${program##*/} needs $dll" >&2; exit 1; }
    done
done

step "Wine"
export WINEPREFIX=$root/build/windows/wine
export WINEDEBUG=-all
# No offer to install Mono or Gecko when the prefix is first made.
export WINEDLLOVERRIDES="mscoree,mshtml="
stop_wine() { wineserver -k >/dev/null 2>&1 || true; }
cleanup='stop_wine'
source scripts/xvfb.sh
# Wine started once, its services with their output away from the tests' pipes: each test then
# starts in a fraction of a second, and no service holds CTest's output open.
# (The server needs the prefix's folder; wineboot fills it the first time.)
mkdir -p "$WINEPREFIX"
wineserver -p >/dev/null 2>&1
wine wineboot >/dev/null 2>&1 || { echo "Wine did not start (wine wineboot)" >&2; exit 1; }

step "unit tests under Wine"
# Now and then, on a busy machine, Wine fails to start a test program before its main runs (an
# exit with no output at all); a test is therefore run a second time before it counts as failed.
# Each test program runs its cases in one process, without the three slowest whole-board games
# (tests/CMakeLists.txt, scripts/windows-build.sh).
ctest --test-dir "$game" -j"$jobs" --output-on-failure --repeat until-pass:2

step "the game under Wine, driven by the end-to-end tests"
# The harness is a Linux program: the default preset's. In CI it is built before this script
# starts, and scripts/test.sh may be running beside it in the same build folder, so it is only
# built here where it is missing.
harness=(build/default/tests/e2e/e2e_tests build/default/tests/e2e/friend_e2e_tests
    build/default/src/server/ninemen-server)
for program in "${harness[@]}"; do
    if [ ! -x "$program" ]; then
        cmake --preset default >/dev/null
        cmake --build --preset default --target e2e_tests friend_e2e_tests ninemen-server \
            -j"$jobs"
        break
    fi
done
wine_noise=(-e '^freeglut .*CreateDC failed' -e "^This is quite likely caused by a bad '-display'")
NINEMEN_E2E_COMMAND="wine $exe" build/default/tests/e2e/e2e_tests 2>&1 | grep -v "${wine_noise[@]}"
step "a friend played from the game under Wine, through ninemen-server"
# The window joins a friend's game by the address and code typed in it, and plays it; the
# Windows build links to servers but hosts none.
NINEMEN_E2E_COMMAND="wine $exe" build/default/tests/e2e/friend_e2e_tests \
    --gtest_filter='FriendTest.*' 2>&1 | grep -v "${wine_noise[@]}"
step "done"
