#!/usr/bin/env bash
# Regenerates editor/pictures/ with the picture generator and writes previews into the build
# folder: pictures-preview.png and pictures-preview-4x.png (the pictures, plain and enlarged) and
# pictures-preview-editor.png and pictures-preview-editor-2x.png (editor/QuorvelEditForm.txt as
# loaded by the platform's loader with these pictures, as it looks in use).
# Usage: tools/make-pictures.sh [build folder, default build-make-pictures]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-make-pictures}
cmake -S "$root" -B "$build" -G Ninja -DQUORVEL_TESTS=OFF -DQUORVEL_BENCH=OFF -DQUORVEL_HOST=OFF >/dev/null
cmake --build "$build" --target quorvel-make-pictures -j2
"$build/tools/make-pictures/quorvel-make-pictures" --out "$root/editor/pictures" \
  --preview "$build/pictures-preview.png"
echo "pictures written to $root/editor/pictures; previews: $build/pictures-preview*.png"
