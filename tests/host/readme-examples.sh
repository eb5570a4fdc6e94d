#!/usr/bin/env bash
# The README's examples of the command line, run as they stand on inputs of the kinds they name
# (a bass DI near full scale, a FLAC riff, a folder of takes): each works, and none reaches full
# scale, as the README says of the gain they give.
#
#   readme-examples.sh README.md QUORVEL
set -euo pipefail
readme=$1 quorvel=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-readme.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# A DI's plucked notes at -3 dBFS, 44.1 kHz and 24 bits, as a home studio records them.
di() { sox -n -r 44100 -b 24 -c 1 "$1" synth 0.5 pluck "$2" pluck "$3" remix 1,2 fade 0 0.5 0.3 \
         repeat 3 norm -3; }
di bass-di.wav E1 E2
di riff.wav A1 A2 && sox riff.wav riff.flac && rm riff.wav
mkdir takes && di takes/one.wav D1 D2 && di takes/two.wav G1 G2

mapfile -t examples < <(grep -E '^    quorvel (render|editor|info|presets)' "$readme" | grep -v '[[;]' |
                           sed 's/^    //')
[ ${#examples[@]} -ge 5 ] || { echo "FAIL: found ${#examples[@]} examples in $readme" >&2; exit 1; }
failed=0
for example in "${examples[@]}"; do
  command=${example//quorvel /\"\$QUORVEL\" }
  if ! said=$(QUORVEL=$quorvel bash -o pipefail -c "$command" 2>&1); then
    echo "FAIL: $example" >&2; echo "$said" >&2; failed=1; continue
  fi
  if grep -q "full scale" <<<"$said"; then
    echo "FAIL: $example reaches full scale:" >&2; echo "$said" >&2; failed=1; continue
  fi
  echo "ok: $example"
done
for out in chorus.wav flanged.flac wide/one.wav wide/two.wav flac/one.flac flac/two.flac jet.flac; do
  [ -s "$out" ] || { echo "FAIL: no $out" >&2; failed=1; }
done
exit $failed
