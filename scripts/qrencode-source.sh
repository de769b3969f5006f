#!/usr/bin/env bash
# Unpacks Debian's source of libqrencode (the source package qrencode) into a folder once and
# prints the path of its source tree, as scripts/freeglut-source.sh does for freeglut: the web
# build compiles the library from it (cmake/Web.cmake), where Debian's own library cannot go.
# Usage: scripts/qrencode-source.sh FOLDER   (the unpacked tree is FOLDER/qrencode-<version>)
set -euo pipefail
exec "$(dirname "$0")/freeglut-source.sh" "$1" qrencode
