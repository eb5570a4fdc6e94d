#!/usr/bin/env bash
# Runs ardour-session.lua in ardour7-lua on a private home and configuration with the built
# bundle in its ~/.vst3, after Ardour's own VST3 scanner has listed it (Ardour's Lua never scans),
# and after asking quorvel render what the engine gives for the dummy back end's constant input
# with the default settings. ardour7-lua exits 0 even when its script fails, so the verdict is
# read from the script's lines.
#
#   ardour-session.sh VST3_BUNDLE CLASS_ID QUORVEL_CLI
set -euo pipefail
bundle=$1 uid=$2 quorvel=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/host-proof.sh
source "$here/../support/host-proof.sh"
proof_begin ardour-vst3
work=$proof_tmp

mkdir -p "$work/home/.vst3"
cp -r "$bundle" "$work/home/.vst3/"
# The scanner's cache counts only when it is newer than the module in whole seconds.
find "$work/home/.vst3" -type f -exec touch -d "@$(( $(date +%s) - 60 ))" {} +
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" \
       XDG_DATA_HOME="$work/data"
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -f \
  "$work/home/.vst3/$(basename "$bundle")" >"$work/scan.log" 2>&1 || {
  echo "--- ardour-vst3-scanner failed:" >&2; cat "$work/scan.log" >&2; exit 1; }
grep -q "uid=\"$uid\"" "$work"/cache/ardour7/vst/*.v3i || {
  echo "--- the scanner's cache does not list class $uid:" >&2; cat "$work/scan.log" >&2; exit 1; }

bass_level=$(dc_bass_level "$quorvel")
ardour_lua "$here/ardour-session.lua" "$work/session" "$uid" "$bass_level"
