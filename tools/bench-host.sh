#!/usr/bin/env bash
# Times `quorvel render` against `sox ... flanger` on the same 60 s, 44.1 kHz, mono 16-bit file,
# each as a whole process (start-up, reading, processing, writing), and prints the ratio.
# Usage: tools/bench-host.sh [BUILD_DIR] [RUNS]   (BUILD_DIR holds host/quorvel; default build/native)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build/native}
runs=${2:-7}
quorvel=$build/host/quorvel
[ -x "$quorvel" ] || { echo "no $quorvel; build the quorvel target first" >&2; exit 1; }
command -v sox >/dev/null || { echo "sox is not installed (tools/setup-deps.sh)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
in=$work/bass-60s.wav
# A bass-like test signal: a sawtooth sweeping 40..120 Hz under a little noise.
sox -n -r 44100 -b 16 -c 1 "$in" synth 60 sawtooth 40-120 synth 60 whitenoise amod 0.02 gain -6

# Wall time of one run in milliseconds.
run_ms() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(( (end - start) / 1000000 ))
}
median() { sort -n | sed -n "$(( (runs + 1) / 2 ))p"; }

# The two alternate, so that a change in the machine's load hits both alike.
quorvel_times=() sox_times=()
for _ in $(seq "$runs"); do
  quorvel_times+=("$(run_ms "$quorvel" render "$in" "$work/quorvel.wav")")
  sox_times+=("$(run_ms sox "$in" "$work/sox.wav" flanger)")
done
quorvel_ms=$(printf '%s\n' "${quorvel_times[@]}" | median)
sox_ms=$(printf '%s\n' "${sox_times[@]}" | median)

echo "60 s, 44.1 kHz mono 16-bit, median of $runs whole-process runs:"
echo "  quorvel render (default settings, stereo out): ${quorvel_ms} ms"
echo "  sox flanger (default settings, mono out):      ${sox_ms} ms"
awk -v q="$quorvel_ms" -v s="$sox_ms" 'BEGIN {
  if (q <= 0) q = 1
  printf "  sox / quorvel = %.2f (quorvel is %s)\n", s / q, (q < s ? "faster" : "slower") }'
