#!/usr/bin/env bash
# Runs ardour-session.lua in ardour7-lua on a private configuration, with the bundle on LV2_PATH,
# after asking quorvel render what the engine gives for the dummy back end's constant input with
# the default settings. ardour7-lua exits 0 even when its script fails, so the verdict is read
# from the script's lines.
#
#   ardour-session.sh LV2_BUNDLES QUORVEL_CLI
set -euo pipefail
bundles=$1 quorvel=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-ardour.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The dummy back end's "DC -6dBFS (+.5)" input, two seconds of it at the session's rate.
sox -n -r 48000 -c 1 -b 32 -e floating-point "$work/dc.wav" synth 2 sine 0 dcshift 0.5
"$quorvel" -q render "$work/dc.wav" "$work/dc-out.raw" --type raw --format float --tail 0
bass_level=$(tail -c 8 "$work/dc-out.raw" | od -An -tf4 | awk '{print $1}')

status=0
XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data" \
  LV2_PATH="$bundles:/usr/lib/lv2" \
  timeout 300 ardour7-lua "$here/ardour-session.lua" "$work/session" "$bass_level" \
  >"$work/log" 2>&1 </dev/null || status=$?
grep -E '^(ok|FAIL) |checks? ' "$work/log" || true
if [ "$status" -ne 0 ] || grep -q '^FAIL ' "$work/log" || ! grep -qx 'DONE' "$work/log"; then
  echo "--- ardour7-lua (exit $status):" >&2
  cat "$work/log" >&2
  exit 1
fi
