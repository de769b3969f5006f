#!/usr/bin/env bash
# Checks the game as a user builds, installs and packages it, in a temporary folder:
# - a plain Release build without the presets, and 'cmake --install' into a prefix of one's own
#   (bin/ninemen, the catalogues of po/LINGUAS, the desktop entry, the icon, the metainfo, the
#   manual page);
# - the Debian package from cpack in the Debian layout (NINEMEN_DEBIAN_LAYOUT=ON): its files, the
#   page's site among them (from build/web/site, which scripts/web-build.sh makes first if it is
#   missing; a web build under way, as CI's web stage, is waited for), its dependencies on
#   freeglut and libqrencode, one version throughout, and lintian without an error or a warning;
# - that package installed on this machine with dpkg: its metainfo valid for AppStream, the game
#   started by its desktop entry's command from a user's default PATH in a virtual display, its
#   window carrying the desktop entry's class and the icon, closed as a desktop closes it; and
#   the package removed again.
# Needs root for dpkg, and a machine where the package 'ninemen' is not installed.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
work=$(mktemp -d)
build="$work/build"
prefix="$work/prefix"
installed=false
game_pid=

fail() {
    echo "$*" >&2
    exit 1
}

# Run on exit, also by scripts/xvfb.sh's exit trap (which runs $cleanup) once it is sourced.
clean_up() {
    if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null || true; fi
    if $installed; then flock "${TMPDIR:-/tmp}/ninemen-apt.lock" dpkg -r ninemen >/dev/null || true; fi
    rm -rf "$work"
}
cleanup=clean_up
trap clean_up EXIT

[ "$(id -u)" -eq 0 ] || fail "The package check installs the package with dpkg: run it as root"
if dpkg-query -W -f='${Status}' ninemen 2>/dev/null | grep -q "install ok installed"; then
    fail "The package ninemen is installed on this machine; the check installs and removes it." \
         "Remove it first: apt remove ninemen"
fi

echo "=== window icon ==="
# The header holds the icon's pixels, made from the SVG by scripts/make-icons.sh.
svg_sum=$(sha256sum packaging/ninemen.svg | cut -d' ' -f1)
grep -q "^// svg-sha256: $svg_sum\$" src/app/window_icon.h ||
    fail "src/app/window_icon.h was not made from packaging/ninemen.svg:" \
         "run scripts/make-icons.sh"
echo "src/app/window_icon.h matches packaging/ninemen.svg"

echo "=== plain Release build ==="
# What a user builds to install: the tests and benchmarks are built and run by scripts/test.sh.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DNINEMEN_BUILD_TESTS=OFF \
    -DNINEMEN_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "No project version in the CMake cache"
echo "Project version: $version"

