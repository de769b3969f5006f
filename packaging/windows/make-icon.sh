#!/usr/bin/env bash
# Makes packaging/windows/ninemen.ico, the icon that ninemen.exe carries, from the game's
# packaging/ninemen.svg: the same picture at the sizes Windows shows (16 to 256 pixels), the
# large ones PNG-compressed. The .ico is committed, so that a build needs neither tool; run this
# again after changing the SVG.
# Needs rsvg-convert (librsvg2-bin) and icotool (icoutils).
set -euo pipefail
cd "$(dirname "$0")/../.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
small=()
large=()
for size in 16 20 24 32 40 48 64; do
    rsvg-convert -w "$size" -h "$size" packaging/ninemen.svg -o "$work/$size.png"
    small+=("$work/$size.png")
done
for size in 128 256; do
    rsvg-convert -w "$size" -h "$size" packaging/ninemen.svg -o "$work/$size.png"
    large+=("--raw=$work/$size.png")
done
icotool --create --output=packaging/windows/ninemen.ico "${small[@]}" "${large[@]}"
icotool --list packaging/windows/ninemen.ico
