#!/usr/bin/env bash
# Fails on a C++ file of the repo that clang-format (with .clang-format, the house style) would
# change, naming each. platform/FontData.cpp is left as tools/make-font writes it: a test compares
# it with the generator's output byte for byte.
#
#   tools/check-format.sh          check;   tools/check-format.sh --fix   rewrite in place
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
mapfile -t files < <(git ls-files '*.cpp' '*.h' | grep -vx 'platform/FontData.cpp')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
# One run over all files; its diagnostics start with the file's name.
mapfile -t bad < <(clang-format --dry-run --Werror "${files[@]}" 2>&1 >/dev/null |
                   sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error:.*/\1/p' | sort -u)
if [ ${#bad[@]} -gt 0 ]; then
  printf 'not in the house format (tools/check-format.sh --fix rewrites them):\n' >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "format: ${#files[@]} files in the house format"
