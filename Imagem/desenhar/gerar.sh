#!/usr/bin/env bash
# Rebuilds the drawing tool and regenerates every picture in Imagem/.
# Needs Qt 5 (qtbase5-dev), cmake and ImageMagick's convert (for the GIF logo).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
dest="$(dirname "$here")"
build="${DESENHAR_BUILD:-${TMPDIR:-/tmp}/norvex-desenhar-build}"

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 >/dev/null

# Qt writes no GIF, so the logo comes out as PNG and convert turns it into the GIF.
QT_QPA_PLATFORM=offscreen "$build/desenhar" "$dest" "$build"
convert "$build/logo_norvex7.png" -background white -flatten -colors 128 "$dest/logo_norvex7.gif"

ls -l "$dest" | grep -v '^d'