echo "=== install into a prefix ==="
cmake --install "$build" --prefix "$prefix"
metainfo=$(cd "$prefix" && echo share/metainfo/*.metainfo.xml)
catalogues=()
for code in $(grep -v '^#' po/LINGUAS); do
    catalogues+=("share/locale/$code/LC_MESSAGES/ninemen.mo")
done
for file in bin/ninemen share/applications/ninemen.desktop \
            share/icons/hicolor/scalable/apps/ninemen.svg share/man/man6/ninemen.6 "$metainfo" \
            "${catalogues[@]}"; do
    [ -f "$prefix/$file" ] || fail "Not installed: $file"
done
[ -x "$prefix/bin/ninemen" ] || fail "bin/ninemen is not executable"
desktop-file-validate "$prefix/share/applications/ninemen.desktop"

echo "=== the page's site for the package ==="
# A web build under way (CI runs its stage beside this one) ends first; a copy of its site is
# packed, since a later web build removes the folder and copies it anew.
mkdir -p build
flock build/web-build.lock true
[ -f build/web/site/index.html ] || scripts/web-build.sh
cp -r build/web/site "$work/site"
echo "The site: $(find "$work/site" -type f | wc -l) files"

echo "=== Debian package ==="
# Without the Debian layout cpack refuses to make a package that Debian would reject.
if (cd "$build" && cpack -G DEB >/dev/null 2>&1); then
    fail "cpack made a Debian package without NINEMEN_DEBIAN_LAYOUT"
fi
cmake -S . -B "$build" -DNINEMEN_DEBIAN_LAYOUT=ON -DNINEMEN_WEB_SITE="$work/site" >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
rm -f "$build"/ninemen_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
shopt -s nullglob
debs=("$build"/ninemen_*.deb)
[ ${#debs[@]} -eq 1 ] || fail "Expected one package, found ${#debs[@]}"
deb=${debs[0]}
[ "$(basename "$deb")" = "ninemen_${version}_$(dpkg --print-architecture).deb" ] ||
    fail "Unexpected package name: $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Debian ships the freeglut library as libglut<version>; its source package is freeglut.
sources=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//' | sed '/^$/d' |
          xargs dpkg-query -W -f='${source:Package}\n')
grep -qx freeglut <<<"$sources" || fail "The package depends on no package built from freeglut"
grep -qx qrencode <<<"$sources" || fail "The package depends on no package built from qrencode"
tr ',' '\n' <<<"$depends" | grep -qx ' *fonts-dejavu-core' ||
    fail "The package does not depend on its font, fonts-dejavu-core"

contents=$(dpkg-deb -c "$deb")
for file in ./usr/games/ninemen ./usr/share/applications/ninemen.desktop \
            ./usr/share/icons/hicolor/scalable/apps/ninemen.svg "./usr/$metainfo" \
            ./usr/share/man/man6/ninemen.6.gz ./usr/share/doc/ninemen/copyright \
            ./usr/share/doc/ninemen/changelog.gz "${catalogues[@]/#/./usr/}"; do
    grep -q " $file\$" <<<"$contents" || fail "Not packaged: $file"
done
# The page's site, every file of it, where the installed game's hosting looks for it.
(cd "$work/site" && find . -type f | sed 's|^\./||') | while read -r file; do
    grep -q " ./usr/share/ninemen/site/$file\$" <<<"$contents" ||
        fail "Not packaged: the site's $file"
done

# One version, the project's, in the package, its changelog, its metainfo and its manual page.
unpacked="$work/unpacked"
dpkg-deb -x "$deb" "$unpacked"
package_version=$(dpkg-deb -f "$deb" Version)
changelog_version=$(zcat "$unpacked/usr/share/doc/ninemen/changelog.gz" |
                    dpkg-parsechangelog -l - -S Version)
release_version=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$unpacked/usr/$metainfo" |
                  head -n 1)
manual_version=$(zcat "$unpacked/usr/share/man/man6/ninemen.6.gz" |
                 sed -n 's/^\.TH .*"ninemen \([^"]*\)".*/\1/p')
echo "Versions: project $version, package $package_version, changelog $changelog_version," \
     "metainfo release $release_version, manual page $manual_version"
for v in "$package_version" "$changelog_version" "$release_version" "$manual_version"; do
    [ "$v" = "$version" ] || fail "A version differs from the project's $version"
done

echo "=== lintian ==="
# Errors and warnings fail the check; informational and pedantic tags are shown.
status=0
lintian_out=$(lintian --fail-on error,warning --display-info --pedantic "$deb" 2>&1) || status=$?
grep -v '^running with root privileges' <<<"$lintian_out" || true
[ "$status" -eq 0 ] || fail "lintian found errors or warnings (status $status)"
! grep -q '^[EW]: ' <<<"$lintian_out" || fail "lintian found errors or warnings"

echo "=== install the package ==="
installed=true
flock "${TMPDIR:-/tmp}/ninemen-apt.lock" dpkg -i "$deb"  # one apt or dpkg at a time
appstreamcli validate --no-net "/usr/$metainfo"
desktop=/usr/share/applications/ninemen.desktop
desktop-file-validate "$desktop"

echo "=== start the installed game from its desktop entry ==="
# The command of the desktop entry, without field codes, run as a desktop runs it for a user:
# with Debian's default PATH for users (/etc/login.defs), which has /usr/games.
user_path=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games
command=$(sed -n 's/^Exec=//p' "$desktop" | sed 's/ *%[fFuUdDnNickvm]//g')
wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ -n "$command" ] && [ -n "$wm_class" ] || fail "The desktop entry lacks Exec or StartupWMClass"
resolved=$(env -i PATH="$user_path" sh -c "command -v ${command%% *}") ||
    fail "'$command' is not found on a user's default PATH"
