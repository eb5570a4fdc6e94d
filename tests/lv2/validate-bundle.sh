#!/usr/bin/env bash
# The bundle as LV2's own tools read it: sord_validate accepts every Turtle file together with the
# LV2 schema files that lv2-dev installs, and lv2info lists both plug-ins with their ports,
# presets and features, and the editor. The editor's description is checked on a copy of the
# bundle described with it when the bundle has no editor of its own yet.
#
#   validate-bundle.sh BUNDLE TURTLE_TOOL VERSION
set -euo pipefail
bundle=$(cd "$1" && pwd) turtle_tool=$2 version=$3

fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-lv2-validate.XXXXXX")
trap 'rm -rf "$work"' EXIT

mapfile -t schemas < <(dpkg -L lv2-dev | grep '\.ttl$')
[ ${#schemas[@]} -gt 0 ] || fail "no LV2 schema files (is lv2-dev installed?)"

validate() {  # bundle folder
  local out
  out=$(sord_validate "${schemas[@]}" "$1"/*.ttl 2>&1) || { echo "$out" >&2; fail "sord_validate refused $1"; }
  grep -q "Found 0 errors" <<<"$out" || { echo "$out" >&2; fail "sord_validate found errors in $1"; }
  echo "$1: $(grep 'Found' <<<"$out")"
}

expect() {  # text pattern what
  grep -qF -- "$2" <<<"$1" || fail "lv2info does not list $3 ('$2')"
}

check_plugin() {  # LV2_PATH uri name input-symbols...
  local path=$1 uri=$2 name=$3
  shift 3
  local info
  info=$(LV2_PATH="$path:/usr/lib/lv2" lv2info "$uri") || fail "lv2info does not know $uri"
  expect "$info" "Name:              $name" "the name of $uri"
  expect "$info" "Class:             Chorus Plugin" "the class of $uri"
  expect "$info" "Has latency:       no" "a latency of 0"
  expect "$info" "http://lv2plug.in/ns/lv2core#hardRTCapable" "hard real-time capability"
  for preset in "Default" "Classic chorus" "Jet flanger" "Wide dual" "Haas widener"; do
    expect "$info" "         $preset" "the preset $preset of $uri"
  done
  # The ports in order: the nine controls at their parameters' indices, the bypass, the audio.
  local index=0 symbol
  for symbol in bass_mode cutoff delay depth rate feedback channel_mode lo_fi mix enabled "$@" out_l out_r; do
    local port
    port=$(awk -v p="Port $index:" '$0 ~ "^\t"p"$" {f=1; next} /^\tPort [0-9]+:$/ {f=0} f' <<<"$info")
    grep -qE "Symbol: +$symbol\$" <<<"$port" || fail "port $index of $uri is not $symbol"
    index=$((index + 1))
  done
  grep -q "^	Port $index:" <<<"$info" && fail "$uri has more ports than $index"
  # Units and scales musicians read.
  expect "$info" "http://lv2plug.in/ns/ext/port-props#logarithmic" "a logarithmic knob"
  expect "$info" '3.0 = "Haas"' "the channel modes by name"
  grep -q "lv2:designation lv2:enabled" "$bundle/quorvel.ttl" || fail "no designated bypass"
  echo "$uri: $index ports, 5 presets"
  if [ -n "${ui:-}" ]; then
    expect "$info" "$uri#ui" "the editor of $uri"
    expect "$info" "http://lv2plug.in/ns/extensions/ui#X11UI" "the editor's class"
    expect "$info" "quorvel_ui.so" "the editor's library"
    echo "$uri: editor $uri#ui"
  fi
}

check_bundle() {  # folder holding quorvel.lv2
  validate "$1/quorvel.lv2"
  check_plugin "$1" urn:quorvel:chorus "Quorvel" in
  check_plugin "$1" urn:quorvel:chorus-stereo "Quorvel (stereo in)" in_l in_r
}

ui=""
[ -e "$bundle/quorvel_ui.so" ] && ui=yes
check_bundle "$(dirname "$bundle")"

if [ -z "$ui" ]; then
  # The editor's description, on a copy that names the editor's library.
  mkdir -p "$work/path/quorvel.lv2"
  cp "$bundle/quorvel_dsp.so" "$work/path/quorvel.lv2/"
  "$turtle_tool" "$work/path/quorvel.lv2" quorvel_dsp.so "$version" quorvel_ui.so
  ui=yes
  check_bundle "$work/path"
fi
echo "bundle valid"
