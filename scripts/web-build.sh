#!/usr/bin/env bash
# Builds the game for the browser with Debian's Emscripten, and makes build/web/site/ (the page:
# index.html with its script, wasm and worker, and its catalogues in locale/; the build without
# threads, index-single.js and index-single.wasm, for pages the browser does not isolate; the service worker that keeps the
# site for offline play and adds the isolation headers for hosts that cannot send them, the web
# app manifest and its icons, README.txt and LICENSE.txt) and build/web/ninemen-<version>-web.zip
# of that folder. freeglut's source (for its stroke font) and GoogleTest built for the browser
# are fetched or made once each into build/web; later runs reuse them. libqrencode's source (for
# the QR code of a game's link) is fetched the same way.
# Usage: scripts/web-build.sh [--page]   (as root it installs what is missing and adds a deb-src
# entry; NINEMEN_JOBS=N compiles N at a time, all the processors by default; --page builds the
# page and its site alone, not the test programs, which scripts/web-check.sh builds beside the
# browsers)
set -euo pipefail
targets=()
if [ "${1:-}" = --page ]; then targets=(--target web_site); fi
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build/web
deps=$out/deps
jobs=${NINEMEN_JOBS:-$(nproc)}
source scripts/steps.sh
mkdir -p "$out"
# One web build at a time: scripts/package-check.sh waits on this lock for a build under way
# (CI's web stage) before it takes the site, which a build removes and copies anew.
exec 8>"$root/build/web-build.lock"
flock 8

step "packages"
# Emscripten, dpkg-dev to unpack freeglut's source, GoogleTest's source, rsvg-convert to draw
# the web app's icons, brotli and zopfli for the site's compressed files, and gettext with
# Python for the page's catalogues (scripts/page-catalogue.py).
scripts/install-deps.sh emscripten dpkg-dev googletest librsvg2-bin brotli zopfli gettext python3
# Debian's emcc finds its Node modules only here.
export NODE_PATH=/usr/share/nodejs

step "freeglut's stroke font"
freeglut=$(scripts/freeglut-source.sh "$out/freeglut")
step "libqrencode's source"
qrencode=$(scripts/qrencode-source.sh "$out/qrencode")

if [ ! -f "$deps/googletest.stamp" ]; then
    step "GoogleTest"
    quietly googletest-configure emcmake cmake -S /usr/src/googletest -B "$out/googletest" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" -DBUILD_GMOCK=OFF \
        -DCMAKE_CXX_FLAGS="-pthread -fexceptions"
    quietly googletest-build cmake --build "$out/googletest" -j"$jobs"
    quietly googletest-install cmake --install "$out/googletest"
    touch "$deps/googletest.stamp"
fi

# Google's closure compiler from npm, once, for the script of the page without threads: the
# version of this Emscripten's time (Debian's closure-compiler is a decade older). A Node.js from
# outside Debian brings its own npm, and Debian's npm will not install beside it.
closure=$out/node/node_modules/.bin/google-closure-compiler
if [ ! -x "$closure" ]; then
    step "the closure compiler"
    command -v npm >/dev/null || scripts/install-deps.sh npm
    npm install --silent --no-audit --no-fund --save-exact --prefix "$out/node" \
        google-closure-compiler@20220104.0.0
fi

step "the page without threads"
# For browsers that do not make the page cross-origin isolated: only the page, whose script and
# wasm the site carries beside the threaded build's.
single=$out/single
cmake --preset web -B "$single" -DNINEMEN_FREEGLUT_SOURCE="$freeglut" \
    -DNINEMEN_QRENCODE_SOURCE="$qrencode" -DNINEMEN_WEB_THREADS=OFF \
    -DNINEMEN_CLOSURE_COMPILER="$closure" -DNINEMEN_BUILD_TESTS=OFF >/dev/null
cmake --build "$single" -j"$jobs" --target ninemen

step "the game and its tests"
cmake --preset web -DNINEMEN_FREEGLUT_SOURCE="$freeglut" -DNINEMEN_QRENCODE_SOURCE="$qrencode" \
    -DGTest_DIR="$deps/lib/cmake/GTest" -DNINEMEN_WEB_SINGLE="$single" >/dev/null
# A zip of an earlier version goes; this version's stays, so that a build where nothing changed
# neither gathers nor compresses the site again.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$out/game/CMakeCache.txt")
find "$out/game" -maxdepth 1 -name 'ninemen-*-web.zip' ! -name "ninemen-$version-web.zip" -delete
cmake --build --preset web -j"$jobs" "${targets[@]}"

shopt -s nullglob
zips=("$out"/game/ninemen-*-web.zip)
[ ${#zips[@]} -eq 1 ] || { echo "Expected one zip, found ${#zips[@]}" >&2; exit 1; }
rm -rf "$out"/ninemen-*-web.zip "$out/site"
cp "${zips[0]}" "$out/"
cp -r "$out/game/site" "$out/site"
zip=$out/$(basename "${zips[0]}")
step "done"
for file in index.wasm index.js index-single.wasm index-single.js; do
    echo "$file: $(stat -c %s "$out/site/$file") bytes ($(stat -c %s "$out/site/$file.gz")" \
         "gzipped, $(stat -c %s "$out/site/$file.br") with Brotli)"
done
echo "Web package: ${zip#"$root"/} ($(stat -c %s "$zip") bytes); the site: ${out#"$root"/}/site"
