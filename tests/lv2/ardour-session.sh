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
# shellcheck source=../support/host-proof.sh
source "$here/../support/host-proof.sh"
proof_begin ardour
bass_level=$(dc_bass_level "$quorvel")
XDG_CONFIG_HOME="$proof_tmp/config" XDG_CACHE_HOME="$proof_tmp/cache" \
  XDG_DATA_HOME="$proof_tmp/data" LV2_PATH="$bundles:/usr/lib/lv2" \
  ardour_lua "$here/ardour-session.lua" "$proof_tmp/session" "$bass_level"
