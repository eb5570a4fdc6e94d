#!/usr/bin/env bash
# Builds the font tool and regenerates platform/FontData.cpp; with --check, only verifies that the
# committed file is what the tool produces.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -Wall -Wextra -o "$work/make-font" "$here/make_font.cpp" $(pkg-config --cflags --libs freetype2)
"$work/make-font" "$work/FontData.cpp"
if [ "${1:-}" = "--check" ]; then
  cmp "$work/FontData.cpp" "$root/platform/FontData.cpp" && echo "platform/FontData.cpp is up to date"
else
  cp "$work/FontData.cpp" "$root/platform/FontData.cpp"
  echo "wrote platform/FontData.cpp"
fi