[ "$resolved" = /usr/games/ninemen ] || fail "'$command' starts $resolved, not /usr/games/ninemen"
echo "Exec=$command starts $resolved"

source scripts/xvfb.sh  # exports DISPLAY; its exit trap runs clean_up first
# shellcheck disable=SC2086  # the command is split into words as a desktop would
env -i DISPLAY="$DISPLAY" HOME="$work" PATH="$user_path" $command &
game_pid=$!
window=
for _ in $(seq 100); do
    window=$(xwininfo -root -tree | awk '/ "Nine Men Morris": / { print $1; exit }')
    [ -n "$window" ] && break
    kill -0 "$game_pid" 2>/dev/null || fail "The game ended before its window appeared"
    sleep 0.1
done
[ -n "$window" ] || fail "No window of the game after 10 s"
echo "Window $window"

# WM_CLASS(STRING) = "instance", "class": the class is what StartupWMClass names.
class_line=$(xprop -id "$window" WM_CLASS)
echo "$class_line"
[ "$(sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p' <<<"$class_line")" = "$wm_class" ] ||
    fail "The window's class is not the desktop entry's StartupWMClass ($wm_class)"

# _NET_WM_ICON read back as numbers must be the icon of src/app/window_icon.h, item by item.
to_decimal() {
    while read -r item; do
        if [ -n "$item" ]; then echo $((item)); fi
    done
}
window_icon=$(xprop -id "$window" -f _NET_WM_ICON 32c _NET_WM_ICON |
              sed -n 's/^_NET_WM_ICON(CARDINAL) = //p' | tr ',' '\n' | to_decimal)
header_icon=$(sed -n '/WINDOW_ICON\[\] = {/,/^};/p' src/app/window_icon.h |
              sed '1d; $d; s|//.*||' | tr ',' '\n' | tr -d ' ' | sed '/^$/d' | to_decimal)
[ -n "$window_icon" ] || fail "The window has no _NET_WM_ICON"
[ "$window_icon" = "$header_icon" ] || fail "The window's _NET_WM_ICON is not the game's icon"
sizes=$(xprop -id "$window" _NET_WM_ICON | sed -n 's/.*Icon (\([0-9]*\) x \([0-9]*\)).*/\1x\2/p')
echo "_NET_WM_ICON: $(wc -l <<<"$window_icon") items, sizes" $sizes

# Closed as a window manager closes it (WM_DELETE_WINDOW), by a small Xlib program.
cc -x c -o "$work/close-window" - -lX11 <<'EOF'
#include <X11/Xlib.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    Display* display = XOpenDisplay(NULL);
    if (argc != 2 || display == NULL) return 1;
    XEvent event = {0};
    event.xclient.type = ClientMessage;
    event.xclient.window = strtoul(argv[1], NULL, 0);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    XCloseDisplay(display);
    return 0;
}
EOF
"$work/close-window" "$window"
for _ in $(seq 100); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "The game did not end within 10 s of closing its window"
game_status=0
wait "$game_pid" || game_status=$?
game_pid=
[ "$game_status" -eq 0 ] || fail "The game ended with status $game_status when its window closed"
echo "The window closed and the game ended"

echo "=== remove the package ==="
flock "${TMPDIR:-/tmp}/ninemen-apt.lock" dpkg -r ninemen
installed=false
[ ! -e /usr/games/ninemen ] || fail "/usr/games/ninemen is still there after removing the package"
echo "Package check passed: $(basename "$deb")"
