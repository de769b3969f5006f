#!/usr/bin/env bash
# Unpacks Debian's source of freeglut (or of another source package) into a folder once and
# prints the path of its source tree. The Windows build compiles freeglut and OpenAL Soft
# (openal-soft) from theirs; the web build takes freeglut's stroke font from it.
# As root it adds a deb-src entry, in a file of its own, where apt has none for the package.
# Usage: scripts/freeglut-source.sh FOLDER [PACKAGE]   (freeglut by default; the unpacked tree is
# FOLDER/PACKAGE-<version>)
set -euo pipefail
folder=$1
package=${2:-freeglut}
mkdir -p "$folder"

existing=$(find "$folder" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -n 1)
if [ -n "$existing" ] && [ -f "$folder/unpacked.stamp" ]; then
    echo "$existing"
    exit 0
fi

# A deb-src entry for each archive that apt already takes binary packages from, so that
# 'apt-get source' finds the package's source.
add_source_entries() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "apt has no deb-src entry to fetch $package's source from; add one (as root)." >&2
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
    apt-get update -qq >&2
}

# One apt at a time, as scripts/install-deps.sh does, when builds run side by side.
exec 9>"${TMPDIR:-/tmp}/ninemen-apt.lock"
flock 9
apt-get source --print-uris "$package" >/dev/null 2>&1 || add_source_entries
rm -rf "${folder:?}/$package"*
log=$folder/apt-get-source.log
(cd "$folder" && apt-get source "$package") >"$log" 2>&1 ||
    { cat "$log" >&2; echo "apt-get source $package failed" >&2; exit 1; }
tree=$(find "$folder" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -n 1)
[ -n "$tree" ] || { echo "apt-get source $package gave no source folder" >&2; exit 1; }
touch "$folder/unpacked.stamp"
echo "$tree"
