#!/usr/bin/env bash
# Checks the game as a user builds, installs and packages it: a plain Release build without the
# presets, 'cmake --install' into a temporary prefix (the program, a valid desktop entry and the
# icon), and a Debian package from cpack that depends on freeglut.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build="$work/build"
prefix="$work/prefix"

echo "=== plain Release build ==="
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)"

echo "=== install ==="
cmake --install "$build" --prefix "$prefix"
for file in bin/ninemen share/applications/ninemen.desktop \
            share/icons/hicolor/scalable/apps/ninemen.svg; do
    [ -f "$prefix/$file" ] || { echo "Not installed: $file" >&2; exit 1; }
done
[ -x "$prefix/bin/ninemen" ] || { echo "bin/ninemen is not executable" >&2; exit 1; }
desktop-file-validate "$prefix/share/applications/ninemen.desktop"

echo "=== Debian package ==="
(cd "$build" && cpack -G DEB >/dev/null)
shopt -s nullglob
debs=("$build"/ninemen_*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "Expected one package, found ${#debs[@]}" >&2; exit 1; }
depends=$(dpkg-deb -f "${debs[0]}" Depends)
echo "Depends: $depends"
# Debian ships the freeglut library as libglut<version>; its source package is freeglut.
sources=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//' | sed '/^$/d' |
          xargs dpkg-query -W -f='${source:Package}\n')
grep -qx freeglut <<<"$sources" ||
    { echo "The package depends on no package built from freeglut" >&2; exit 1; }
contents=$(dpkg-deb -c "${debs[0]}")
for file in ./usr/bin/ninemen ./usr/share/applications/ninemen.desktop \
            ./usr/share/icons/hicolor/scalable/apps/ninemen.svg; do
    grep -q " $file\$" <<<"$contents" || { echo "Not packaged: $file" >&2; exit 1; }
done
echo "Package check passed: $(basename "${debs[0]}")"
