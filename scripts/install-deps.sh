#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running the game need and that a
# fresh machine may lack, plus any package named on the command line. As root it installs
# them; otherwise it prints the line to run.
# Usage: scripts/install-deps.sh [extra-package...]
set -euo pipefail

packages=(
    cmake g++ make ninja-build         # toolchain
    libgtest-dev libbenchmark-dev      # tests and the search benchmark
    freeglut3-dev libgl-dev            # the window and OpenGL
    libopenal-dev                      # sound, through OpenAL Soft
    xvfb xauth libx11-dev libxtst-dev  # a virtual display for the screen tests and their input
    desktop-file-utils dpkg-dev file   # checking the desktop entry; cpack's Debian package
    lintian appstream                  # checking the package and its metainfo
    x11-utils                          # xwininfo and xprop: the installed game's window
    libboost-dev libboost-system-dev   # the game server's HTTP and WebSocket (Beast on Asio)
    nlohmann-json3-dev                 # the server's messages as JSON
    libsqlite3-dev libssl-dev          # the server's database; HTTPS and secure WebSockets
    libpq-dev postgresql               # the games shared by several servers, and their tests' cluster
    libqrencode-dev                    # the QR code of a game's link
    libstb-dev fonts-dejavu-core       # the text: stb_truetype reads DejaVu Sans
    libzbar-dev zbar-tools             # the tests that read that QR code back
    tesseract-ocr tesseract-ocr-deu    # the test that reads the German menu back
    gettext python3                    # the catalogues of the player's language (po/), made and checked
    "$@"
)

# Stages that run side by side (.ci/run) install one at a time: apt and dpkg take one caller.
exec 9>"${TMPDIR:-/tmp}/ninemen-apt.lock"
flock 9

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
    exit 1
fi
