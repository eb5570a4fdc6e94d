#!/usr/bin/env bash
# clap-info, a CLAP inspector nobody here wrote, loads quorvel.clap and must show both plug-ins
# with the nine parameters (names, ranges, defaults, flags), their audio ports, the state, latency
# 0 and, with --gui, an embeddable x11 editor (clap-info.jq says what exactly). clap-info is built
# from the team's copy of its sources the first time, then reused.
#
#   clap-info.sh BUILD_SCRIPT TOOL_DIR MODULE [--gui]
set -euo pipefail
build_script=$1 tool_dir=$2 module=$(realpath "$3") gui=false
[ "${4:-}" = --gui ] && gui=true
here=$(cd "$(dirname "$0")" && pwd)

fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-clap-info.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$build_script" "$tool_dir" >"$work/build.log" 2>&1 ||
  { cat "$work/build.log" >&2; fail "clap-info did not build"; }
"$tool_dir/clap-info" "$module" >"$work/info.json" 2>"$work/info.err" ||
  { cat "$work/info.err" >&2; fail "clap-info failed on $module"; }
jq -e . "$work/info.json" >/dev/null || fail "clap-info wrote no JSON"

problems=$(jq -r --argjson gui "$gui" -f "$here/clap-info.jq" "$work/info.json")
if [ -n "$problems" ]; then
  echo "$problems" >&2
  fail "clap-info does not show quorvel.clap as it should"
fi
jq -r '.plugins[] | .extensions as $e
  | "\(.descriptor.id): \($e["clap.params"]["param-count"]) parameters, "
  + "\($e["clap.audio-ports"]["input-ports"][0]["channel-count"]) in / "
  + "\($e["clap.audio-ports"]["output-ports"][0]["channel-count"]) out, "
  + "state \($e["clap.state"]["bytes-written"]) bytes, latency \($e["clap.latency"].latency), "
  + "tail \($e["clap.tail"].tail // "-"), gui \($e["clap.gui"].api_supported // [] | join(","))"' \
  "$work/info.json"
