#!/usr/bin/env bash
# Writes a screenshot of the editor, as the Windows test host shows it under wine, to a PNG.
#
#   tools/wine-screenshot.sh OUT.png [BUILD_DIR]
#
# BUILD_DIR is a cross build (default build/win32); the library and the test host are built in it
# first if needed. Runs on its own headless X server and a fresh wine prefix, both gone afterwards.
# Needs Xvfb, wine, xdotool, xwd and ImageMagick (tools/setup-deps.sh).
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: $0 OUT.png [BUILD_DIR]" >&2; exit 2; }
out=$1
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${2:-$root/build/win32}
jobs=${QUORVEL_JOBS:-2}
# shellcheck source=tools/build-common.sh
source "$root/tools/build-common.sh"

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
fi
cmake --build "$build_dir" -j "$jobs" --target quorvel_editor_host QuorvelX >/dev/null
host_exe="$build_dir/tests/wine-host/quorvel_editor_host.exe"
library="Z:$build_dir/plugin/QuorvelX.dll"

host_pid=""
finish() {
  [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null
  stop_wine
}
trap finish EXIT
start_wine

title="Quorvel editor screenshot $$"
coproc HOST { exec wine "$host_exe" "$library" --title "$title" --at 0 0 --seconds 60 2>&1; }
host_pid=$HOST_PID
IFS= read -r -t 60 ready <&"${HOST[0]}" || { echo "the test host did not start" >&2; exit 1; }
case "$ready" in ready*) ;; *) echo "the test host said: $ready" >&2; exit 1 ;; esac

window=""
for _ in $(seq 1 50); do
  window=$(xdotool search --all --pid "$host_pid" --name "^${title}\$" 2>/dev/null | head -n1) && [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || { echo "no window of the test host on the display" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$window")"

echo sync >&"${HOST[1]}"
IFS= read -r -t 20 _ <&"${HOST[0]}" || { echo "the test host did not answer" >&2; exit 1; }
xwd -root -silent | convert xwd:- -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "png:$out"
echo quit >&"${HOST[1]}"
IFS= read -r -t 20 _ <&"${HOST[0]}" || true
wait "$host_pid" 2>/dev/null || true
host_pid=""
echo "wrote $out (${WIDTH}x${HEIGHT})"
