#!/usr/bin/env bash
# The Windows x64 module under wine64 and the Linux module natively, each rendered by the same
# host program built for its system: the sound, the texts, the statuses and the state must be the
# same bytes.
#   compare-renders.sh EMULATOR... WIN_HOST WIN_MODULE NATIVE_HOST NATIVE_MODULE OUT_DIR
# EMULATOR is how a Windows program runs here (the runner and wine64, several words).
set -uo pipefail

args=("$@")
count=${#args[@]}
out=${args[count - 1]}
native_module=${args[count - 2]}
native_host=${args[count - 3]}
win_module=${args[count - 4]}
win_host=${args[count - 5]}
emulator=("${args[@]:0:count-5}")

for f in "$native_host" "$native_module"; do
  if [ ! -f "$f" ]; then
    echo "FAIL: $f is missing: build the native preset's quorvel_clap_render first"
    echo "      (tools/test-all.sh win64 does)"
    exit 1
  fi
done
rm -rf "$out"
mkdir -p "$out/windows" "$out/linux"
"${emulator[@]}" "$win_host" "Z:$win_module" "Z:$out/windows" ||
  { echo "FAIL: the Windows render failed"; exit 1; }
"$native_host" "$native_module" "$out/linux" || { echo "FAIL: the Linux render failed"; exit 1; }

failures=0
for linux in "$out"/linux/*; do
  name=$(basename "$linux")
  windows=$out/windows/$name
  if [ ! -f "$windows" ]; then
    echo "FAIL: no $name from the Windows render"
    failures=$((failures + 1))
  elif cmp "$linux" "$windows"; then
    echo "ok: $name, $(stat -c %s "$linux") bytes, the same"
  else
    [ "${name##*.}" = txt ] && diff "$linux" "$windows" | head -n 20
    failures=$((failures + 1))
  fi
done
[ "$(ls "$out/windows" | wc -l)" -eq "$(ls "$out/linux" | wc -l)" ] ||
  { echo "FAIL: the renders wrote different files"; failures=$((failures + 1)); }
[ "$failures" -eq 0 ]
