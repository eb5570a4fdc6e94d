#!/usr/bin/env bash
# Regenerates editor/pictures/ with the picture generator and writes a preview sheet of them
# (pictures-preview.png and pictures-preview-4x.png) into the build folder.
# Usage: tools/make-pictures.sh [build folder, default build-make-pictures]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-make-pictures}
cmake -S "$root" -B "$build" -G Ninja -DQUORVEL_TESTS=OFF -DQUORVEL_BENCH=OFF -DQUORVEL_HOST=OFF >/dev/null
cmake --build "$build" --target quorvel-make-pictures -j2
"$build/tools/make-pictures/quorvel-make-pictures" --out "$root/editor/pictures" \
  --preview "$build/pictures-preview.png"
echo "pictures written to $root/editor/pictures; preview: $build/pictures-preview.png"
